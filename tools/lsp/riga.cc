#include "tools/lsp/riga.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/arrotonda.h"
#include "base/griglia.h"
#include "tools/lsp/posizioni.h"

namespace binario::lsp {

std::string senza_spazi(std::string_view s) { return std::string(spoglia_blank(s)); }

const voce_chiave* chiave_della_riga(const std::string& riga, testo_descrizione t) {
  const std::vector<campo_riga> campi = campi_della_riga(riga);
  if (e_intestazione(campi.front().testo)) return nullptr;
  return chiave_di_campo(campi.front().testo, t);
}

std::vector<campo_riga> valori_di(const std::string& riga, const voce_chiave& k) {
  return valori_della_riga(campi_della_riga(riga), k);
}

bool riga_intestazione(const std::string& riga) { return e_intestazione(campi_della_riga(riga).front().testo); }

std::vector<bool> righe_saltate(const std::vector<std::string>& righe, testo_descrizione t) {
  std::vector<bool> saltate(righe.size(), false);
  enum class parte { ricerca, generale, sezioni } dove = parte::ricerca;
  std::vector<campo_riga> campi;
  for (size_t r = 0; r < righe.size(); ++r) {
    campi_della_riga(righe[r], campi);
    const std::string_view primo = campi.front().testo;
    if (dove == parte::ricerca) {
      saltate[r] = std::none_of(campi.begin(), campi.end(), [](const campo_riga& c) {
        return contiene(c.testo, "[generale]", confronto::qualsiasi_maiuscola);
      });
      // The service text is one loop of all its keys from there on.
      if (!saltate[r]) dove = t == testo_descrizione::linea ? parte::generale : parte::sezioni;
      continue;
    }
    if (contiene(primo, "-", confronto::esatto)) {
      saltate[r] = true;
      continue;
    }
    if (t != testo_descrizione::linea) continue;
    const voce_chiave* k = chiave_di_campo(primo, t);
    const bool generale = dove == parte::generale;
    saltate[r] = k != nullptr && (k->sezione == "[generale]") != generale;
    if (generale && chiude_generale(primo)) dove = parte::sezioni;
  }
  return saltate;
}

std::string sezione_a(const std::vector<std::string>& righe, int riga) {
  for (int r = std::min(riga, static_cast<int>(righe.size()) - 1); r >= 0; --r)
    if (riga_intestazione(righe[r])) {
      std::string t = senza_spazi(campi_della_riga(righe[r]).front().testo);
      for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return t;
    }
  return "";
}

double numero_di(const std::vector<campo_riga>& valori, size_t n) {
  if (n >= valori.size()) return std::nan("");
  const std::string t(valori[n].testo);
  char* fine = nullptr;
  const double v = std::strtod(t.c_str(), &fine);
  return fine == t.c_str() ? std::nan("") : arrotonda(v);
}

std::string nome_campo(const campo_chiave& c) { return std::string(c.nome); }

std::string unita_campo(const campo_chiave& c) { return std::string(c.unita); }

bool campo_di_testo(const campo_chiave& c) { return c.tipo.find("testo") != std::string_view::npos; }

std::string valori_campo(const campo_chiave& c) { return intervallo_valido(c); }

std::string spiega_campo(const campo_chiave& c) {
  std::string s = nome_per_autore(c);
  if (!c.unita.empty()) s += ", " + std::string(c.unita);
  s += ": " + std::string(c.significato);
  if (const std::string v = valori_campo(c); !v.empty()) s += "; valori " + v;
  return s;
}

std::optional<int64_t> memorizzato_di(const voce_chiave& k, const std::vector<campo_riga>& valori, size_t n) {
  const campo_chiave* c = campo_di(k, static_cast<int>(n));
  if (c == nullptr || campo_di_testo(*c) || n >= valori.size() || valori[n].testo.empty()) return std::nullopt;
  const std::string t(valori[n].testo);
  char* fine = nullptr;
  const double scritto = std::strtod(t.c_str(), &fine);
  if (fine == t.c_str() || *fine != '\0') return std::nullopt;
  const double letto = arrotonda(scritto);
  if (!(letto >= static_cast<double>(c->minimo) && letto <= static_cast<double>(c->massimo))) return std::nullopt;
  int64_t memo = valore_memorizzato(*c, static_cast<int64_t>(letto)).value_or(static_cast<int64_t>(letto));
  if (c->regola == memorizzazione::tempo_segnale) {
    // The time is kept only where the signal's left type asks for it.
    int indice = 0;
    if (campo_per_nome(k, "sx", indice) != nullptr) {
      const size_t i = static_cast<size_t>(indice);
      const double sx = i < valori.size() && valori[i].testo.empty() ? 0 : numero_di(valori, i);  // empty reads 0
      if (!std::isnan(sx) && sx != 2) memo = 0;
    }
  }
  if (static_cast<double>(memo) == scritto) return std::nullopt;
  return memo;
}

double cella_di(double metro) { return arrotonda(celle_di_metri(metro) + 1); }

std::string intero(double v) {
  if (v == 0) v = 0;  // no "-0"
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.0f", v);
  return buf;
}

std::string chilometro(double metro) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.3f", metro / 1000);
  return buf;
}

intervallo intervallo_su(const std::vector<std::string>& righe, int riga, int da, int a, bool utf8) {
  const int r = std::max(riga - 1, 0);
  const std::string vuota;
  const std::string& testo = r < static_cast<int>(righe.size()) ? righe[r] : vuota;
  const size_t inizio = da >= 0 ? byte_di(testo, da) : 0;
  const size_t fine = a >= 0 ? byte_di(testo, a) : testo.size();
  return su_riga(r, colonna_di_byte(testo, inizio, utf8), colonna_di_byte(testo, std::max(inizio, fine), utf8));
}

std::optional<riga_sotto> riga_alla_posizione(const documenti& d, const capacita_client& c,
                                              const posizione_documento& p) {
  const auto testo = d.testo_utf8(p.uri);
  const auto percorso = percorso_di(p.uri);
  if (!testo || !percorso || !tipo_di(*percorso)) return std::nullopt;
  const auto righe = righe_di(*testo);
  const int r = p.dove.riga;
  if (r < 0 || r >= static_cast<int>(righe.size())) return std::nullopt;
  riga_sotto s{righe[static_cast<size_t>(r)], nullptr, 0};
  s.chiave = chiave_della_riga(s.testo, *tipo_di(*percorso));
  if (s.chiave == nullptr) return std::nullopt;
  s.byte = byte_di_colonna(s.testo, p.dove.carattere, c.utf8);
  return s;
}

}  // namespace binario::lsp
