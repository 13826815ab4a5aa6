#include "tools/pagina/vista.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <map>
#include <set>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

#include "base/codifica.h"
#include "base/memfs.h"
#include "base/nomi_file.h"
#include "compile/decodifica.h"
#include "base/testo.h"
#include "tools/diagnostica/rendi_json.h"
#include "tools/pagina/vista_disegno.h"

namespace binario {

namespace {

using json = nlohmann::ordered_json;

// The three tables the page is drawn from, as the binary files hold them.
struct tabelle {
  std::vector<voce> voci;
  std::vector<cella> celle;
  std::vector<double> x;  // the traced metres of the plan, from metre 0
  std::vector<double> y;
};

double arrotonda(double v, double passo) { return std::round(v / passo) * passo; }
// Plan coordinates and altitudes go to the page in whole centimetres: a
// decimal fraction in a double would print with seventeen digits.
int64_t centimetri(double metri) { return std::llround(metri * 100); }

// The plan file read straight into the two columns: the page needs only the
// numbers, and a million-metre plan decoded element by element into tagged
// records costs more than all the rest of the page. The checks are those of
// decodifica_tracciato: known tags only, no element cut short, as many
// elements for y as for x.
//
// Two passes over the bytes: the first checks every element and counts them,
// since the elements have three sizes and only the count tells where column
// y begins; the second decodes each column's traced head in place.
void leggi_tracciato(std::string_view dati, tabelle& tab) {
  const auto* byte = reinterpret_cast<const unsigned char*>(dati.data());
  const size_t fine = dati.size();
  size_t elementi = 0;
  size_t i = 0;
  while (i < fine) {
    if (fine - i < 2) throw errore_decodifica(i, "elemento troncato");
    const uint16_t tag = leggi_le16(byte + i);
    if (tag == 5) {
      if (fine - i < 10) throw errore_decodifica(i, "elemento reale troncato");
      i += 10;
    } else if (tag == 0) {
      i += 2;
    } else if (tag == 2) {
      if (fine - i < 4) throw errore_decodifica(i, "elemento intero troncato");
      i += 4;
    } else {
      throw errore_decodifica(i, "tipo di elemento sconosciuto " + std::to_string(tag));
    }
    ++elementi;
  }
  if (elementi == 0) throw errore_decodifica(0, "il file del tracciato è vuoto");
  if (elementi % 2 != 0) throw errore_decodifica(i, "numero di elementi dispari: le colonne x e y devono avere gli stessi metri");
  const size_t meta = elementi / 2;
  // The values of a column from byte `i` on, while they are traced (not
  // empty) and at most `quanti`; `i` is left at the column's first element
  // not read.
  auto colonna = [&](size_t& da, size_t quanti, std::vector<double>& v) {
    v.clear();
    v.reserve(quanti);
    while (v.size() < quanti) {
      const uint16_t tag = leggi_le16(byte + da);
      if (tag == 5) v.push_back(leggi_f64(byte + da + 2));
      else if (tag == 2) v.push_back(static_cast<int16_t>(leggi_le16(byte + da + 2)));
      else break;
      da += tag == 5 ? 10 : 4;
    }
  };
  // The plan is traced from metre 0 without gaps; the untraced tail stays empty.
  size_t dx = 0;
  colonna(dx, meta, tab.x);
  // Column y begins after the meta-th element: skip the rest of column x.
  for (size_t k = tab.x.size(); k < meta; ++k) {
    const uint16_t tag = leggi_le16(byte + dx);
    dx += tag == 5 ? 10 : tag == 2 ? 4 : 2;
  }
  colonna(dx, tab.x.size(), tab.y);
  tab.x.resize(tab.y.size());
}

// Where the files are read from. The files the compile has just left in
// memory are taken, not copied: the plan of a long line is tens of
// megabytes, read once.
class sorgente_binari {
 public:
  explicit sorgente_binari(FileSystem& disco) : disco_(disco) {}
  explicit sorgente_binari(MemFileSystem& memoria) : disco_(memoria), memoria_(&memoria) {}

  bool esiste(const std::string& percorso) { return disco_.exists(percorso); }
  Status prendi(const std::string& percorso, std::string* dati) {
    if (memoria_) {
      auto it = memoria_->files().find(percorso);
      if (it != memoria_->files().end()) {
        *dati = std::move(it->second);
        memoria_->files().erase(it);
        return Status::ok();
      }
    }
    return disco_.read_file_limited(percorso, kMassimoFileBinario, dati);
  }

