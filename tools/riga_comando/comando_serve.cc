// `binario serve` and `binario compile --watch`: the two commands that keep
// watching the texts.
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>

#ifndef _WIN32
#include <signal.h>
#endif

#include <CLI/CLI.hpp>

#include "base/console.h"
#include "base/filesystem.h"
#include "base/nomi_file.h"
#include "tools/diagnostica/compila.h"
#include "tools/diagnostica/identita.h"
#include "tools/diagnostica/rendi_json.h"
#include "tools/diagnostica/rendi_testo.h"
#include "tools/riga_comando/comando.h"
#include "tools/server/apri_browser.h"
#include "tools/server/osserva.h"
#include "tools/server/serve.h"

namespace binario {

namespace {

std::optional<int> richiesta_rifiutata(const richiesta_compilazione& r, std::ostream& err) {
  auto uso = [&err](const std::string& m) {
    err << "binario: " << m << '\n';
    return kUscitaUso;
  };
  if (auto motivo = motivo_nome_rifiutato(r.linea)) return uso("--line rifiutato: " + *motivo);
  if (auto motivo = motivo_nome_rifiutato(r.treno)) return uso("--train rifiutato: " + *motivo);
  std::error_code ec;
  if (!std::filesystem::is_directory(percorso_utf8(r.cartella), ec)) return uso("la cartella " + r.cartella + " non esiste");
  return std::nullopt;
}

struct opzioni_serve {
  std::string cartella = ".";
  std::string linea;
  std::string treno;
  bool data_linea = false;  // given on the command line, even empty
  bool data_treno = false;
  int porta = 0;
  bool polling = false;
  bool scrivi_sempre = false;
  bool apri = false;
};

int serve(opzioni_serve o, std::ostream& out, std::ostream& err) {
  // A value given is checked as given, even empty; only one left out is
  // looked for among the texts.
  std::error_code ec;
  const bool dati_validi = (!o.data_linea || !motivo_nome_rifiutato(o.linea)) &&
                           (!o.data_treno || !motivo_nome_rifiutato(o.treno));
  if ((!o.data_linea || !o.data_treno) && dati_validi && std::filesystem::is_directory(o.cartella, ec)) {
    if (auto m = completa_coppia(o.cartella, o.linea, o.treno)) return uso(err, *m);
  }
  const richiesta_compilazione r{o.cartella, o.linea, o.treno, true};
  if (auto rifiuto = richiesta_rifiutata(r, err)) return *rifiuto;
#ifndef _WIN32
  // A page closed mid-write must cost its connection, not the server.
  ::signal(SIGPIPE, SIG_IGN);
#endif
  servizio s(file_system_posix(), {r, o.porta, o.polling, o.scrivi_sempre});
  if (auto errore = s.apri()) {
    err << "binario: " << *errore << '\n';
    return kUscitaUso;
  }
  const std::string indirizzo = "http://127.0.0.1:" + std::to_string(s.porta()) + "/";
  out << indirizzo << std::endl;
  if (o.apri) {
    if (auto errore = apri_nel_browser(indirizzo)) err << "binario: " << *errore << std::endl;
  }
  err << "binario: servo " << r.cartella << " e ricompilo a ogni salvataggio; Ctrl-C per finire" << std::endl;
  s.dopo_compilazione([&err](const esito_compilazione& e) { err << riga_riepilogo(e) << std::flush; });
  arresto_su_segnale arresto([&s] { s.ferma(); });
  s.esegui();
  return kUscitaOk;
}

}  // namespace

int ricompila_a_ogni_salvataggio(const richiesta_compilazione& r, bool json, bool polling, const stile_testo& stile,
                                  const flussi& f) {
  std::ostream& out = f.out;
  std::ostream& err = f.err;
  // Watching starts before the first compile, so that a save made during it
  // is not missed.
  std::unique_ptr<osservatore> osserva = nuovo_osservatore(
      r.cartella, {nome_descrizione_linea(r.linea), nome_descrizione_servizio(r.linea, r.treno)}, polling);
  arresto_su_segnale arresto([&osserva] { osserva->ferma(); });
  if (!json) err << "binario: ricompilo a ogni salvataggio dei testi; Ctrl-C per finire" << std::endl;
  bool prima = true;
  do {
    const esito_compilazione esito = compila(file_system_posix(), r);
    if (json) {
      out << json_compilazione(esito).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
    } else {
      if (!prima) err << '\n';
      err << testo_diagnostica(esito, stile) << std::flush;
    }
    prima = false;
  } while (osserva->attendi());
  return kUscitaOk;
}

namespace {

class serve_cmd final : public comando {
 public:
  CLI::App* registra(CLI::App& app) override {
    CLI::App* c = app.add_subcommand(
        "serve",
        "Serve la pagina della linea su 127.0.0.1 e la aggiorna a ogni salvataggio dei testi, ricompilando; "
        "scrive i file binari solo quando i testi non hanno errori");
    c->add_option("--cartella,--dir", o_.cartella, "Cartella dei testi e dei file binari (senza: la cartella corrente)");
    linea_ = c->add_option("--linea,--line", o_.linea,
                  "Identificativo della linea (ID; senza: quello della sola coppia di testi nella cartella)");
    treno_ = c->add_option("--treno,--train", o_.treno, "Numero del treno (NUM; senza: quello della sola coppia di testi)");
    c->add_option("--porta,--port", o_.porta, "Porta su 127.0.0.1 (0: una libera)")->check(CLI::Range(0, 65535));
    c->add_flag("--periodico,--poll", o_.polling, "Osserva i testi controllandoli ogni 200 ms (per cartelle di rete)");
    c->add_flag("--scrivi-sempre", o_.scrivi_sempre,
                "Scrive i file binari a ogni salvataggio, anche con errori, come compile (senza: solo da testi "
                "senza errori)");
    c->add_flag("--apri,--open", o_.apri, "Apre la pagina nel browser predefinito");
    c->footer(
        "Stampa l'indirizzo della pagina sulla prima riga dello standard output. Pagine: / (la linea), "
        "/risultato.json (come compile --json), /vista.json, /eventi (eventi 'compilato'). Ctrl-C per finire.");
    return c;
  }

  int esegui(const flussi& f) override {
    o_.data_linea = linea_->count() > 0;
    o_.data_treno = treno_->count() > 0;
    return serve(o_, f.out, f.err);
  }

 private:
  opzioni_serve o_;
  CLI::Option* linea_ = nullptr;
  CLI::Option* treno_ = nullptr;
};

}  // namespace

std::unique_ptr<comando> comando_serve() { return std::make_unique<serve_cmd>(); }

}  // namespace binario
