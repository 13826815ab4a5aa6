#include "tools/lsp/server.h"

#include <algorithm>
#include <filesystem>

#include "tools/diagnostica/compila_memoria.h"
#include "tools/lsp/azioni.h"
#include "tools/lsp/completamento.h"
#include "tools/lsp/firma.h"
#include "tools/lsp/formattazione.h"
#include "tools/lsp/hover.h"
#include "tools/lsp/pieghe.h"
#include "tools/lsp/semantica.h"
#include "tools/lsp/simboli.h"
#include "tools/lsp/suggerimenti.h"

namespace binario {

using json = nlohmann::json;
using lsp::codice_errore;

server_lsp::server_lsp(std::function<void(const json&)> invia) : invia_(std::move(invia)) {
  compila_ = [](const std::string& cartella, const std::string& linea, const std::string& treno,
                const std::optional<std::string>& testo_linea, const std::optional<std::string>& testo_servizio) {
    return compila_in_memoria(cartella, linea, treno, testo_linea, testo_servizio);
  };
}

namespace {

// No message of the protocol nests deeper than a dozen levels; the parser
// and the values it builds recurse once a level, so a deep one would end
// the server on its stack.
constexpr int kAnnidamentoMassimo = 64;

bool troppo_annidato(const std::string& corpo) {
  int livello = 0;
  bool in_stringa = false;
  for (size_t i = 0; i < corpo.size(); ++i) {
    const char c = corpo[i];
    if (in_stringa) {
      if (c == '\\') ++i;
      else if (c == '"') in_stringa = false;
    } else if (c == '"') {
      in_stringa = true;
    } else if (c == '[' || c == '{') {
      if (++livello > kAnnidamentoMassimo) return true;
    } else if (c == ']' || c == '}') {
      --livello;
    }
  }
  return false;
}

}  // namespace

bool server_lsp::gestisci(const std::string& corpo) {
  if (troppo_annidato(corpo)) {
    errore(nullptr, codice_errore::parse,
           "messaggio JSON annidato oltre " + std::to_string(kAnnidamentoMassimo) + " livelli");
    return true;
  }
  const json m = json::parse(corpo, nullptr, false);
  if (m.is_discarded()) {
    errore(nullptr, codice_errore::parse, "messaggio JSON non valido");
    return true;
  }
  // The client's answer to a request of the server's own (the registration
  // of file watching): nothing to do with it.
  if (m.is_object() && !m.contains("method") && m.contains("id") && (m.contains("result") || m.contains("error")))
    return true;
  const bool ha_id = m.is_object() && m.contains("id") && (m["id"].is_number_integer() || m["id"].is_string());
  if (!m.is_object() || !m.contains("method") || !m["method"].is_string() || (m.contains("id") && !ha_id)) {
    errore(ha_id ? m["id"] : json(nullptr), codice_errore::richiesta_non_valida, "non è una richiesta JSON-RPC 2.0");
    return true;
  }
  const std::string metodo = m["method"];
  const json parametri = m.value("params", json::object());
  if (!ha_id) {
    if (metodo == "exit") return false;
    try {
      if (inizializzato_) notifica(metodo, parametri);
    } catch (const std::exception& e) {
      // A notification has no answer: the client hears of it in its log.
      invia_(lsp::notifica_rpc("window/logMessage", {{"type", static_cast<int>(lsp::tipo_messaggio::errore)},
                                                      {"message", std::string("binario: ") + e.what()}}));
    }
    return true;
  }
  const json id = m["id"];
  if (!inizializzato_ && metodo != "initialize") {
    errore(id, codice_errore::non_inizializzato, "il server non è ancora inizializzato");
    return true;
  }
  if (spento_) {
    errore(id, codice_errore::richiesta_non_valida, "il server è stato spento");
    return true;
  }
  try {
    std::optional<json> risultato = richiesta(metodo, parametri);
    if (!risultato) errore(id, codice_errore::metodo_sconosciuto, "metodo sconosciuto: " + metodo);
    else invia_(lsp::risultato_rpc(id, *risultato));
  } catch (const json::exception& e) {
    errore(id, codice_errore::parametri_non_validi, std::string("parametri non validi: ") + e.what());
  } catch (const std::exception& e) {
    errore(id, codice_errore::interno, std::string("errore interno: ") + e.what());
  }
  return true;
}

void server_lsp::errore(const json& id, codice_errore codice, const std::string& messaggio) {
  invia_(lsp::errore_rpc(id, codice, messaggio));
}

std::optional<json> server_lsp::richiesta(const std::string& metodo, const json& p) {
  if (metodo == "initialize") return inizializza(p);
  if (metodo == "shutdown") {
    spento_ = true;
    return json(nullptr);
  }
  if (metodo == "textDocument/hover") return lsp::hover(documenti_, client_, p.get<lsp::posizione_documento>());
  if (metodo == "textDocument/completion")
    return lsp::completamento(documenti_, client_, p.get<lsp::posizione_documento>());
  if (metodo == "textDocument/documentSymbol")
    return lsp::simboli(documenti_, client_, p.at("textDocument").at("uri").get<std::string>());
  if (metodo == "textDocument/codeAction") return lsp::azioni(correzioni_, p);
  if (metodo == "textDocument/inlayHint") return lsp::suggerimenti(documenti_, client_, p);
  if (metodo == "textDocument/signatureHelp")
    return lsp::firma(documenti_, client_, p.get<lsp::posizione_documento>());
  if (metodo == "textDocument/semanticTokens/full")
    return lsp::token_semantici(documenti_, client_, p.at("textDocument").at("uri").get<std::string>(), std::nullopt);
  if (metodo == "textDocument/semanticTokens/range")
    return lsp::token_semantici(documenti_, client_, p.at("textDocument").at("uri").get<std::string>(),
                                p.at("range").get<lsp::intervallo>());
  if (metodo == "textDocument/formatting")
    return lsp::formatta(documenti_, client_, p.at("textDocument").at("uri").get<std::string>(), std::nullopt);
  if (metodo == "textDocument/rangeFormatting")
    return lsp::formatta(documenti_, client_, p.at("textDocument").at("uri").get<std::string>(),
                         p.at("range").get<lsp::intervallo>());
  if (metodo == "textDocument/foldingRange")
    return lsp::pieghe(documenti_, p.at("textDocument").at("uri").get<std::string>());
  return std::nullopt;
}

json server_lsp::inizializza(const json& p) {
  inizializzato_ = true;
  // Windows-1252 text is one UTF-16 unit per byte, but a client that counts
  // UTF-8 saves it the conversion of every position.
  client_ = lsp::capacita_da(p.value("capabilities", json::object()));
  return {{"capabilities",
           {{"positionEncoding", client_.utf8 ? "utf-8" : "utf-16"},
            {"textDocumentSync",
             {{"openClose", true}, {"change", static_cast<int>(lsp::sincronizzazione::completa)}, {"save", {{"includeText", false}}}}},
            {"hoverProvider", true},
            {"completionProvider", {{"triggerCharacters", {"["}}}},
            {"documentSymbolProvider", true},
            {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}},
            {"inlayHintProvider", true},
            {"signatureHelpProvider", {{"triggerCharacters", {",", " "}}}},
            {"semanticTokensProvider", {{"legend", lsp::legenda_semantica()}, {"full", true}, {"range", true}}},
            {"foldingRangeProvider", true},
            {"documentFormattingProvider", true},
            {"documentRangeFormattingProvider", true}}},
          {"serverInfo", {{"name", "binario"}}}};
}

