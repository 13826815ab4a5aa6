#include "decompile/decompila.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "sources/contenuto.h"

namespace binario {
namespace {

std::string testo(const tabella_righe& righe) {
  std::string t;
  for (const std::string& r : righe) {
    if (r == kFineRighe) break;
    t += r + "\r\n";
  }
  return t;
}

std::string leggi(const std::string& nome) {
  std::ifstream in(std::string(BINARIO_SOURCE_DIR) + "/decompile/testdata/" + nome, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

binari_scenario incorporato() {
  return compila_testi("Valmera-Lusa", "019", testo(righe_linea()), testo(righe_treno()), true).value();
}

TEST(Decompila, ScenarioIncorporatoRitornaAgliStessiByte) {
  const binari_scenario b = incorporato();
  const esito_decompilazione e = decompila("Valmera-Lusa", "019", b);
  EXPECT_TRUE(e.riprodotto());
  for (const campo_non_riprodotto& c : e.non_riprodotti)
    ADD_FAILURE() << c.record << " " << c.campo << " @" << c.byte << ": " << c.atteso << " / " << c.ottenuto;
  EXPECT_EQ(compila_testi("Valmera-Lusa", "019", e.testo_linea, e.testo_servizio, true), b);
  EXPECT_EQ(e.testo_linea, leggi("Valmera-Lusa_linea.txt"));
  EXPECT_EQ(e.testo_servizio, leggi("Valmera-Lusa_019-.txt"));
}

// The texts of the diagnostics' cases: each that compiles without an error
// code comes back to the same bytes, plan included. Those with an error
// cannot: their binaries hold a compile that stopped halfway.
TEST(Decompila, OgniTestoDiProvaSenzaErroriRitornaAgliStessiByte) {
  const std::filesystem::path casi = std::filesystem::path(BINARIO_SOURCE_DIR) / "tools/testdata/errori";
  int puliti = 0;
  for (const auto& caso : std::filesystem::directory_iterator(casi)) {
    SCOPED_TRACE(caso.path().filename().string());
    auto testo = [&](const char* nome) {
      std::ifstream in(caso.path() / nome, std::ios::binary);
      std::ostringstream s;
      s << in.rdbuf();
      return s.str();
    };
    for (bool tracciato : {true, false}) {
      int32_t codice = 0;
      const std::optional<binari_scenario> b =
          compila_testi("Prova", "7", testo("Prova_linea.txt"), testo("Prova_7-.txt"), tracciato, &codice);
      if (!b || codice != 0) continue;
      ++puliti;
      const esito_decompilazione e = decompila("Prova", "7", *b);
      for (const campo_non_riprodotto& c : e.non_riprodotti)
        ADD_FAILURE() << c.record << " " << c.campo << " @" << c.byte << ": " << c.atteso << " / " << c.ottenuto;
      EXPECT_TRUE(e.riprodotto());
      EXPECT_EQ(compila_testi("Prova", "7", e.testo_linea, e.testo_servizio, tracciato), b);
    }
  }
  EXPECT_GT(puliti, 0);
}

// Items whose compile keeps less than they say: the texts found must say it
// again in a form that compiles to the same bytes.
TEST(Decompila, ValoriCheIlCompiloTroncaRitornano) {
  struct caso {
    const char* nome;
    const char* generale;  // after "lunghezza percorso"
    const char* linea;     // line items
    const char* servizio;  // service items
  };
  const caso casi[] = {
      {"cambio di codice oltre 16 bit", "", "", "abbattimento,  5000,  40000"},
      {"cambio di codice di 65536", "", "", "abbattimento,  5000,  65536"},
      {"cambio di codice senza valore", "", "", "abbattimento,  5000,  0"},
      {"tempo oltre 8 bit", "", "", "segnale,  5000,  2, 4, 0, 0, 0, 0, 0, 0, 0, 300"},
      {"segnale con rapporto e lato destro", "", "", "segnale,  5000,  1, 4, 3, 2, 7, 2, 1, 2, 3, 0"},
      {"codice d'avviso oltre 8 bit", "", "", "segnale,  5000,  2, 4, 0, 0, 0, 50, 0, 0, 0, 0"},
      {"rallentamento con blocco e valore", "", "", "rallentamento,  14250,  30,  1550, 2, 1, 3"},
      {"rallentamento lento con cambio di codice", "", "",
       "segnale,  12000,  2, 4, 0, 0, 0, 0, 0, 0, 0, 0\r\nrallentamento,  14250,  30,  1550, 0, 0, 0\r\n"
       "abbattimento,  13000,  75"},
      {"cartelli con la seconda velocità", "", "indicatori_vmax,  600,  90,  90,  90,  2,  83,  ,  ,  1", ""},
      {"montagna senza segni", "", "montagna,  1600,  1850,  2", ""},
      {"progressive da riordinare", "progressiva chilometrica uno,  1000,  50,  1\r\nprogressiva chilometrica tre,  3000,  0,  0",
       "", ""},
      {"ripetizione a 9 codici", "ripetizione segnali 9 codici,  100,  200", "", ""},
      {"curva dal secondo metro", "", "curvas6,  1,  300\r\ncurvad1,  301,  20", ""},
  };
  for (const caso& k : casi) {
    SCOPED_TRACE(k.nome);
    const std::string linea = std::string("[generale]\r\nlunghezza percorso,  29000\r\n") + k.generale +
                              "\r\n[curve]\r\n" + k.linea + "\r\n[fine]\r\n";
    const std::string servizio = std::string("[generale]\r\n") + k.servizio + "\r\n[fine]\r\n";
    int32_t codice = -1;
    const std::optional<binari_scenario> b = compila_testi("Prova", "7", linea, servizio, true, &codice);
    ASSERT_TRUE(b);
    ASSERT_EQ(codice, 0);
    const esito_decompilazione e = decompila("Prova", "7", *b);
    for (const campo_non_riprodotto& c : e.non_riprodotti)
      ADD_FAILURE() << c.record << " " << c.campo << " @" << c.byte << ": " << c.atteso << " / " << c.ottenuto;
    EXPECT_EQ(compila_testi("Prova", "7", e.testo_linea, e.testo_servizio, true), b);
  }
}

// Never a silent difference: the texts are said to give the files back
// exactly when their compile does.
void verifica_onesta(const binari_scenario& b, const esito_decompilazione& e) {
  const bool uguali = compila_testi("Valmera-Lusa", "019", e.testo_linea, e.testo_servizio, b.tracciato.has_value()) == b;
  EXPECT_EQ(e.riprodotto(), uguali);
}

// One hand edit of the built-in binaries, and the first field the texts
// cannot give back.
struct modifica {
  const char* nome;
  tipo_file file;
  size_t byte;  // where the edit goes; past the end: the file is cut there
  uint8_t valore;
  campo_non_riprodotto primo;
};

TEST(Decompila, FileModificatiAManoElencanoICampiNonRiprodotti) {
  // Cell k of the grid starts at byte 15 k; metre m >= 2 of the plan's x
  // column at byte 8 + 10 (m - 2), its value after a 2-byte kind.
  const modifica casi[] = {
      {"codice d'avviso senza segnale", tipo_file::griglia, 100 * 15 + 10, 99,
       {tipo_file::griglia, 1510, "cella 100", "codice_avviso", "99", "0"}},
      {"marchio di formato", tipo_file::griglia, 1 * 15 + 1, 0x02,
       {tipo_file::griglia, 16, "cella 1", "valore_a", "5122", "5121"}},
      {"griglia tagliata", tipo_file::griglia, 720 * 15 + 8, 0,
       {tipo_file::griglia, 10800, "", "", "", ""}},
      {"un metro del tracciato", tipo_file::tracciato, 8 + 10 * (5000 - 2) + 2 + 7, 0x41,
       {tipo_file::tracciato, 49988, "metro 5000", "x", "", ""}},
  };
  for (const modifica& m : casi) {
    SCOPED_TRACE(m.nome);
    binari_scenario b = incorporato();
    std::string& f = m.file == tipo_file::griglia ? b.griglia : m.file == tipo_file::voci ? b.voci : *b.tracciato;
    if (m.valore == 0) f.resize(m.byte);
    else f[m.byte] = static_cast<char>(m.valore);
    const esito_decompilazione e = decompila("Valmera-Lusa", "019", b);
    ASSERT_FALSE(e.riprodotto());
    const campo_non_riprodotto& c = e.non_riprodotti.front();
    EXPECT_EQ(c.file, m.primo.file);
    EXPECT_EQ(c.byte, m.primo.byte);
    EXPECT_EQ(c.record, m.primo.record);
    EXPECT_EQ(c.campo, m.primo.campo);
    if (!m.primo.atteso.empty()) {
      EXPECT_EQ(c.atteso, m.primo.atteso);
      EXPECT_EQ(c.ottenuto, m.primo.ottenuto);
    }
    // Everything else the texts still give: the rest of the scenario.
    EXPECT_EQ(e.servizio.stazioni.size(), 13u);
    verifica_onesta(b, e);
  }
}

// Bytes changed or cut anywhere in any of the three files: texts all the
// same, and an honest list.
TEST(Decompila, FileGuastiACasoNonFermanoNulla) {
  const binari_scenario originali = incorporato();
  std::mt19937 caso(20261213);
  for (int i = 0; i < 40; ++i) {
    binari_scenario b = originali;
    std::string& f = i % 3 == 0 ? b.voci : i % 3 == 1 ? b.griglia : *b.tracciato;
    std::uniform_int_distribution<size_t> dove(0, f.size() - 1);
    if (i % 5 == 4) {
      f.resize(dove(caso));
    } else {
      for (int k = 0; k < 1 + i % 4; ++k) f[dove(caso)] = static_cast<char>(caso());
    }
    SCOPED_TRACE(i);
    const esito_decompilazione e = decompila("Valmera-Lusa", "019", b);
    EXPECT_FALSE(e.testo_linea.empty());
    verifica_onesta(b, e);
  }
}

}  // namespace
}  // namespace binario
