// The language server under a real client: Neovim's built-in one, headless,
// set up by the recipe of docs/editor.md taken from that page itself, so
// that the documentation cannot drift from what works.

#include <nlohmann/json.hpp>

#include "testing/processo.h"

namespace binario::test {
namespace {

using json = nlohmann::json;

constexpr const char* kNvim = "/usr/bin/nvim";

// The `n`th block of kind `tipo` ("lua", "json", "toml") of docs/editor.md's
// editor setup after the words `dopo`; empty when there is none.
std::string blocco_readme(const std::string& dopo, const std::string& tipo, int n = 0) {
  const std::string readme = leggi(BINARIO_SOURCE_DIR "/docs/editor.md");
  const std::string apre = "```" + tipo + "\n";
  size_t inizio = readme.find(dopo);
  if (inizio == std::string::npos) return "";
  for (int i = 0; i <= n; ++i) {
    inizio = readme.find(apre, i == 0 ? inizio : inizio + apre.size());
    if (inizio == std::string::npos) return "";
  }
  const size_t fine = readme.find("```", inizio + apre.size());
  if (fine == std::string::npos) return "";
  return readme.substr(inizio + apre.size(), fine - inizio - apre.size());
}

std::string ricetta_neovim() { return blocco_readme("Neovim (", "lua"); }

// The other editors' setups cannot run here: each must at least parse, start
// `binario lsp` and claim the two texts' names, as the Neovim recipe does.
TEST(RicetteEditor, VSCodeEHelixAvvianoIlServerPerIDueTesti) {
  const json manifesto = json::parse(blocco_readme("VS Code knows no language", "json", 0), nullptr, false);
  const json impostazioni = json::parse(blocco_readme("VS Code knows no language", "json", 1), nullptr, false);
  ASSERT_FALSE(manifesto.is_discarded());
  ASSERT_FALSE(impostazioni.is_discarded());
  const json lingua = manifesto.at("contributes").at("languages").at(0);
  EXPECT_EQ(lingua.at("filenamePatterns"), json({"*_linea.txt", "*-.txt"}));
  EXPECT_EQ(manifesto.at("contributes").at("configurationDefaults").at("[" + lingua.at("id").get<std::string>() + "]").at("files.encoding"),
            "windows1252");
  EXPECT_EQ(impostazioni.at("glspc.server.command"), "binario");
  EXPECT_EQ(impostazioni.at("glspc.server.commandArguments"), json::array({"lsp"}));
  EXPECT_EQ(impostazioni.at("glspc.server.languageId"), json::array({lingua.at("id")}));

  const std::string helix = blocco_readme("Helix, in", "toml");
  for (const char* riga : {"command = \"binario\"\n", "args = [\"lsp\"]\n",
                           "file-types = [{ glob = \"*_linea.txt\" }, { glob = \"*-.txt\" }]\n",
                           "language-servers = [\"binario\"]\n"})
    EXPECT_NE(helix.find(riga), std::string::npos) << riga << " in:\n" << helix;
}

class NeovimLsp : public CartellaTemporanea {
 protected:
  // Runs the page's recipe as init.lua, then the driver; what it wrote.
  std::string esegui_neovim(const std::filesystem::path& file, const std::string& path, const std::string& modo) {
    const std::string ricetta = ricetta_neovim();
    EXPECT_NE(ricetta.find("omnifunc"), std::string::npos) << ricetta;
    const auto init = radice_ / "init.lua";
    scrivi(init, ricetta);
    const auto esito_file = radice_ / ("esito" + modo + ".txt");
    // Neovim keeps its state and the client's log under these: not in the user's home.
    avvio come;
    for (const char* v : {"XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
      come.ambiente.push_back(std::string(v) + "=" + radice_.string());
    come.ambiente.push_back("PATH=" + path);
    come.ambiente.push_back("BINARIO_LSP_FILE=" + file.string());
    come.ambiente.push_back("BINARIO_LSP_OUT=" + esito_file.string());
    come.ambiente.push_back("BINARIO_LSP_MODO=" + modo);
    const esito_processo e = esegui(kNvim, {"--headless", "-i", "NONE", "--noplugin", "-u", init.string(), "-c",
                                            "luafile " BINARIO_SOURCE_DIR "/tools/lsp/lsp_neovim_prova.lua"},
                                    come);
    EXPECT_EQ(e.stato, 0) << e.err;
    EXPECT_EQ(e.err.find("Error"), std::string::npos) << e.err;
    return leggi(esito_file);
  }

  // The built-in pair exported, and in its service text the first line that
  // opens with `chiave`: its first `quanti` bytes (npos: up to the line end)
  // replaced with `nuovo`.
  struct testo_cambiato {
    std::filesystem::path file;
    std::string testo;
    long riga = 0;  // from 0, as Neovim counts
  };
  testo_cambiato servizio_cambiato(const std::string& chiave, size_t quanti, const std::string& nuovo) {
    const auto dir = cartella("testi");
    EXPECT_EQ(esegui(BINARIO_EXE, {"export", "--dir", dir.string()}).stato, 0);
    testo_cambiato t{dir / "Valmera-Lusa_019-.txt", "", 0};
    t.testo = leggi(t.file);
    const size_t dove = t.testo.find("\n" + chiave);
    EXPECT_NE(dove, std::string::npos) << chiave;
    if (dove == std::string::npos) return t;
    if (quanti == std::string::npos) quanti = t.testo.find('\r', dove) - dove - 1;
    t.testo.replace(dove + 1, quanti, nuovo);
    scrivi(t.file, t.testo);
    t.riga = std::count(t.testo.begin(), t.testo.begin() + static_cast<long>(dove) + 1, '\n');
    return t;
  }
  const std::string path_con_binario = std::filesystem::path(BINARIO_EXE).parent_path().string() + ":/usr/bin:/bin";
};

TEST_F(NeovimLsp, DiagnosticaSullaRigaECorrezioneRapidaCheLaToglie) {
  if (!std::filesystem::exists(kNvim)) GTEST_SKIP() << "Neovim non installato";
  const testo_cambiato t = servizio_cambiato("segnale,", 7, "segnaIe");
  const std::string esito = esegui_neovim(t.file, path_con_binario, "presente");
  EXPECT_NE(esito.find("omnifunc v:lua.vim.lsp.omnifunc"), std::string::npos) << esito;
  EXPECT_NE(esito.find("diagnostica " + std::to_string(t.riga) + " 0 7 2 \"segnaIe\""), std::string::npos) << esito;
  EXPECT_NE(esito.find("riga segnale,"), std::string::npos) << esito;
  EXPECT_NE(esito.find("rimaste 0\n"), std::string::npos) << esito;
  // The 20 signals are one group: positions up to five digits, times up to three.
  EXPECT_NE(esito.find("formattata segnale,   550, 2, 4, 0, 0, 0, 0, 0, 0, 0,   0\n"), std::string::npos) << esito;
  // Hover's window: the fields by their plain names, one a line, and no
  // table whose pipes Neovim would show as they are.
  EXPECT_NE(esito.find("\nhover 1. posizione del segnale (posizione), m: il metro del segnale; valori da 0 a 1000000\n"),
            std::string::npos)
      << esito;
  EXPECT_NE(esito.find("\nhover 11. tempo del segnale (tempo), s: "), std::string::npos) << esito;
  EXPECT_EQ(esito.find('|'), std::string::npos) << esito;
  // Ctrl-X Ctrl-O: Neovim's client declares no snippet support, so the menu
  // offers the key and a comma, and that is what lands in the line.
  EXPECT_NE(esito.find("\nmenu segnale,\ncompletata [segnale,]\nfatto\n"), std::string::npos) << esito;
  EXPECT_EQ(esito.find("${"), std::string::npos) << esito;
  // The server compiles in memory: the author's text on disk is as it was.
  EXPECT_EQ(leggi(t.file), t.testo);
}

// A Windows-1252 text with an accented letter before the value at fault:
// the recipe has Neovim read it as such, and the diagnostic lands on the
// value's bytes in Neovim's UTF-8 buffer, not one off for each accent.
TEST_F(NeovimLsp, UnTestoWindows1252HaLeColonneGiuste) {
  if (!std::filesystem::exists(kNvim)) GTEST_SKIP() << "Neovim non installato";
  // "velocità", the reader's key for a speed, with a speed that is no number.
  const testo_cambiato t = servizio_cambiato("velocita,", std::string::npos, "velocit\xE0, 0, 7x");
  const std::string esito = esegui_neovim(t.file, path_con_binario, "accenti");
  EXPECT_NE(esito.find("codifica cp1252\n"), std::string::npos) << esito;
  // "velocità, 0, " is 14 bytes in UTF-8: the value runs from byte 14 to 16.
  EXPECT_NE(esito.find("diagnostica " + std::to_string(t.riga) + " 14 16 1 "), std::string::npos) << esito;
  EXPECT_EQ(leggi(t.file), t.testo);
}

TEST_F(NeovimLsp, SenzaBinarioNelPathUnMessaggioChiaro) {
  if (!std::filesystem::exists(kNvim)) GTEST_SKIP() << "Neovim non installato";
  ASSERT_FALSE(std::filesystem::exists("/usr/bin/binario"));
  const auto dir = cartella("testi");
  const auto servizio = dir / "Valmera-Lusa_019-.txt";
  scrivi(servizio, "[generale]\r\n");
  const std::string esito = esegui_neovim(servizio, "/usr/bin:/bin", "assente");
  EXPECT_EQ(esito, "avviso binario non è nel PATH: niente diagnostiche per i testi di descrizione\nfatto\n");
}

}  // namespace
}  // namespace binario::test
