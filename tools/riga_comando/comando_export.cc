// `binario export`: the built-in scenario's texts as a template.
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include <CLI/CLI.hpp>

#include "base/console.h"
#include "base/filesystem.h"
#include "tools/diagnostica/identita.h"
#include "tools/riga_comando/comando.h"
#include "tools/riga_comando/esporta.h"

namespace binario {

namespace {

class esporta_cmd final : public comando {
 public:
  CLI::App* registra(CLI::App& app) override {
    CLI::App* c = app.add_subcommand(
        "export", "Scrive i testi di descrizione dello scenario incorporato (modello per una linea nuova)");
    c->add_option("--cartella,--dir", cartella_, "Cartella in cui scrivere (creata se manca; senza: la cartella corrente)");
    c->add_flag("--documenti,--documents", documenti_, "Scrive anche i tre documenti per il macchinista");
    c->add_option("--linea,--line", linea_, "Scrive i testi sotto questo identificativo di linea (ID)");
    c->add_option("--treno,--train", treno_, "... e questo numero di treno (NUM)");
    c->add_flag("--forza,--force", forza_, "Sovrascrive i testi che esistono già");
    c->footer("Per riavere i testi di uno scenario di cui restano solo i tre file binari: "
              "binario decompila --cartella DIR --linea ID --treno NUM");
    return c;
  }

  int esegui(const flussi& f) override {
    std::ostream& err = f.err;
    if (linea_.empty() != treno_.empty()) return uso(err, "--line e --train vanno dati insieme");
    if (!linea_.empty()) {
      if (auto motivo = motivo_nome_rifiutato(linea_)) return uso(err, "--line rifiutato: " + *motivo);
      if (auto motivo = motivo_nome_rifiutato(treno_)) return uso(err, "--train rifiutato: " + *motivo);
      if (auto motivo = motivo_coppia_rifiutata(linea_, treno_))
        return uso(err, "--line e --train rifiutati: " + *motivo);
    }
    if (auto m = non_una_cartella(cartella_)) return uso(err, *m);
    std::error_code ec;
    std::filesystem::create_directories(percorso_utf8(cartella_), ec);
    if (ec) return uso(err, "impossibile creare la cartella " + cartella_ + ": " + perche(ec));
    richiesta_esportazione r{cartella_, documenti_, linea_, treno_};
    if (!forza_) {
      // An author's edited texts are worth more than a fresh template.
      const std::vector<std::string> presenti = esistenti(file_system_posix(), r);
      if (!presenti.empty()) {
        std::string elenco;
        for (const std::string& p : presenti) elenco += "\n  " + p;
        return uso(err, "questi file esistono già e non sono stati toccati (usa --forza per sovrascriverli):" + elenco);
      }
    }
    const esito_esportazione esito = esporta(file_system_posix(), r);
    for (const std::string& p : esito.scritti) f.out << p << '\n';
    if (esito.guasto) return uso(err, esito.guasto->to_string());
    return kUscitaOk;
  }

 private:
  std::string cartella_ = ".";
  bool documenti_ = false;
  std::string linea_;
  std::string treno_;
  bool forza_ = false;
};

}  // namespace

std::unique_ptr<comando> comando_export() { return std::make_unique<esporta_cmd>(); }

}  // namespace binario
