#pragma once
// The compile driver: reader, post-pass, final checks, output files.

#include <cstdint>

#include "base/stato.h"
#include "base/status.h"

namespace binario {

// Compiles the two description texts and writes the binary files. Returns a
// failed file operation, or Status::fatale(1250 or 1251) when a final check
// failed (then no binary file was written).
Status memorizza_percorso(stato_compilazione& s, int32_t j);

}  // namespace binario