 private:
  FileSystem& disco_;
  MemFileSystem* memoria_ = nullptr;
};

// Reads one file and decodes it with `f`; the decoders stop at the first
// byte that makes no sense by throwing, which ends here.
template <typename F>
std::optional<guasto_binari> leggi(sorgente_binari& fonte, const std::string& percorso, F&& f) {
  if (!fonte.esiste(percorso)) return guasto_binari::mancante(percorso);
  std::string dati;
  Status s = fonte.prendi(percorso, &dati);
  if (!s.is_ok()) return guasto_binari::di_file(percorso, std::move(s));
  try {
    f(dati);
  } catch (const errore_decodifica& e) {
    return guasto_binari::di_byte(percorso, e.offset(), e.what());
  }
  return std::nullopt;
}

// Decodes the files of `richiesta` from `fonte`. Without a plan file the
// page has no map; the header and grid are required.
std::optional<guasto_binari> leggi_tabelle(sorgente_binari& fonte, const richiesta_compilazione& r, tabelle& tab) {
  const std::string pt = percorso_in(r.cartella, nome_file_tracciato(r.linea));
  if (auto g = leggi(fonte, percorso_in(r.cartella, nome_file_voci(r.linea, r.treno)),
                     [&](const std::string& d) { tab.voci = decodifica_voci(d); }))
    return g;
  if (auto g = leggi(fonte, percorso_in(r.cartella, nome_file_griglia(r.linea, r.treno)),
                     [&](const std::string& d) { tab.celle = decodifica_griglia(d); }))
    return g;
  if (r.tracciato && fonte.esiste(pt)) return leggi(fonte, pt, [&](const std::string& d) { leggi_tracciato(d, tab); });
  return std::nullopt;
}

class costruttore {
 public:
  explicit costruttore(const tabelle& t) : t_(t) {}

  json modello() {
    json m;
    m["versione"] = 1;
    const voce& v84 = t_.voci[84];
    m["linea"] = utf8_da_cp1252(t_.voci[85].nome);
    m["treno"] = utf8_da_cp1252(t_.voci[86].nome);
    m["lunghezza"] = v84.fine_zona;
    // The profiles are written up to cell N - 3 (N + 1 cells in all); the
    // last ones keep zeros, which would read as -100 per mille.
    const size_t celle = t_.celle.size() > 3 ? t_.celle.size() - 3 : 0;
    m["fine_profili"] = static_cast<int32_t>(celle) * kMetriCella;
    m["progressive"] = progressive();
    m["tracciato"] = tracciato();
    m["curve"] = tratti(curve_da_tracciato(t_.x, t_.y), 1e-6);
    profili(m, celle);
    m["stazioni"] = stazioni();
    celle_puntuali(m);
    m["rallentamenti"] = rallentamenti();
    m["montagne"] = montagne();
    return m;
  }

 private:
  // Where a metre lies on the plan, when the plan reaches it.
  void posa(json& f, int32_t metro) const {
    if (metro < 0 || static_cast<size_t>(metro) >= t_.x.size()) return;
    f["x_cm"] = centimetri(t_.x[static_cast<size_t>(metro)]);
    f["y_cm"] = centimetri(t_.y[static_cast<size_t>(metro)]);
  }

  json progressive() const {
    json p = json::array();
    for (int slot = 81; slot <= 83; ++slot) {
      const voce& v = t_.voci[static_cast<size_t>(slot)];
      if (v.inizio_zona == 0 && v.fine_zona == 0 && v.posizione == 0) continue;
      json r = {{"voce", slot}, {"metro", v.inizio_zona}, {"chilometro", v.fine_zona}, {"terzo", v.posizione}};
      posa(r, v.inizio_zona);
      p.push_back(std::move(r));
    }
    return p;
  }

  json tracciato() const {
    if (t_.x.size() < 2) return nullptr;
    json punti = json::array();
    for (int32_t m : semplifica(t_.x, t_.y, kTolleranzaTracciato))
      punti.push_back({m, centimetri(t_.x[static_cast<size_t>(m)]), centimetri(t_.y[static_cast<size_t>(m)])});
    return {{"tolleranza", kTolleranzaTracciato}, {"metri", static_cast<int32_t>(t_.x.size()) - 1}, {"punti", punti}};
  }

  static json tratti(const std::vector<tratto>& tt, double passo) {
    json a = json::array();
    for (const tratto& t : tt) a.push_back({t.inizio, t.fine, arrotonda(t.valore, passo)});
    return a;
  }

  void profili(json& m, size_t celle) const {
    std::vector<double> pendenza, velocita, aderenza;
    for (size_t c = 0; c < celle; ++c) {
      pendenza.push_back(t_.celle[c].pendenza - 100.0);
      velocita.push_back(t_.celle[c].velocita_limite * 5.0);
      aderenza.push_back(t_.celle[c].aderenza);
    }
    const std::vector<tratto> pendenze = tratti_da_celle(pendenza, kMetriCella);
    m["pendenza"] = tratti(pendenze, 1);
    m["velocita"] = tratti(tratti_da_celle(velocita, kMetriCella), 1);
    m["aderenza"] = tratti(tratti_da_celle(aderenza, kMetriCella), 1);
    json q = json::array();
    for (const punto_quota& p : quote_da_pendenze(pendenze)) q.push_back({p.metro, centimetri(p.quota)});
    m["quota_cm"] = q;
  }

