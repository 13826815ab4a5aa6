#include "tools/lsp/simboli.h"

#include <cmath>

#include "tools/lsp/posizioni.h"
#include "tools/lsp/riga.h"

namespace binario::lsp {

namespace {

std::optional<tipo_simbolo> simbolo_di(std::string_view chiave) {
  if (chiave == "stazione") return tipo_simbolo::oggetto;
  if (chiave == "segnale") return tipo_simbolo::evento;
  if (chiave == "rallentamento") return tipo_simbolo::campo;
  if (chiave == "cartello_indicatore" || chiave == "indicatori_vmax") return tipo_simbolo::costante;
  return std::nullopt;
}

}  // namespace

json simboli(const documenti& d, const capacita_client& c, const std::string& uri) {
  const auto testo = d.testo_utf8(uri);
  const auto percorso = percorso_di(uri);
  json sezioni = json::array();
  if (!testo || !percorso || !tipo_di(*percorso)) return sezioni;
  const auto righe = righe_di(*testo);
  auto chiudi = [&](int fine) {
    if (sezioni.empty()) return;
    json& s = sezioni.back();
    const int ultima = std::max(fine, s["range"]["start"]["line"].get<int>());
    s["range"]["end"] = posizione{ultima, colonna_di_byte(righe[ultima], righe[ultima].size(), c.utf8)};
  };
  for (int r = 0; r < static_cast<int>(righe.size()); ++r) {
    const std::string& riga = righe[r];
    const intervallo tutta = su_riga(r, 0, colonna_di_byte(riga, riga.size(), c.utf8));
    if (riga_intestazione(riga)) {
      chiudi(r - 1);
      sezioni.push_back({{"name", senza_spazi(riga)},
                         {"kind", static_cast<int>(tipo_simbolo::namespace_)},
                         {"range", tutta},
                         {"selectionRange", tutta},
                         {"children", json::array()}});
      continue;
    }
    const voce_chiave* k = chiave_della_riga(riga, *tipo_di(*percorso));
    if (k == nullptr || sezioni.empty()) continue;
    const std::optional<tipo_simbolo> tipo = simbolo_di(k->chiave);
    if (!tipo) continue;
    const auto valori = valori_di(riga, *k);
    const double metro = numero_di(valori, 1);
    std::string nome(k->chiave);
    if (k->chiave == "stazione" && valori.size() > k->campi.size()) nome += " " + senza_spazi(valori[k->campi.size()].testo);
    if (!std::isnan(metro)) nome += " " + intero(metro) + " m";
    json simbolo = {{"name", nome}, {"kind", static_cast<int>(*tipo)}, {"range", tutta}, {"selectionRange", tutta}};
    if (!std::isnan(metro)) simbolo["detail"] = "km " + chilometro(metro) + ", cella " + intero(cella_di(metro));
    sezioni.back()["children"].push_back(simbolo);
  }
  chiudi(static_cast<int>(righe.size()) - 1);
  return sezioni;
}

}  // namespace binario::lsp
