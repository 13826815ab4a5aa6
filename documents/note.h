#pragma once
// The notes on the line and its history: one of the driver documents.

#include "base/stato.h"
#include "base/status.h"
#include "base/testo.h"

namespace binario {

tabella_righe righe_note();
Status dati_note(stato_compilazione& s);

}  // namespace binario