  // The header slots of the sign-board texts, named by the grid.
  std::set<int> slot_cartelli() const {
    std::set<int> s;
    for (const cella& c : t_.celle)
      if (c.tipo == tipo_cella::cartello) s.insert(c.valore_a);
    return s;
  }

  json stazioni() const {
    json a = json::array();
    const std::set<int> cartelli = slot_cartelli();
    const int limite = cartelli.empty() ? 81 : *cartelli.begin();
    // Stations fill the slots from 1 upwards without a gap.
    for (int k = 1; k < limite && k <= 80; ++k) {
      const voce& v = t_.voci[static_cast<size_t>(k)];
      if (v == voce{}) break;
      json s = {{"voce", k},
                {"nome", utf8_da_cp1252(v.nome)},
                {"tipo", v.tipo},
                {"metro", v.posizione},
                {"inizio_zona", v.inizio_zona},
                {"fine_zona", v.fine_zona},
                {"orario", v.orario},
                {"ferma", tipo_stazione::ferma(v.tipo)},
                {"colonne", {v.colonna_4, v.colonna_5, v.colonna_6, v.colonna_7, v.colonna_8, v.colonna_9,
                             v.colonna_10, v.colonna_11, v.colonna_12, v.colonna_13}}};
      posa(s, v.posizione);
      a.push_back(std::move(s));
    }
    return a;
  }

  void celle_puntuali(json& m) const {
    json segnali = json::array(), indicatori = json::array(), cartelli = json::array(), codici = json::array();
    for (size_t i = 0; i < t_.celle.size(); ++i) {
      const cella& c = t_.celle[i];
      // Most cells hold no point feature: only the others are built.
      switch (c.tipo) {
        case tipo_cella::segnale:
        case tipo_cella::indicatori_v_max:
        case tipo_cella::cartello:
        case tipo_cella::abbattimento:
        case tipo_cella::abbattimento_senza_codice:
          break;
        default:
          continue;
      }
      json f = {{"metro", metro_di_cella(i)}, {"cella", i}};
      posa(f, static_cast<int32_t>(metro_di_cella(i)));
      switch (c.tipo) {
        case tipo_cella::segnale:
          f["aspetti"] = {c.valore_a, c.valore_b, c.valore_c};
          f["codice"] = c.valore_d;
          f["tempo"] = c.tempo_segnale;
          segnali.push_back(std::move(f));
          break;
        case tipo_cella::indicatori_v_max:
          // Each value is the first board's speed times 20 plus the second's fifth.
          f["sinistra"] = {c.valore_a / 20, c.valore_b / 20, c.valore_c / 20};
          f["destra"] = {c.valore_a % 20 * 5, c.valore_b % 20 * 5, c.valore_c % 20 * 5};
          f["strisce"] = c.valore_d;
          indicatori.push_back(std::move(f));
          break;
        case tipo_cella::cartello: {
          f["voce"] = c.valore_a;
          const bool valida = c.valore_a >= 1 && c.valore_a <= 80;
          f["testo"] = valida ? utf8_da_cp1252(t_.voci[static_cast<size_t>(c.valore_a)].nome) : "";
          cartelli.push_back(std::move(f));
          break;
        }
        case tipo_cella::abbattimento:
        case tipo_cella::abbattimento_senza_codice:
          f["codice"] = c.tipo == tipo_cella::abbattimento ? json(c.valore_a) : json(nullptr);
          codici.push_back(std::move(f));
          break;
        default:
          break;
      }
    }
    m["segnali"] = segnali;
    m["indicatori"] = indicatori;
    m["cartelli"] = cartelli;
    m["codici"] = codici;
  }

  // A start cell (3), the next end cell (2) at or after it, and the warning
  // board (4) about 1200 m before it with the same speed.
  json rallentamenti() const {
    json a = json::array();
    const auto& c = t_.celle;
    for (size_t s = 0; s < c.size(); ++s) {
      if (c[s].tipo != tipo_cella::inizio_rallentamento) continue;
      size_t e = s;
      for (size_t i = s + 1; i < c.size(); ++i) {
        if (c[i].tipo == tipo_cella::inizio_rallentamento) break;
        if (c[i].tipo == tipo_cella::fine_rallentamento) {
          e = i;
          break;
        }
      }
      json r = {{"metro", metro_di_cella(s)}, {"fine", metro_di_cella(e)}, {"velocita", c[s].valore_a}};
      r["avviso"] = nullptr;
      for (size_t w = s >= 25 ? s - 25 : 0; w + 23 <= s && w < s; ++w)
        if (c[w].tipo == tipo_cella::avviso_rallentamento && c[w].valore_a == c[s].valore_a)
          r["avviso"] = metro_di_cella(w);
      posa(r, static_cast<int32_t>(metro_di_cella(s)));
      a.push_back(std::move(r));
    }
    return a;
  }

