#include "tools/marcia/marcia.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <span>

#include "base/griglia.h"

namespace binario {

namespace {

constexpr double kG = 9.81;
constexpr double kKmh = 3.6;
// Steps below this speed in m/s at both ends are a train that stands.
constexpr double kFermo = 1e-9;
// The least braking kept on a fall steeper than the brakes hold: a train
// that could not brake at all would have no braking curve to draw.
constexpr double kFrenataMinima = 0.01;

// The curvature of each traced metre from the steps of the plan.
std::vector<double> curvature_del_tracciato(const tabella_tracciato& t) {
  std::vector<double> k;
  if (!t.esiste() || t.prossimo_metro() <= 2) return k;
  k.assign(static_cast<size_t>(t.prossimo_metro()), 0.0);
  tabella_tracciato::stato s = t.inizio();
  for (int32_t m = 2; m < t.prossimo_metro(); ++m) {
    const tabella_tracciato::punto prima{s.p1.x - s.p2.x, s.p1.y - s.p2.y};
    const tabella_tracciato::punto p = t.passo(s);
    const tabella_tracciato::punto dopo{p.x - s.p2.x, p.y - s.p2.y};
    const double l1 = std::hypot(prima.x, prima.y);
    const double l2 = std::hypot(dopo.x, dopo.y);
    if (l1 > 0 && l2 > 0)
      k[static_cast<size_t>(m)] = std::abs(prima.x * dopo.y - prima.y * dopo.x) / (l1 * l2) / l2;
  }
  return k;
}

std::vector<rallentamento_marcia> rallentamenti_della_griglia(std::span<const cella> griglia) {
  std::vector<rallentamento_marcia> r;
  for (size_t c = 0; c < griglia.size(); ++c) {
    if (griglia[c].tipo != tipo_cella::inizio_rallentamento) continue;
    size_t e = c + 1;
    while (e < griglia.size() && griglia[e].tipo != tipo_cella::fine_rallentamento &&
           griglia[e].tipo != tipo_cella::inizio_rallentamento)
      ++e;
    // A slowdown whose start and end share a cell has no end cell: it
    // covers no metre.
    const bool finita = e < griglia.size() && griglia[e].tipo == tipo_cella::fine_rallentamento;
    const int64_t fine = finita ? metro_di_cella(static_cast<int64_t>(e)) : metro_di_cella(static_cast<int64_t>(c));
    r.push_back({static_cast<int32_t>(metro_di_cella(static_cast<int64_t>(c))), static_cast<int32_t>(fine),
                 static_cast<double>(griglia[c].valore_a)});
  }
  return r;
}

}  // namespace

linea_marcia linea_da_tabelle(std::span<const cella> griglia, std::span<const voce> voci,
                              const tabella_tracciato* tracciato) {
  linea_marcia l;
  for (const cella& c : griglia) {
    l.limite_kmh.push_back(c.velocita_limite * 5);
    l.pendenza.push_back(static_cast<int32_t>(c.pendenza) - 100);
    l.aderenza.push_back(c.aderenza);
  }
  l.rallentamenti = rallentamenti_della_griglia(griglia);
  if (tracciato) l.curvatura = curvature_del_tracciato(*tracciato);
  std::map<int32_t, int32_t> fermate;  // station number -> metre of its stop marker
  for (size_t c = 0; c < griglia.size(); ++c)
    if (griglia[c].tipo == tipo_cella::fermata)
      fermate.emplace(griglia[c].valore_a, static_cast<int32_t>(metro_di_cella(static_cast<int64_t>(c))));
  // Stations fill the slots from 1 upwards without a gap.
  for (size_t k = 1; k < voci.size() && k < slot_voce::progressiva_tre; ++k) {
    const voce& v = voci[k];
    if (v == voce{}) break;
    stazione_marcia s{v.nome, v.posizione, tipo_stazione::ferma(v.tipo), v.orario};
    if (s.ferma) {
      const auto f = fermate.find(static_cast<int32_t>(k));
      s.metro = f != fermate.end() ? f->second : v.fine_zona - 2 * kMetriCella;
    }
    l.stazioni.push_back(std::move(s));
  }
  if (voci.size() > slot_voce::convoglio) {
    l.massa_frenata = voci[slot_voce::convoglio].inizio_zona;
    l.vetture = voci[slot_voce::convoglio].posizione;
  }
  return l;
}

tratta::verso_orario verso_di(int32_t da, int32_t a, int32_t* secondi) {
  constexpr int32_t giorno = 24 * 3600;
  int32_t d = a - da;
  tratta::verso_orario verso = tratta::verso_orario::avanti;
  if (d < 0 && -d > giorno / 2) {
    d += giorno;
    verso = tratta::verso_orario::oltre_mezzanotte;
  } else if (d < 0) {
    verso = tratta::verso_orario::indietro;
  }
  if (secondi) *secondi = d;
  return verso;
}

namespace {

// What the train meets over one step, averaged over its length.
struct condizioni {
  double limite = 0;     // m/s, for the front, with the rear's lower limits kept
  double pendenza = 0;   // per mille
  double curvatura = 0;  // 1/m
  double aderenza = 100; // per cent
};

double massa_t(const modello_treno& t, int32_t vetture) {
  return t.massa_locomotiva_t + t.massa_vettura_t * std::max(vetture, 0);
}

double lunghezza_m(const modello_treno& t, int32_t vetture) {
  return t.costante ? 0.0 : t.lunghezza_locomotiva_m + t.lunghezza_vettura_m * std::max(vetture, 0);
}

// Röckl's curve resistance, per mille of the weight, for a radius in metres.
double resistenza_curva(double curvatura) {
  if (curvatura <= 0) return 0;
  const double raggio = std::max(1 / curvatura, 60.0);
  return raggio >= 300 ? 650 / (raggio - 55) : 500 / (raggio - 30);
}

class dinamica {
 public:
  dinamica(const modello_treno& t, int32_t vetture, int32_t massa_frenata)
      : t_(t), vetture_(std::max(vetture, 0)), massa_t_(massa_t(t, vetture)),
        frenata_(t.decelerazione_al_100 * std::max(massa_frenata, 0) / 100.0) {}

