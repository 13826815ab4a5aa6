#pragma once
// The diagnostics in SARIF 2.1.0, for the code-scanning views of CI
// services: each error and warning a result, its check a rule carrying the
// text of `explain`.

#include <string_view>

#include <nlohmann/json.hpp>

#include "tools/diagnostica/diagnostica.h"

namespace binario {

nlohmann::ordered_json sarif_compilazione(const esito_compilazione& esito, std::string_view versione);

// A path as a URI reference: relative paths stay relative, absolute ones
// become file: URIs; separators are '/', and what a URI may not hold is
// percent-encoded.
std::string uri_di(std::string_view percorso);

}  // namespace binario
