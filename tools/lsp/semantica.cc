#include "tools/lsp/semantica.h"

#include "tools/lsp/posizioni.h"
#include "tools/lsp/riga.h"

namespace binario::lsp {

namespace {

enum class tipo_token : int { chiave = 0, sezione = 1, numero = 2, testo = 3, ignorata = 4 };

class codifica {
 public:
  codifica(const std::string& riga, int r, bool utf8, json& dati) : riga_(riga), r_(r), utf8_(utf8), dati_(dati) {}
  // Bytes [da, a) of the line; tokens come in order, one line after another.
  void aggiungi(size_t da, size_t a, tipo_token t, int& riga_prec, int& col_prec) {
    if (a <= da) return;
    const int inizio = colonna_di_byte(riga_, da, utf8_);
    const int fine = colonna_di_byte(riga_, a, utf8_);
    const int delta_riga = r_ - riga_prec;
    dati_.push_back(delta_riga);
    dati_.push_back(delta_riga == 0 ? inizio - col_prec : inizio);
    dati_.push_back(fine - inizio);
    dati_.push_back(static_cast<int>(t));
    dati_.push_back(0);
    riga_prec = r_;
    col_prec = inizio;
  }

 private:
  const std::string& riga_;
  int r_;
  bool utf8_;
  json& dati_;
};

}  // namespace

json legenda_semantica() {
  return {{"tokenTypes", {"keyword", "namespace", "number", "string", "comment"}}, {"tokenModifiers", json::array()}};
}

json token_semantici(const documenti& d, const capacita_client& c, const std::string& uri,
                     const std::optional<intervallo>& dove) {
  json dati = json::array();
  const auto testo = d.testo_utf8(uri);
  const auto percorso = percorso_di(uri);
  if (!testo || !percorso || !tipo_di(*percorso)) return {{"data", dati}};
  const auto righe = righe_di(*testo);
  const int prima = dove ? std::max(dove->inizio.riga, 0) : 0;
  const int ultima = dove ? std::min(dove->fine.riga, static_cast<int>(righe.size()) - 1) : static_cast<int>(righe.size()) - 1;
  // Whether the reader passes over a line depends on the lines before it.
  const std::vector<bool> saltate = righe_saltate(righe, *tipo_di(*percorso));
  int riga_prec = 0, col_prec = 0;
  for (int r = prima; r <= ultima; ++r) {
    const std::string& riga = righe[r];
    codifica out(riga, r, c.utf8, dati);
    const std::vector<campo_riga> campi = campi_della_riga(riga);
    const campo_riga& primo = campi.front();
    const bool intestazione = e_intestazione(primo.testo);
    const voce_chiave* k = intestazione ? nullptr : chiave_di_campo(primo.testo, *tipo_di(*percorso));
    if (saltate[static_cast<size_t>(r)] || (!intestazione && k == nullptr)) {
      // The reader passes over the line: no key opens it, or it stands where
      // the reader does not look for its key.
      const size_t da = riga.find_first_not_of(" \t");
      if (da != std::string::npos)
        out.aggiungi(da, spoglia_blank(riga).size() + da, tipo_token::ignorata, riga_prec, col_prec);
      continue;
    }
    if (intestazione) {
      out.aggiungi(static_cast<size_t>(primo.colonna - 1), static_cast<size_t>(primo.fine_colonna - 1), tipo_token::sezione,
                   riga_prec, col_prec);
      continue;
    }
    const auto valori = valori_della_riga(campi, *k);
    out.aggiungi(static_cast<size_t>(primo.colonna - 1), static_cast<size_t>(primo.fine_colonna - 1), tipo_token::chiave,
                 riga_prec, col_prec);
    for (size_t i = 1; i < valori.size() && i <= k->campi.size(); ++i)
      out.aggiungi(static_cast<size_t>(valori[i].colonna - 1), static_cast<size_t>(valori[i].fine_colonna - 1),
                   campo_di_testo(k->campi[i - 1]) ? tipo_token::testo : tipo_token::numero, riga_prec, col_prec);
  }
  return {{"data", dati}};
}

}  // namespace binario::lsp