  double accelerazione(double v, const condizioni& c) const {
    const double pendio = kG * c.pendenza / 1000;
    if (t_.costante) return t_.accelerazione - pendio;
    const double kmh = v * kKmh;
    const double kg = massa_t_ * 1000;
    // Curtius and Kniffler's adhesion on dry rail, scaled by the line's.
    const double mu = (0.161 + 7.5 / (kmh + 44)) * c.aderenza / 100;
    const double aderente = mu * t_.massa_locomotiva_t * 1000 * kG;
    const double trazione = v > 0 ? std::min(aderente, t_.potenza_kw * 1000 / v) : aderente;
    const double davis = t_.davis_a_n_t * massa_t_ + t_.davis_b_n_t_kmh * massa_t_ * kmh +
                         (t_.davis_c_n_kmh2 + t_.davis_c_vettura_n_kmh2 * vetture_) * kmh * kmh;
    const double curva = kg * kG * resistenza_curva(c.curvatura) / 1000;
    return (trazione - davis - curva) / (kg * t_.masse_rotanti) - pendio;
  }

  double decelerazione(const condizioni& c) const {
    const double b = (t_.costante ? t_.decelerazione : frenata_) + kG * c.pendenza / 1000;
    return std::max(b, kFrenataMinima);
  }

  // v² after `h` metres from `v`, accelerating as hard as the train can.
  double v2_dopo(double v, double h, const condizioni& c) const {
    if (t_.costante) return v * v + 2 * accelerazione(v, c) * h;
    // Second order in v² over distance: the acceleration at the middle.
    const double meta = v * v + accelerazione(v, c) * h;
    return v * v + 2 * accelerazione(std::sqrt(std::max(meta, 0.0)), c) * h;
  }

 private:
  const modello_treno& t_;
  int32_t vetture_;
  double massa_t_;
  double frenata_;
};

template <typename T>
T per_cella(const std::vector<T>& v, double metro, T altrimenti) {
  if (v.empty()) return altrimenti;
  const auto c = static_cast<int64_t>(std::floor(metro / kMetriCella));
  return v[static_cast<size_t>(std::clamp<int64_t>(c, 0, static_cast<int64_t>(v.size()) - 1))];
}

// The least of each window of `w` + 1 values ending at each index.
std::vector<double> minimo_a_finestra(const std::vector<double>& v, size_t w) {
  std::vector<double> r(v.size());
  std::deque<size_t> d;
  for (size_t i = 0; i < v.size(); ++i) {
    while (!d.empty() && v[d.back()] >= v[i]) d.pop_back();
    d.push_back(i);
    if (d.front() + w < i) d.pop_front();
    r[i] = v[d.front()];
  }
  return r;
}

// The mean of each window of `w` + 1 values ending at each index.
std::vector<double> media_a_finestra(const std::vector<double>& v, size_t w) {
  std::vector<double> r(v.size());
  double somma = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    somma += v[i];
    if (i > w) somma -= v[i - w - 1];
    r[i] = somma / static_cast<double>(std::min(i, w) + 1);
  }
  return r;
}

// The conditions of each step from `x0`, `h` metres each.
std::vector<condizioni> condizioni_dei_passi(const linea_marcia& l, double x0, double h, size_t passi,
                                             double lunghezza) {
  std::vector<double> limite(passi), pendenza(passi), curvatura(passi);
  std::vector<condizioni> c(passi);
  for (size_t j = 0; j < passi; ++j) {
    const double x = x0 + (static_cast<double>(j) + 0.5) * h;
    limite[j] = per_cella(l.limite_kmh, x, 0) / kKmh;
    pendenza[j] = per_cella(l.pendenza, x, 0);
    c[j].aderenza = per_cella(l.aderenza, x, 100);
    if (!l.curvatura.empty()) {
      const auto m = static_cast<size_t>(std::clamp<double>(std::floor(x), 0, static_cast<double>(l.curvatura.size() - 1)));
      curvatura[j] = l.curvatura[m];
    }
  }
  for (const rallentamento_marcia& r : l.rallentamenti) {
    const double primo = std::ceil((r.da - x0) / h - 0.5);
    for (auto j = static_cast<int64_t>(std::max(primo, 0.0)); j < static_cast<int64_t>(passi); ++j) {
      const double x = x0 + (static_cast<double>(j) + 0.5) * h;
      if (x >= r.a) break;
      limite[static_cast<size_t>(j)] = std::min(limite[static_cast<size_t>(j)], r.kmh / kKmh);
    }
  }
  // The rear keeps each limit until it has passed its end; the mass feels
  // the gradients and curves under the whole train.
  const auto w = static_cast<size_t>(std::ceil(lunghezza / h));
  limite = minimo_a_finestra(limite, w);
  pendenza = media_a_finestra(pendenza, w);
  curvatura = media_a_finestra(curvatura, w);
  for (size_t j = 0; j < passi; ++j) {
    c[j].limite = limite[j];
    c[j].pendenza = pendenza[j];
    c[j].curvatura = curvatura[j];
  }
  return c;
}

}  // namespace

