#include "tools/diagnostica/controllo.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <functional>
#include <map>
#include <string>

#include "app/form1.h"
#include "base/griglia.h"
#include "base/reale.h"
#include "compile/codici.h"
#include "base/arrotonda.h"
#include "sources/campi.h"
#include "sources/forme.h"
#include "tools/diagnostica/messaggi.h"
#include "base/testo.h"
#include "sources/segnalazioni.h"

namespace binario {

indice_righe::indice_righe(std::string_view testo) : testo_(testo) {
  // Counted first: a vector grown by doubling would hold up to twice that.
  inizi_.reserve(static_cast<size_t>(std::count(testo.begin(), testo.end(), '\n')) + 1);
  inizi_.push_back(0);
  for (size_t i = testo.find('\n'); i != std::string_view::npos; i = testo.find('\n', i + 1))
    inizi_.push_back(static_cast<uint32_t>(i + 1));
}

std::string_view indice_righe::operator[](size_t i) const {
  const size_t inizio = inizi_[i];
  size_t fine = i + 1 < inizi_.size() ? inizi_[i + 1] - 1 : testo_.size();
  if (fine > inizio && testo_[fine - 1] == '\r') --fine;
  if (fine > inizio && testo_[fine - 1] == '\n') --fine;
  return testo_.substr(inizio, fine - inizio);
}

namespace {

// The fields of a line the passes look at: every key has far fewer, and a
// line of millions of fields is looked at in bounded room.
constexpr size_t kCampiTenuti = 64;
// The bytes of a line a warning of the whole-text pass carries at most.
constexpr size_t kMassimaRigaMostrata = 1000;

// The first field of a line, without keeping the others.
campo_riga primo_campo(std::string_view riga) {
  static thread_local std::vector<campo_riga> campi;
  campi_della_riga(riga, campi, 2);
  return campi.front();
}

// The field of `riga` that holds byte `p`, without keeping those before it:
// fields end where the bytes before them say, so the line cut after `p`
// shows where it begins, and the line from there where it ends.
campo_riga campo_al_byte(std::string_view riga, size_t p) {
  std::vector<campo_riga> campi;
  campi_della_riga(riga.substr(0, p + 1), campi, 2);
  const size_t da = campi.back().da;
  campi_della_riga(riga.substr(da), campi, 2);
  campo_riga c = campi.front();
  c.colonna += static_cast<int>(da);
  c.fine_colonna += static_cast<int>(da);
  c.da += da;
  c.a += da;
  return c;
}

// A key as the line writes it, quoted, for a message: never another key of
// the same entry (a left curve is no "curvad5").
std::string come_scritta(std::string_view chiave) { return "\"" + utf8_da_cp1252(spoglia_blank(chiave)) + "\""; }

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool solo_cifre(std::string_view t) {
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool numero(std::string_view t, double& v) {
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty()) return false;
  const auto [fine, ec] = leggi_reale(t.data(), t.data() + t.size(), v);
  return ec == std::errc() && fine == t.data() + t.size();
}

// Diagnostics of one text are kept up to kMassimoAvvisi of each kind: a text
// of a million stray lines must not take gigabytes, nor its minutes, to say
// so, nor hide a mistake of another kind.
class per_tipo {
 public:
  bool pieno(std::string_view id) const {
    const auto i = tenuti_.find(id);
    return i != tenuti_.end() && i->second >= kMassimoAvvisi;
  }
  // Counts a diagnostic of kind `id` that is not kept.
  void scarta() { ++scartati_; }
  // Appends `x` unless its kind is full.
  template <typename T>
  void tieni(std::vector<T>& v, T x) {
    if (pieno(x.id)) {
      scarta();
      return;
    }
    ++tenuti_[x.id];
    v.push_back(std::move(x));
  }
  size_t scartati() const { return scartati_; }

 private:
  std::map<std::string, size_t, std::less<>> tenuti_;
  size_t scartati_ = 0;
};

class controllo {
 public:
  controllo(const righe_testo& t, std::vector<diagnostica>& errori, std::vector<avviso>& avvisi)
      : t_(t), errori_(errori), avvisi_(avvisi) {}

  // How many found were not kept.
  size_t scartati() const { return tipi_.scartati(); }

