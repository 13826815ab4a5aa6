#pragma once
// The page of one scenario: a map of the track, the profile under it, the
// tables of stations, signals, slowdowns and boards, and the diagnostics of
// the compile, in one self-contained HTML file (SVG and a little script).
//
// The page draws from a data model (JSON) embedded in it. `binario view`
// writes it once; `binario serve` serves it live, and the page then fetches
// /vista.json again after every `compilato` event on /eventi and redraws in
// place, keeping its zoom and position.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/filesystem.h"
#include "base/griglia.h"
#include "base/status.h"
#include "tools/diagnostica/compila.h"

namespace binario {

// What the page reads off the files, shared with the summary of `dump`.
// A cell covers kMetriCella metres of line (base/griglia.h): its profile
// values hold over metres 50c to 50c + 50, and a point feature in it sits at
// metro_di_cella(c).
// The kilometre the driver reads at `metro`, in metres: that of the last
// kilometre reference of `progressive` (the model's list) at or before the
// metre, counting on metre for metre; with no reference the metre itself.
// The page's script reads it the same way.
int64_t metro_letto(const nlohmann::ordered_json& progressive, int32_t metro);

// Compiles the texts of `richiesta` in memory (no file is written) and
// returns the model of the page, with the diagnostics of that compile; its
// outcome also in `esito` when given, for callers that act on it.
nlohmann::ordered_json modello_da_testi(FileSystem& disco, const richiesta_compilazione& richiesta,
                                        esito_compilazione* esito = nullptr);

// Why the binary files could not be read: the file at fault, and either
// that it does not exist, the failed read, or the byte where its contents
// stop making sense and what is wrong there.
class guasto_binari {
 public:
  static guasto_binari mancante(std::string percorso) { return guasto_binari(std::move(percorso), Status::ok(), std::nullopt, {}); }
  static guasto_binari di_file(std::string percorso, Status stato) {
    return guasto_binari(std::move(percorso), std::move(stato), std::nullopt, {});
  }
  static guasto_binari di_byte(std::string percorso, size_t byte, std::string motivo) {
    return guasto_binari(std::move(percorso), Status::ok(), byte, std::move(motivo));
  }

  const std::string& percorso() const { return percorso_; }
  // The failed read; ok when the file was read, or is missing.
  const Status& stato() const { return stato_; }
  std::optional<size_t> byte() const { return byte_; }
  // As the user reads it: "DIR/NAME.dat: byte 15: ...".
  std::string testo() const;

 private:
  guasto_binari(std::string percorso, Status stato, std::optional<size_t> byte, std::string motivo)
      : percorso_(std::move(percorso)), stato_(std::move(stato)), byte_(byte), motivo_(std::move(motivo)) {}
  std::string percorso_;
  Status stato_;
  std::optional<size_t> byte_;
  std::string motivo_;
};

struct modello_binari {
  nlohmann::ordered_json modello;       // null when `guasto` is set
  std::optional<guasto_binari> guasto;
};

// The model from the three binary files alone (header, grid, plan), or why a
// file was missing or malformed; a missing plan file alone (a line compiled
// with --no-plan, or `richiesta.tracciato` false) gives a model without a
// map instead.
modello_binari modello_da_binari(FileSystem& disco, const richiesta_compilazione& richiesta);

// The whole page. With `dal_vivo` the page listens on /eventi for
// `compilato` events and redraws from /vista.json.
std::string pagina_vista(const nlohmann::ordered_json& modello, bool dal_vivo);

}  // namespace binario
