// `binario explain`: what a code, a check or a key means.
#include <optional>
#include <ostream>
#include <string>

#include <CLI/CLI.hpp>

#include "tools/diagnostica/spiega.h"
#include "tools/riga_comando/comando.h"

namespace binario {

namespace {

class spiega_cmd final : public comando {
 public:
  CLI::App* registra(CLI::App& app) override {
    CLI::App* c = app.add_subcommand("explain", "Spiega un codice di errore o una chiave dei testi");
    c->add_option("parola", parola_, "Un codice (16), il nome di un controllo (fuori-griglia) o una chiave");
    c->add_flag("--riferimento,--reference", riferimento_, "Stampa una pagina di riferimento di docs/: codici (senza parola), chiavi o regole");
    return c;
  }

  int esegui(const flussi& f) override {
    if (riferimento_) {
      const std::optional<std::string> pagina = pagina_di_nome(parola_);
      if (!pagina) return uso(f.err, "\"" + parola_ + "\" non è una pagina: codici, chiavi o regole");
      f.out << *pagina;
      return kUscitaOk;
    }
    if (parola_.empty()) return uso(f.err, "indica un codice (per esempio 16) o una chiave (per esempio pendenza)");
    if (auto testo = spiega(parola_)) {
      f.out << *testo;
      return kUscitaOk;
    }
    std::string m = "\"" + parola_ + "\" non è né un codice di errore né una chiave";
    if (auto vicina = parola_vicina(parola_)) m += ": forse intendevi \"" + *vicina + "\"?";
    return uso(f.err, m);
  }

 private:
  std::string parola_;
  bool riferimento_ = false;
};

}  // namespace

std::unique_ptr<comando> comando_explain() { return std::make_unique<spiega_cmd>(); }

}  // namespace binario