  void riga(int n) {
    n_ = n;
    sorgente_ = t_.righe[static_cast<size_t>(n - 1)];
    // A blank line has an empty first field, which is no key.
    if (spoglia_blank(sorgente_).empty()) return;
    campi_della_riga(sorgente_, separati_, kCampiTenuti);
    const std::string_view primo = separati_.front().testo;
    if (primo.empty() || primo.find('-') != std::string_view::npos || e_intestazione(primo)) return;
    const voce_chiave* v = chiave_di_campo(primo, t_.testo);
    if (v == nullptr) {
      if (tipi_.pieno("chiave-sconosciuta")) {
        tipi_.scarta();
        return;
      }
      avviso a = nuovo_avviso(separati_.front(), "chiave-sconosciuta",
                              "\"" + utf8_da_cp1252(primo) + "\" " + std::string(kMessaggioChiaveIgnorata));
      if (auto s = chiave_vicina(primo, t_.testo)) {
        a.suggerimento = *s;
        a.messaggio += "; forse intendevi \"" + *s + "\"?";
      }
      tipi_.tieni(avvisi_, std::move(a));
      return;
    }
    const std::vector<campo_riga> campi = valori_della_riga(separati_, *v);
    for (size_t i = 1; i <= v->campi.size(); ++i) {
      const campo_chiave& k = v->campi[i - 1];
      if (i >= campi.size()) {
        const campo_riga fine{campi.back().fine_colonna, campi.back().fine_colonna + 1, ""};
        errore(codice::valore_illeggibile, fine, id_di(segnalazione::valori_mancanti),
               "la riga ha " + std::to_string(campi.size() - 1) + " valori, " + come_scritta(primo) +
                   " ne vuole " + std::to_string(v->campi.size()) + ": manca il valore " + std::to_string(i) +
                   " (" + std::string(k.esteso.empty() ? k.nome : k.esteso) + ")");
        return;
      }
      if (k.tipo.find("testo") != std::string_view::npos) continue;
      if (!valore(campi[i], k, i, *v)) return;
    }
  }

 private:
  bool valore(const campo_riga& c, const campo_chiave& k, size_t i, const voce_chiave& v) {
    const std::string unita = k.unita.empty() ? "" : ", " + std::string(k.unita);
    const std::string nome = "valore " + std::to_string(i) + " (" + std::string(k.esteso.empty() ? k.nome : k.esteso) +
                             unita + ") di " + come_scritta(separati_.front().testo) + ": ";
    const std::string q = "\"" + utf8_da_cp1252(c.testo) + "\"";
    double x = 0;
    if (c.testo.empty()) return true;  // the reader takes an empty field for 0
    if (!numero(c.testo, x)) {
      if (const std::optional<forma_letta> f = forma_di_non_numero(c.testo);
          f && c.testo.find(':') == std::string_view::npos) {
        diagnostica d = sul_campo<diagnostica>(c, std::string(f->id), nome + f->messaggio);
        d.codice = codice::valore_illeggibile;
        if (!f->suggerimento.empty()) d.suggerimento = utf8_da_cp1252(f->suggerimento);
        tipi_.tieni(errori_, std::move(d));
      } else if (c.testo.find(':') != std::string_view::npos)
        errore(codice::valore_illeggibile, c, id_di(segnalazione::orario_con_due_punti), nome + q + " è un orario con i due punti: ore, minuti e secondi vanno in tre valori");
      else
        errore(codice::valore_illeggibile, c, id_di(segnalazione::non_numerico), nome + q + " non è un numero intero");
      return false;
    }
    if (const std::optional<forma_letta> f = forma_di_numero_letto(c.testo, arrotonda_intero(x))) {
      avviso a = nuovo_avviso(c, std::string(f->id), nome + f->messaggio);
      a.suggerimento = f->suggerimento;
      tipi_.tieni(avvisi_, std::move(a));
    }
    const std::string_view tipo = k.tipo;
    if (tipo.find("multiplo di 50") != std::string_view::npos && !multiplo_di_cella(static_cast<int64_t>(x)) &&
        v.chiave == "stazione")
      errore(codice::stazione_non_multipla, c, "stazione-non-multipla", nome + q + " non è multiplo di 50");
    if (tipo.find("multiplo di 100") != std::string_view::npos && static_cast<int64_t>(x) % 100 != 0)
      errore(codice::zona_non_multipla, c, "zona-non-multipla", nome + q + " non è multiplo di 100");
    if (x < static_cast<double>(k.minimo) || x > static_cast<double>(k.massimo))
      errore(codice::valore_illeggibile, c, id_di(segnalazione::fuori_intervallo),
             nome + q + " è fuori dall'intervallo, da " + std::to_string(k.minimo) + " a " + std::to_string(k.massimo));
    return true;
  }

  // Where an error or a warning of this pass stands: this line, field `c`.
  template <typename D>
  D sul_campo(const campo_riga& c, std::string id, std::string messaggio) const {
    D d;
    d.file = std::string(t_.percorso);
    d.riga = n_;
    d.colonna = c.colonna;
    d.fine_colonna = std::max(c.fine_colonna, c.colonna + 1);
    d.id = std::move(id);
    d.dopo_arresto = true;
    d.sorgente = utf8_da_cp1252(sorgente_);
    d.messaggio = std::move(messaggio);
    return d;
  }

