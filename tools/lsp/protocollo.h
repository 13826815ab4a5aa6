#pragma once
// The protocol's messages as the server uses them: named codes and kinds,
// and the structures it sends and receives, each with its JSON form.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace binario::lsp {

using json = nlohmann::json;

// JSON-RPC and protocol error codes.
enum class codice_errore : int {
  parse = -32700,
  richiesta_non_valida = -32600,
  metodo_sconosciuto = -32601,
  parametri_non_validi = -32602,
  interno = -32603,
  non_inizializzato = -32002,
  contenuto_modificato = -32801,
};

enum class gravita : int { errore = 1, avviso = 2, informazione = 3, suggerimento = 4 };

// window/logMessage and window/showMessage.
enum class tipo_messaggio : int { errore = 1, avviso = 2, informazione = 3, log = 4 };

enum class tipo_simbolo : int { namespace_ = 3, campo = 8, costante = 14, oggetto = 19, evento = 24 };

enum class tipo_completamento : int { modulo = 9, parola_chiave = 14 };

enum class tipo_suggerimento : int { tipo = 1, parametro = 2 };

enum class formato_inserimento : int { testo = 1, snippet = 2 };

enum class sincronizzazione : int { nessuna = 0, completa = 1, incrementale = 2 };

struct posizione {
  int riga = 0;
  int carattere = 0;
  bool operator==(const posizione&) const = default;
};
void to_json(json& j, const posizione& p);
void from_json(const json& j, posizione& p);

struct intervallo {
  posizione inizio, fine;
  bool operator==(const intervallo&) const = default;
};
void to_json(json& j, const intervallo& i);
void from_json(const json& j, intervallo& i);
intervallo su_riga(int riga, int da, int a);
// True when the two ranges share a point (touching ends included).
bool sovrapposti(const intervallo& a, const intervallo& b);

// TextDocumentPositionParams.
struct posizione_documento {
  std::string uri;
  posizione dove;
};
void from_json(const json& j, posizione_documento& p);

struct luogo {
  std::string uri;
  intervallo dove;
};
void to_json(json& j, const luogo& l);

struct informazione_correlata {
  luogo dove;
  std::string messaggio;
};
void to_json(json& j, const informazione_correlata& i);

struct diagnostica_lsp {
  intervallo dove;
  gravita livello = gravita::errore;
  json codice;  // a check's name, or an error number
  std::string messaggio;
  std::vector<informazione_correlata> correlate;
};
void to_json(json& j, const diagnostica_lsp& d);

struct modifica_testo {
  intervallo dove;
  std::string testo;
};
void to_json(json& j, const modifica_testo& m);

// What the client said it takes, in `initialize`.
struct capacita_client {
  bool utf8 = false;  // positions counted in UTF-8 bytes rather than UTF-16 units
  bool snippet = false;             // completion may insert snippets
  bool markdown_hover = true;       // hover in Markdown, else plain text
  bool markdown_completamento = true;
  bool registra_osservazione = false;  // file watching may be registered
};
capacita_client capacita_da(const json& capabilities);

// A notification, a result and an error as they go out.
json notifica_rpc(const std::string& metodo, json parametri);
json risultato_rpc(const json& id, json risultato);
json errore_rpc(const json& id, codice_errore codice, const std::string& messaggio);

}  // namespace binario::lsp
