#pragma once
// The final checks and the competition codes stamped into the compile.

#include <cstdint>

#include "base/stato.h"

namespace binario {

// The final checks and stamps; 0, or 1250 / 1251 when a check failed.
int32_t controlli_finali(stato_compilazione& s);
int32_t codice_gara_st(stato_compilazione& s);
int16_t codice_gara_og(stato_compilazione& s);

}  // namespace binario