  avviso nuovo_avviso(const campo_riga& c, std::string id, std::string messaggio) {
    avviso a = sul_campo<avviso>(c, std::move(id), std::move(messaggio));
    a.campi.push_back(utf8_da_cp1252(c.testo));
    return a;
  }

  void errore(int32_t codice, const campo_riga& c, std::string id, const std::string& messaggio) {
    diagnostica d = sul_campo<diagnostica>(c, std::move(id), messaggio);
    d.codice = codice;
    tipi_.tieni(errori_, std::move(d));
  }

  const righe_testo& t_;
  std::vector<diagnostica>& errori_;
  std::vector<avviso>& avvisi_;
  int n_ = 0;
  std::string_view sorgente_;
  std::vector<campo_riga> separati_;  // of the current line, its room kept from line to line
  per_tipo tipi_;
};

}  // namespace

size_t controlla_righe(const righe_testo& t, int dalla_riga, std::vector<diagnostica>& errori,
                       std::vector<avviso>& avvisi) {
  controllo c(t, errori, avvisi);
  for (int n = std::max(dalla_riga, 1); n <= static_cast<int>(t.righe.size()); ++n) c.riga(n);
  return c.scartati();
}

namespace {

bool vuota(std::string_view riga) { return spoglia_blank(riga).empty(); }

bool e_fine(std::string_view campo) {
  if (campo.size() < 6) return false;
  const std::string_view k = spoglia_blank(campo);
  return k.size() == 6 && distanza(k, "[fine]") == 0;
}


// The metre a key's first value gives, for the keys that place an item on
// the line (every section but "[generale]").
bool posiziona(const voce_chiave& v) {
  if (v.sezione == "[generale]" || v.campi.empty()) return false;
  const campo_chiave& k = v.campi.front();
  return k.unita == "m" && (k.nome == "posizione" || k.nome == "inizio");
}

// The key's text value, when the key has one: the last of its values.
std::optional<size_t> campo_di_testo(const voce_chiave& v) {
  if (v.campi.empty() || v.campi.back().tipo.find("testo") == std::string_view::npos) return std::nullopt;
  return v.campi.size();
}

class avvisi_testo {
 public:
  avvisi_testo(const righe_testo& t, const quadro_testo& q, std::vector<avviso>& avvisi)
      : t_(t), q_(q), avvisi_(avvisi) {}

  void esegui() {
    bool tutte_vuote = true;
    for (size_t i = 0; i < t_.righe.size() && tutte_vuote; ++i) tutte_vuote = vuota(t_.righe[i]);
    if (tutte_vuote) {
      intero_file(id_di(segnalazione::file_vuoto), std::string("il file ") + (t_.testo == testo_descrizione::linea ? "della linea" : "del servizio") +
                                    " è vuoto: non ne viene letto nulla (\"binario export\" scrive un modello da cui partire)");
      return;
    }
    // A text in UTF-16 holds nothing the reader can find: said alone.
    if (utf16()) return;
    bom();
    bool chiavi = false;
    int fine = 0;
    std::vector<campo_riga> campi;
    for (int n = 1; n <= static_cast<int>(t_.righe.size()); ++n) {
      const std::string_view riga = t_.righe[static_cast<size_t>(n - 1)];
      // A blank line holds nothing any of the checks below looks for.
      if (vuota(riga)) continue;
      lasciati_vuoti_ = campi_della_riga(riga, campi, kCampiTenuti).lasciati_vuoti;
      if (fine != 0 && !dopo_fine_) dopo_la_fine(n, campi.front(), fine);
      if (fine == 0 && e_fine(campi.front().testo)) fine = n;
      if (!utf8_) utf8(n, riga);
      const voce_chiave* v = chiave_della_riga(campi.front().testo, t_.testo);
      punti_e_virgola(n, riga, campi.front(), v);
      lineetta(n, riga, campi.front());
      parte(n, campi.front().testo, v);
      if (const int chiusa = virgolette_aperte(n, riga, campi, v); chiusa != 0) {
        // The lines up to the closing quote are part of one field.
        n = chiusa;
        continue;
      }
      if (v == nullptr) continue;
      chiavi = true;
      oltre_la_fine(n, riga, campi, *v);
      nome_tagliato(n, riga, campi, *v);
      virgola_decimale(n, riga, campi, *v);
      unita_in_fondo(n, riga, campi, *v);
      virgolette_tipografiche(n, riga, campi, *v);
    }
    fuori_parte(fuori_generale_);
    fuori_parte(fuori_sezioni_);
    if (!chiavi)
      intero_file(id_di(segnalazione::senza_chiavi), "nessuna riga del file comincia con una chiave: non ne viene letto nulla "
                                  "(le elenca \"binario explain --reference\")");
    // Of a file without keys nothing is read, the last line with the rest.
    else if (q_.letto_fino_in_fondo)
      ultima_riga();
  }

