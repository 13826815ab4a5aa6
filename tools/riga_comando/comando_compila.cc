// `binario compile` and `binario check`: the same compile, the second
// writing nothing.
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include <CLI/CLI.hpp>

#include "base/console.h"
#include "base/filesystem.h"
#include "base/nomi_file.h"
#include "sources/chiavi.h"
#include "tools/diagnostica/compila.h"
#include "tools/diagnostica/identita.h"
#include "tools/diagnostica/rendi_json.h"
#include "tools/diagnostica/rendi_sarif.h"
#include "tools/diagnostica/rendi_testo.h"
#include "base/versione.h"
#include "tools/riga_comando/comando.h"

namespace binario {

namespace {

class compila_cmd final : public comando {
 public:
  explicit compila_cmd(bool scrivi) : scrivi_(scrivi) {}

  CLI::App* registra(CLI::App& app) override { return scrivi_ ? registra_compile(app) : registra_check(app); }

  int esegui(const flussi& f) override {
    std::ostream& err = f.err;
    // A value given is checked as given, even empty, before anything is
    // read; only one left out is looked for among the texts.
    const bool data_linea = opzione_linea_->count() > 0, data_treno = opzione_treno_->count() > 0;
    if (auto motivo = motivo_nome_rifiutato(linea_); motivo && data_linea) return uso(err, "--line rifiutato: " + *motivo);
    if (auto motivo = motivo_nome_rifiutato(treno_); motivo && data_treno) return uso(err, "--train rifiutato: " + *motivo);
    if (auto m = non_una_cartella(cartella_)) return uso(err, *m);
    std::error_code ec;
    if (!std::filesystem::is_directory(percorso_utf8(cartella_), ec)) return uso(err, "la cartella " + cartella_ + " non esiste");
    if (!data_linea || !data_treno) {
      if (auto m = completa_coppia(cartella_, linea_, treno_)) return uso(err, *m);
    }
    if (!watch_) {
      if (auto motivo = motivo_coppia_rifiutata(linea_, treno_))
        return uso(err, "--line e --train rifiutati: " + *motivo);
    }

    richiesta_compilazione r{cartella_, linea_, treno_, !senza_tracciato_};
    r.orario = orario_;
    const stile_testo stile{colori_per(colore_, err), silenzioso_, dettagli_};
    if (json_) formato_ = "json";
    if (watch_) return ricompila_a_ogni_salvataggio(r, formato_ == "json", polling_, stile, f);
    r.scrivi = scrivi_;
    const esito_compilazione esito = compila(file_system_posix(), r);
    if (formato_ == "json") {
      f.out << json_compilazione(esito).dump(1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    } else if (formato_ == "sarif") {
      f.out << sarif_compilazione(esito, numero_versione()).dump(1, ' ', false, nlohmann::json::error_handler_t::replace)
            << '\n';
    } else {
      err << nomi_vicini();
      err << testo_diagnostica(esito, stile);
    }
    const int stato = stato_uscita(esito);
    // A line lost to a misspelt key fails a check: it passes nowhere else.
    if (stato == kUscitaOk && !scrivi_ && !esito.persi.empty()) return 1;
    if (stato == kUscitaOk && rigido_ && !esito.avvisi.empty()) return 1;
    return stato;
  }

 private:
  CLI::App* registra_compile(CLI::App& app) {
    CLI::App* c = app.add_subcommand(
        "compile", "Compila DIR/ID_linea.txt e DIR/ID_NUM-.txt nei file binari, con diagnostiche; i testi restano");
    c->add_option("--cartella,--dir", cartella_, "Cartella dei testi e dei file binari (senza: la cartella corrente)");
    registra_coppia(*c);
    c->add_flag("--senza-tracciato,--no-plan", senza_tracciato_, "Non costruisce il tracciato e non scrive ID_linea.dat");
    registra_uscita(*c);
    c->footer(
        "Uscita: 0 nessun errore; 1 errori di compilazione (i file binari sono scritti comunque); 2 errore d'uso "
        "o di file; 3 controllo finale fallito (1250, 1251: nessun file binario scritto). Con --json le "
        "diagnostiche stanno nell'oggetto JSON e non vanno sullo standard error.");
    CLI::Option* osserva =
        c->add_flag("--osserva,--watch", watch_, "Resta in ascolto e ricompila a ogni salvataggio dei testi (Ctrl-C)");
    c->add_flag("--periodico,--poll", polling_, "Con --osserva, controlla i testi ogni 200 ms (per cartelle di rete)")
        ->needs(osserva);
    return c;
  }

  CLI::App* registra_check(CLI::App& app) {
    CLI::App* c = app.add_subcommand(
        "check", "Controlla DIR/ID_linea.txt e DIR/ID_NUM-.txt come compile, senza scrivere nulla");
    c->add_option("--cartella,--dir", cartella_, "Cartella dei testi (senza: la cartella corrente)");
    registra_coppia(*c);
    registra_uscita(*c);
    c->footer("Uscita: 0 nessun problema (o solo avvisi senza --rigoroso); 1 errori, una riga persa per una chiave "
              "scritta quasi giusta, o avvisi con --rigoroso; 2 errore d'uso o di file.");
    return c;
  }

  void registra_coppia(CLI::App& c) {
    opzione_linea_ = c.add_option("--linea,--line", linea_,
                 "Identificativo della linea (ID; senza: quello della sola coppia di testi nella cartella)");
    opzione_treno_ = c.add_option("--treno,--train", treno_, "Numero del treno (NUM; senza: quello della sola coppia di testi)");
  }

  // How the outcome is shown: the same options for compile and check.
  void registra_uscita(CLI::App& c) {
    c.add_option("--formato,--format", formato_,
                 "testo (diagnostiche sullo standard error), json o sarif (SARIF 2.1.0) sullo standard output")
        ->check(CLI::IsMember({"testo", "json", "sarif", "text"}));
    c.add_flag("--json", json_, "Come --formato json: l'esito come un oggetto JSON sullo standard output");
    c.add_flag("--rigoroso,--rigido,--strict", rigido_, "Esce con 1 anche quando ci sono solo avvisi");
    c.add_option("--colore,--color", colore_,
                 "Colori delle diagnostiche: auto (solo su un terminale e senza NO_COLOR), sempre o mai")
        ->check(CLI::IsMember({"auto", "sempre", "mai", "always", "never"}));
    c.add_flag("-q,--silenzioso,--quiet", silenzioso_, "Stampa solo gli errori: niente avvisi né riepilogo");
    c.add_flag("--orario,--timetable", orario_,
               "Avvisa anche dove l'orario chiede meno del tempo minimo di percorrenza o lascia poco margine "
               "(docs/marcia.md)");
    c.add_flag("--dettagli,--details", dettagli_,
               "Nel testo, il codice e la posizione che il simulatore registra (codice_errore, posizione_errore), "
               "come nel JSON");
  }

  // When the texts the names point at are not there, the author most likely
  // mistyped a name: the description files in the directory that come close.
  // Every name is looked at, whatever its extension: a text saved as .TXT
  // is the one meant, not the other text that ends in .txt.
  std::string nomi_vicini() const {
    std::error_code ec;
    std::vector<std::string> presenti;
    for (const auto& voce : std::filesystem::directory_iterator(percorso_utf8(cartella_), ec)) {
      presenti.push_back(testo_utf8(voce.path().filename()));
      if (presenti.size() > 1000) break;
    }
    std::string out;
    for (const std::string& cercato : {nome_descrizione_linea(linea_), nome_descrizione_servizio(linea_, treno_)}) {
      if (std::filesystem::exists(percorso_utf8(cartella_) / percorso_utf8(cercato), ec)) continue;
      if (auto vicino = nome_mancante_vicino(cercato, presenti, linea_))
        out += "binario: manca " + cercato + " in " + cartella_ + "; " + *vicino + "\n";
      else if (auto simile = piu_vicino(cercato, presenti))
        out += "binario: manca " + cercato + " in " + cartella_ + "; c'è " + *simile + ": se è questo, rinomina " +
               *simile + " in " + cercato + "\n";
    }
    return out;
  }

  bool scrivi_;
  std::string cartella_ = ".";
  std::string linea_;
  std::string treno_;
  CLI::Option* opzione_linea_ = nullptr;
  CLI::Option* opzione_treno_ = nullptr;
  bool senza_tracciato_ = false;
  bool json_ = false;
  std::string formato_ = "testo";
  std::string colore_ = "auto";
  bool silenzioso_ = false;
  bool orario_ = false;
  bool dettagli_ = false;
  bool rigido_ = false;
  bool watch_ = false;
  bool polling_ = false;
};

}  // namespace

std::unique_ptr<comando> comando_compile(bool scrivi) { return std::make_unique<compila_cmd>(scrivi); }

}  // namespace binario