esito_marcia calcola_marcia(const linea_marcia& l, const opzioni_marcia& o) {
  esito_marcia e;
  if (l.stazioni.size() < 2) return e;
  const double h = o.passo_m > 0 ? o.passo_m : 1;
  const double x0 = l.stazioni.front().metro;
  const double fine = std::max<double>(l.stazioni.back().metro, x0);
  const auto passi = static_cast<size_t>(std::ceil((fine - x0) / h - 1e-9));
  const std::vector<condizioni> c = condizioni_dei_passi(l, x0, h, passi, lunghezza_m(o.treno, l.vetture));
  const dinamica d(o.treno, l.vetture, l.massa_frenata);

  // The node of each station, and the cap of each node.
  std::vector<size_t> nodo(l.stazioni.size());
  std::vector<double> v(passi + 1, std::numeric_limits<double>::infinity());
  for (size_t j = 0; j <= passi; ++j) {
    if (j > 0) v[j] = std::min(v[j], c[j - 1].limite);
    if (j < passi) v[j] = std::min(v[j], c[j].limite);
  }
  for (size_t k = 0; k < l.stazioni.size(); ++k) {
    const double x = std::clamp<double>(l.stazioni[k].metro, x0, fine);
    nodo[k] = std::min(passi, static_cast<size_t>(std::llround((x - x0) / h)));
    if (l.stazioni[k].ferma || k == 0 || k + 1 == l.stazioni.size()) v[nodo[k]] = 0;
  }
  v[0] = 0;
  v[passi] = 0;
  // Forward as the train can accelerate, backward as it must brake.
  for (size_t j = 0; j < passi; ++j)
    v[j + 1] = std::min(v[j + 1], std::sqrt(std::max(d.v2_dopo(v[j], h, c[j]), 0.0)));
  for (size_t j = passi; j-- > 0;)
    v[j] = std::min(v[j], std::sqrt(v[j + 1] * v[j + 1] + 2 * d.decelerazione(c[j]) * h));

  // Time step by step; each section adds the dwell at its later station
  // when the train stops there and goes on.
  std::vector<double> dt(passi);
  for (size_t j = 0; j < passi; ++j) {
    const double somma = v[j] + v[j + 1];
    dt[j] = somma > kFermo ? 2 * h / somma : std::numeric_limits<double>::infinity();
  }
  double t = 0;
  e.marcia.reserve(passi + 1);
  for (size_t j = 0; j <= passi; ++j) {
    if (j > 0) t += dt[j - 1];
    const double prima = j > 0 ? c[j - 1].limite : j < passi ? c[j].limite : 0;
    const double dopo = j < passi ? c[j].limite : prima;
    e.marcia.push_back({std::min(x0 + static_cast<double>(j) * h, fine), v[j] * kKmh, std::min(prima, dopo) * kKmh, t});
  }
  for (size_t k = 0; k + 1 < l.stazioni.size(); ++k) {
    tratta r;
    r.da = k;
    r.a = k + 1;
    r.metri = l.stazioni[k + 1].metro - l.stazioni[k].metro;
    double s = 0;
    for (size_t j = nodo[k]; j < nodo[k + 1]; ++j) s += dt[j];
    if (k + 2 < l.stazioni.size() && l.stazioni[k + 1].ferma) s += o.sosta_s;
    if (std::isfinite(s)) r.minimo_s = s;
    r.verso = verso_di(l.stazioni[k].orario, l.stazioni[k + 1].orario, &r.orario_s);
    e.tratte.push_back(r);
  }
  return e;
}

}  // namespace binario
