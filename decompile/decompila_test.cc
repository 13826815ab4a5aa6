#include "decompile/decompila.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

}  // namespace
}  // namespace binario
