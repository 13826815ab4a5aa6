#include "base/versione.h"

// Written by cmake/versione.cmake at every build, touched only when the
// commit changes: only this file is compiled again then.
#include "binario_commit.h"

#ifndef BINARIO_VERSIONE
#define BINARIO_VERSIONE "sconosciuta"
#endif

namespace binario {

const char* numero_versione() { return BINARIO_VERSIONE; }

const char* versione() { return BINARIO_VERSIONE " (commit " BINARIO_COMMIT ")"; }

}  // namespace binario
