// `binario compile` killed with SIGKILL at random moments, on two texts
// compiled in turns: the three outputs the simulator reads as one scenario
// must always be one compile's set, and the temporaries a killed run leaves
// must not outlive the next run that gets to write.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "testing/processo.h"
#include "testing/scenario_prova.h"

namespace binario::test {
namespace {

namespace fs = std::filesystem;

const std::array<const char*, 3> kUscite = {"Prova_linea.dat", "Prova_7.sim", "Prova_7.dat"};
using insieme = std::array<std::optional<std::string>, 3>;

// A temporary of one of the outputs: ".NAME.XXXXXX.tmp".
std::optional<size_t> uscita_del_temporaneo(const std::string& nome) {
  for (size_t i = 0; i < kUscite.size(); ++i) {
    const std::string prima = std::string(".") + kUscite[i] + ".";
    if (nome.size() == prima.size() + 10 && nome.compare(0, prima.size(), prima) == 0 &&
        nome.compare(nome.size() - 4, 4, ".tmp") == 0)
      return i;
  }
  return std::nullopt;
}

class CompileUcciso : public CartellaTemporanea {
 protected:
  void SetUp() override {
    CartellaTemporanea::SetUp();
    dir = cartella("autore");
  }

  // The texts of variant 0 or 1: the second line is longer, which changes
  // every one of the three files.
  void scrivi_testi(int variante) {
    std::vector<std::string> l = righe_linea_prova();
    if (variante == 1) l[1] = "lunghezza percorso,    7000";
    scrivi(dir / "Prova_linea.txt", testo(l));
    scrivi(dir / "Prova_7-.txt", testo(righe_servizio_prova()));
  }

  pid_t avvia_compile() {
    return avvia(BINARIO_EXE, {"compile", "--dir", dir.string(), "--line", "Prova", "--train", "7"});
  }

  insieme uscite() const {
    insieme u;
    for (size_t i = 0; i < kUscite.size(); ++i)
      if (fs::exists(dir / kUscite[i])) u[i] = leggi(dir / kUscite[i]);
    return u;
  }

  // The temporaries left in the directory, by output, with their contents.
  std::vector<std::pair<size_t, std::string>> temporanei() const {
    std::vector<std::pair<size_t, std::string>> t;
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
      if (auto i = uscita_del_temporaneo(e.path().filename().string())) t.emplace_back(*i, leggi(e.path()));
    return t;
  }

  fs::path dir;
};

TEST_F(CompileUcciso, LeTreUsciteSonoSempreDiUnaSolaCompilazione) {
  // Bounded in count and time; the seed can be given to replay a failure.
  const char* dato = std::getenv("BINARIO_SEME_UCCISIONI");
  const unsigned seme = dato != nullptr ? static_cast<unsigned>(std::strtoul(dato, nullptr, 10)) : 20261212u;
  SCOPED_TRACE("seme " + std::to_string(seme) + " (BINARIO_SEME_UCCISIONI)");
  constexpr int kUccisioni = 60;

  // The two sets, each from a whole run, and how long a whole run takes.
  std::array<insieme, 2> atteso;
  std::chrono::nanoseconds durata{0};
  for (int v : {1, 0}) {
    scrivi_testi(v);
    const auto t0 = std::chrono::steady_clock::now();
    const esito_processo e = attendi(avvia_compile());
    durata = std::max(durata, std::chrono::steady_clock::now() - t0);
    ASSERT_EQ(e.stato, 0) << e.err;
    atteso[v] = uscite();
  }
  for (size_t i = 0; i < kUscite.size(); ++i) {
    ASSERT_TRUE(atteso[0][i] && atteso[1][i]) << kUscite[i];
    ASSERT_NE(*atteso[0][i], *atteso[1][i]) << kUscite[i] << " is the same in both sets: a mix would not show";
  }

  std::mt19937 caso(seme);
  std::uniform_int_distribution<int64_t> quando(0, std::chrono::duration_cast<std::chrono::microseconds>(durata).count());
  int nel_mezzo = 0;
  const auto scadenza = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (int k = 0; k < kUccisioni && std::chrono::steady_clock::now() < scadenza; ++k) {
    SCOPED_TRACE("kill " + std::to_string(k));
    const int variante = k % 2;
    scrivi_testi(variante);
    const pid_t pid = avvia_compile();
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(quando(caso)));
    ::kill(pid, SIGKILL);
    attendi(pid);

    const insieme u = uscite();
    if (u == atteso[0] || u == atteso[1]) continue;
    // Only a kill between two renames mixes the sets, and it leaves the
    // temporaries not yet renamed: with them the set is the new one whole.
    insieme completato = u;
    for (const auto& [i, contenuto] : temporanei())
      if (contenuto == *atteso[variante][i]) completato[i] = contenuto;
    ASSERT_EQ(completato, atteso[variante]) << "the outputs are of two compiles, and not by a kill between renames";
    ++nel_mezzo;
    // The next whole run mends it.
    ASSERT_EQ(attendi(avvia_compile()).stato, 0);
    ASSERT_EQ(uscite(), atteso[variante]);
  }
  if (nel_mezzo > 0) std::cout << nel_mezzo << " kills fell between the renames\n";

  // A whole run leaves no temporary behind, whatever the kills left.
  scrivi_testi(0);
  const esito_processo e = attendi(avvia_compile());
  EXPECT_EQ(e.stato, 0) << e.err;
  EXPECT_EQ(uscite(), atteso[0]);
  EXPECT_TRUE(temporanei().empty());
}

// Leftovers of a killed run are removed by the next run; a file of the
// author's that only looks alike stays.
TEST_F(CompileUcciso, ITemporaneiDiUnaCorsaUccisaVannoAllaCorsaDopo) {
  scrivi_testi(0);
  const std::vector<std::string> lasciati = {".Prova_linea.dat.a1B2c3.tmp", ".Prova_7.sim.zzzzzz.tmp",
                                             ".Prova_7.dat.000000.tmp"};
  for (const std::string& n : lasciati) scrivi(dir / n, "mezzo");
  scrivi(dir / ".Prova_7.dat.tmp", "dell'autore");
  scrivi(dir / ".Altra_7.dat.a1B2c3.tmp", "di un'altra linea");
  const esito_processo e = attendi(avvia_compile());
  ASSERT_EQ(e.stato, 0) << e.err;
  for (const std::string& n : lasciati) EXPECT_FALSE(fs::exists(dir / n)) << n;
  EXPECT_EQ(leggi(dir / ".Prova_7.dat.tmp"), "dell'autore");
  EXPECT_EQ(leggi(dir / ".Altra_7.dat.a1B2c3.tmp"), "di un'altra linea");
}

}  // namespace
}  // namespace binario::test
