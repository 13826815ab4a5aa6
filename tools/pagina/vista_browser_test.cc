// The page of `binario view` opened in a real browser (headless Chromium):
// what counts is the DOM after the page's own script has drawn it.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "testing/processo.h"

namespace binario::test {
namespace {

namespace fs = std::filesystem;

// Looks for an executable named chromium in each PATH directory in turn and returns the first one
// found. Empty entries are skipped, so with PATH unset or empty the result is nullopt and SetUp
// skips every test.
std::optional<std::string> trova_chromium() {
  const char* path = std::getenv("PATH");
  std::stringstream s(path ? path : "");
  for (std::string dir; std::getline(s, dir, ':');) {
    const fs::path p = fs::path(dir) / "chromium";
    if (!dir.empty() && ::access(p.c_str(), X_OK) == 0) return p.string();
  }
  return std::nullopt;
}

using elemento = std::pair<std::string, int>;  // data-tipo, data-metro

// The drawn features inside the SVG element `id`, in document order.
std::vector<elemento> elementi(const std::string& dom, const std::string& id) {
  // Only the first SVG with this id is read, up to the first closing tag after it. If either is
  // absent the list comes back empty, and the equality checks then fail instead of the test
  // crashing.
  const size_t inizio = dom.find("<svg id=\"" + id + "\"");
  const size_t fine = dom.find("</svg>", inizio);
  std::vector<elemento> v;
  if (inizio == std::string::npos || fine == std::string::npos) return v;
  const std::string parte = dom.substr(inizio, fine - inizio);
  // A feature counts only if data-tipo is followed by exactly one space and then data-metro, in
  // that order; the metre may be negative.
  static const std::regex re("data-tipo=\"([a-z]+)\" data-metro=\"(-?[0-9]+)\"");
  for (auto it = std::sregex_iterator(parte.begin(), parte.end(), re); it != std::sregex_iterator(); ++it)
    v.emplace_back((*it)[1], std::stoi((*it)[2]));
  return v;
}

// Document order is kept, so comparing with posizioni also checks the drawing order. For example,
// {stazione 0, segnale 1600, stazione 2350} filtered by "stazione" gives {0, 2350}.
std::vector<int> metri_di(const std::vector<elemento>& v, const std::string& tipo) {
  std::vector<int> m;
  for (const auto& [t, metro] : v)
    if (t == tipo) m.push_back(metro);
  return m;
}

// The positions of the lines of a description text with key `chiave`.
std::vector<int> posizioni(const std::string& testo, const std::string& chiave) {
  std::vector<int> p;
  std::stringstream s(testo);
  for (std::string riga; std::getline(s, riga);)
    if (riga.rfind(chiave + ",", 0) == 0) p.push_back(std::stoi(riga.substr(chiave.size() + 1)));
  return p;
}

class VistaNelBrowser : public CartellaTemporanea {
 protected:
  void SetUp() override {
    CartellaTemporanea::SetUp();
    chromium_ = trova_chromium();
    if (!chromium_) GTEST_SKIP() << "chromium non installato: la pagina non viene aperta";
    dir_ = cartella("linea");
    // Each test exports the lines into its own temporary folder, so the edits made by one test
    // never reach another.
    ASSERT_EQ(esegui(BINARIO_EXE, {"export", "--dir", dir_.string()}).stato, 0);
  }

  esito_processo vista(const std::vector<std::string>& extra) {
    std::vector<std::string> a = {"view", "--dir", dir_.string(), "--line", "Valmera-Lusa", "--train", "019"};
    a.insert(a.end(), extra.begin(), extra.end());
    return esegui(BINARIO_EXE, a);
  }

  // Chromium with nothing that reaches the network, its profile in the
  // temporary root; `azione` is --dump-dom or --screenshot=FILE.
  std::string apri(const fs::path& pagina, const std::string& azione) {
    // A new profile folder for each opening, numbered by aperture_, so two browser runs within one
    // test share no state.
    const std::string profilo = cartella("profilo-" + std::to_string(++aperture_)).string();
    // timeout limits each run to 120 seconds. A browser that hangs ends with a nonzero status,
    // which fails the EXPECT below, and the test carries on with whatever output was printed.
    esito_processo e = esegui("/usr/bin/timeout",
                              {"120", *chromium_, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                               "--no-first-run", "--disable-background-networking", "--disable-component-update",
                               "--disable-sync", "--user-data-dir=" + profilo, "--window-size=1280,1800", azione,
                               "file://" + fs::absolute(pagina).string()});
    EXPECT_EQ(e.stato, 0) << e.err;
    return e.out;
  }

