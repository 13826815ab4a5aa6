#include "sources/campi.h"

#include <cstdint>

#include <charconv>
#include <algorithm>
#include <climits>
#include <string>
#include <system_error>
#include <utility>

#include "base/status.h"
#include "base/arrotonda.h"
#include "base/reale.h"
#include "sources/chiavi.h"
#include "sources/forme.h"

namespace binario {

namespace {

char minuscola(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// A number as the texts write it: an optional sign, digits, at most one
// decimal point. Exponents and hexadecimal forms are not part of the format.
bool forma_numerica(std::string_view t) {
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  bool cifre = false, punto = false;
  for (; i < t.size(); ++i) {
    if (t[i] >= '0' && t[i] <= '9')
      cifre = true;
    else if (t[i] == '.' && !punto)
      punto = true;
    else
      return false;
  }
  return cifre;
}

}  // namespace

lettore_campi::lettore_campi(std::string testo) : lettore_campi(std::make_shared<const std::string>(std::move(testo))) {}

lettore_campi::lettore_campi(std::shared_ptr<const std::string> testo) : proprio_(std::move(testo)), testo_(*proprio_) {}

bool lettore_campi::a_fine_riga() const { return !fine() && (testo_[pos_] == '\r' || testo_[pos_] == '\n'); }

void lettore_campi::consuma_fine_riga() {
  if (testo_[pos_] == '\r' && pos_ + 1 < testo_.size() && testo_[pos_ + 1] == '\n') ++pos_;
  ++pos_;
  inizio_riga_ = pos_;
  if (riga_ < INT_MAX) ++riga_;
}

void lettore_campi::apri_campo() {
  // A long run of keys would make this grow without bound; a diagnostic
  // needs only the fields of one key line.
  if (letti_.size() >= 64) letti_.erase(letti_.begin() + 1, letti_.begin() + 32);
  posizione_campo& p = letti_.emplace_back();
  p.riga = riga_;
  p.colonna = static_cast<int>(std::min<size_t>(pos_ - inizio_riga_, INT_MAX - 1)) + 1;
  p.fine_colonna = p.colonna;
}

// The field ends at `pos_`, within its first line or past it.
void lettore_campi::chiudi_campo(size_t da) {
  posizione_campo& p = letti_.back();
  size_t a = da;
  while (a < pos_ && testo_[a] != '\r' && testo_[a] != '\n') ++a;
  while (a > da && blank(testo_[a - 1])) --a;
  // Built afresh rather than assigned: the field's string is always empty
  // here, and assigning takes the slow road of a general replace.
  p.testo = std::string(testo_.substr(da, std::min<size_t>(a - da, 200)));
  p.fine_colonna = p.colonna + static_cast<int>(std::min<size_t>(a - da, INT_MAX / 2));
}

const lettore_campi::posizione_campo& lettore_campi::campo(size_t i) const {
  static const posizione_campo vuoto;
  if (letti_.empty()) return vuoto;
  return i < letti_.size() ? letti_[i] : letti_.back();
}

lettore_campi::posizione_campo lettore_campi::prossimo() const {
  posizione_campo p;
  p.riga = riga_;
  p.colonna = static_cast<int>(std::min<size_t>(pos_ - inizio_riga_, INT_MAX - 1)) + 1;
  p.fine_colonna = p.colonna;
  return p;
}

void lettore_campi::salta_blank() {
  while (!fine() && blank(testo_[pos_])) ++pos_;
}

void lettore_campi::consuma_delimitatore() {
  if (fine()) return;
  if (testo_[pos_] == ',')
    ++pos_;
  else if (a_fine_riga())
    consuma_fine_riga();
}

void lettore_campi::inizio_campo(const char* tipo) {
  // Reading past the end is the platform's "input past end of file".
  if (fine()) guasta(segnalazione::valori_mancanti, std::string("il file finisce prima di questo valore (") + tipo + ")");
  riga_campo_ = riga_;
}

std::string lettore_campi::leggi_testo() {
  inizio_campo("testo");
  salta_blank();
  apri_campo();
  const size_t inizio = pos_;
  if (fine() || testo_[pos_] != '"') {
    // Most fields: up to a comma or the line end, all on one line.
    const char* p = testo_.data() + pos_;
    const char* const e = testo_.data() + testo_.size();
    while (p != e && *p != ',' && *p != '\r' && *p != '\n') ++p;
    pos_ = static_cast<size_t>(p - testo_.data());
    std::string campo(testo_.substr(inizio, pos_ - inizio));
    chiudi_campo(inizio);
    consuma_delimitatore();
    return campo;
  }
  // A quoted field: its commas and line ends are its own.
  std::string campo;
  ++pos_;
  while (!fine() && testo_[pos_] != '"') {
    if (a_fine_riga()) {
      const size_t da = pos_;
      consuma_fine_riga();
      campo.append(testo_, da, pos_ - da);
    } else {
      campo.push_back(testo_[pos_++]);
    }
  }
  if (!fine()) ++pos_;  // the closing quote
  // Whatever stands between the closing quote and the delimiter is dropped.
  while (!fine() && testo_[pos_] != ',' && !a_fine_riga()) ++pos_;
  chiudi_campo(inizio);
  consuma_delimitatore();
  return campo;
}

namespace {

// Most numbers of a text are whole: up to 15 digits, read as a decimal and
// rounded they give the same integer, exactly, without the decimal reading.
bool intero_breve(std::string_view t, int64_t& n) {
  const bool meno = !t.empty() && t.front() == '-';
  if (meno) t.remove_prefix(1);
  if (t.empty() || t.size() > 15) return false;
  int64_t v = 0;
  for (const char x : t) {
    if (x < '0' || x > '9') return false;
    v = v * 10 + (x - '0');
  }
  n = meno ? -v : v;
  return true;
}

}  // namespace

int64_t lettore_campi::leggi_numero(int64_t minimo, int64_t massimo, const char* tipo) {
  inizio_campo(tipo);
  salta_blank();
  apri_campo();
  if (fine() || testo_[pos_] == ',' || a_fine_riga()) {
    consuma_delimitatore();
    return 0;
  }
  const size_t da = pos_;
  while (!fine() && testo_[pos_] != ',' && !blank(testo_[pos_]) && !a_fine_riga()) ++pos_;
  std::string_view t(testo_.data() + da, pos_ - da);
  chiudi_campo(da);
  salta_blank();
  consuma_delimitatore();

  if (!forma_numerica(t)) guasta_non_numerico(t);
  if (t.front() == '+') t.remove_prefix(1);
  int64_t n = 0;
  if (!intero_breve(t, n)) {
    double v = 0;
    const auto [fine_numero, ec] = leggi_reale(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || fine_numero != t.data() + t.size())
      guasta(segnalazione::non_numerico, "\"" + std::string(t) + "\" non si legge come numero");
    n = arrotonda_intero(v);
    // "13.000" is 13 exactly, and no author means it.
    const bool detto = static_cast<double>(n) != v || forma_di_numero_letto(t, n);
    if (detto && arrotondati_.size() < 16) arrotondati_.push_back(letti_.back());
  }
  if (n < minimo || n > massimo)
    guasta(segnalazione::fuori_intervallo, "\"" + std::string(t) + "\" non sta nella sua colonna, che va da " +
                                   std::to_string(minimo) + " a " + std::to_string(massimo));
  return n;
}

// A value read across the end of its key line means the line was short:
// the author must look at that line, not at the next one's key.
void lettore_campi::guasta(segnalazione id, const std::string& motivo) const { guasta(id_di(id), motivo); }

// A number written in a form of its own (a thousands point, a kilometre
// form) is said by the rule that names the form, not by the table above.
void lettore_campi::guasta(const std::string& id, const std::string& motivo) const {
  if (letti_.empty()) throw errore_campo(id, motivo, prossimo(), 0, "");
  const posizione_campo& chiave = letti_.front();
  const int indice = static_cast<int>(letti_.size()) - 1;
  const bool altrove = id == id_di(segnalazione::valori_mancanti) || letti_.back().riga != chiave.riga;
  if (indice > 0 && altrove) {
    posizione_campo fine_riga = chiave;
    for (const posizione_campo& p : letti_)
      if (p.riga == chiave.riga) fine_riga = p;
    fine_riga.colonna = fine_riga.fine_colonna;
    fine_riga.testo.clear();
    throw errore_campo(id_di(segnalazione::valori_mancanti), "la riga ha meno valori del dovuto: il valore " + std::to_string(indice) +
                                              " non c'è",
                       fine_riga, indice, chiave.testo);
  }
  throw errore_campo(id, motivo, letti_.back(), indice, chiave.testo);
}

void lettore_campi::guasta_non_numerico(std::string_view t) const {
  const std::string q = "\"" + std::string(t) + "\"";
  if (t.find(':') != std::string_view::npos)
    guasta(segnalazione::orario_con_due_punti, q + " è un orario con i due punti: ore, minuti e secondi vanno in tre valori "
                                       "separati da virgole");
  if (const std::optional<forma_letta> f = forma_di_non_numero(t)) guasta(std::string(f->id), f->messaggio);
  size_t cifre = 0;
  while (cifre < t.size() && ((t[cifre] >= '0' && t[cifre] <= '9') || t[cifre] == '.' || t[cifre] == '-' ||
                              t[cifre] == '+'))
    ++cifre;
  if (cifre > 0 && cifre < t.size())
    guasta(segnalazione::unita_dopo_numero, q + " ha qualcosa dopo il numero (un'unità?): scrivi solo \"" +
                                    std::string(t.substr(0, cifre)) + "\"");
  guasta(segnalazione::non_numerico, q + " non è un numero");
}

int32_t lettore_campi::leggi_long() { return static_cast<int32_t>(leggi_numero(INT32_MIN, INT32_MAX, "Long")); }

int16_t lettore_campi::leggi_integer() {
  return static_cast<int16_t>(leggi_numero(INT16_MIN, INT16_MAX, "Integer"));
}

uint8_t lettore_campi::leggi_byte() { return static_cast<uint8_t>(leggi_numero(0, UINT8_MAX, "Byte")); }

bool contiene_dentro(std::string_view campo, std::string_view chiave, confronto modo) {
  if (modo == confronto::esatto) return campo.find(chiave) != std::string_view::npos;
  // Most places fail at the first letter, which has two forms at most.
  const char primo = minuscola(chiave[0]);
  const char maiuscolo = primo >= 'a' && primo <= 'z' ? static_cast<char>(primo - 'a' + 'A') : primo;
  // One byte that has no case, such as the hyphen every first field is
  // asked for, is a plain search.
  if (chiave.size() == 1 && primo == maiuscolo) return campo.find(primo) != std::string_view::npos;
  for (size_t i = 0; i + chiave.size() <= campo.size(); ++i) {
    if (campo[i] != primo && campo[i] != maiuscolo) continue;
    size_t k = 1;
    while (k < chiave.size() && minuscola(campo[i + k]) == minuscola(chiave[k])) ++k;
    if (k == chiave.size()) return true;
  }
  return false;
}

bool chiude_generale(std::string_view campo) {
  const size_t primo = campo.find_first_not_of(' ');
  const bool trattino = primo != std::string_view::npos && campo[primo] == '-';
  return !trattino && campo.find('[') != std::string_view::npos && campo.find(']') != std::string_view::npos;
}

void campi_della_riga(std::string_view riga, std::vector<campo_riga>& out) {
  campi_della_riga(riga, out, SIZE_MAX);
}

campi_tenuti campi_della_riga(std::string_view riga, std::vector<campo_riga>& out, size_t massimo) {
  out.clear();
  campi_tenuti t;
  auto tieni = [&](const campo_riga& c) {
    ++t.totale;
    if (out.size() < massimo) {
      out.push_back(c);
      return;
    }
    t.lasciati_vuoti = t.lasciati_vuoti && out.back().testo.empty();
    out.back() = c;
  };
  size_t i = 0;
  while (i <= riga.size()) {
    const size_t apre = i;
    while (i < riga.size() && blank(riga[i])) ++i;
    const size_t da = i;
    if (i < riga.size() && riga[i] == '"') {
      const size_t chiusa = riga.find('"', i + 1);
      i = chiusa == std::string_view::npos ? riga.size() : chiusa + 1;
    }
    while (i < riga.size() && riga[i] != ',') ++i;
    size_t a = i;
    while (a > da && blank(riga[a - 1])) --a;
    tieni({static_cast<int>(da) + 1, static_cast<int>(a) + 1, riga.substr(da, a - da), apre, i});
    if (i >= riga.size()) break;
    ++i;
  }
  return t;
}

std::vector<campo_riga> campi_della_riga(std::string_view riga) {
  std::vector<campo_riga> out;
  campi_della_riga(riga, out);
  return out;
}

std::vector<campo_riga> valori_della_riga(const std::vector<campo_riga>& campi, const voce_chiave& v) {
  std::vector<campo_riga> out{campi.front()};
  size_t atteso = 0;  // the key's field the next value is for
  for (size_t j = 1; j < campi.size(); ++j) {
    const campo_riga& c = campi[j];
    const bool testo = atteso < v.campi.size() && v.campi[atteso].tipo.find("testo") != std::string_view::npos;
    if (testo || c.testo.find_first_of(" \t") == std::string_view::npos) {
      out.push_back(c);
      ++atteso;
      continue;
    }
    for (size_t i = 0; i < c.testo.size();) {
      while (i < c.testo.size() && blank(c.testo[i])) ++i;
      const size_t da = i;
      while (i < c.testo.size() && !blank(c.testo[i])) ++i;
      const size_t inizio = static_cast<size_t>(c.colonna - 1) + da;
      out.push_back({c.colonna + static_cast<int>(da), c.colonna + static_cast<int>(i), c.testo.substr(da, i - da),
                     inizio, inizio + (i - da)});
      ++atteso;
    }
  }
  return out;
}

}  // namespace binario