  // How many found were not kept.
  size_t scartati() const { return tipi_.scartati(); }

 private:
  void conserva(avviso a) { tipi_.tieni(avvisi_, std::move(a)); }

  // Keys read in the part they do not belong to: the first such line, and
  // how many more share it.
  struct fuori {
    int riga = 0;
    int colonna = 0, fine_colonna = 0;
    const voce_chiave* chiave = nullptr;
    int altre = 0;
  };

  // The line text's "[generale]" part runs from its header to the first
  // header after it; its keys are read there only, and the sections' keys
  // only after it.
  void parte(int n, std::string_view primo, const voce_chiave* v) {
    if (t_.testo != testo_descrizione::linea) return;
    if (stato_parte_ == 0) {
      if (contiene(primo, "[generale]", confronto::qualsiasi_maiuscola)) {
        stato_parte_ = 1;
        riga_generale_ = n;
      }
      return;
    }
    if (stato_parte_ == 1) {
      const std::string_view k = spoglia_blank(primo);
      if (!k.starts_with('-') && k.find('[') != std::string_view::npos && k.find(']') != std::string_view::npos) {
        stato_parte_ = 2;
        riga_intestazione_ = n;
        return;
      }
    }
    if (v == nullptr) return;
    const bool generale = v->sezione == "[generale]";
    if (stato_parte_ == 1 && !generale) annota(fuori_generale_, n, primo, v);
    if (stato_parte_ == 2 && generale) annota(fuori_sezioni_, n, primo, v);
  }

  void annota(fuori& f, int n, std::string_view primo, const voce_chiave* v) {
    if (f.riga != 0) {
      ++f.altre;
      return;
    }
    const std::string_view riga = t_.righe[static_cast<size_t>(n - 1)];
    const size_t da = riga.find_first_not_of(" \t");
    f = fuori{n, static_cast<int>(da) + 1, static_cast<int>(da + spoglia_blank(primo).size()) + 1, v, 0};
  }

  void fuori_parte(const fuori& f) {
    if (f.riga == 0) return;
    const std::string_view riga = t_.righe[static_cast<size_t>(f.riga - 1)];
    const std::string_view primo = primo_campo(riga).testo;
    const std::string chiave = "\"" + utf8_da_cp1252(spoglia_blank(primo)) + "\"";
    std::string m;
    if (f.chiave->sezione != "[generale]") {
      m = chiave + " è una chiave della sezione " + std::string(f.chiave->sezione) +
          ", ma la riga sta ancora nella parte [generale], che finisce solo alla prima intestazione di sezione: "
          "manca l'intestazione \"" + std::string(f.chiave->sezione) + "\" prima di questa riga, che viene ignorata";
    } else {
      m = chiave + " è una chiave della parte [generale], che finisce all'intestazione della riga " +
          std::to_string(riga_intestazione_) + ": qui viene ignorata; spostala prima di quella riga";
    }
    if (f.altre > 0)
      m += " (come " + std::string(f.altre == 1 ? "un'altra riga" : "altre " + std::to_string(f.altre) + " righe") +
           " dopo questa)";
    avviso a = sul_campo(f.riga, riga, spoglia_blank(primo), f.colonna, f.fine_colonna, "chiave-fuori-sezione", m);
    if (f.chiave->sezione != "[generale]" && riga_generale_ > 0)
      a.correlati.push_back({std::string(t_.percorso), riga_generale_, 1, "la parte [generale] comincia qui"});
    if (f.chiave->sezione == "[generale]" && riga_intestazione_ > 0)
      a.correlati.push_back({std::string(t_.percorso), riga_intestazione_, 1, "la parte [generale] finisce qui"});
    conserva(std::move(a));
  }

