#pragma once
// The editor server: the protocol's lifecycle, the documents the client
// holds, and each request handed to its feature.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/lsp/diagnostiche.h"
#include "tools/lsp/documenti.h"
#include "tools/lsp/protocollo.h"

namespace binario {

class server_lsp {
 public:
  explicit server_lsp(std::function<void(const nlohmann::json&)> invia);
  // Tests put diagnostic details in front of the editor through this.
  void usa_compilatore(compilatore c) { compila_ = std::move(c); }

  // Handles one message body; false once `exit` has come.
  bool gestisci(const std::string& corpo);
  // 0 when `shutdown` came before the end, as the protocol asks.
  int stato_uscita() const { return spento_ ? 0 : 1; }

 private:
  std::optional<nlohmann::json> richiesta(const std::string& metodo, const nlohmann::json& parametri);
  void notifica(const std::string& metodo, const nlohmann::json& parametri);
  void errore(const nlohmann::json& id, lsp::codice_errore codice, const std::string& messaggio);

  nlohmann::json inizializza(const nlohmann::json& parametri);
  void ricompila(const std::string& uri);
  void file_cambiati(const nlohmann::json& parametri);

  std::function<void(const nlohmann::json&)> invia_;
  compilatore compila_;
  bool inizializzato_ = false;
  bool spento_ = false;
  lsp::capacita_client client_;
  lsp::documenti documenti_;
  std::map<std::string, std::vector<lsp::correzione>> correzioni_;
};

}  // namespace binario