void server_lsp::notifica(const std::string& metodo, const json& p) {
  if (metodo == "initialized") {
    // The other text of a pair may change on disk, behind the editor's back.
    if (client_.registra_osservazione)
      invia_({{"jsonrpc", "2.0"},
              {"id", "binario-osserva"},
              {"method", "client/registerCapability"},
              {"params",
               {{"registrations",
                 {{{"id", "binario-testi"},
                   {"method", "workspace/didChangeWatchedFiles"},
                   {"registerOptions", {{"watchers", {{{"globPattern", "**/*_linea.txt"}}, {{"globPattern", "**/*-.txt"}}}}}}}}}}}});
    return;
  }
  if (metodo == "workspace/didChangeWatchedFiles") {
    file_cambiati(p);
    return;
  }
  if (!p.is_object() || !p.contains("textDocument") || !p["textDocument"].is_object()) return;
  const std::string uri = p["textDocument"].value("uri", "");
  if (metodo == "textDocument/didOpen") {
    documenti_.apri(uri, p["textDocument"].value("text", ""));
  } else if (metodo == "textDocument/didChange") {
    if ((!documenti_.aperto(uri) && !documenti_.perso(uri)) || !p.contains("contentChanges") || !p["contentChanges"].is_array())
      return;
    for (const json& c : p["contentChanges"]) {
      if (!c.is_object() || !c.contains("text") || !c["text"].is_string()) continue;
      if (!c.contains("range")) {
        documenti_.cambia(uri, c["text"]);
      } else if (!documenti_.perso(uri) &&
                 !documenti_.modifica(uri, c["range"].get<lsp::intervallo>(), c["text"].get<std::string>(), client_.utf8)) {
        // Full sync was offered, yet a client may send ranges; one that does
        // not fit leaves the server without the editor's text, and says so
        // rather than show diagnostics of a text nobody sees.
        invia_(lsp::notifica_rpc("window/showMessage",
                                 {{"type", static_cast<int>(lsp::tipo_messaggio::errore)},
                                  {"message", "binario: una modifica di " + uri +
                                                  " non si applica al testo che il server ha; le diagnostiche tornano "
                                                  "quando l'editor manda il testo intero (riapri il file)"}}));
      }
    }
    if (documenti_.perso(uri)) {
      correzioni_.erase(uri);
      invia_(lsp::notifica_rpc("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", json::array()}}));
      return;
    }
  } else if (metodo == "textDocument/didClose") {
    documenti_.chiudi(uri);
    correzioni_.erase(uri);
    invia_(lsp::notifica_rpc("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", json::array()}}));
    return;
  } else if (metodo != "textDocument/didSave") {
    return;
  }
  ricompila(uri);
}

