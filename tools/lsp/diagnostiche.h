#pragma once
// Diagnostics: the pair of a document compiled in memory, every error and
// warning placed on its text, and the quick fixes they carry.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/diagnostica/compila.h"
#include "tools/lsp/documenti.h"
#include "tools/lsp/protocollo.h"

namespace binario {

// Compiles a pair: folder, line, train, then the two texts (nothing for a missing one).
using compilatore = std::function<esito_compilazione(const std::string&, const std::string&, const std::string&,
                                                     const std::optional<std::string>&, const std::optional<std::string>&)>;

namespace lsp {

// A replacement a diagnostic offers, for the quick fixes.
struct correzione {
  json diagnostica;  // as published
  intervallo dove;   // what the replacement covers
  std::string testo;
};

// The diagnostics of one text of the pair, as published.
struct diagnostiche_testo {
  std::string uri;
  json diagnostiche = json::array();
  std::vector<correzione> correzioni;
};

// The pair `uri` belongs to, compiled; one entry for each text that exists
// (open or on disk), none when `uri` is no description text.
std::vector<diagnostiche_testo> diagnostiche_di(const documenti& d, const capacita_client& c, const compilatore& compila,
                                                const std::string& uri);

}  // namespace lsp
}  // namespace binario
