#include "tools/lsp/formattazione.h"

#include <algorithm>

#include "tools/lsp/posizioni.h"
#include "tools/lsp/riga.h"

namespace binario::lsp {

size_t utf8_larghezza(const std::string& s);

namespace {

bool e_fine(const std::string& riga) {
  std::string t = senza_spazi(riga);
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t == "[fine]";
}

// A group of lines of one key: each field kept whole from its value to its
// comma, only the blanks before a value chosen anew. Numbers are aligned on
// their right, texts on their left.
std::vector<std::string> allinea(const std::vector<std::string>& righe, const voce_chiave& k) {
  std::vector<std::vector<campo_riga>> campi;
  size_t colonne = 0;
  for (const std::string& r : righe) {
    campi.push_back(campi_della_riga(r));
    colonne = std::max(colonne, campi.back().size());
  }
  // A field's part that stays: from its value (or, for the key, the line's
  // start) to its comma.
  auto parte = [&](size_t j, size_t i) {
    const campo_riga& f = campi[j][i];
    const size_t da = i == 0 ? 0 : static_cast<size_t>(f.colonna - 1);
    return righe[j].substr(da, f.a - da);
  };
  std::vector<size_t> larghezza(colonne, 0);
  for (size_t j = 0; j < righe.size(); ++j)
    for (size_t i = 0; i < campi[j].size(); ++i) larghezza[i] = std::max(larghezza[i], utf8_larghezza(parte(j, i)));
  std::vector<std::string> uscita;
  for (size_t j = 0; j < righe.size(); ++j) {
    std::string r = parte(j, 0);
    size_t fatta = utf8_larghezza(r);
    size_t colonna = larghezza[0];  // where the column of the field just written ends
    for (size_t i = 1; i < campi[j].size(); ++i) {
      r += ",";
      ++fatta;
      const std::string p = parte(j, i);
      const size_t w = utf8_larghezza(p);
      const bool testo = i - 1 < k.campi.size() && campo_di_testo(k.campi[i - 1]);
      const size_t inizio = colonna + 2 + (testo ? 0 : larghezza[i] - w);
      size_t spazi = inizio > fatta ? inizio - fatta : 1;
      if (p.empty() && i + 1 == campi[j].size()) spazi = 0;  // no blanks left at the end
      r += std::string(spazi, ' ') + p;
      fatta += spazi + w;
      colonna += 2 + larghezza[i];
    }
    uscita.push_back(std::move(r));
  }
  return uscita;
}

}  // namespace

size_t utf8_larghezza(const std::string& s) { return static_cast<size_t>(caratteri_fino_a(s, s.size())); }

json formatta(const documenti& d, const capacita_client& c, const std::string& uri, const std::optional<intervallo>& dove) {
  json modifiche = json::array();
  const auto testo = d.testo_utf8(uri);
  const auto percorso = percorso_di(uri);
  if (!testo || !percorso || !tipo_di(*percorso)) return modifiche;
  const auto righe = righe_di(*testo);
  int prima = dove ? std::max(dove->inizio.riga, 0) : 0;
  int ultima = dove ? std::min(dove->fine.riga, static_cast<int>(righe.size()) - 1) : static_cast<int>(righe.size()) - 1;
  // A quote left open runs into the next lines, whose blanks are then part
  // of a text: nothing from there on is touched, nor from "[fine]" on.
  for (int r = 0; r <= ultima; ++r)
    if (e_fine(righe[r]) || std::count(righe[r].begin(), righe[r].end(), '"') % 2 != 0) ultima = r - 1;
  for (int r = prima; r <= ultima;) {
    const voce_chiave* k = chiave_della_riga(righe[r], *tipo_di(*percorso));
    const std::string chiave = k ? senza_spazi(campi_della_riga(righe[r]).front().testo) : "";
    int fine = r + 1;
    while (k != nullptr && fine <= ultima && chiave_della_riga(righe[fine], *tipo_di(*percorso)) == k &&
           senza_spazi(campi_della_riga(righe[fine]).front().testo) == chiave)
      ++fine;
    if (k != nullptr) {
      const std::vector<std::string> gruppo(righe.begin() + r, righe.begin() + fine);
      const std::vector<std::string> nuove = allinea(gruppo, *k);
      for (size_t j = 0; j < gruppo.size(); ++j) {
        if (nuove[j] == gruppo[j]) continue;
        const int n = r + static_cast<int>(j);
        modifiche.push_back(modifica_testo{su_riga(n, 0, colonna_di_byte(gruppo[j], gruppo[j].size(), c.utf8)), nuove[j]});
      }
    }
    r = fine;
  }
  return modifiche;
}

}  // namespace binario::lsp
