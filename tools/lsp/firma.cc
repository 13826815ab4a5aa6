#include "tools/lsp/firma.h"

#include "tools/lsp/posizioni.h"
#include "tools/lsp/riga.h"

namespace binario::lsp {

json firma(const documenti& d, const capacita_client& c, const posizione_documento& p) {
  const auto testo = d.testo_utf8(p.uri);
  const auto percorso = percorso_di(p.uri);
  if (!testo || !percorso || !tipo_di(*percorso)) return nullptr;
  const auto righe = righe_di(*testo);
  const int r = p.dove.riga;
  if (r < 0 || r >= static_cast<int>(righe.size())) return nullptr;
  const std::string& riga = righe[r];
  const voce_chiave* k = chiave_della_riga(riga, *tipo_di(*percorso));
  if (k == nullptr || k->campi.empty()) return nullptr;
  const size_t byte = byte_di_colonna(riga, p.dove.carattere, c.utf8);
  const auto valori = valori_di(riga, *k);
  // The value the cursor is in or about to type: after a delimiter, the next.
  size_t n = 0;
  while (n + 1 < valori.size() && byte > valori[n].a) ++n;
  if (n == 0 && byte > valori[0].a) n = 1;
  if (n == 0) n = 1;
  std::string etichetta(k->chiave);
  json parametri = json::array();
  for (const campo_chiave& f : k->campi) {
    etichetta += ", ";
    const std::string nome = nome_campo(f);
    // Offsets in UTF-16 units of the label, as the protocol counts them.
    const int da = colonna_di_byte(etichetta, etichetta.size(), false);
    etichetta += nome;
    const int a = colonna_di_byte(etichetta, etichetta.size(), false);
    std::string spiega = std::string(f.tipo);
    if (!unita_campo(f).empty()) spiega = unita_campo(f) + ", " + spiega;
    if (!valori_campo(f).empty()) spiega += ", " + valori_campo(f);
    parametri.push_back({{"label", {da, a}}, {"documentation", spiega}});
  }
  const int attivo = static_cast<int>(std::min(n, k->campi.size()) - 1);
  return {{"signatures", json::array({{{"label", etichetta}, {"documentation", std::string(k->descrizione)}, {"parameters", parametri}}})},
          {"activeSignature", 0},
          {"activeParameter", attivo}};
}

}  // namespace binario::lsp