  std::optional<std::string> chromium_;
  fs::path dir_;
  int aperture_ = 0;
};

TEST_F(VistaNelBrowser, LaLineaIncorporataDisegnataPerIntero) {
  ASSERT_EQ(vista({}).stato, 0);
  const fs::path pagina = dir_ / "Valmera-Lusa_019.html";
  const std::string dom = apri(pagina, "--dump-dom");
  const std::string servizio = leggi(dir_ / "Valmera-Lusa_019-.txt");
  EXPECT_NE(dom.find("data-disegnato=\"1\""), std::string::npos) << "the page's script did not finish";
  for (const std::string svg : {"mappa", "profilo"}) {
    SCOPED_TRACE(svg);
    const std::vector<elemento> v = elementi(dom, svg);
    // Both the map and the profile must place every station, signal and slowdown at the same
    // metres as the service text. The other counts are fixed values of the exported line.
    EXPECT_EQ(metri_di(v, "stazione"), posizioni(servizio, "stazione"));
    EXPECT_EQ(metri_di(v, "segnale"), posizioni(servizio, "segnale"));
    EXPECT_EQ(metri_di(v, "rallentamento"), posizioni(servizio, "rallentamento"));
    EXPECT_EQ(metri_di(v, "cartello").size(), 7u);
    EXPECT_EQ(metri_di(v, "indicatori"), (std::vector<int>{600, 24150}));
    EXPECT_EQ(metri_di(v, "montagna"), (std::vector<int>{350, 1600, 3000}));
    EXPECT_TRUE(metri_di(v, "errore").empty());
  }
  EXPECT_EQ(metri_di(elementi(dom, "mappa"), "stazione").size(), 13u);
  for (const char* nome : {"VALMERA PORTA ALTA", "PIANE DI RUO", "LUSA STAZIONE MARE"})
    EXPECT_NE(dom.find(std::string(">") + nome + "</text>"), std::string::npos) << nome;

  // The scale bar says how many metres its drawn width covers.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(dom, m, std::regex("data-metri-per-pixel=\"([0-9.e+-]+)\"")));
  const double mpp = std::stod(m[1]);
  ASSERT_TRUE(std::regex_search(dom, m, std::regex("id=\"barra-scala\" data-metri=\"([0-9.]+)\" data-pixel=\"([0-9.e+-]+)\"")));
  // The bar's metres divided by its pixels must match the page's metres per pixel to one part in a
  // billion.
  EXPECT_NEAR(std::stod(m[1]) / std::stod(m[2]), mpp, mpp * 1e-9);

  // The picture is kept in the build for a person to look at.
  const fs::path artefatto = fs::path(BINARIO_ARTEFATTI) / "vista.png";
  fs::create_directories(artefatto.parent_path());
  apri(pagina, "--screenshot=" + artefatto.string());
  // The size check only makes sure the screenshot file holds more than 10000 bytes.
  EXPECT_GT(fs::file_size(artefatto), 10000u);
}

TEST_F(VistaNelBrowser, LeDiagnosticheDiUnaCopiaGuastaAlLoroMetro) {
  std::string servizio = leggi(dir_ / "Valmera-Lusa_019-.txt");
  // 16 is the length of "segnale,    1600", so exactly that text is replaced. Moving the signal to
  // 2350 puts it on a station's stop cell, which the compile reports as error 16 at that metre.
  servizio.replace(servizio.find("segnale,    1600"), 16, "segnale,    2350");  // on a station's stop cell
  scrivi(dir_ / "Valmera-Lusa_019-.txt", servizio);
  std::string linea = leggi(dir_ / "Valmera-Lusa_linea.txt");
  linea.replace(linea.find("[pendenze]"), 10, "[pendenze]\r\npendneza, 100, 2");
  scrivi(dir_ / "Valmera-Lusa_linea.txt", linea);

  // With errors the view exits with status 1 but still writes the page, which is opened next.
  ASSERT_EQ(vista({"--out", (radice_ / "guasta.html").string()}).stato, 1);
  EXPECT_FALSE(fs::exists(dir_ / "Valmera-Lusa_019.sim")) << "view must not write the binary files";
  const std::string dom = apri(radice_ / "guasta.html", "--dump-dom");
  for (const std::string svg : {"mappa", "profilo"})
    EXPECT_EQ(metri_di(elementi(dom, svg), "errore"), (std::vector<int>{2350})) << svg;
  EXPECT_NE(dom.find("Valmera-Lusa_019-.txt:30: errore 16 al metro 2350"), std::string::npos);
  EXPECT_NE(dom.find("Valmera-Lusa_linea.txt:47: avviso"), std::string::npos);
}

TEST_F(VistaNelBrowser, DaiSoliBinariLeStesseCose) {
  ASSERT_EQ(vista({}).stato, 0);
  ASSERT_EQ(esegui(BINARIO_EXE, {"compile", "--dir", dir_.string(), "--line", "Valmera-Lusa", "--train", "019"}).stato, 0);
  fs::remove(dir_ / "Valmera-Lusa_linea.txt");
  fs::remove(dir_ / "Valmera-Lusa_019-.txt");
  // With both texts removed, --binari can draw only from the files written by compile.
  ASSERT_EQ(vista({"--binari", "--out", (radice_ / "binari.html").string()}).stato, 0);
  const std::string testi = apri(dir_ / "Valmera-Lusa_019.html", "--dump-dom");
  const std::string binari = apri(radice_ / "binari.html", "--dump-dom");
  for (const std::string svg : {"mappa", "profilo"}) {
    const std::vector<elemento> a = elementi(testi, svg);
    // Requiring more than 40 features keeps the equality below from passing on two empty lists.
    EXPECT_GT(a.size(), 40u) << svg;
    EXPECT_EQ(a, elementi(binari, svg)) << svg;
  }
  const auto tabelle = [](const std::string& dom) {
    const size_t inizio = dom.find("<section id=\"tabelle\">");
    // If the section is missing, inizio is npos and substr throws out_of_range.
    return dom.substr(inizio, dom.find("</section>", inizio) - inizio);
  };
  // Only the texts know a metre as written: the board written at 26174 shows
  // both in their table, the stored one alone in the binaries'.
  std::string dai_testi = tabelle(testi);
  const std::string scritto = "<td>26150 (scritto 26174)</td>";
  const size_t dove = dai_testi.find(scritto);
  ASSERT_NE(dove, std::string::npos) << dai_testi;
  // Once the written metre is replaced by the stored one, the texts' tables must equal the
  // binaries' byte for byte.
  dai_testi.replace(dove, scritto.size(), "<td>26150</td>");
  EXPECT_EQ(dai_testi, tabelle(binari));
}

}  // namespace
}  // namespace binario::test
