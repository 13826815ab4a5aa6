// `binario lsp`: the language server for an editor.
#include <CLI/CLI.hpp>

#include "tools/lsp/lsp.h"
#include "tools/riga_comando/comando.h"

namespace binario {

namespace {

class lsp_cmd final : public comando {
 public:
  CLI::App* registra(CLI::App& app) override {
    CLI::App* lsp =
        app.add_subcommand("lsp", "Server del Language Server Protocol per i testi di descrizione, su standard input e output");
    lsp->footer(
        "Per l'editor: diagnostiche mentre si scrive, descrizione delle chiavi, completamento, simboli, correzioni "
        "rapide, nomi dei campi tra i valori, aiuto sulla firma, colori semantici, formattazione e pieghe. Non scrive mai su disco. "
        "Configurazione per Neovim, VS Code e Helix nella documentazione installata: editor.md in share/doc/binario, "
        "su Windows editor.txt accanto a binario.exe.");
    return lsp;
  }

  int esegui(const flussi& f) override { return esegui_lsp(f.in, f.out); }
};

}  // namespace

std::unique_ptr<comando> comando_lsp() { return std::make_unique<lsp_cmd>(); }

}  // namespace binario
