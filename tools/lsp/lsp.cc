#include "tools/lsp/lsp.h"

#include <iostream>

namespace binario {

int esegui_lsp(std::istream& in, std::ostream& out) {
  server_lsp server([&out](const nlohmann::json& m) { scrivi_messaggio(out, m); });
  while (auto corpo = leggi_messaggio(in))
    if (!server.gestisci(*corpo)) break;
  return server.stato_uscita();
}

}  // namespace binario
