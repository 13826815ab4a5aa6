#include "tools/diagnostica/compila.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "app/form1.h"
#include "base/griglia.h"
#include "base/memfs.h"
#include "base/nomi_file.h"
#include "compile/codici.h"
#include "sources/campi.h"
#include "sources/chiavi.h"
#include "sources/forme.h"
#include "sources/regole.h"
#include "tools/diagnostica/controllo.h"
#include "tools/diagnostica/fs_sovrapposto.h"
#include "tools/diagnostica/identita.h"
#include "tools/diagnostica/orario.h"
#include "tools/diagnostica/messaggi.h"
#include "tools/diagnostica/plausibili.h"
#include "base/testo.h"
#include "sources/segnalazioni.h"

namespace binario {

namespace {

struct sorgente {
  std::string percorso;
  std::shared_ptr<const std::string> testo;  // null when the file does not exist
  indice_righe righe;                         // built once

  void indicizza() { righe = testo ? indice_righe(*testo) : indice_righe(); }

  // Line `riga` (from 1), bytes as written, without its line end.
  std::string_view grezza(int riga) const {
    if (riga <= 0 || static_cast<size_t>(riga) > righe.size()) return {};
    return righe[static_cast<size_t>(riga) - 1];
  }
};

// Line `riga` of a description text, as UTF-8.
std::string riga_di(const sorgente& s, int riga) { return utf8_da_cp1252(s.grezza(riga)); }

struct contesto {
  const sorgente& linea;
  const sorgente& servizio;
  const sorgente* di(origine_errore o) const {
    if (o == origine_errore::descrizione_linea) return &linea;
    if (o == origine_errore::descrizione_servizio || o == origine_errore::post_pass) return &servizio;
    return nullptr;
  }
};

// The first comma-separated field of a raw line.
std::string_view prima_parola_di(std::string_view riga) { return riga.substr(0, riga.find(',')); }

std::string nome_testo(const contesto& c, const sorgente* s) {
  return s == &c.linea ? "file della linea" : "file del servizio";
}

// "campo 2 (velocità, km/h) di "velocita"" for a field the key table knows.
std::string nome_campo(const campo_sorgente& campo, std::string_view chiave, origine_errore o) {
  const testo_descrizione t =
      o == origine_errore::descrizione_linea ? testo_descrizione::linea : testo_descrizione::servizio;
  std::string out = "valore " + std::to_string(campo.indice);
  const voce_chiave* v = chiave_di_campo(chiave, t);
  if (v != nullptr) {
    if (const campo_chiave* k = campo_di(*v, campo.indice)) {
      // The author's name for it: the code's own ("sx", "f_tt") says nothing.
      const std::string_view nome = k->esteso.empty() ? k->nome : k->esteso;
      out += " (" + std::string(nome) + (k->unita.empty() ? "" : ", " + std::string(k->unita)) + ")";
    }
    // The key as the line writes it: a left curve is no "curvad5".
    out += " di \"" + utf8_da_cp1252(chiave) + "\"";
  }
  return out;
}

// What a field may hold, for a message.
std::string atteso(std::string_view chiave, int indice, origine_errore o) {
  const testo_descrizione t =
      o == origine_errore::descrizione_linea ? testo_descrizione::linea : testo_descrizione::servizio;
  const voce_chiave* v = chiave_di_campo(chiave, t);
  if (v == nullptr) return "";
  const campo_chiave* k = campo_di(*v, indice);
  if (k == nullptr) return "; la chiave vuole " + std::to_string(v->campi.size()) + " valori";
  return "; atteso: " + std::string(k->tipo);
}

std::optional<std::string> multiplo_vicino(const std::string& testo, int32_t passo) {
  try {
    const long long v = std::stoll(testo);
    const long long giu = v / passo * passo;
    return std::to_string(v - giu >= passo / 2 ? giu + passo : giu);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<std::string> suggerimento_per(const errore_registrato& e) {
  if (!e.campo) return std::nullopt;
  if (const std::optional<forma_letta> f = forma_di_non_numero(e.campo->testo); f && f->id == e.id_motivo)
    return f->suggerimento.empty() ? std::nullopt : std::optional<std::string>(utf8_da_cp1252(f->suggerimento));
  if (e.id_motivo == id_di(segnalazione::unita_dopo_numero)) {
    const std::string& t = e.campo->testo;
    const size_t fine = t.find_first_not_of("+-0123456789.");
    return t.substr(0, fine);
  }
  switch (e.codice) {
    case codice::progressiva_non_multipla:
    case codice::ripetizione_inizio_non_multiplo:
    case codice::ripetizione_fine_non_multipla:
    case codice::stazione_non_multipla:
      return multiplo_vicino(e.campo->testo, kMetriCella);
    case codice::zona_non_multipla: return multiplo_vicino(e.campo->testo, 100);
    default: return std::nullopt;
  }
}

std::string descrivi(const occupante& o) {
  return std::string(o.genere) + (o.riga > 0 ? " della riga " + std::to_string(o.riga) : "") + " (metro " +
         std::to_string(o.metro) + ")";
}

// The 1-based column of value `indice` (1 the first after the key) of a line.
std::optional<int> colonna_del_valore(std::string_view riga, int indice) {
  size_t i = 0;
  for (int n = 0; n < indice; ++n) {
    i = riga.find(',', i);
    if (i == std::string_view::npos) return std::nullopt;
    ++i;
  }
  while (i < riga.size() && (riga[i] == ' ' || riga[i] == '\t')) ++i;
  return static_cast<int>(i) + 1;
}

// Just past the value that starts at 1-based column `colonna`.
int fine_del_valore(std::string_view riga, int colonna) {
  size_t i = static_cast<size_t>(colonna - 1);
  while (i < riga.size() && riga[i] != ',' && riga[i] != ' ' && riga[i] != '\t') ++i;
  return std::max(static_cast<int>(i) + 1, colonna + 1);
}

// "le celle 46, 45 e 44 (metri 2250, 2200 e 2150)".
std::string elenco_celle(const std::vector<errore_registrato::cella_occupata>& celle) {
  std::string numeri, metri;
  for (size_t i = 0; i < celle.size(); ++i) {
    const std::string tra = i == 0 ? "" : (i + 1 == celle.size() ? " e " : ", ");
    numeri += tra + std::to_string(celle[i].cella);
    metri += tra + std::to_string(metro_di_cella(celle[i].cella));
  }
  if (celle.size() == 1) return "la cella " + numeri + " (metro " + metri + ")";
  return "le celle " + numeri + " (metri " + metri + ")";
}

// What the post-pass wanted for the slowdown and where it looked: the
// cells by their own metres, not by the position the code records.
std::string nota_post_pass(const errore_registrato& e) {
  std::string nota = "per " + descrivi(*e.altro) + " serve un punto di cambio codice";
  if (e.segnale) nota += " davanti a " + descrivi(*e.segnale);
  if (e.celle_occupate.empty()) return nota + ", e non c'è posto";
  nota += ": " + elenco_celle(e.celle_occupate) + (e.celle_occupate.size() == 1 ? " è occupata" : " sono occupate");
  for (const errore_registrato::cella_occupata& o : e.celle_occupate)
    if (o.chi && o.chi->riga == 0) {
      nota += " (anche da punti di cambio codice già messi)";
      break;
    }
  // A walk ends at the first end cell after its start: another slowdown's
  // when this one has none of its own or holds the other inside it.
  for (const errore_registrato::cella_occupata& o : e.celle_occupate)
    if (o.chi && o.chi->genere == "fine del rallentamento" && o.chi->riga != e.altro->riga) {
      nota += "; la sua fine è stata cercata fino a quella del rallentamento della riga " +
              std::to_string(o.chi->riga);
      break;
    }
  return nota;
}

// Every item of a line involved in a post-pass error, at its own line: the
// signal the mark was for and each item holding a cell the mark could take.
void correlati_post_pass(const errore_registrato& e, const contesto& c, diagnostica& d) {
  std::vector<std::pair<origine_errore, int>> detti;
  auto aggiungi = [&](const occupante& o, const std::string& nota) {
    const sorgente* so = c.di(o.origine);
    if (o.riga <= 0 || so == nullptr) return;
    if (e.altro && o.origine == e.altro->origine && o.riga == e.altro->riga) return;
    if (std::find(detti.begin(), detti.end(), std::pair{o.origine, o.riga}) != detti.end()) return;
    detti.emplace_back(o.origine, o.riga);
    d.correlati.push_back({so->percorso, o.riga, colonna_del_valore(so->grezza(o.riga), 1), nota});
  };
  if (e.segnale) aggiungi(*e.segnale, descrivi(*e.segnale) + ": il punto di cambio codice va davanti a lui");
  for (const errore_registrato::cella_occupata& o : e.celle_occupate)
    if (o.chi)
      aggiungi(*o.chi, descrivi(*o.chi) + " occupa la cella " + std::to_string(o.cella) + " (metro " +
                           std::to_string(metro_di_cella(o.cella)) + ")");
}

diagnostica diagnostica_di(const errore_registrato& e, const contesto& c, const std::vector<errore_registrato>& tutti) {
  diagnostica d;
  d.codice = e.codice;
  d.posizione = e.posizione;
  const voce_codice* voce = voce_di_codice(e.codice);
  d.messaggio = std::string(messaggio_errore(e.codice));
  d.id = voce != nullptr ? std::string(voce->id) : id_di(segnalazione::codice_sconosciuto);
  d.interrompe = e.interrompe;
  const sorgente* s = c.di(e.origine);
  int riga = e.riga;
  if (e.origine == origine_errore::post_pass) {
    d.cella = e.cella;
    if (!d.cella && e.posizione) d.cella = *e.posizione / kMetriCella;
    riga = 0;
    if (e.altro && e.altro->riga > 0) {
      s = c.di(e.altro->origine);
      riga = e.altro->riga;
      d.correlati.push_back({s != nullptr ? s->percorso : "", riga, std::nullopt, nota_post_pass(e)});
    }
    correlati_post_pass(e, c, d);
  }
  if (!e.motivo.empty()) {
    d.id = e.id_motivo;
    d.messaggio = e.motivo;
    if (e.campo && e.campo->indice > 0) {
      std::string chiave;
      if (s != nullptr) chiave = std::string(spoglia_blank(prima_parola_di(s->grezza(riga))));
      d.messaggio = nome_campo(*e.campo, chiave, e.origine) + ": " + e.motivo + atteso(chiave, e.campo->indice, e.origine);
    }
  }
  if (e.campo) {
    d.colonna = e.campo->colonna;
    d.fine_colonna = std::max(e.campo->fine_colonna, e.campo->colonna + 1);
  }
  d.suggerimento = suggerimento_per(e);
  if (e.altro && e.origine != origine_errore::post_pass) {
    const sorgente* so = c.di(e.altro->origine);
    d.correlati.push_back({so != nullptr ? so->percorso : "", e.altro->riga, std::nullopt,
                           (e.codice == codice::stazioni_vicine ? "la stazione precedente: " : "la cella è occupata da: ") +
                               descrivi(*e.altro)});
  }
  if (e.causa && *e.causa < tutti.size()) {
    const errore_registrato& prima = tutti[*e.causa];
    const sorgente* sp = c.di(prima.origine);
    d.messaggio = "l'errore " + std::to_string(e.codice) + " trovato prima" +
                  (sp != nullptr ? " nel " + nome_testo(c, sp) : std::string()) +
                  " ferma la lettura a questa riga, la prima che posa un segnale o un rallentamento: correggi "
                  "quell'errore";
    d.id = id_di(segnalazione::arresto_per_errore_precedente);
    d.correlati.push_back({sp != nullptr ? sp->percorso : "", prima.riga,
                           prima.campo ? std::optional<int>(prima.campo->colonna) : std::nullopt,
                           "l'errore " + std::to_string(prima.codice) + " è qui"});
  }
  if (s != nullptr) {
    d.file = s->percorso;
    d.riga = riga;
    d.sorgente = riga_di(*s, riga);
    // An error found on the grid still stands at an item: its metre, the
    // line's first value, is where the author looks.
    if (!d.colonna && riga > 0) {
      d.colonna = colonna_del_valore(s->grezza(riga), 1);
      if (d.colonna) d.fine_colonna = fine_del_valore(s->grezza(riga), *d.colonna);
    }
  }
  return d;
}

Status leggi_sorgente(FileSystem& disco, sorgente& s) {
  if (!disco.exists(s.percorso)) return Status::ok();
  std::string testo;
  Status st = disco.read_file_limited(s.percorso, kMassimoTestoDescrizione, &testo);
  if (st.is_ok()) s.testo = std::make_shared<const std::string>(std::move(testo));
  return st;
}

bool e_numero(const std::string& campo) {
  const size_t inizio = campo.find_first_not_of(' ');
  if (inizio == std::string::npos) return false;
  const size_t fine = campo.find_last_not_of(' ') + 1;
  return campo.find_first_not_of("+0123456789.", inizio) >= fine;
}

void raccogli_errori(const Form1& form, const contesto& c, esito_compilazione& esito) {
  for (const errore_registrato& e : form.errori) {
    // A failed final check is reported on its own, from memorizza_percorso's result.
    if (e.codice == codice::segni_formato_occupati || e.codice == codice::codici_gara_occupati) continue;
    esito.errori.push_back(diagnostica_di(e, c, form.errori));
  }
  if (esito.codice_errore != 0) {
    if (esito.errori.empty() || esito.errori.back().codice != esito.codice_errore) {
      // The code was left without a record: still show it, so that an exit
      // status of 1 never comes without a word.
      errore_registrato e;
      e.codice = esito.codice_errore;
      e.posizione = esito.posizione_errore;
      esito.errori.push_back(diagnostica_di(e, c, form.errori));
    }
    esito.errori.back().finale = true;
  }
  for (const diagnostica& d : esito.errori) esito.lettura_interrotta = esito.lettura_interrotta || d.interrompe;
}

// Why a first field matched nothing, and what the author most likely meant.
void spiega_chiave(avviso& v, const std::string& campo, origine_errore o) {
  const testo_descrizione t = o == origine_errore::descrizione_linea ? testo_descrizione::linea : testo_descrizione::servizio;
  const testo_descrizione altro = t == testo_descrizione::linea ? testo_descrizione::servizio : testo_descrizione::linea;
  if (e_numero(campo)) {
    v.id = id_di(segnalazione::valore_in_piu);
    v.messaggio = "\"" + campo + "\" " + std::string(kMessaggioValoreInPiu);
    return;
  }
  v.id = "chiave-sconosciuta";
  v.messaggio = "\"" + campo + "\" " + std::string(kMessaggioChiaveIgnorata);
  if (const voce_chiave* k = chiave_di_campo(campo, altro)) {
    v.id = id_di(segnalazione::chiave_di_altro_file);
    v.messaggio += "; \"" + chiave_letta(campo, *k) + "\" è una chiave del " +
                   (altro == testo_descrizione::linea ? "file della linea" : "file del servizio");
    return;
  }
  if (auto s = chiave_vicina(campo, t)) {
    v.suggerimento = *s;
    v.messaggio += "; forse intendevi \"" + *s + "\"?";
  }
}

void spiega_sezione(avviso& v, const std::string& campo, origine_errore o) {
  const testo_descrizione t = o == origine_errore::descrizione_linea ? testo_descrizione::linea : testo_descrizione::servizio;
  std::vector<std::string> nomi;
  for (std::string_view s : sezioni_di(t)) nomi.emplace_back(s);
  v.messaggio = "\"" + std::string(spoglia_blank(campo)) + "\" non è una sezione del " +
                (t == testo_descrizione::linea ? "file della linea" : "file del servizio") +
                ": le sue righe sono lette come se fossero nella sezione precedente";
  if (auto s = piu_vicino(campo, nomi)) {
    v.suggerimento = *s;
    v.messaggio += "; forse intendevi \"" + *s + "\"?";
  }
}

void raccogli_avvisi(const Form1& form, const contesto& c, esito_compilazione& esito) {
  for (const avviso_registrato& a : form.avvisi) {
    const sorgente* s = c.di(a.origine);
    const std::string file = s != nullptr ? s->percorso : "";
    std::string campo = utf8_da_cp1252(a.campo);
    if (a.id.empty() && !esito.avvisi.empty() && a.riga > 0 && esito.avvisi.back().file == file &&
        esito.avvisi.back().riga == a.riga && esito.avvisi.back().id != id_di(segnalazione::sezione_sconosciuta)) {
      esito.avvisi.back().campi.push_back(std::move(campo));
      continue;
    }
    avviso v;
    v.file = file;
    v.riga = a.riga;
    if (a.colonna > 0) {
      v.colonna = a.colonna;
      v.fine_colonna = std::max(a.fine_colonna, a.colonna + 1);
    } else if (a.valore > 0 && s != nullptr) {
      v.colonna = colonna_del_valore(s->grezza(a.riga), a.valore);
      if (v.colonna) v.fine_colonna = fine_del_valore(s->grezza(a.riga), *v.colonna);
    }
    if (s != nullptr) v.sorgente = riga_di(*s, a.riga);
    if (a.id.empty()) {
      spiega_chiave(v, campo, a.origine);
    } else if (a.id == id_di(segnalazione::sezione_sconosciuta)) {
      v.id = a.id;
      spiega_sezione(v, campo, a.origine);
    } else {
      v.id = a.id;
      v.messaggio = a.messaggio;
    }
    for (const avviso_registrato::correlato& k : a.correlati)
      if (const sorgente* so = c.di(k.origine); so != nullptr && k.riga > 0)
        v.correlati.push_back({so->percorso, k.riga, colonna_del_valore(so->grezza(k.riga), 1), k.nota});
    if (a.id == "punto-migliaia")
      if (const std::optional<forma_letta> f = forma_di_numero_letto(a.campo, 0)) v.suggerimento = f->suggerimento;
    v.campi.push_back(std::move(campo));
    esito.avvisi.push_back(std::move(v));
  }
}

void raccogli(const Form1& form, const contesto& c, esito_compilazione& esito) {
  esito.codice_errore = form.codice_errore;
  esito.posizione_errore = form.posizione_errore;
  esito.lettura_interrotta = form.lettura_interrotta;
  raccogli_errori(form, c, esito);
  raccogli_avvisi(form, c, esito);
  esito.non_mostrati += form.avvisi_tralasciati;
  for (const auto& [cella, o] : form.occupanti)
    if (const sorgente* s = c.di(o.origine); s != nullptr && o.riga > 0)
      esito.posti[cella] = {s->percorso, o.riga, o.metro};
}

// A failed final check as an error like the others: counted, listed in JSON,
// and placed at the item whose values took cell 1, the only place the texts
// can reach of the two the check looks at.
void errore_fatale(const Form1& form, const contesto& c, esito_compilazione& esito) {
  if (!esito.fatale) return;
  diagnostica d;
  d.codice = *esito.fatale;
  d.cella = 1;
  d.messaggio = std::string(messaggio_errore(*esito.fatale));
  if (const voce_codice* v = voce_di_codice(*esito.fatale)) d.id = std::string(v->id);
  const std::optional<occupante> o = form.occupante_di(1);
  const sorgente* s = o ? c.di(o->origine) : nullptr;
  if (o) {
    d.posizione = o->metro;
    d.messaggio += ": la cella 1 è occupata da " + descrivi(*o);
  }
  if (s != nullptr && o->riga > 0) {
    d.file = s->percorso;
    d.riga = o->riga;
    d.sorgente = riga_di(*s, o->riga);
    d.colonna = colonna_del_valore(s->grezza(o->riga), 1);
    if (d.colonna) d.fine_colonna = *d.colonna + 1;
    d.correlati.push_back({s->percorso, o->riga, d.colonna, descrivi(*o) + " occupa la cella 1"});
  }
  esito.errori.push_back(std::move(d));
}

righe_testo righe_di(const sorgente& s, testo_descrizione t) { return righe_testo{s.percorso, t, s.righe}; }

// Where the reader stopped in each text decides what the checking pass
// still has to read: the rest of that text, and all of the service text
// when the line text's stop ended the reading before it.
void controlla_il_resto(const sorgente& linea, const sorgente& servizio, std::optional<int64_t> lunghezza,
                        esito_compilazione& esito) {
  std::optional<int> da_linea, da_servizio;
  for (const diagnostica& d : esito.errori) {
    if (!d.interrompe) continue;
    if (d.file == linea.percorso && !da_linea) {
      da_linea = d.riga + 1;
      if (d.codice != codice::fuori_griglia) da_servizio = 1;
    } else if (d.file == servizio.percorso && !da_servizio) {
      da_servizio = d.riga + 1;
    }
  }
  // Each text's lines, split once for both passes.
  std::optional<righe_testo> righe_linea, righe_servizio;
  if (linea.testo) righe_linea.emplace(righe_di(linea, testo_descrizione::linea));
  if (servizio.testo) righe_servizio.emplace(righe_di(servizio, testo_descrizione::servizio));

  std::vector<diagnostica> errori;
  if (da_linea && righe_linea) esito.non_mostrati += controlla_righe(*righe_linea, *da_linea, errori, esito.avvisi);
  if (da_servizio && righe_servizio)
    esito.non_mostrati += controlla_righe(*righe_servizio, *da_servizio, errori, esito.avvisi);
  for (diagnostica& d : errori) esito.errori.push_back(std::move(d));

  quadro_testo q{lunghezza, linea.percorso, nullptr, 0};
  if (righe_linea) {
    q.testo_lunghezza = &*righe_linea;
    q.arresto = da_linea.value_or(1) - 1;
    q.letto_fino_in_fondo = !da_linea;
    esito.non_mostrati += avvisa_testo(*righe_linea, q, esito.avvisi);
  }
  if (righe_servizio) {
    q.arresto = da_servizio.value_or(1) - 1;
    q.letto_fino_in_fondo = !da_servizio;
    esito.non_mostrati += avvisa_testo(*righe_servizio, q, esito.avvisi);
  }
  avvisa_plausibilita({righe_linea ? &*righe_linea : nullptr, da_linea.value_or(0)},
                      {righe_servizio ? &*righe_servizio : nullptr, da_servizio.value_or(0)}, esito.avvisi);
}

// One mistake, one diagnostic: what the whole-text pass names exactly, the
// reader saw only by its effect (a file without "[generale]", the cut-off
// rest of a name read as a key); an item past the grid is an error already.
void togli_doppioni(esito_compilazione& esito) {
  // Noted once, before anything is taken away, and looked up per warning: a
  // long text may carry a warning on every line and an error on many.
  std::set<std::pair<std::string, int>> errori;                 // file, line
  std::set<std::tuple<std::string, std::string, int>> avvisi;  // id, file, line (0: any line)
  for (const diagnostica& d : esito.errori) errori.emplace(d.file, d.riga);
  for (const avviso& b : esito.avvisi) {
    avvisi.emplace(b.id, b.file, b.riga);
    avvisi.emplace(b.id, b.file, 0);
  }
  auto errore_su = [&](const avviso& a) { return errori.count({a.file, a.riga}) != 0; };
  auto vale_per = [&](const avviso& a, std::string_view id, bool stessa_riga) {
    return avvisi.count({std::string(id), a.file, stessa_riga ? a.riga : 0}) != 0;
  };
  std::erase_if(esito.avvisi, [&](const avviso& a) {
    // A text in UTF-16 is said once: whatever else the passes made of it is noise.
    if (a.id != "testo-utf16" && vale_per(a, "testo-utf16", false)) return true;
    // A key read outside its part is said once for the whole text.
    if (a.id == "chiave-sconosciuta" && vale_per(a, "chiave-fuori-sezione", false) && !a.campi.empty() &&
        chiave_di_campo(a.campi.front(), testo_descrizione::linea) != nullptr)
      return true;
    if (a.id == "generale-mancante") return vale_per(a, id_di(segnalazione::file_vuoto), false) ||
                                         vale_per(a, id_di(segnalazione::senza_chiavi), false);
    // A line read otherwise than written is said by what the author wrote.
    if (a.id == "chiave-sconosciuta" || a.id == id_di(segnalazione::valore_in_piu))
      for (std::string_view causa :
           {"virgola-nel-nome", "punto-e-virgola", "lineetta", "unita-dopo-spazio", "virgola-decimale"})
        if (vale_per(a, causa, true)) return true;
    if (a.id == id_di(segnalazione::oltre_fine_linea)) return errore_su(a);
    if (a.id == "valore-avvolto") return vale_per(a, "aderenza-oltre-100", true);
    // "13.400" is said as a thousands point, not as the metre 13 it became.
    if (a.id == "posizione-alla-cella") return vale_per(a, "punto-migliaia", true);
    // A value that does not fit, or a line in error, is said as such already.
    if (const regola_silenziosa* r = regola_di_id(a.id); r != nullptr && r->luogo == luogo_regola::plausibilita)
      return errore_su(a) || (a.id != "aderenza-oltre-100" && vale_per(a, "valore-avvolto", true));
    // A station past the line's end is said as such; its stop point with it.
    if (a.id == "fermata-oltre-fine") return vale_per(a, id_di(segnalazione::oltre_fine_linea), true);
    return false;
  });
}

// The item a line dropped for a near miss of a key would have put in the
// binary files, and why it is not there.
std::optional<std::string> perso(const avviso& a) {
  if (a.id != "chiave-sconosciuta" || !a.suggerimento) return std::nullopt;
  const voce_chiave* v = chiave_per_nome(*a.suggerimento);
  if (v == nullptr || v->oggetto.empty()) return std::nullopt;
  std::string cosa(v->oggetto);
  const std::vector<campo_riga> campi = campi_della_riga(a.sorgente);
  const size_t testo = v->campi.empty() || v->campi.back().tipo.find("testo") == std::string_view::npos ? 0 : v->campi.size();
  const bool al_metro = v->sezione != "[generale]" && !v->campi.empty() && v->campi.front().unita == "m";
  if (testo > 0 && testo < campi.size() && !campi[testo].testo.empty())
    cosa += " " + std::string(campi[testo].testo);
  else if (al_metro && campi.size() > 1 && !campi[1].testo.empty())
    cosa += " al metro " + std::string(campi[1].testo);
  const std::string chiave = a.campi.empty() ? std::string() : std::string(spoglia_blank(a.campi.front()));
  return cosa + (v->oggetto.starts_with("gli ") ? " non saranno" : " non sarà") + " nei file binari: \"" + chiave +
         "\" della riga " + std::to_string(a.riga) + " non è la chiave \"" + *a.suggerimento +
         "\", e la riga è stata ignorata";
}

void elenca_persi(esito_compilazione& esito) {
  for (const avviso& a : esito.avvisi)
    if (std::optional<std::string> p = perso(a)) esito.persi.push_back(std::move(*p));
}

// At most kMassimoAvvisi diagnostics of one kind in one file are shown, the
// passes together; the others are counted.
void limita_per_tipo(esito_compilazione& esito) {
  auto limita = [&esito](auto& lista) {
    // Keys of their own: the list's strings move while it is compacted.
    std::map<std::tuple<std::string, std::string, int32_t>, size_t> visti;
    const size_t prima = lista.size();
    std::erase_if(lista, [&visti](const auto& d) {
      int32_t codice = 0;
      if constexpr (requires { d.codice; }) codice = d.id.empty() ? d.codice : 0;
      return ++visti[{d.file, d.id, codice}] > kMassimoAvvisi;
    });
    esito.non_mostrati += prima - lista.size();
  };
  limita(esito.errori);
  limita(esito.avvisi);
}

// The line's length as the reader took it: the grid exists once it has.
std::optional<int64_t> lunghezza_letta(const Form1& form) {
  if (form.numero_celle <= 0) return std::nullopt;
  return form.voci[slot_voce::convoglio].fine_zona;
}

// Why the identity cannot be compiled, checked again for callers other than
// the command line: nothing may be read or written under a refused name.
std::optional<std::string> identita_rifiutata(const richiesta_compilazione& r) {
  if (auto m = motivo_nome_rifiutato(r.linea)) return "--line rifiutato: " + *m;
  if (auto m = motivo_nome_rifiutato(r.treno)) return "--train rifiutato: " + *m;
  if (auto m = motivo_coppia_rifiutata(r.linea, r.treno)) return "--line e --train rifiutati: " + *m;
  return std::nullopt;
}

}  // namespace

// What goes before the separator and a name in every path of the author's
// directory: the directory as typed, less the separators it ends with, so that
// no name shows a doubled one ("linea4/" names "linea4/X.txt"). The reader
// builds its own paths the same way, and the texts it reads and deletes are
// the copies held in memory only if both agree byte for byte. A root keeps its
// meaning: "/" gives "", and the drive's top E:\ gives "E:" (the separator
// comes with the name); "E:", the drive's current directory, gives "E:."; an
// empty directory is the current one.
std::string prima_del_nome(const std::string& cartella) {
  if (cartella.empty()) return ".";
  const std::filesystem::path p(std::u8string(cartella.begin(), cartella.end()));
  const size_t radice = p.root_path().u8string().size();
  std::string s = cartella;
  const auto separatore = [](char c) { return c == '/' || c == kSeparatore; };
  while (s.size() > radice && separatore(s.back())) s.pop_back();
  if (p.has_root_directory() && s.size() == radice) s.pop_back();
  else if (p.has_root_name() && !p.has_root_directory() && s.size() == radice) s += '.';
  return s;
}

std::string percorso_in(const std::string& cartella, const std::string& nome) {
  return prima_del_nome(cartella) + kSeparatore + nome;
}

esito_compilazione compila(FileSystem& disco, const richiesta_compilazione& r) {
  esito_compilazione esito;
  if (auto motivo = identita_rifiutata(r)) {
    esito.guasto = causa_guasto::rifiuto(*motivo);
    return esito;
  }
  std::unique_ptr<BloccoCartella> blocco;
  if (Status st = disco.lock_directory(r.cartella, r.attesa_ms, &blocco); !st.is_ok()) {
    esito.guasto = causa_guasto::di_file(std::move(st));
    return esito;
  }
  const std::string cartella = prima_del_nome(r.cartella);
  const std::string base = cartella + kSeparatore;
  sorgente linea{percorso_in(r.cartella, nome_descrizione_linea(r.linea)), nullptr, {}};
  sorgente servizio{percorso_in(r.cartella, nome_descrizione_servizio(r.linea, r.treno)), nullptr, {}};
  esito.file_linea = linea.percorso;
  for (sorgente* s : {&linea, &servizio}) {
    Status st = leggi_sorgente(disco, *s);
    if (!st.is_ok()) {
      esito.guasto = causa_guasto::di_file(std::move(st));
      return esito;
    }
    s->indicizza();
  }

  // `check` compiles just the same, into memory that is then dropped.
  MemFileSystem scarto;
  FileSystemSovrapposto fs(r.scrivi ? disco : scarto, {linea.percorso, servizio.percorso});
  for (const sorgente* s : {&linea, &servizio}) fs.poni_testo(s->percorso, s->testo);

  // Records and codes take the identity in Windows-1252; Form1 turns file
  // names back into the UTF-8 the author typed.
  Form1 form(fs, {identita_cp1252(r.linea), identita_cp1252(r.treno), cartella, kSeparatore});
  Status st;
  try {
    st = form.memorizza_percorso(r.tracciato ? 1 : 0);
  } catch (const std::exception& e) {
    // memorizza_percorso contains its own failures; one that escapes is a
    // fault of the compile, reported rather than allowed to end the tool.
    esito.guasto = causa_guasto::rifiuto(std::string("errore interno della compilazione: ") + e.what());
  }
  if (st.is_fatale()) esito.fatale = st.numero();
  else if (!st.is_ok()) esito.guasto = causa_guasto::di_file(std::move(st));

  if (r.dopo && !esito.guasto) r.dopo(form);
  raccogli(form, contesto{linea, servizio}, esito);
  errore_fatale(form, contesto{linea, servizio}, esito);
  controlla_il_resto(linea, servizio, lunghezza_letta(form), esito);
  // Only a line that compiled whole has a run to time.
  if (r.orario && !esito.guasto && !esito.fatale && esito.errori.empty() && form.griglia_creata())
    avvisa_orario(form, servizio.percorso, servizio.righe, esito.avvisi);
  togli_doppioni(esito);
  elenca_persi(esito);
  limita_per_tipo(esito);
  if (r.scrivi)
    for (const std::string& p : fs.scritti())
    esito.file_scritti.push_back(p.compare(0, base.size(), base) == 0 ? p.substr(base.size()) : p);
  return esito;
}

int stato_uscita(const esito_compilazione& esito) {
  if (esito.guasto) return 2;
  if (esito.fatale) return 3;
  return esito.codice_errore != 0 || !esito.errori.empty() ? 1 : 0;
}

}  // namespace binario