  // Runs of cells with the same non-zero kind; a cell covers its 50 metres.
  json montagne() const {
    json a = json::array();
    for (size_t i = 0; i < t_.celle.size();) {
      const uint8_t tipo = t_.celle[i].tipo_montagna;
      size_t j = i + 1;
      while (j < t_.celle.size() && t_.celle[j].tipo_montagna == tipo) ++j;
      if (tipo != 0) {
        json s = {{"metro", static_cast<int32_t>(i) * kMetriCella},
                  {"fine", static_cast<int32_t>(j) * kMetriCella},
                  {"tipo", tipo}};
        posa(s, static_cast<int32_t>(i) * kMetriCella);
        a.push_back(std::move(s));
      }
      i = j;
    }
    return a;
  }

  const tabelle& t_;
};

}  // namespace

int64_t metro_letto(const json& progressive, int32_t metro) {
  const json* r = nullptr;
  if (progressive.is_array())
    for (const json& p : progressive)
      if (p["metro"].get<int32_t>() <= metro && (!r || p["metro"].get<int32_t>() > (*r)["metro"].get<int32_t>())) r = &p;
  return r ? (*r)["chilometro"].get<int64_t>() + (metro - (*r)["metro"].get<int32_t>()) : metro;
}

std::string guasto_binari::testo() const {
  if (byte_) return percorso_ + ": byte " + std::to_string(*byte_) + ": " + motivo_;
  if (!stato_.is_ok()) return percorso_ + ": " + stato_.to_string();
  return percorso_ + ": il file non esiste";
}

namespace {

// An item whose metre as written is not the one stored keeps both ("scritto"
// beside "metro"), found by the cell it holds.
void annota_scritti(json& m, const std::map<int64_t, esito_compilazione::posto_scritto>& posti) {
  auto annota = [&](json& f, int64_t cella) {
    const auto p = posti.find(cella);
    if (p != posti.end() && p->second.metro != f["metro"].get<int64_t>()) f["scritto"] = p->second.metro;
  };
  for (const char* k : {"segnali", "indicatori", "cartelli", "codici"})
    if (m.contains(k))
      for (json& f : m[k]) annota(f, f["cella"].get<int64_t>());
  if (m.contains("rallentamenti"))
    for (json& r : m["rallentamenti"]) annota(r, cella_di_metro(r["metro"].get<int64_t>()));
}

}  // namespace

json modello_da_testi(FileSystem& disco, const richiesta_compilazione& richiesta, esito_compilazione* esito_dato) {
  // The compile runs wholly in memory: the texts are copied in and the binary
  // files it writes stay there, to be read back like any compiled scenario.
  MemFileSystem memoria;
  esito_compilazione esito;
  for (const std::string& nome : {nome_descrizione_linea(richiesta.linea),
                                  nome_descrizione_servizio(richiesta.linea, richiesta.treno)}) {
    const std::string percorso = percorso_in(richiesta.cartella, nome);
    if (!disco.exists(percorso)) continue;
    std::string testo;
    Status s = disco.read_file_limited(percorso, kMassimoTestoDescrizione, &testo);
    if (!s.is_ok() && !esito.guasto) esito.guasto = causa_guasto::di_file(std::move(s));
    memoria.files()[percorso] = std::move(testo);
  }
  if (!esito.guasto) esito = compila(memoria, richiesta);

  json m;
  if (!esito.guasto && !esito.file_scritti.empty()) {
    tabelle tab;
    // The compile has just written these files itself: one that does not
    // read back is a fault of the program, not of the texts.
    sorgente_binari fonte(memoria);
    if (auto g = leggi_tabelle(fonte, richiesta, tab)) throw guasto_imprevisto(g->testo());
    m = costruttore(tab).modello();
    annota_scritti(m, esito.posti);
  } else {
    m = {{"versione", 1}, {"linea", richiesta.linea}, {"treno", richiesta.treno}};
  }
  m["origine"] = "testi";
  m["diagnostica"] = json_compilazione(esito);
  if (esito_dato) *esito_dato = std::move(esito);
  return m;
}

modello_binari modello_da_binari(FileSystem& disco, const richiesta_compilazione& richiesta) {
  tabelle tab;
  sorgente_binari fonte(disco);
  if (auto g = leggi_tabelle(fonte, richiesta, tab)) return {nullptr, std::move(g)};
  json m = costruttore(tab).modello();
  m["origine"] = "binari";
  m["diagnostica"] = nullptr;
  return {std::move(m), std::nullopt};
}

}  // namespace binario
