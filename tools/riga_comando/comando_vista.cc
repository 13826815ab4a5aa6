// `binario view`: the page of one scenario, from its texts or its binary files.
#include <filesystem>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include <CLI/CLI.hpp>

#include "base/console.h"
#include "base/filesystem.h"
#include "base/scrittura.h"
#include "tools/diagnostica/compila.h"
#include "tools/diagnostica/identita.h"
#include "tools/pagina/vista.h"
#include "tools/riga_comando/comando.h"

namespace binario {

namespace {

class vista_cmd final : public comando {
 public:
  CLI::App* registra(CLI::App& app) override {
    CLI::App* c = app.add_subcommand(
        "view", "Scrive una pagina HTML con la mappa, il profilo, le tabelle e le diagnostiche della linea");
    c->add_option("--cartella,--dir", cartella, "Cartella dei testi o dei file binari")->required();
    c->add_option("--linea,--line", linea, "Identificativo della linea (ID)")->required();
    c->add_option("--treno,--train", treno, "Numero del treno (NUM)")->required();
    c->add_option("--uscita,--out", uscita, "File HTML da scrivere (predefinito DIR/ID_NUM.html)");
    c->add_flag("--binari", binari,
                "Costruisce la pagina dai tre file binari invece di compilare i testi (che possono mancare)");
    c->footer(
        "Senza --binari i testi sono compilati in memoria: nessun file binario viene scritto. La pagina non "
        "carica nulla dalla rete. Uscita: 0 nessun errore; 1 errori di compilazione (mostrati nella pagina); 2 "
        "errore d'uso o di file; 3 controllo finale fallito.");
    return c;
  }

  int esegui(const flussi& f) override;

 private:
  std::string cartella;
  std::string linea;
  std::string treno;
  std::string uscita;
  bool binari = false;
};

int vista_cmd::esegui(const flussi& f) {
  const vista_cmd& o = *this;
  std::ostream& out = f.out;
  std::ostream& err = f.err;
  if (auto motivo = motivo_nome_rifiutato(o.linea)) return uso(err, "--line rifiutato: " + *motivo);
  if (auto motivo = motivo_nome_rifiutato(o.treno)) return uso(err, "--train rifiutato: " + *motivo);
  std::error_code ec;
  if (!std::filesystem::is_directory(percorso_utf8(o.cartella), ec)) return uso(err, "la cartella " + o.cartella + " non esiste");
  FileSystem& disco = file_system_posix();
  const richiesta_compilazione r{o.cartella, o.linea, o.treno, true};
  nlohmann::ordered_json modello;
  esito_compilazione esito;
  try {
    if (o.binari) {
      modello_binari letto = modello_da_binari(disco, r);
      if (letto.guasto) return uso(err, letto.guasto->testo());
      modello = std::move(letto.modello);
    } else {
      modello = modello_da_testi(disco, r, &esito);
    }
  } catch (const std::exception& e) {
    // Only what no check foresees ends up here.
    return uso(err, e.what());
  }
  const std::string pagina = pagina_vista(modello, false);
  const std::string percorso = o.uscita.empty() ? percorso_in(o.cartella, o.linea + "_" + o.treno + ".html") : o.uscita;
  Status s = sostituisci_file(disco, percorso, [&](Scrittore& w) { w.bytes(pagina); });
  if (!s.is_ok()) return uso(err, percorso + ": " + s.to_string());
  out << percorso << '\n';
  // The page is written even when the compile found errors: it is where they
  // are shown. The status still says so, as `compile` does.
  if (esito.guasto) return kUscitaUso;
  if (esito.fatale) return kUscitaControlliFinali;
  if (!esito.errori.empty()) return kUscitaErroriCompilazione;
  return kUscitaOk;
}

}  // namespace

std::unique_ptr<comando> comando_view() { return std::make_unique<vista_cmd>(); }

}  // namespace binario
