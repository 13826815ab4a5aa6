// Every command given a path it cannot use ends with one message and the
// status the manual gives, never with an exception that reaches the top.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/processo.h"

namespace binario::test {
namespace {

namespace fs = std::filesystem;

class PercorsiSbagliati : public CartellaTemporanea {};

TEST_F(PercorsiSbagliati, OgniComandoFinisceConUnMessaggio) {
  const fs::path file = radice_ / "un_file";
  scrivi(file, "x");
  fs::create_directory_symlink(radice_ / "anello", radice_ / "anello");
  struct percorso {
    const char* tipo;
    std::string valore;
  };
  // Under a folder of each command's own: export makes what it is given.
  auto percorsi = [&](const std::string& comando) {
    const fs::path sua = radice_ / comando;
    return std::vector<percorso>{
        {"mancante", (sua / "manca").string()},
        {"caratteri che Windows non accetta", (sua / "a<b>c|d?e*" / "x").string()},
        {"un file al posto della cartella", file.string()},
        {"sotto un file", (file / "sotto").string()},
        {"nome troppo lungo", (radice_ / std::string(300, 'a')).string()},
        {"collegamento in anello", (radice_ / "anello" / "x").string()},
        {"vuoto", ""},
    };
  };
  auto con = [](std::vector<std::string> a, const std::string& p) {
    for (std::string& s : a)
      if (s == "@") s = p;
    return a;
  };
  const std::vector<std::vector<std::string>> comandi = {
      {"export", "--cartella", "@"},
      {"check", "--cartella", "@", "--linea", "L", "--treno", "1"},
      {"compile", "--cartella", "@", "--linea", "L", "--treno", "1"},
      {"view", "--cartella", "@", "--linea", "L", "--treno", "1", "--uscita", "@"},
      {"serve", "--cartella", "@", "--linea", "L", "--treno", "1", "--porta", "0"},
      {"dump", "@"},
  };
  for (const std::vector<std::string>& comando : comandi) {
    const std::vector<percorso> tutti = percorsi(comando[0]);
    for (size_t i = 0; i < tutti.size(); ++i) {
      const percorso& p = tutti[i];
      SCOPED_TRACE(comando[0] + ", " + p.tipo);
      const esito_processo e = esegui(BINARIO_EXE, con(comando, p.valore), 20);
      // export makes a missing folder and a folder with those characters: that is its job.
      const bool crea = comando[0] == "export" && i < 2;
      EXPECT_EQ(e.stato, crea ? 0 : 2) << e.err;
      EXPECT_EQ(e.err.find("terminate"), std::string::npos) << e.err;
      if (!crea) {
        EXPECT_EQ(e.err.rfind("binario: ", 0), 0u) << e.err;
      }
    }
  }
}

}  // namespace
}  // namespace binario::test
