#include "tools/lsp/firma.h"

#include "tools/lsp/posizioni.h"
#include "tools/lsp/riga.h"

namespace binario::lsp {

json firma(const documenti& d, const capacita_client& c, const posizione_documento& p) {
  const std::optional<riga_sotto> sotto = riga_alla_posizione(d, c, p);
  if (!sotto || sotto->chiave->campi.empty()) return nullptr;
  const std::string& riga = sotto->testo;
  const voce_chiave* k = sotto->chiave;
  const size_t byte = sotto->byte;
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
    parametri.push_back({{"label", {da, a}}, {"documentation", spiega_campo(f)}});
  }
  const int attivo = static_cast<int>(std::min(n, k->campi.size()) - 1);
  return {{"signatures", json::array({{{"label", etichetta}, {"documentation", std::string(k->descrizione)}, {"parameters", parametri}}})},
          {"activeSignature", 0},
          {"activeParameter", attivo}};
}

}  // namespace binario::lsp