// Every open text whose pair holds a changed file is compiled again; a
// file open in the editor is the editor's, not the disk's.
void server_lsp::file_cambiati(const json& p) {
  if (!p.contains("changes") || !p["changes"].is_array()) return;
  std::vector<std::string> cartelle;
  for (const json& c : p["changes"]) {
    if (!c.is_object() || !c.contains("uri") || !c["uri"].is_string()) continue;
    if (const auto percorso = lsp::percorso_di(c["uri"]); percorso && lsp::tipo_di(*percorso))
      cartelle.push_back(std::filesystem::path(*percorso).parent_path().string());
  }
  std::vector<std::string> da_ricompilare;
  for (const auto& [uri, testo] : documenti_.tutti()) {
    const auto percorso = lsp::percorso_di(uri);
    if (!percorso) continue;
    const std::string cartella = std::filesystem::path(*percorso).parent_path().string();
    if (std::find(cartelle.begin(), cartelle.end(), cartella) != cartelle.end()) da_ricompilare.push_back(uri);
  }
  for (const std::string& uri : da_ricompilare) ricompila(uri);
}

void server_lsp::ricompila(const std::string& uri) {
  for (lsp::diagnostiche_testo& x : lsp::diagnostiche_di(documenti_, client_, compila_, uri)) {
    correzioni_[x.uri] = std::move(x.correzioni);
    invia_(lsp::notifica_rpc("textDocument/publishDiagnostics", {{"uri", x.uri}, {"diagnostics", std::move(x.diagnostiche)}}));
  }
}

}  // namespace binario
