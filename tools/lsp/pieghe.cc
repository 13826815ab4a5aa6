/*
 * Reports one folding region per line riga_intestazione accepts, ending at the last line with
 * non-empty spoglia_blank output before the next such line or the text's end.
 */
#include "tools/lsp/pieghe.h"

#include "tools/lsp/posizioni.h"
#include "tools/lsp/riga.h"

namespace binario::lsp {

json pieghe(const documenti& d, const std::string& uri) {
  json uscita = json::array();
  const auto testo = d.testo_utf8(uri);
  if (!testo) return uscita;
  const auto righe = righe_di(*testo);
  int aperta = -1, ultima_piena = -1;
  auto chiudi = [&] {
    // Headers with no filled line after them, and lines before the first header, fold nothing.
    if (aperta >= 0 && ultima_piena > aperta)
      uscita.push_back({{"startLine", aperta}, {"endLine", ultima_piena}, {"kind", "region"}});
  };
  for (int r = 0; r < static_cast<int>(righe.size()); ++r) {
    if (riga_intestazione(righe[r])) {
      chiudi();
      aperta = r;
    }
    if (!spoglia_blank(righe[r]).empty()) ultima_piena = r;
  }
  chiudi();
  return uscita;
}

}  // namespace binario::lsp
