#pragma once
// Ordering of the three kilometre references read.

#include "base/stato.h"

namespace binario {

void progressive_ordina(stato_compilazione& s);

}  // namespace binario