  // A field the reader reads as text that opens a double quote and does not
  // close it on its line runs on to the next quote, or to the end of the
  // file: the lines in between are no lines to the reader. The line of the
  // closing quote, or the last line; 0 when the line closes its quotes.
  int virgolette_aperte(int n, std::string_view riga, const std::vector<campo_riga>& campi, const voce_chiave* v) {
    const campo_riga* aperto = nullptr;
    auto aperta = [](const campo_riga& c) { return c.testo.starts_with('"') && c.testo.find('"', 1) == std::string_view::npos; };
    if (aperta(campi.front())) aperto = &campi.front();
    else if (v != nullptr && campo_di_testo(*v) && campi.size() > 1 && aperta(campi.back())) aperto = &campi.back();
    if (aperto == nullptr) return 0;
    int ultima = static_cast<int>(t_.righe.size());
    // The line end of the last line leaves no line after it.
    while (ultima > n && vuota(t_.righe[static_cast<size_t>(ultima - 1)])) --ultima;
    int chiusa = 0;
    for (int m = n + 1; m <= ultima && chiusa == 0; ++m)
      if (t_.righe[static_cast<size_t>(m - 1)].find('"') != std::string_view::npos) chiusa = m;
    const int perse = (chiusa != 0 ? chiusa : ultima + 1) - n - 1;
    std::string m = "le virgolette aperte qui non si chiudono su questa riga: il campo continua ";
    m += chiusa != 0 ? "fino alle virgolette della riga " + std::to_string(chiusa) : std::string("fino alla fine del file");
    m += perse == 1 ? ", e la riga che segue non viene letta come riga" :
         ", e le " + std::to_string(perse) + " righe che seguono non vengono lette come righe";
    m += "; chiudi le virgolette";
    avviso a = sul_campo(n, riga, aperto->testo, aperto->colonna, aperto->colonna + 1, "virgolette-aperte", m);
    if (chiusa != 0) a.correlati.push_back({std::string(t_.percorso), chiusa, std::nullopt, "le virgolette si chiudono qui"});
    conserva(std::move(a));
    return chiusa != 0 ? chiusa : ultima;
  }

  avviso sul_campo(int n, std::string_view riga, std::string_view campo, int colonna, int fine_colonna, std::string id,
                   std::string messaggio) {
    avviso a;
    a.campi.push_back(utf8_da_cp1252(campo));
    a.file = std::string(t_.percorso);
    a.riga = n;
    a.colonna = colonna;
    a.fine_colonna = std::max(fine_colonna, colonna + 1);
    a.id = std::move(id);
    a.dopo_arresto = q_.arresto != 0 && n > q_.arresto;
    a.sorgente = utf8_da_cp1252(riga);
    a.messaggio = std::move(messaggio);
    return a;
  }

  void intero_file(std::string id, std::string messaggio) {
    avviso a;
    a.file = std::string(t_.percorso);
    a.campi.emplace_back();
    a.id = std::move(id);
    a.messaggio = std::move(messaggio);
    conserva(std::move(a));
  }

  // The reader takes a line's first field and stops when the file ends
  // there, before looking at it: a last line without a comma, one line end
  // after it at most, is never read.
  void ultima_riga() {
    size_t n = t_.righe.size();
    if (n > 1 && t_.righe[n - 1].empty()) --n;  // the line end of the last line
    const std::string_view riga = t_.righe[n - 1];
    const std::string_view k = spoglia_blank(riga);
    // A header or a hyphen line that ends the file loses nothing.
    if (riga.find(',') != std::string_view::npos || k.empty() || k.starts_with('-') || e_intestazione(k)) return;
    const size_t da = riga.find_first_not_of(" \t");
    // A line of megabytes is shown by its start: each copy the warning and
    // its renderers make would cost as much as the text itself.
    const bool lunga = riga.size() > kMassimaRigaMostrata;
    const std::string_view mostrata = riga.substr(0, kMassimaRigaMostrata);
    const std::string_view campo = lunga ? mostrata.substr(da) : k;
    const std::string citato = lunga ? utf8_da_cp1252(k.substr(0, 40)) + "…" : utf8_da_cp1252(k);
    avviso a = sul_campo(static_cast<int>(n), mostrata, campo, static_cast<int>(da) + 1,
                         static_cast<int>(da + campo.size()) + 1, "ultima-riga-ignorata",
                         "\"" + citato + "\" è l'ultima riga del file e non ha virgole: la riga è stata "
                         "ignorata; separa i valori con le virgole, o chiudi il file con \"[fine]\"");
    conserva(std::move(a));
  }

  void dopo_la_fine(int n, const campo_riga& primo, int fine) {
    dopo_fine_ = true;
    const std::string_view riga = t_.righe[static_cast<size_t>(n - 1)];
    avviso a = sul_campo(n, riga, primo.testo, primo.colonna, static_cast<int>(riga.size()) + 1, "testo-dopo-fine",
                         "c'è del testo dopo \"[fine]\": il file non finisce lì, e le chiavi che seguono vengono "
                         "lette ancora, nell'ultima sezione aperta");
    a.correlati.push_back({std::string(t_.percorso), fine, 1, "\"[fine]\" è qui"});
    conserva(std::move(a));
  }

  // The first line's bytes after the byte-order mark, which is said on its own.
  size_t dopo_bom(int n, std::string_view riga) const { return n == 1 && riga.starts_with(kBom) ? kBom.size() : 0; }

