#pragma once
// The slow-down order: one of the driver documents.

#include "base/stato.h"
#include "base/status.h"
#include "base/testo.h"

namespace binario {

tabella_righe righe_rallentamenti();
Status dati_rallentamenti(stato_compilazione& s);

}  // namespace binario
