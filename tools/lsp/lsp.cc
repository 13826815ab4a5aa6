#include "tools/lsp/lsp.h"

#include <iostream>

#include <CLI/CLI.hpp>

namespace binario {

int esegui_lsp(std::istream& in, std::ostream& out) {
  server_lsp server([&out](const nlohmann::json& m) { scrivi_messaggio(out, m); });
  while (auto corpo = leggi_messaggio(in))
    if (!server.gestisci(*corpo)) break;
  return server.stato_uscita();
}

CLI::App* aggiungi_comando_lsp(CLI::App& app) {
  CLI::App* lsp = app.add_subcommand("lsp", "Server del Language Server Protocol per i testi di descrizione, su standard input e output");
  lsp->footer(
      "Per l'editor: diagnostiche mentre si scrive, descrizione delle chiavi, completamento, simboli e correzioni "
      "rapide. Non scrive mai su disco. Configurazione per Neovim, VS Code e Helix in tools/README.md.");
  return lsp;
}

}  // namespace binario