  bool utf16() {
    if (t_.righe.size() == 0) return false;
    const std::string_view prima = t_.righe[0];
    const bool segno = prima.starts_with("\xFF\xFE") || prima.starts_with("\xFE\xFF");
    // Without its mark: every other byte of the ASCII text is a zero.
    const bool zeri = prima.size() >= 4 && prima[0] != '\0' && prima[1] == '\0' && prima[3] == '\0';
    if (!segno && !zeri) return false;
    avviso a = sul_campo(1, prima.substr(0, 2), prima.substr(0, 2), 1, 3, "testo-utf16",
                         std::string("il file è salvato in UTF-16 (\"Unicode\"): il lettore legge Windows-1252 e non vi "
                                     "trova nulla di ciò che vi è scritto; salvalo in Windows-1252 (ANSI)"));
    a.sorgente.clear();
    conserva(std::move(a));
    return true;
  }

  void bom() {
    if (t_.righe.size() == 0 || !t_.righe[0].starts_with(kBom)) return;
    avviso a = sul_campo(1, t_.righe[0], kBom, 1, static_cast<int>(kBom.size()) + 1, "bom-utf8",
                         "il file comincia con il BOM, tre byte invisibili che dicono \"UTF-8\": il lettore li salta, "
                         "ma legge il file in Windows-1252, e le lettere accentate vi finirebbero sbagliate; salvalo "
                         "in Windows-1252 (ANSI)");
    a.sorgente = utf8_da_cp1252(t_.righe[0].substr(kBom.size()));
    a.campi.front().clear();
    conserva(std::move(a));
  }

  // "stazione;3000;8": the reader parts values at commas only.
  void punti_e_virgola(int n, std::string_view riga, const campo_riga& primo, const voce_chiave* v) {
    const size_t pv = primo.testo.find(';');
    if (pv == std::string_view::npos || pv == 0 || primo.testo.find('-') != std::string_view::npos ||
        e_intestazione(primo.testo))
      return;
    std::string virgole;
    for (char c : primo.testo) virgole += c == ';' ? std::string(", ") : std::string(1, c);
    const int col = primo.colonna + static_cast<int>(pv);
    std::string m = "i valori sono separati da punti e virgola: il lettore li separa solo con le virgole";
    m += v != nullptr ? ", prende la riga intera per la chiave \"" + chiave_letta(primo.testo, *v) +
                            "\" e ne cerca i valori nelle righe che seguono"
                      : ", e la riga intera non è una chiave: è stata ignorata";
    avviso a = sul_campo(n, riga, primo.testo, col, col + 1, "punto-e-virgola", m + "; scrivi le virgole");
    a.suggerimento = utf8_da_cp1252(virgole);
    conserva(std::move(a));
  }

  // "—— curve ——": a separator line a word processor turned from hyphens
  // into dashes is no comment to the reader.
  void lineetta(int n, std::string_view riga, const campo_riga& primo) {
    const std::string_view k = primo.testo;
    if (k.find('-') != std::string_view::npos) return;
    for (std::string_view l : {std::string_view("\x96"), std::string_view("\x97"), std::string_view("\xE2\x80\x93"),
                               std::string_view("\xE2\x80\x94")}) {
      if (!k.starts_with(l)) continue;
      std::string trattini;
      for (size_t i = 0; i < k.size();) {
        if (k.substr(i, l.size()) == l) {
          trattini += "--";
          i += l.size();
        } else {
          trattini += k[i++];
        }
      }
      avviso a = sul_campo(n, riga, l, primo.colonna, primo.colonna + static_cast<int>(l.size()), "lineetta",
                           "la riga comincia con una lineetta, non con il trattino \"-\": un programma di "
                           "videoscrittura ha fatto una lineetta di \"--\", e per il lettore la riga non è più un "
                           "commento; scrivi i trattini");
      a.suggerimento = utf8_da_cp1252(trattini);
      conserva(std::move(a));
      return;
    }
  }

