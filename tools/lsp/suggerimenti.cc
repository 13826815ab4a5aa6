#include "tools/lsp/suggerimenti.h"

#include <cmath>

#include "tools/lsp/posizioni.h"
#include "tools/lsp/riga.h"

namespace binario::lsp {

namespace {

json suggerimento(int riga, int colonna, std::string testo, tipo_suggerimento tipo, bool prima) {
  return {{"position", posizione{riga, colonna}},
          {"label", std::move(testo)},
          {"kind", static_cast<int>(tipo)},
          {prima ? "paddingRight" : "paddingLeft", true}};
}

}  // namespace

json suggerimenti(const documenti& d, const capacita_client& c, const json& p) {
  const std::string uri = p.at("textDocument").at("uri");
  const intervallo dove = p.at("range").get<intervallo>();
  json uscita = json::array();
  const auto testo = d.testo_utf8(uri);
  const auto percorso = percorso_di(uri);
  if (!testo || !percorso || !tipo_di(*percorso)) return uscita;
  const auto righe = righe_di(*testo);
  const int ultima = std::min(dove.fine.riga, static_cast<int>(righe.size()) - 1);
  // A line the reader never reads as a key has no fields to name.
  const std::vector<bool> saltate = righe_saltate(righe, *tipo_di(*percorso));
  for (int r = std::max(dove.inizio.riga, 0); r <= ultima; ++r) {
    const std::string& riga = righe[r];
    const voce_chiave* k = saltate[static_cast<size_t>(r)] ? nullptr : chiave_della_riga(riga, *tipo_di(*percorso));
    if (k == nullptr) continue;
    const auto valori = valori_di(riga, *k);
    for (size_t i = 1; i < valori.size() && i <= k->campi.size(); ++i) {
      const campo_chiave& f = k->campi[i - 1];
      const campo_riga& v = valori[i];
      const int da = colonna_di_byte(riga, static_cast<size_t>(v.colonna - 1), c.utf8);
      const int a = colonna_di_byte(riga, static_cast<size_t>(v.fine_colonna - 1), c.utf8);
      uscita.push_back(suggerimento(r, da, nome_campo(f) + ":", tipo_suggerimento::parametro, true));
      std::string dopo = unita_campo(f);
      const std::optional<int64_t> memo = memorizzato_di(*k, valori, i);
      if (memo) dopo += (dopo.empty() ? "" : " ") + ("= " + std::to_string(*memo));
      // A feature placed on a cell of its own: the cell, as the grid numbers it.
      if (f.regola == memorizzazione::cella && !v.testo.empty() && !std::isnan(numero_di(valori, i)))
        dopo += (dopo.empty() ? "" : ", ") + ("cella " + intero(cella_di(numero_di(valori, i))));
      if (!dopo.empty()) uscita.push_back(suggerimento(r, a, dopo, tipo_suggerimento::tipo, false));
    }
  }
  return uscita;
}

}  // namespace binario::lsp
