#include "tools/lsp/azioni.h"

namespace binario::lsp {

json azioni(const std::map<std::string, std::vector<correzione>>& correzioni, const json& p) {
  const std::string uri = p.at("textDocument").at("uri");
  const intervallo dove = p.at("range").get<intervallo>();
  json azioni = json::array();
  auto it = correzioni.find(uri);
  if (it == correzioni.end()) return azioni;
  for (const correzione& c : it->second) {
    if (!sovrapposti(c.diagnostica["range"].get<intervallo>(), dove)) continue;
    azioni.push_back({{"title", "Sostituisci con \"" + c.testo + "\""},
                      {"kind", "quickfix"},
                      {"isPreferred", true},
                      {"diagnostics", {c.diagnostica}},
                      {"edit", {{"changes", {{uri, json::array({json(modifica_testo{c.dove, c.testo})})}}}}}});
  }
  return azioni;
}

}  // namespace binario::lsp
