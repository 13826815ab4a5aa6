#pragma once
// The diagnostics as a program reads them: `--json`, the page's model and
// /risultato.json.

#include <nlohmann/json.hpp>

#include "tools/diagnostica/diagnostica.h"

namespace binario {

// The first key of the object, `versione`: raised when a key changes its
// meaning or goes away (docs/schemi/compilazione.schema.json).
inline constexpr int kVersioneJsonCompilazione = 1;

nlohmann::ordered_json json_compilazione(const esito_compilazione& esito);

}  // namespace binario
