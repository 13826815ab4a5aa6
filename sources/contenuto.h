#pragma once
// The built-in content: the two description texts of the line and of the
// service, and their writing beside the program.

#include "base/stato.h"
#include "base/status.h"
#include "base/testo.h"

namespace binario {

// The line tables the two writers write.
tabella_righe righe_linea();
tabella_righe righe_treno();

Status dati_linea(stato_compilazione& s);
Status dati_treno(stato_compilazione& s);

}  // namespace binario