  // "velocita, 0, 80,5" on a line whose other values are parted by a comma
  // and a blank: the comma of the decimals made two values of one.
  void virgola_decimale(int n, std::string_view riga, const std::vector<campo_riga>& campi, const voce_chiave& v) {
    const std::optional<size_t> testo = campo_di_testo(v);
    const size_t ultimo = std::min(campi.size(), testo.value_or(campi.size()));
    if (valori_della_riga(campi, v).size() <= v.campi.size() + 1) return;
    auto stretto_dopo = [](const campo_riga& c) { return c.da + 1 == static_cast<size_t>(c.colonna); };
    auto stretto_prima = [](const campo_riga& c) { return c.a + 1 == static_cast<size_t>(c.fine_colonna); };
    bool spaziati = false;
    for (size_t j = 1; j < ultimo; ++j) spaziati = spaziati || !stretto_dopo(campi[j]);
    if (!spaziati) return;
    for (size_t j = 1; j + 1 < ultimo; ++j) {
      const campo_riga& intera = campi[j];
      const campo_riga& decimali = campi[j + 1];
      if (!stretto_prima(intera) || !stretto_dopo(decimali) || !solo_cifre(intera.testo) ||
          !solo_cifre(decimali.testo))
        continue;
      const std::string punto = std::string(intera.testo) + "." + std::string(decimali.testo);
      const std::string scritto = std::string(intera.testo) + "," + std::string(decimali.testo);
      avviso a = sul_campo(n, riga, scritto, intera.colonna, decimali.fine_colonna, "virgola-decimale",
                           "\"" + scritto + "\" ha la virgola dei decimali: la virgola separa i valori, e " +
                               std::string(intera.testo) + " e " + std::string(decimali.testo) +
                               " sono stati letti come due valori; scrivi " + punto + ", o un intero");
      a.suggerimento = punto;
      conserva(std::move(a));
      return;
    }
  }

  // "velocita, 0, 90 km/h": the number ends at the blank, and the unit is
  // read as the first field of the next line, which it is not.
  void unita_in_fondo(int n, std::string_view riga, const std::vector<campo_riga>& campi, const voce_chiave& v) {
    if (campi.size() < 2 || campo_di_testo(v)) return;
    const campo_riga& c = campi.back();
    const size_t spazio = c.testo.find_last_of(" \t");
    if (spazio == std::string_view::npos) return;
    const std::string_view unita = c.testo.substr(spazio + 1);
    const std::string_view numero_prima = spoglia_blank(c.testo.substr(0, spazio));
    double x = 0;
    if (!e_unita(unita) || numero_prima.find_first_of(" \t") != std::string_view::npos || !numero(numero_prima, x))
      return;
    const int col = c.colonna + static_cast<int>(spazio) + 1;
    avviso a = sul_campo(n, riga, unita, col, col + static_cast<int>(unita.size()), "unita-dopo-spazio",
                         "\"" + utf8_da_cp1252(unita) + "\" dopo " + utf8_da_cp1252(numero_prima) +
                             " è un'unità di misura: il valore " + utf8_da_cp1252(numero_prima) +
                             " è stato letto, e l'unità è stata saltata come una chiave sconosciuta; togli l'unità");
    a.suggerimento = utf8_da_cp1252(numero_prima);
    conserva(std::move(a));
  }

  // A name between “ ” keeps them: only the plain double quote encloses it.
  void virgolette_tipografiche(int n, std::string_view riga, const std::vector<campo_riga>& campi,
                               const voce_chiave& v) {
    const std::optional<size_t> i = campo_di_testo(v);
    if (!i || *i >= campi.size()) return;
    const campo_riga& nome = campi[*i];
    std::string dritte;
    bool trovate = false;
    for (size_t k = 0; k < nome.testo.size();) {
      bool tipografica = false;
      for (std::string_view q : {std::string_view("\x93"), std::string_view("\x94"), std::string_view("\x84"),
                                 std::string_view("\xE2\x80\x9C"), std::string_view("\xE2\x80\x9D")})
        if (nome.testo.substr(k, q.size()) == q) {
          dritte += '"';
          k += q.size();
          tipografica = true;
          break;
        }
      if (!tipografica) dritte += nome.testo[k++];
      trovate = trovate || tipografica;
    }
    if (!trovate) return;
    avviso a = sul_campo(n, riga, nome.testo, nome.colonna, nome.fine_colonna, "virgolette-tipografiche",
                         "le virgolette tipografiche non racchiudono il nome: restano nel nome memorizzato, " +
                             utf8_da_cp1252(nome.testo) + "; scrivi le virgolette diritte");
    a.suggerimento = utf8_da_cp1252(dritte);
    conserva(std::move(a));
  }

  void utf8(int n, std::string_view riga) {
    const size_t bom = dopo_bom(n, riga);
    std::optional<sequenza_utf8> u = prima_sequenza_utf8(riga.substr(bom));
    if (!u) return;
    u->inizio += bom;
    utf8_ = true;
    const std::string_view byte = riga.substr(u->inizio, u->lunghezza);
    avviso a = sul_campo(n, riga, byte, static_cast<int>(u->inizio) + 1, static_cast<int>(u->inizio + u->lunghezza) + 1,
                         id_di(segnalazione::testo_utf8),
                         "\"" + utf8_da_cp1252(byte) + "\" sono i byte UTF-8 di \"" + std::string(byte) +
                             "\": il file si legge in Windows-1252 e così finisce nei file binari; salvalo in "
                             "Windows-1252 (ANSI)");
    // The field as the author meant it, when the whole of it is UTF-8.
    const campo_riga c = campo_al_byte(riga, u->inizio);
    if (u->inizio >= static_cast<size_t>(c.colonna - 1) && u->inizio < static_cast<size_t>(c.fine_colonna - 1) &&
        !converti_cp1252(c.testo).rifiuto)
      a.suggerimento = std::string(c.testo);
    conserva(std::move(a));
  }

