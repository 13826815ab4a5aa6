#pragma once
// The description reader: the line text, then the service text, into the
// compile's tables.

#include "base/stato.h"

namespace binario {

// Reads both description texts; what goes wrong is recorded in `s`.
void memorizza_dati(stato_compilazione& s);

}  // namespace binario
