#pragma once
// What a compile tells its author: errors and warnings with their places,
// notes and suggestions, and the outcome of the whole run. Plain values, so
// that each renderer (text, JSON, SARIF, the editor's server, the page) reads
// them without carrying another's library.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/status.h"

namespace binario {

// Another place a diagnostic refers to: the earlier item of a conflict, say.
struct nota_correlata {
  std::string file;
  int riga = 0;                  // 0 = no source line
  std::optional<int> colonna;    // 1-based byte column in that line
  std::string messaggio;
};

// Where on its source line a diagnostic points, and what more it can say.
struct dettagli_diagnostica {
  std::optional<int> colonna;       // 1-based byte column of the field at fault
  std::optional<int> fine_colonna;  // 1-based byte column just past it
  std::string id;                   // stable short name of the check, such as "chiave-sconosciuta"
  std::vector<nota_correlata> correlati;
  std::optional<std::string> suggerimento;  // replacement text for the field, when there is one
  bool dopo_arresto = false;        // found after the reading of its file stopped
};

struct diagnostica : dettagli_diagnostica {
  int32_t codice = 0;
  std::optional<int32_t> posizione;
  std::optional<int32_t> cella;  // post-pass errors
  std::string file;              // the text concerned; empty when none is
  int riga = 0;                  // 0 = no source line
  std::string sorgente;          // that line's text, UTF-8
  std::string messaggio;
  bool finale = false;           // the one left in codice_errore
  bool interrompe = false;       // the reading of its file ended here
};

// The fields of one source line that matched no key: a misspelt key makes
// its values be read as keys too, and they are one mistake.
struct avviso : dettagli_diagnostica {
  std::string file;
  int riga = 0;
  std::vector<std::string> campi;
  std::string sorgente;
  std::string messaggio;
};

// What stopped a run before it could say anything about the texts: a failed
// file operation (its Status, as every file operation reports it), or a
// request refused or a fault of the compile, which no file operation names.
class causa_guasto {
 public:
  static causa_guasto di_file(Status s) { return causa_guasto(std::move(s), {}); }
  static causa_guasto rifiuto(std::string motivo) { return causa_guasto(Status::ok(), std::move(motivo)); }

  // The failed file operation; ok when the cause was not one.
  const Status& stato() const { return stato_; }
  // As the user reads it.
  std::string testo() const { return stato_.is_ok() ? motivo_ : stato_.to_string(); }

 private:
  causa_guasto(Status s, std::string motivo) : stato_(std::move(s)), motivo_(std::move(motivo)) {}
  Status stato_;
  std::string motivo_;
};

struct esito_compilazione {
  std::string file_linea;  // the path of the line description text, as shown
  int32_t codice_errore = 0;
  int32_t posizione_errore = 0;
  std::optional<int> fatale;  // 1250 or 1251
  bool lettura_interrotta = false;
  std::vector<diagnostica> errori;
  std::vector<avviso> avvisi;
  // Diagnostics found and not shown: each kind (id) stops at kMassimoAvvisi
  // in each file.
  size_t non_mostrati = 0;
  // What the binary files lack because a line's key was a near miss of a
  // real one, as the summary says it ("la stazione BORGO NUOVO non sarà nei
  // file binari ..."): `check` fails on it, whatever else the texts hold.
  std::vector<std::string> persi;
  std::vector<std::string> file_scritti;  // names, in the order written
  std::optional<causa_guasto> guasto;      // what stopped the run
  // The item of a text line that holds a grid cell, by cell, with its metre
  // as written: the views show it beside the metre stored.
  struct posto_scritto {
    std::string file;
    int riga = 0;
    int32_t metro = 0;
  };
  std::map<int64_t, posto_scritto> posti;
};

}  // namespace binario