  void oltre_la_fine(int n, std::string_view riga, const std::vector<campo_riga>& campi, const voce_chiave& v) {
    double metro = 0;
    if (!q_.lunghezza || !posiziona(v) || campi.size() < 2 || !numero(campi[1].testo, metro)) return;
    if (metro <= static_cast<double>(*q_.lunghezza)) return;
    std::string cosa = come_scritta(campi.front().testo);
    if (const std::optional<size_t> i = campo_di_testo(v); i && *i < campi.size())
      cosa += " " + utf8_da_cp1252(campi[*i].testo);
    avviso a = sul_campo(n, riga, campi[1].testo, campi[1].colonna, campi[1].fine_colonna, id_di(segnalazione::oltre_fine_linea),
                         cosa + " al metro " + utf8_da_cp1252(campi[1].testo) + " è oltre la fine della linea, lunga " +
                             std::to_string(*q_.lunghezza) + " m");
    if (!riga_lunghezza_) riga_lunghezza_ = q_.testo_lunghezza ? riga_della_lunghezza(*q_.testo_lunghezza) : 0;
    if (*riga_lunghezza_ > 0)
      a.correlati.push_back({std::string(q_.file_lunghezza), *riga_lunghezza_, std::nullopt,
                             "la lunghezza della linea è data qui"});
    conserva(std::move(a));
  }

  // A comma inside an unquoted name ends it there: the rest is read as the
  // next key, and the name stored is only its first part.
  void nome_tagliato(int n, std::string_view riga, const std::vector<campo_riga>& campi, const voce_chiave& v) {
    const std::optional<size_t> i = campo_di_testo(v);
    if (!i || campi.size() <= *i + 1 || campi[*i].testo.starts_with('"')) return;
    // A comma after the name with nothing beyond it cuts nothing.
    if (lasciati_vuoti_ && std::all_of(campi.begin() + static_cast<std::ptrdiff_t>(*i) + 1, campi.end(),
                                       [](const campo_riga& c) { return c.testo.empty(); }))
      return;
    const campo_riga& nome = campi[*i];
    const int fine = campi.back().fine_colonna;
    const std::string_view intero =
        riga.substr(static_cast<size_t>(nome.colonna - 1), static_cast<size_t>(fine - nome.colonna));
    avviso a = sul_campo(n, riga, intero, nome.colonna, fine, "virgola-nel-nome",
                         "la virgola taglia il " + std::string(v.campi[*i - 1].nome) + " a \"" +
                             utf8_da_cp1252(nome.testo) + "\": il resto viene letto come un'altra chiave; per tenere "
                             "la virgola scrivilo tra virgolette");
    a.suggerimento = "\"" + utf8_da_cp1252(intero) + "\"";
    conserva(std::move(a));
  }

  const righe_testo& t_;
  const quadro_testo& q_;
  std::vector<avviso>& avvisi_;
  bool utf8_ = false;
  bool dopo_fine_ = false;
  bool lasciati_vuoti_ = true;  // the fields of the current line not kept are all empty
  std::optional<int> riga_lunghezza_;  // of the line text, once a note needed it
  int stato_parte_ = 0;  // 0 before "[generale]", 1 in its part, 2 after it
  int riga_generale_ = 0;
  int riga_intestazione_ = 0;
  fuori fuori_generale_;
  fuori fuori_sezioni_;
  per_tipo tipi_;
};

}  // namespace

const voce_chiave* chiave_della_riga(std::string_view primo, testo_descrizione t) {
  if (primo.empty() || primo.find('-') != std::string_view::npos || e_intestazione(primo)) return nullptr;
  return chiave_di_campo(primo, t);
}

size_t avvisa_testo(const righe_testo& t, const quadro_testo& q, std::vector<avviso>& avvisi) {
  avvisi_testo a(t, q, avvisi);
  a.esegui();
  return a.scartati();
}

int riga_della_lunghezza(const righe_testo& linea) {
  int trovata = 0;
  for (int n = 1; n <= static_cast<int>(linea.righe.size()); ++n) {
    const voce_chiave* v = chiave_della_riga(primo_campo(linea.righe[static_cast<size_t>(n - 1)]).testo, linea.testo);
    if (v != nullptr && v->chiave == "lunghezza percorso") trovata = n;
  }
  return trovata;
}

}  // namespace binario
