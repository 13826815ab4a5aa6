#pragma once
// The train sheet: one of the driver documents.

#include "base/stato.h"
#include "base/status.h"
#include "base/testo.h"

namespace binario {

tabella_righe righe_scheda();
Status dati_scheda(stato_compilazione& s);

}  // namespace binario
