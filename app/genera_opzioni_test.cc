// genera's arguments: --aiuto and --versione (and their aliases --help and
// --version) answer and write nothing; any other argument is refused before
// any work; the built executable is run from a folder of its own, where a run
// would leave its files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/processo.h"

namespace binario::test {
namespace {

namespace fs = std::filesystem;

class GeneraArgomenti : public CartellaTemporanea {};

TEST_F(GeneraArgomenti, AiutoVersioneEArgomentiRifiutati) {
  struct Caso {
    std::vector<std::string> args;
    int stato;
    std::string inizio_out;  // standard output starts with it
    std::string err;         // standard error, whole
  };
  const std::string uso = "uso: genera [--aiuto | --versione]\n";
  const std::vector<Caso> casi = {
      {{"--aiuto"}, 0, uso + "\nSenza argomenti scrive nella propria cartella", ""},
      {{"--help"}, 0, uso + "\nSenza argomenti scrive nella propria cartella", ""},
      {{"--versione"}, 0, "genera 0.1.0 (commit ", ""},
      {{"--version"}, 0, "genera 0.1.0 (commit ", ""},
      {{"-h"}, 2, "", "genera: argomento non riconosciuto: -h\n" + uso},
      {{"--Aiuto"}, 2, "", "genera: argomento non riconosciuto: --Aiuto\n" + uso},
      {{"--aiuto", "--versione"}, 2, "", "genera: argomento non riconosciuto: --aiuto\n" + uso},
      {{"--help", "--version"}, 2, "", "genera: argomento non riconosciuto: --help\n" + uso},
      {{"cartella"}, 2, "", "genera: argomento non riconosciuto: cartella\n" + uso},
      {{""}, 2, "", "genera: argomento non riconosciuto: \n" + uso},
  };
  const fs::path g = cartella("programma");
  fs::copy_file(BINARIO_GENERA, g / "genera");
  for (const Caso& c : casi) {
    std::string nome;
    for (const std::string& a : c.args) nome += "[" + a + "] ";
    SCOPED_TRACE(nome);
    const esito_processo e = esegui((g / "genera").string(), c.args);
    EXPECT_EQ(e.stato, c.stato) << e.err;
    EXPECT_EQ(e.out.substr(0, c.inizio_out.size()), c.inizio_out) << e.out;
    if (c.stato != 0) {
      EXPECT_EQ(e.out, "");
    }
    EXPECT_EQ(e.err, c.err);
    std::vector<std::string> presenti;
    for (const auto& voce : fs::directory_iterator(g)) presenti.push_back(voce.path().filename().string());
    EXPECT_EQ(presenti, std::vector<std::string>{"genera"});
  }
}

}  // namespace
}  // namespace binario::test
