// The language server under a real client: Neovim's built-in one, headless,
// set up by the recipe of tools/README.md taken from the README itself, so
// that the documentation cannot drift from what works.

#include "testing/processo.h"

namespace binario::test {
namespace {

constexpr const char* kNvim = "/usr/bin/nvim";

// The first Lua block of the README's Neovim setup.
std::string ricetta_neovim() {
  const std::string readme = leggi(BINARIO_SOURCE_DIR "/tools/README.md");
  const size_t neovim = readme.find("Neovim (");
  const size_t inizio = readme.find("```lua\n", neovim);
  const size_t fine = readme.find("```", inizio + 7);
  if (neovim == std::string::npos || inizio == std::string::npos || fine == std::string::npos) return "";
  return readme.substr(inizio + 7, fine - inizio - 7);
}

class NeovimLsp : public CartellaTemporanea {
 protected:
  // Runs the README's recipe as init.lua, then the driver; what it wrote.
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
};

TEST_F(NeovimLsp, DiagnosticaSullaRigaECorrezioneRapidaCheLaToglie) {
  if (!std::filesystem::exists(kNvim)) GTEST_SKIP() << "Neovim non installato";
  const auto dir = cartella("testi");
  ASSERT_EQ(esegui(BINARIO_EXE, {"export", "--dir", dir.string()}).stato, 0);
  const auto servizio = dir / "Valmera-Lusa_019-.txt";
  std::string testo = leggi(servizio);
  const size_t dove = testo.find("\nsegnale,");
  ASSERT_NE(dove, std::string::npos);
  testo.replace(dove + 1, 7, "segnaIe");
  scrivi(servizio, testo);
  const auto riga = std::count(testo.begin(), testo.begin() + static_cast<long>(dove) + 1, '\n');

  const std::string bin = std::filesystem::path(BINARIO_EXE).parent_path().string();
  const std::string esito = esegui_neovim(servizio, bin + ":/usr/bin:/bin", "presente");
  EXPECT_NE(esito.find("omnifunc v:lua.vim.lsp.omnifunc"), std::string::npos) << esito;
  EXPECT_NE(esito.find("diagnostica " + std::to_string(riga) + " 0 7 2 \"segnaIe\""), std::string::npos) << esito;
  // Neovim's client declares no snippet support: the key and a comma.
  EXPECT_NE(esito.find("completamento segnale,\n"), std::string::npos) << esito;
  EXPECT_EQ(esito.find("${"), std::string::npos) << esito;
  EXPECT_NE(esito.find("riga segnale,"), std::string::npos) << esito;
  EXPECT_NE(esito.find("rimaste 0\n"), std::string::npos) << esito;
  // The 20 signals are one group: positions up to five digits, times up to three.
  EXPECT_NE(esito.find("formattata segnale,   550, 2, 4, 0, 0, 0, 0, 0, 0, 0,   0\nfatto"), std::string::npos) << esito;
  // The server compiles in memory: the author's text on disk is as it was.
  EXPECT_EQ(leggi(servizio), testo);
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
