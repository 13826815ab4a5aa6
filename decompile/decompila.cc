#include "decompile/decompila.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <string_view>
#include <type_traits>
#include <utility>

#include "app/driver.h"
#include "base/arrotonda.h"
#include "base/griglia.h"
#include "base/memfs.h"
#include "base/nomi_file.h"
#include "base/stato.h"
#include "base/testo.h"
#include "compile/ordering.h"

namespace binario {

namespace {

// ---- Reading the given files ---------------------------------------------

// What could be read of the files: every whole record before the first
// fault, and where that fault is.
struct letti {
  std::vector<voce> voci;
  std::vector<cella> griglia;
  std::vector<elemento_tracciato> x, y;
  struct guasto {
    tipo_file file;
    size_t byte;
    std::string messaggio;
  };
  std::vector<guasto> guasti;

  // A header record, cleared where the file held none.
  const voce& v(size_t i) const {
    static const voce vuota{};
    return i < voci.size() ? voci[i] : vuota;
  }
};

template <typename Leggi>
void leggi_fino_al_guasto(tipo_file file, letti& l, Leggi&& leggi) {
  try {
    leggi();
  } catch (const errore_decodifica& e) {
    l.guasti.push_back({file, e.offset(), e.what()});
  }
}

letti leggi_binari(const binari_scenario& b) {
  letti l;
  leggi_fino_al_guasto(tipo_file::voci, l, [&] {
    std::istringstream in(b.voci);
    leggi_voci(in, b.voci.size(), [&](int, const voce& v) { l.voci.push_back(v); });
  });
  leggi_fino_al_guasto(tipo_file::griglia, l, [&] {
    std::istringstream in(b.griglia);
    leggi_griglia(in, b.griglia.size(), [&](int, const cella& c) { l.griglia.push_back(c); });
  });
  if (b.tracciato) {
    leggi_fino_al_guasto(tipo_file::tracciato, l, [&] {
      tracciato_decodificato t = decodifica_tracciato(*b.tracciato);
      l.x = std::move(t.x);
      l.y = std::move(t.y);
    });
  }
  return l;
}

// ---- Finding the items of the line ---------------------------------------

// The curvature of each digit of a curve key, as the reader takes it.
constexpr std::array<double, 6> kCurvature = {0.0001, 0.0002, 0.0004, 0.001, 0.002, 0.003};

// The curvatures a metre may have been traced with, 0 for straight.
constexpr std::array<double, 13> kPassi = {0,       0.0001,  0.0002,  0.0004,  0.001,  0.002,  0.003,
                                           -0.0001, -0.0002, -0.0004, -0.001,  -0.002, -0.003};

// Each run of metres turned by one curvature becomes a curve from the metre
// before the run over the run's length. The metres are compared bit for bit
// with the step the compile takes, so a plan not traced by curves stops the
// search at its first metre of another shape.
std::vector<scenario::curva> trova_curve(const letti& l) {
  std::vector<scenario::curva> curve;
  const size_t n = std::min(l.x.size(), l.y.size());
  if (n < 3) return curve;
  using punto = tabella_tracciato::punto;
  punto p2{l.x[0].valore, l.y[0].valore}, p1{l.x[1].valore, l.y[1].valore};
  double k_corrente = 0;
  int32_t inizio_run = 0;
  auto chiudi = [&](int32_t fine) {
    if (k_corrente == 0) return;
    const auto it = std::find(kCurvature.begin(), kCurvature.end(), std::abs(k_corrente));
    const int cifra = static_cast<int>(it - kCurvature.begin()) + 1;
    curve.push_back({k_corrente > 0 ? 'd' : 's', cifra, inizio_run - 1, fine - inizio_run + 1});
  };
  for (size_t m = 2; m < n; ++m) {
    if (l.x[m].tipo != tabella_tracciato::tipo_elemento::reale) break;
    const double dx = p1.x - p2.x, dy = p1.y - p2.y;
    const punto atteso{l.x[m].valore, l.y[m].valore};
    auto passo = [&](double k) {
      return k == 0 ? punto{p1.x + dx, p1.y + dy} : punto{p1.x + dx + k * dy, p1.y + dy - k * dx};
    };
    auto uguale = [&](double k) {
      const punto p = passo(k);
      return p.x == atteso.x && p.y == atteso.y;
    };
    double k = k_corrente;
    if (!uguale(k)) {
      const auto it = std::find_if(kPassi.begin(), kPassi.end(), uguale);
      if (it == kPassi.end()) break;
      k = *it;
    }
    if (k != k_corrente) {
      chiudi(static_cast<int32_t>(m) - 1);
      k_corrente = k;
      inizio_run = static_cast<int32_t>(m);
    }
    p2 = p1;
    p1 = atteso;
    if (m + 1 == n || l.x[m + 1].tipo != tabella_tracciato::tipo_elemento::reale) chiudi(static_cast<int32_t>(m));
  }
  return curve;
}

// A profile of one byte a cell up to the cell `ultima`: a line at 0 with the
// first value, then one at each cell where the value changes.
template <typename Valore>
std::vector<scenario::profilo> trova_profilo(const std::vector<cella>& g, int64_t ultima, Valore&& valore) {
  std::vector<scenario::profilo> p;
  if (g.empty()) return p;
  p.push_back({0, valore(g[0])});
  for (int64_t c = 1; c <= ultima && c < static_cast<int64_t>(g.size()); ++c) {
    const int32_t v = valore(g[static_cast<size_t>(c)]);
    if (v != p.back().valore) p.push_back({static_cast<int32_t>(c * kMetriCella), v});
  }
  return p;
}

// The last cell the profiles reach: the reader leaves the last three alone.
int64_t ultima_cella_profili(const letti& l) { return static_cast<int64_t>(l.griglia.size()) - 4; }

// Runs of one `montagna` kind. A run is written with markers unless one of
// its every-fourth cells is empty: a feature placed later may have taken
// the marker's cell, never an empty one.
std::vector<scenario::montagna> trova_montagne(const std::vector<cella>& g) {
  std::vector<scenario::montagna> m;
  for (size_t c = 0; c < g.size();) {
    const uint8_t k = g[c].tipo_montagna;
    size_t fine = c;
    while (fine + 1 < g.size() && g[fine + 1].tipo_montagna == k) ++fine;
    if (k != 0) {
      bool segnata = true;
      for (size_t q = c + 3; q <= fine; q += 4) segnata = segnata && g[q].tipo != tipo_cella::vuota;
      const int32_t tipo = k > 10 || segnata ? k + 10 : k;
      m.push_back({static_cast<int32_t>(c) * kMetriCella, static_cast<int32_t>(fine + 1) * kMetriCella, tipo});
    }
    c = fine + 1;
  }
  return m;
}

// Floor division and the remainder that goes with it: a value a × n + r,
// r from 0 to n - 1, whatever the sign.
std::pair<int32_t, int32_t> dividi(int32_t v, int32_t n) {
  int32_t q = v / n;
  if (v % n < 0) --q;
  return {q, v - q * n};
}

std::vector<scenario::indicatori_v_max> trova_indicatori(const std::vector<cella>& g) {
  std::vector<scenario::indicatori_v_max> v;
  auto coppia = [](int16_t valore, std::optional<int32_t>& sinistra, std::optional<int32_t>& destra) {
    const auto [s, r] = dividi(valore, 20);
    sinistra = s;
    // The built-in writer leaves a second board's speed of 0 empty.
    if (r != 0) destra = r * 5;
  };
  for (size_t c = 0; c < g.size(); ++c) {
    if (g[c].tipo != tipo_cella::indicatori_v_max) continue;
    scenario::indicatori_v_max i{static_cast<int32_t>(metro_di_cella(static_cast<int64_t>(c))), {}, 0, {}, 0};
    coppia(g[c].valore_a, i.velocita_sinistra[0], i.velocita_destra[0]);
    coppia(g[c].valore_b, i.velocita_sinistra[1], i.velocita_destra[1]);
    coppia(g[c].valore_c, i.velocita_sinistra[2], i.velocita_destra[2]);
    std::tie(i.strisce_sinistra, i.strisce_destra) = dividi(g[c].valore_d, 10);
    v.push_back(i);
  }
  return v;
}

// A board's text usually ends with its position in kilometres ("26.174"):
// when that position falls in the board's cell it is the one the author
// wrote; otherwise the cell's own metre serves.
int32_t posizione_cartello(const std::string& testo, int64_t c) {
  for (size_t i = testo.find('.'); i != std::string::npos; i = testo.find('.', i + 1)) {
    size_t a = i;
    while (a > 0 && testo[a - 1] >= '0' && testo[a - 1] <= '9' && i - a < 4) --a;
    if (a == i || i + 4 > testo.size()) continue;
    const std::string_view decimali(testo.data() + i + 1, 3);
    if (!std::all_of(decimali.begin(), decimali.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) continue;
    const int32_t metri = std::stoi(testo.substr(a, i - a)) * 1000 + std::stoi(std::string(decimali));
    if (cella_di_metro(metri) == c) return metri;
  }
  return static_cast<int32_t>(metro_di_cella(c));
}

// Boards in the order of their header slots, 80 downwards, as the reader
// hands the slots out.
std::vector<cartello_descritto> trova_cartelli(const letti& l) {
  std::vector<std::pair<int16_t, size_t>> per_slot;
  for (size_t c = 0; c < l.griglia.size(); ++c)
    if (l.griglia[c].tipo == tipo_cella::cartello) per_slot.push_back({l.griglia[c].valore_a, c});
  std::stable_sort(per_slot.begin(), per_slot.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<cartello_descritto> cartelli;
  for (const auto& [slot, c] : per_slot) {
    const std::string testo = slot >= 1 && slot <= 80 ? l.v(static_cast<size_t>(slot)).nome : std::string();
    cartelli.push_back({posizione_cartello(testo, static_cast<int64_t>(c)), testo});
  }
  return cartelli;
}

// The three references as read, uno, due and tre: the first arrangement of
// the slots 81 to 83 that the ordering puts back as it found them, the
// plainest first (tre in 81, due in 82, uno in 83).
std::array<scenario::progressiva, 3> trova_progressive(const letti& l) {
  std::array<scenario::progressiva, 3> slot{};  // 81, 82, 83
  for (size_t i = 0; i < 3; ++i) {
    const voce& v = l.v(81 + i);
    // The ordering adds 100 to the second value of a reference marked 1.
    const int32_t secondo = v.posizione == 1 ? static_cast<int32_t>(static_cast<uint32_t>(v.fine_zona) - 100u) : v.fine_zona;
    slot[i] = {v.inizio_zona, secondo, v.posizione};
  }
  std::array<size_t, 3> scelta = {2, 1, 0};  // uno, due, tre from these slots
  const std::array<size_t, 3> prima = scelta;
  MemFileSystem fs;
  stato_compilazione s(fs, "/");
  do {
    for (size_t r = 0; r < 3; ++r) {
      voce& v = s.voci[83 - r];
      v.inizio_zona = slot[scelta[r]].primo;
      v.fine_zona = slot[scelta[r]].secondo;
      v.posizione = slot[scelta[r]].terzo;
    }
    progressive_ordina(s);
    bool uguali = true;
    for (size_t i = 0; i < 3; ++i) {
      const voce& a = s.voci[81 + i];
      const voce& b = l.v(81 + i);
      uguali = uguali && a.inizio_zona == b.inizio_zona && a.fine_zona == b.fine_zona && a.posizione == b.posizione;
    }
    if (uguali) return {slot[scelta[0]], slot[scelta[1]], slot[scelta[2]]};
    std::next_permutation(scelta.begin(), scelta.end());
  } while (scelta != prima);
  return {slot[2], slot[1], slot[0]};
}

descrizione_linea trova_linea(const letti& l) {
  descrizione_linea d;
  d.lunghezza = l.v(84).fine_zona;
  d.progressive = trova_progressive(l);
  const voce& sfondi = l.v(85);
  d.sfondi = {sfondi.inizio_zona, sfondi.posizione, sfondi.fine_zona};
  const voce& r = l.v(86);
  d.codici_ripetizione = r.posizione == 9 ? '9' : '4';
  d.ripetizione_inizio = r.inizio_zona;
  d.ripetizione_fine = r.fine_zona;
  d.curve = trova_curve(l);
  for (const scenario::profilo& p : trova_profilo(l.griglia, ultima_cella_profili(l), [](const cella& c) { return c.pendenza - 100; }))
    d.pendenze.push_back({p.posizione, p.valore});
  d.montagne = trova_montagne(l.griglia);
  d.indicatori = trova_indicatori(l.griglia);
  d.cartelli = trova_cartelli(l);
  return d;
}

// ---- Finding the items of the service ------------------------------------

// The stations: the header records from 1 up to the first that holds
// nothing or a board's text.
std::vector<stazione_descritta> trova_stazioni(const letti& l) {
  std::vector<bool> cartello(87, false);
  for (const cella& c : l.griglia)
    if (c.tipo == tipo_cella::cartello && c.valore_a > 0 && static_cast<size_t>(c.valore_a) < cartello.size())
      cartello[static_cast<size_t>(c.valore_a)] = true;
  std::vector<stazione_descritta> stazioni;
  for (size_t k = 1; k < 81 && !cartello[k] && l.v(k) != voce{}; ++k) {
    const voce& v = l.v(k);
    const int64_t p = v.posizione;
    const int64_t dietro = p - v.inizio_zona;
    // An ordinary zone is centred on the station; column 6 lengthens it by
    // 50 m, which station 1 then clears.
    const int64_t zona = tipo_stazione::zona_dietro(v.tipo) ? dietro : 2 * dietro;
    int32_t colonna_6 = v.colonna_6;
    if (!tipo_stazione::zona_dietro(v.tipo) && colonna_6 == 0 && v.fine_zona == p + zona / 2 + 50) colonna_6 = 1;
    const int32_t o = v.orario;
    stazioni.push_back({v.posizione,
                        v.tipo,
                        static_cast<int32_t>(zona),
                        {v.colonna_4, v.colonna_5, colonna_6, v.colonna_7, v.colonna_8, v.colonna_9, v.colonna_10,
                         v.colonna_11, v.colonna_12, v.colonna_13},
                        {o / 3600, o % 3600 / 60, o % 60},
                        v.nome});
  }
  return stazioni;
}

// Each start of a slowdown with the nearest end after it of the same speed
// not yet taken; a start without one was a slowdown of no length.
std::vector<scenario::rallentamento> trova_rallentamenti(const std::vector<cella>& g) {
  std::vector<scenario::rallentamento> r;
  std::vector<bool> presa(g.size(), false);
  for (size_t s = 0; s < g.size(); ++s) {
    if (g[s].tipo != tipo_cella::inizio_rallentamento) continue;
    size_t e = s;
    for (size_t c = s + 1; c < g.size(); ++c) {
      if (g[c].tipo == tipo_cella::fine_rallentamento && !presa[c] && g[c].valore_a == g[s].valore_a) {
        e = c;
        presa[c] = true;
        break;
      }
    }
    const int64_t x = metro_di_cella(static_cast<int64_t>(s));
    const int64_t k = static_cast<int64_t>(s) - 25;  // the block before the warning, nearest cell
    const bool blocco = x > 1500 && k >= 0 && g[static_cast<size_t>(k)].tipo == tipo_cella::approccio_rallentamento;
    r.push_back({static_cast<int32_t>(x), g[s].valore_a, static_cast<int32_t>((e - s) * kMetriCella), g[s].valore_c,
                 blocco ? 1 : 0, g[s].valore_b});
  }
  return r;
}

// A signal's sx × 3 + dx from its own approach code, (sx × 3 + dx) × 10 + b
// in the cell 2b before it: the nearest of the four that a later signal has
// not written over.
// The q of (q × 10 + b) in 8 bits that also leaves valore_d - q a multiple
// of 10: 10 q is known modulo 256, so q modulo 128, and one of five
// neighbours 128 apart meets the second condition.
std::optional<int32_t> da_codice_avviso(int32_t codice, int32_t b, int32_t valore_d) {
  for (int32_t q = 0; q < 128 * 5; ++q)
    if ((q * 10 + b) % 256 == codice && dividi(valore_d - q, 10).second == 0) return q;
  return std::nullopt;
}

std::vector<scenario::segnale> trova_segnali(const std::vector<cella>& g) {
  std::vector<scenario::segnale> segnali;
  for (size_t c = 0; c < g.size(); ++c) {
    const cella& x = g[c];
    if (x.tipo != tipo_cella::segnale) continue;
    std::optional<int32_t> q;
    for (int32_t b = 1; b <= 4 && !q; ++b) {
      const int64_t a = static_cast<int64_t>(c) - 2 * b;
      if (a < 0) break;
      q = da_codice_avviso(g[static_cast<size_t>(a)].codice_avviso, b, x.valore_d);
    }
    if (!q) q = dividi(x.valore_d, 10).second;
    const int32_t rapp = (x.valore_d - *q) / 10;
    // Only a signal whose sx is 2 keeps its time.
    int32_t sx = *q / 3, dx = *q % 3;
    if (x.tempo_segnale != 0) {
      sx = 2;
      dx = *q - 6;
    }
    const auto [s1, d1] = dividi(x.valore_a, 10);
    const auto [s2, d2] = dividi(x.valore_b, 10);
    const auto [s3, d3] = dividi(x.valore_c, 10);
    // A time from 1 to 100 is raised to 101: one kept there came from the
    // low 8 bits of a larger one.
    const int32_t tempo = x.tempo_segnale >= 1 && x.tempo_segnale <= 100 ? x.tempo_segnale + 256 : x.tempo_segnale;
    segnali.push_back({static_cast<int32_t>(metro_di_cella(static_cast<int64_t>(c))), sx, s1, s2, s3, rapp, dx, d1, d2,
                       d3, tempo});
  }
  return segnali;
}

descrizione_servizio trova_servizio(const letti& l) {
  descrizione_servizio d;
  d.numero_vetture = l.v(84).posizione;
  d.massa_frenata = l.v(84).inizio_zona;
  const voce& t = l.v(86);
  d.sabbia = t.colonna_7;
  d.orologio = {t.colonna_10, t.colonna_11, t.colonna_12};
  const int64_t ultima = ultima_cella_profili(l);
  d.aderenze = trova_profilo(l.griglia, ultima, [](const cella& c) { return int32_t{c.aderenza}; });
  d.velocita = trova_profilo(l.griglia, ultima, [](const cella& c) { return c.velocita_limite * 5; });
  d.stazioni = trova_stazioni(l);
  d.rallentamenti = trova_rallentamenti(l.griglia);
  d.segnali = trova_segnali(l.griglia);
  return d;
}

// ---- Comparing ------------------------------------------------------------

std::string in_testo(uint8_t v) { return std::to_string(v); }
std::string in_testo(int16_t v) { return std::to_string(v); }
std::string in_testo(int32_t v) { return std::to_string(v); }
std::string in_testo(const std::string& v) { return "\"" + utf8_da_cp1252(v) + "\""; }

class confronto {
 public:
  explicit confronto(esito_decompilazione& e) : e_(e) {}

  void aggiungi(campo_non_riprodotto c) {
    size_t& n = per_file_[static_cast<int>(c.file)];
    if (n++ < kMassimoNonRiprodotti) e_.non_riprodotti.push_back(std::move(c));
    else ++e_.altri_non_riprodotti;
  }

  // Field by field over the records both hold, then the records only one holds.
  template <typename R, typename Campi>
  void record(tipo_file file, std::string_view genere, const std::vector<R>& attesi, const std::vector<R>& ottenuti,
              size_t fine_letta, Campi&& campi) {
    size_t byte = 0;
    for (size_t i = 0; i < attesi.size(); ++i) {
      const std::string nome = std::string(genere) + " " + std::to_string(i);
      if (i >= ottenuti.size()) {
        aggiungi({file, byte, nome, "", "record", "assente"});
        byte += misura(attesi[i], campi);
        continue;
      }
      const R& a = attesi[i];
      const R& o = ottenuti[i];
      std::vector<std::pair<std::string, std::string>> valori_o;
      campi(o, [&](const char*, const auto& v) { valori_o.push_back({"", in_testo(v)}); });
      size_t k = 0;
      campi(a, [&](const char* campo, const auto& v) {
        const std::string va = in_testo(v);
        if (va != valori_o[k].second) aggiungi({file, byte, nome, campo, va, valori_o[k].second});
        misura_campi m;
        m(campo, v);
        byte += m.byte + testo_extra(v);
        ++k;
      });
    }
    if (ottenuti.size() > attesi.size())
      aggiungi({file, fine_letta, std::string(genere) + " " + std::to_string(attesi.size()), "", "assente", "presente"});
  }

   private:
  template <typename V>
  static size_t testo_extra(const V& v) {
    if constexpr (std::is_same_v<V, std::string>) return v.size();
    else return 0;
  }
  template <typename R, typename Campi>
  static size_t misura(const R& r, Campi&& campi) {
    size_t n = 0;
    campi(r, [&](const char* campo, const auto& v) {
      misura_campi m;
      m(campo, v);
      n += m.byte + testo_extra(v);
    });
    return n;
  }

  esito_decompilazione& e_;
  std::map<int, size_t> per_file_;
};

size_t byte_voci(const std::vector<voce>& v) {
  size_t n = 0;
  for (const voce& x : v) n += byte_voce(x);
  return n;
}

std::string mostra(const std::vector<elemento_tracciato>& v, size_t i) {
  if (i >= v.size()) return "assente";
  if (v[i].tipo == tabella_tracciato::tipo_elemento::vuoto) return "vuoto";
  std::ostringstream s;
  s.precision(17);
  s << v[i].valore;
  return s.str();
}

// Element by element; each column of the given file from its own start.
void confronta_colonna(confronto& c, const std::vector<elemento_tracciato>& attesi,
                       const std::vector<elemento_tracciato>& ottenuti, size_t inizio, const char* campo) {
  size_t byte = inizio;
  for (size_t m = 0; m < attesi.size(); ++m) {
    if (m >= ottenuti.size() || !(ottenuti[m] == attesi[m]))
      c.aggiungi({tipo_file::tracciato, byte, "metro " + std::to_string(m), campo, mostra(attesi, m), mostra(ottenuti, m)});
    byte += 2 + tabella_tracciato::byte_valore(attesi[m].tipo);
  }
}

size_t byte_colonna(const std::vector<elemento_tracciato>& v) {
  size_t n = 0;
  for (const elemento_tracciato& e : v) n += 2 + tabella_tracciato::byte_valore(e.tipo);
  return n;
}

void confronta(const binari_scenario& dati, const letti& attesi, const std::optional<binari_scenario>& ottenuti,
               esito_decompilazione& e) {
  confronto c(e);
  for (const letti::guasto& g : attesi.guasti) c.aggiungi({g.file, g.byte, "", "", g.messaggio, ""});
  // Files that came back whole need no reading: the usual case, and a
  // long line's plan is millions of elements.
  binari_scenario diversi;
  if (ottenuti) {
    if (ottenuti->voci != dati.voci) diversi.voci = ottenuti->voci;
    if (ottenuti->griglia != dati.griglia) diversi.griglia = ottenuti->griglia;
    if (ottenuti->tracciato != dati.tracciato) diversi.tracciato = ottenuti->tracciato;
  }
  letti o;
  if (ottenuti) o = leggi_binari(diversi);
  if (ottenuti && diversi.voci.empty()) o.voci = attesi.voci;
  if (ottenuti && diversi.griglia.empty()) o.griglia = attesi.griglia;
  c.record(tipo_file::voci, "voce", attesi.voci, o.voci, byte_voci(attesi.voci),
           [](auto& r, auto&& f) { campi_voce(r, f); });
  c.record(tipo_file::griglia, "cella", attesi.griglia, o.griglia, attesi.griglia.size() * kByteCella,
           [](auto& r, auto&& f) { campi_cella(r, f); });
  if (dati.tracciato) {
    if (!ottenuti || !ottenuti->tracciato) {
      c.aggiungi({tipo_file::tracciato, 0, "", "", "il tracciato", "nessun tracciato"});
    } else if (ottenuti->tracciato != dati.tracciato) {
      confronta_colonna(c, attesi.x, o.x, 0, "x");
      confronta_colonna(c, attesi.y, o.y, byte_colonna(attesi.x), "y");
      if (o.x.size() > attesi.x.size())
        c.aggiungi({tipo_file::tracciato, byte_colonna(attesi.x), "metro " + std::to_string(attesi.x.size()), "x",
                    "assente", "presente"});
    }
  }
}

// ---- The texts -----------------------------------------------------------

void scrivi_testi(esito_decompilazione& e) {
  e.testo_linea = testo_da_righe(righe_descrizione(e.linea));
  e.testo_servizio = testo_da_righe(righe_descrizione(e.servizio));
}

// Code-change marks the author wrote: those of the given grid that the
// compile of the texts does not place by its own rules. A mark of the
// author's takes a cell the post-pass would have used, so the post-pass
// marks may move: a few rounds settle it. The compile of the texts as they
// end up, and its error code.
std::optional<binari_scenario> trova_abbattimenti(esito_decompilazione& e, const letti& l, const std::string& linea,
                                                  const std::string& treno, bool tracciato, int32_t& codice) {
  std::optional<binari_scenario> b;
  for (int giro = 0;; ++giro) {
    scrivi_testi(e);
    b = compila_testi(linea, treno, e.testo_linea, e.testo_servizio, tracciato, &codice);
    if (!b || giro == 3) return b;
    letti o;
    leggi_fino_al_guasto(tipo_file::griglia, o, [&] { o.griglia = decodifica_griglia(b->griglia); });
    bool aggiunti = false;
    for (size_t c = 0; c < l.griglia.size() && c < o.griglia.size(); ++c) {
      const cella& a = l.griglia[c];
      if (a.tipo != tipo_cella::abbattimento && a.tipo != tipo_cella::abbattimento_senza_codice) continue;
      if (a.tipo == o.griglia[c].tipo && a.valore_a == o.griglia[c].valore_a) continue;
      if (!libera(o.griglia[c]) && o.griglia[c].tipo != tipo_cella::abbattimento) continue;
      // The cell keeps the low 16 bits of a value above 0: 40000 reads back
      // as -25536, and 65536 as 0.
      const auto bassi = static_cast<uint16_t>(a.valore_a);
      const int32_t valore = a.tipo != tipo_cella::abbattimento ? 0 : bassi == 0 ? 65536 : bassi;
      e.servizio.abbattimenti.push_back({static_cast<int32_t>(c) * kMetriCella, valore});
      aggiunti = true;
    }
    if (!aggiunti) return b;
    std::sort(e.servizio.abbattimenti.begin(), e.servizio.abbattimenti.end(),
              [](const auto& x, const auto& y) { return x.posizione < y.posizione; });
    e.servizio.abbattimenti.erase(std::unique(e.servizio.abbattimenti.begin(), e.servizio.abbattimenti.end(),
                                              [](const auto& x, const auto& y) { return x.posizione == y.posizione; }),
                                  e.servizio.abbattimenti.end());
  }
}

std::string commento_errore(int32_t codice) {
  return "-- la compilazione di questo testo registra l'errore " + std::to_string(codice);
}

}  // namespace

std::optional<binari_scenario> compila_testi(const std::string& linea, const std::string& treno,
                                             const std::string& testo_linea, const std::string& testo_servizio,
                                             bool tracciato, int32_t* codice_errore) {
  MemFileSystem fs;
  stato_compilazione s(fs, identita_scenario{linea, treno, "/d", '/'});
  fs.files()[s.percorso(nome_descrizione_linea(linea))] = testo_linea;
  fs.files()[s.percorso(nome_descrizione_servizio(linea, treno))] = testo_servizio;
  const Status st = memorizza_percorso(s, tracciato ? 1 : 0);
  if (codice_errore) *codice_errore = s.codice_errore;
  if (!st.is_ok()) return std::nullopt;
  binari_scenario b;
  auto prendi = [&](const std::string& nome) -> std::optional<std::string> {
    const auto it = fs.files().find(s.percorso(nome));
    if (it == fs.files().end()) return std::nullopt;
    return std::move(it->second);
  };
  b.tracciato = prendi(nome_file_tracciato(linea));
  b.voci = prendi(nome_file_voci(linea, treno)).value_or("");
  b.griglia = prendi(nome_file_griglia(linea, treno)).value_or("");
  return b;
}

esito_decompilazione decompila(const std::string& linea, const std::string& treno, const binari_scenario& binari) {
  const letti l = leggi_binari(binari);
  esito_decompilazione e;
  e.linea = trova_linea(l);
  e.servizio = trova_servizio(l);
  const bool tracciato = binari.tracciato.has_value();
  int32_t codice = 0;
  const std::optional<binari_scenario> ottenuti = trova_abbattimenti(e, l, linea, treno, tracciato, codice);
  if (codice != 0) {
    // Lines the reader skips: the bytes stay those just compiled.
    e.codice_errore = codice;
    e.servizio.commenti.push_back(commento_errore(codice));
    e.linea.commenti.push_back(commento_errore(codice));
    scrivi_testi(e);
  }
  confronta(binari, l, ottenuti, e);
  return e;
}

}  // namespace binario
