// The fastest run against what is known of it: the closed forms of the
// constant model (level, constant gradient, a stop too close to reach the
// limit, a slowdown), then properties over random lines that no correct run
// breaks, whatever the numbers.
#include "tools/marcia/marcia.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace binario {
namespace {

constexpr double kG = 9.81;

struct stazione_prova {
  int32_t metro;
  bool ferma = true;
};

// A line of `metri` metres under one limit and one gradient, with stations.
linea_marcia linea(int32_t metri, int32_t kmh, int32_t pendenza, const std::vector<stazione_prova>& stazioni) {
  linea_marcia l;
  const size_t celle = static_cast<size_t>(metri / 50 + 3);
  l.limite_kmh.assign(celle, kmh);
  l.pendenza.assign(celle, pendenza);
  l.aderenza.assign(celle, 100);
  for (const stazione_prova& s : stazioni) l.stazioni.push_back({"S" + std::to_string(s.metro), s.metro, s.ferma, 0});
  l.vetture = 3;
  l.massa_frenata = 130;
  return l;
}

opzioni_marcia costante(double a, double b, double sosta = 30) {
  opzioni_marcia o;
  o.treno.costante = true;
  o.treno.accelerazione = a;
  o.treno.decelerazione = b;
  o.sosta_s = sosta;
  return o;
}

std::vector<double> minimi(const esito_marcia& e) {
  std::vector<double> r;
  for (const tratta& t : e.tratte) r.push_back(t.minimo_s.value_or(-1));
  return r;
}

void entro_uno_per_cento(const std::vector<double>& ottenuti, const std::vector<double>& attesi) {
  ASSERT_EQ(ottenuti.size(), attesi.size());
  for (size_t i = 0; i < attesi.size(); ++i) EXPECT_NEAR(ottenuti[i], attesi[i], attesi[i] * 0.01) << "tratta " << i;
}

TEST(Marcia, FormeChiuseDelModelloCostante) {
  // 90 km/h is 25 m/s; with A = B = 0.5 m/s² the train reaches it in 625 m
  // and 50 s, and stops from it in as much.
  const double climb_a = 0.5 - kG * 10 / 1000;  // uphill at 10 per mille
  const double climb_b = 0.5 + kG * 10 / 1000;
  struct caso {
    std::string nome;
    linea_marcia l;
    opzioni_marcia o;
    std::vector<double> attesi;
  };
  const std::vector<caso> casi = {
      {"piano: D/V + V/2A + V/2B", linea(5000, 90, 0, {{0}, {5000}}), costante(0.5, 0.5), {200 + 25 + 25}},
      {"accelerazione e frenatura diverse", linea(5000, 90, 0, {{0}, {5000}}), costante(0.8, 0.4),
       {200 + 25 / 1.6 + 25 / 0.8}},
      {"salita costante: tassi corretti", linea(5000, 90, 10, {{0}, {5000}}), costante(0.5, 0.5),
       {200 + 25 / (2 * climb_a) + 25 / (2 * climb_b)}},
      {"discesa costante: il contrario", linea(5000, 90, -10, {{0}, {5000}}), costante(0.5, 0.5),
       {200 + 25 / (2 * climb_b) + 25 / (2 * climb_a)}},
      // v² = 2·A·B·D / (A + B) = 400: 20 m/s, below the limit; 40 s up, 40 down.
      {"fermata troppo vicina: profilo triangolare", linea(800, 90, 0, {{0}, {800}}), costante(0.5, 0.5),
       {80}},
      // Each section runs 250 s; the first adds the dwell at the middle stop.
      {"sosta alla fermata intermedia", linea(10000, 90, 0, {{0}, {5000}, {10000}}), costante(0.5, 0.5, 45),
       {250 + 45, 250}},
      // Passed at 25 m/s: 50 s to reach it, 175 s to run the rest of 5000 m.
      {"stazione senza fermata", linea(10000, 90, 0, {{0}, {5000, false}, {10000}}), costante(0.5, 0.5, 45),
       {225, 225}},
  };
  for (const caso& c : casi) {
    SCOPED_TRACE(c.nome);
    entro_uno_per_cento(minimi(calcola_marcia(c.l, c.o)), c.attesi);
  }
}

TEST(Marcia, RallentamentoFrenatoPrimaERipresoDopo) {
  // 30 km/h over 2000..3000 m of a 90 km/h line. From 25 to 25/3 m/s at
  // 0.5 m/s²: 555.6 m and 33.3 s each way; 1000 m at 25/3 take 120 s; the
  // two stretches at 25 m/s are 2000 - 625 - 555.6 = 819.4 m each.
  linea_marcia l = linea(5000, 90, 0, {{0}, {5000}});
  l.rallentamenti.push_back({2000, 3000, 30});
  const double v2 = 25.0 / 3;
  const double rampa = (25 * 25 - v2 * v2) / (2 * 0.5);
  const double crociera = 2000 - 625 - rampa;
  const double atteso = 50 + crociera / 25 + (25 - v2) / 0.5 + 1000 / v2 + (25 - v2) / 0.5 + crociera / 25 + 50;
  const esito_marcia e = calcola_marcia(l, costante(0.5, 0.5));
  entro_uno_per_cento(minimi(e), {atteso});
  for (const punto_marcia& p : e.marcia) {
    if (p.metro >= 2000 && p.metro <= 3000) {
      EXPECT_LE(p.kmh, 30 + 1e-9) << p.metro;
    }
  }
}

TEST(Marcia, LaCodaTieneIlLimiteFinoAllaFine) {
  // The default train: a locomotive and 3 cars, 95.2 m. Past the slowdown's
  // end the front keeps 30 km/h until the rear has left it.
  linea_marcia l = linea(6000, 120, 0, {{0}, {6000}});
  l.rallentamenti.push_back({2000, 2500, 30});
  const double lunghezza = 16 + 3 * 26.4;
  const esito_marcia e = calcola_marcia(l, opzioni_marcia{});
  bool riparte = false;
  for (const punto_marcia& p : e.marcia) {
    if (p.metro >= 2000 && p.metro <= 2500 + lunghezza) {
      EXPECT_LE(p.kmh, 30 + 1e-9) << p.metro;
    }
    if (p.metro > 2500 + lunghezza + 5 && p.metro < 2700) riparte = riparte || p.kmh > 30.5;
  }
  EXPECT_TRUE(riparte) << "il treno deve riprendere velocità appena la coda è uscita";
}

TEST(Marcia, SalitaCheIlTrenoNonPuoAffrontare) {
  // 0.5 m/s² of traction against 60 per mille (0.59 m/s²): it never starts.
  const esito_marcia e = calcola_marcia(linea(3000, 90, 60, {{0}, {3000}}), costante(0.5, 0.5));
  ASSERT_EQ(e.tratte.size(), 1u);
  EXPECT_FALSE(e.tratte[0].minimo_s.has_value());
}

TEST(Marcia, VersoDegliOrari) {
  struct caso {
    int32_t da, a;
    tratta::verso_orario verso;
    int32_t secondi;
  };
  const std::vector<caso> casi = {
      {37800, 37980, tratta::verso_orario::avanti, 180},
      {86100, 300, tratta::verso_orario::oltre_mezzanotte, 600},  // 23:55 to 00:05
      {37980, 37800, tratta::verso_orario::indietro, -180},
      {37800, 37800, tratta::verso_orario::avanti, 0},
  };
  for (const caso& c : casi) {
    int32_t s = 0;
    EXPECT_EQ(verso_di(c.da, c.a, &s), c.verso) << c.da << " " << c.a;
    EXPECT_EQ(s, c.secondi);
  }
}

// A random line: limits from 30 to 160 km/h and gradients within ±12 per
// mille, changing every few cells; stations a few kilometres apart, some
// passed; and a slowdown or two.
linea_marcia linea_a_caso(std::mt19937& g) {
  std::uniform_int_distribution<int> lim(6, 32), pend(-12, 12), tratto(1, 40), distanza(20, 120), moneta(0, 3);
  const int32_t metri = 20000;
  linea_marcia l = linea(metri, 90, 0, {});
  for (size_t i = 0; i < l.limite_kmh.size();) {
    const int32_t v = lim(g) * 5, p = pend(g);
    for (int n = tratto(g); n > 0 && i < l.limite_kmh.size(); --n, ++i) {
      l.limite_kmh[i] = v;
      l.pendenza[i] = p;
    }
  }
  for (int32_t x = 0; x <= metri; x += distanza(g) * 50) l.stazioni.push_back({"S", x, moneta(g) != 0, 0});
  for (int n = moneta(g); n > 0; --n) {
    const int32_t da = distanza(g) * 150;
    l.rallentamenti.push_back({da, da + distanza(g) * 10, static_cast<double>(lim(g) * 5)});
  }
  return l;
}

// The models the properties are asked of: the constant one, with braking
// no weaker than traction, and the default train.
std::vector<opzioni_marcia> modelli() { return {costante(0.5, 0.6), opzioni_marcia{}}; }

TEST(Marcia, ProprietaSuLineeACaso) {
  std::mt19937 g(20261213);
  for (int prova = 0; prova < 25; ++prova) {
    const linea_marcia l = linea_a_caso(g);
    for (const opzioni_marcia& o : modelli()) {
      SCOPED_TRACE("prova " + std::to_string(prova) + (o.treno.costante ? " costante" : " treno"));
      const esito_marcia e = calcola_marcia(l, o);
      // Never above the limit, the line's or a slowdown's.
      for (const punto_marcia& p : e.marcia) {
        // On a cell boundary both cells' limits hold.
        const auto c = static_cast<size_t>(p.metro / 50);
        double limite = l.limite_kmh[c];
        if (std::fmod(p.metro, 50) == 0 && c > 0) limite = std::min(limite, static_cast<double>(l.limite_kmh[c - 1]));
        for (const rallentamento_marcia& r : l.rallentamenti)
          if (p.metro >= r.da && p.metro <= r.a) limite = std::min(limite, r.kmh);
        ASSERT_LE(p.kmh, limite + 1e-9) << p.metro;
        ASSERT_LE(p.kmh, p.limite_kmh + 1e-9) << p.metro;
      }
      const std::vector<double> prima = minimi(e);
      // Halving the step changes no section by more than 0.1 s.
      opzioni_marcia meta = o;
      meta.passo_m = o.passo_m / 2;
      const std::vector<double> fini = minimi(calcola_marcia(l, meta));
      for (size_t i = 0; i < prima.size(); ++i) EXPECT_NEAR(fini[i], prima[i], 0.1) << "tratta " << i;
      // A higher limit anywhere never lengthens a section.
      linea_marcia piu = l;
      const size_t c = static_cast<size_t>(g() % piu.limite_kmh.size());
      for (size_t i = c; i < std::min(c + 30, piu.limite_kmh.size()); ++i) piu.limite_kmh[i] += 20;
      const std::vector<double> dopo = minimi(calcola_marcia(piu, o));
      for (size_t i = 0; i < prima.size(); ++i) EXPECT_LE(dopo[i], prima[i] + 1e-6) << "tratta " << i;
    }
  }
}

TEST(Marcia, SalitaPiuRipidaNonAccorcia) {
  // A climb takes from the traction and gives to the braking: the sum of
  // V/2A' and V/2B' grows with it while A' is no greater than B'. So for
  // the constant model with braking no weaker than traction, over lines of
  // one limit with slowdowns, where every speed lost is regained: the whole
  // line made steeper never shortens a section between two stops. (A
  // passed station splits the run elsewhere: the climb's loss on starting
  // falls in one section and its gain on braking in the next.)
  std::mt19937 g(4040);
  for (int prova = 0; prova < 25; ++prova) {
    linea_marcia l = linea_a_caso(g);
    std::fill(l.limite_kmh.begin(), l.limite_kmh.end(), l.limite_kmh[g() % l.limite_kmh.size()]);
    std::fill(l.pendenza.begin(), l.pendenza.end(), static_cast<int32_t>(g() % 10));
    for (stazione_marcia& s : l.stazioni) s.ferma = true;
    SCOPED_TRACE("prova " + std::to_string(prova));
    const std::vector<double> prima = minimi(calcola_marcia(l, costante(0.5, 0.6)));
    linea_marcia ripida = l;
    for (int32_t& p : ripida.pendenza) p += 3;
    const std::vector<double> dopo = minimi(calcola_marcia(ripida, costante(0.5, 0.6)));
    for (size_t i = 0; i < prima.size(); ++i) EXPECT_GE(dopo[i], prima[i] - 1e-6) << "tratta " << i;
  }
}

}  // namespace
}  // namespace binario
