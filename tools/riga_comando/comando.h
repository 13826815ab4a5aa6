#pragma once
// One subcommand of binario behind one interface: it adds itself, with its
// options, to the command line, and runs once parsing has chosen it.

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "tools/riga_comando/cli.h"

namespace CLI {
class App;
}

namespace binario {

struct flussi {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
};

class comando {
 public:
  virtual ~comando() = default;
  // Adds the subcommand to `app`, its options bound to this object; the
  // subcommand added.
  virtual CLI::App* registra(CLI::App& app) = 0;
  // Runs it once parsing has chosen it; the exit status.
  virtual int esegui(const flussi& f) = 0;
};

// Each subcommand, one file each.
std::unique_ptr<comando> comando_export();
std::unique_ptr<comando> comando_compile(bool scrivi);  // `compile`, or `check` when false
std::unique_ptr<comando> comando_explain();
std::unique_ptr<comando> comando_dump();
std::unique_ptr<comando> comando_decompila();
std::unique_ptr<comando> comando_view();
std::unique_ptr<comando> comando_serve();
std::unique_ptr<comando> comando_lsp();
std::unique_ptr<comando> comando_orario();

// Every subcommand, in the order the help lists them.
std::vector<std::unique_ptr<comando>> comandi_binario();

// A usage error or a failed file operation, said on standard error.
int uso(std::ostream& err, const std::string& messaggio);

// Why the system refused a path, in the author's words.
std::string perche(const std::error_code& ec);

// Whatever of `linea` and `treno` is empty, from the one pair of texts in
// `cartella` that agrees with the other; why not, when there is no such pair
// or more than one.
std::optional<std::string> completa_coppia(const std::string& cartella, std::string& linea, std::string& treno);

// A --dir that names something other than a directory, said as it is.
std::optional<std::string> non_una_cartella(const std::string& cartella);

// `compile --watch`: compiles, then again at every save of the texts, until
// interrupted.
struct richiesta_compilazione;
struct stile_testo;
int ricompila_a_ogni_salvataggio(const richiesta_compilazione& r, bool json, bool polling, const stile_testo& stile,
                                  const flussi& f);

// Whether diagnostics written to `err` are coloured: `scelta` is auto (a
// terminal, and NO_COLOR not set), sempre/always or mai/never.
bool colori_per(const std::string& scelta, const std::ostream& err);

}  // namespace binario
