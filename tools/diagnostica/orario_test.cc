// The timetable warnings of check and compile on a small line: a level
// 5000 m at 90 km/h whose two stops stand 4850 m apart, so that no train
// runs the section in less than 4850 m / 25 m/s = 194 s.
#include "tools/diagnostica/orario.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/memfs.h"
#include "base/stato.h"
#include "tools/diagnostica/compila.h"
#include "tools/marcia/marcia.h"

namespace binario {
namespace {

constexpr std::string_view kLinea = "[generale]\r\nlunghezza percorso,    5000\r\n[curve]\r\n[fine]\r\n";

// The service text with the two stations' times; the second row is line 7.
std::string servizio(const std::string& prima, const std::string& seconda) {
  return "[generale]\r\n"
         "numero vetture,    3\r\n"
         "percentuale massa frenata,  130\r\n"
         "aderenza,      0,  100\r\n"
         "velocita,      0,   90\r\n"
         "stazione,      0,  8,  300,  1,  0,  0,  0,  0,  0,  0,  0,  0,  0,  " + prima + ",  CASTRELO\r\n"
         "stazione,   5000, 12,  300,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  " + seconda + ",  TORVELA\r\n"
         "[fine]\r\n";
}

struct esito_prova {
  esito_compilazione esito;
  linea_marcia linea;
};

esito_prova compila_orario(const std::string& prima, const std::string& seconda, bool orario = true) {
  MemFileSystem disco;
  disco.files()["/d/Prova_linea.txt"] = std::string(kLinea);
  disco.files()["/d/Prova_7-.txt"] = servizio(prima, seconda);
  esito_prova p;
  richiesta_compilazione r{"/d", "Prova", "7", true};
  r.scrivi = false;
  r.orario = orario;
  r.dopo = [&p](const stato_compilazione& s) { p.linea = linea_da_tabelle(s.griglia_celle, s.voci, &s.tracciato); };
  p.esito = compila(disco, r);
  return p;
}

std::vector<const avviso*> dell_orario(const esito_compilazione& e) {
  std::vector<const avviso*> r;
  for (const avviso& a : e.avvisi)
    if (a.id == "orario-non-rispettabile" || a.id == "margine-scarso") r.push_back(&a);
  return r;
}

TEST(OrarioAvvisi, DoveLOrarioNonSiPuoTenere) {
  struct caso {
    std::string nome;
    std::string prima, seconda;
    std::string id;     // empty: no warning
    std::string detto;  // a part of the message
  };
  const std::vector<caso> casi = {
      {"180 s per 4850 m", "10,  30,  0", "10,  33,  0", "orario-non-rispettabile", "da CASTRELO a TORVELA"},
      {"dieci minuti bastano", "10,  30,  0", "10,  40,  0", "", ""},
      {"orario all'indietro", "10,  30,  0", "10,  29,  0", "orario-non-rispettabile", "torna indietro"},
      {"dieci minuti oltre la mezzanotte", "23,  58,  0", "0,  8,  0", "", ""},
      {"due minuti oltre la mezzanotte", "23,  59,  0", "0,  1,  0", "orario-non-rispettabile",
       "passando la mezzanotte"},
  };
  for (const caso& c : casi) {
    SCOPED_TRACE(c.nome);
    const esito_prova p = compila_orario(c.prima, c.seconda);
    ASSERT_TRUE(p.esito.errori.empty());
    const auto avvisi = dell_orario(p.esito);
    if (c.id.empty()) {
      EXPECT_TRUE(avvisi.empty()) << avvisi.front()->messaggio;
      continue;
    }
    ASSERT_EQ(avvisi.size(), 1u);
    EXPECT_EQ(avvisi[0]->id, c.id);
    EXPECT_EQ(avvisi[0]->file, "/d/Prova_7-.txt");
    EXPECT_EQ(avvisi[0]->riga, 7);
    EXPECT_EQ(avvisi[0]->colonna, 70);
    EXPECT_NE(avvisi[0]->messaggio.find(c.detto), std::string::npos) << avvisi[0]->messaggio;
  }
}

TEST(OrarioAvvisi, MargineSottoIlTrePerCento) {
  // The least time as the run gives it; the timetable then leaves one or
  // two seconds, well below 3 % of some 200 s, or 10 % more.
  const esito_prova p = compila_orario("10,  30,  0", "10,  40,  0");
  const esito_marcia e = calcola_marcia(p.linea, opzioni_marcia{});
  ASSERT_EQ(e.tratte.size(), 1u);
  const double minimo = e.tratte[0].minimo_s.value();
  ASSERT_GT(minimo, 194);
  auto ora = [](int64_t s) {
    return std::to_string(10 + (1800 + s) / 3600) + ",  " + std::to_string((1800 + s) / 60 % 60) + ",  " +
           std::to_string((1800 + s) % 60);
  };
  // The warnings point into the compile's outcome, which must outlive them.
  const esito_prova stretto = compila_orario("10,  30,  0", ora(static_cast<int64_t>(std::ceil(minimo)) + 1));
  const auto scarso = dell_orario(stretto.esito);
  ASSERT_EQ(scarso.size(), 1u);
  EXPECT_EQ(scarso[0]->id, "margine-scarso");
  EXPECT_TRUE(dell_orario(compila_orario("10,  30,  0", ora(static_cast<int64_t>(std::ceil(minimo * 1.1)))).esito).empty());
}

TEST(OrarioAvvisi, SoloSeChiesti) {
  EXPECT_TRUE(dell_orario(compila_orario("10,  30,  0", "10,  33,  0", false).esito).empty());
}

}  // namespace
}  // namespace binario
