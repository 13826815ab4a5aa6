// `binario decompila`: the description texts found again from the binary
// files of a line and a train.
#include <ostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "base/filesystem.h"
#include "base/nomi_file.h"
#include "base/scrittura.h"
#include "base/stato.h"
#include "base/testo.h"
#include "decompile/decompila.h"
#include "tools/diagnostica/identita.h"
#include "tools/riga_comando/comando.h"

namespace binario {

namespace {

const char* nome_tipo(tipo_file t) {
  switch (t) {
    case tipo_file::voci: return "intestazione";
    case tipo_file::griglia: return "griglia";
    case tipo_file::tracciato: return "tracciato";
  }
  return "";
}

class decompila_cmd final : public comando {
 public:
  CLI::App* registra(CLI::App& app) override {
    CLI::App* c = app.add_subcommand(
        "decompila", "Riscrive i due testi di descrizione dai tre file binari di una linea e di un treno");
    c->add_option("--cartella,--dir", cartella_, "Cartella dei file binari")->required();
    c->add_option("--linea,--line", linea_, "Identificativo della linea (ID)")->required();
    c->add_option("--treno,--train", treno_, "Numero del treno (NUM)")->required();
    c->add_option("--uscita,--out", uscita_, "Cartella in cui scrivere i testi (la cartella dei binari se manca)");
    c->add_flag("--sovrascrivi,--forza,--force", sovrascrivi_, "Sovrascrive i testi che esistono già");
    c->footer("Uscita: 0 i testi ridanno i file binari byte per byte; 1 testi scritti, ma i campi elencati non "
              "tornerebbero uguali; 2 uso sbagliato o file illeggibili");
    return c;
  }

  int esegui(const flussi& f) override {
    for (const std::string* v : {&linea_, &treno_})
      if (auto motivo = motivo_nome_rifiutato(*v)) return uso(f.err, "--linea o --treno rifiutato: " + *motivo);
    if (auto motivo = motivo_coppia_rifiutata(linea_, treno_)) return uso(f.err, *motivo);
    if (uscita_.empty()) uscita_ = cartella_;
    for (const std::string* c : {&cartella_, &uscita_})
      if (auto m = non_una_cartella(*c)) return uso(f.err, *m);
    FileSystem& fs = file_system_posix();
    const std::string linea = identita_cp1252(linea_), treno = identita_cp1252(treno_);
    stato_compilazione da(fs, identita_scenario{linea, treno, cartella_, '/'});
    stato_compilazione verso(fs, identita_scenario{linea, treno, uscita_, '/'});

    binari_scenario b;
    for (auto [nome, dati] : {std::pair{nome_file_voci(linea, treno), &b.voci},
                              std::pair{nome_file_griglia(linea, treno), &b.griglia}}) {
      if (Status s = fs.read_file(da.percorso(nome), dati); !s.is_ok()) return uso(f.err, s.to_string());
    }
    // Without the plan the curves are lost, and nothing else.
    const std::string tracciato = da.percorso(nome_file_tracciato(linea));
    if (fs.exists(tracciato)) {
      std::string dati;
      if (Status s = fs.read_file(tracciato, &dati); !s.is_ok()) return uso(f.err, s.to_string());
      b.tracciato = std::move(dati);
    }

    const std::string testo_linea = verso.percorso(nome_descrizione_linea(linea));
    const std::string testo_servizio = verso.percorso(nome_descrizione_servizio(linea, treno));
    if (!sovrascrivi_) {
      std::string presenti;
      for (const std::string& p : {testo_linea, testo_servizio})
        if (fs.exists(p)) presenti += "\n  " + p;
      if (!presenti.empty())
        return uso(f.err, "questi testi esistono già e non sono stati toccati (usa --sovrascrivi per sostituirli):" +
                              presenti);
    }

    const esito_decompilazione e = decompila(linea, treno, b);
    for (auto [p, t] : {std::pair{&testo_linea, &e.testo_linea}, std::pair{&testo_servizio, &e.testo_servizio}}) {
      const std::string& testo = *t;
      if (Status s = sostituisci_file(fs, *p, [&](Scrittore& w) { w.bytes(testo); }); !s.is_ok())
        return uso(f.err, s.to_string());
      f.out << *p << '\n';
    }
    if (e.riprodotto()) return kUscitaOk;
    racconta(e, linea, treno, f.err);
    return kUscitaErroriCompilazione;
  }

 private:
  // What the texts do not give back, file by file, in the order found.
  static void racconta(const esito_decompilazione& e, const std::string& linea, const std::string& treno,
                       std::ostream& err) {
    err << "I testi scritti non ridanno questi campi dei file binari: ricompilati, i file sarebbero diversi.\n";
    if (e.codice_errore != 0)
      err << "La compilazione dei testi scritti registra l'errore " << e.codice_errore
          << " (binario explain " << e.codice_errore << "); i testi lo dicono in una riga di commento.\n";
    auto nome_file = [&](tipo_file t) {
      return utf8_da_cp1252(t == tipo_file::voci      ? nome_file_voci(linea, treno)
                            : t == tipo_file::griglia ? nome_file_griglia(linea, treno)
                                                      : nome_file_tracciato(linea));
    };
    for (const campo_non_riprodotto& c : e.non_riprodotti) {
      err << nome_file(c.file) << " (" << nome_tipo(c.file) << "), byte " << c.byte << ": ";
      // A file that cannot be read whole: the decoder's reason.
      if (c.record.empty()) {
        err << c.atteso << '\n';
        continue;
      }
      err << c.record;
      if (!c.campo.empty()) err << ", campo " << c.campo;
      err << ": nel file " << c.atteso;
      if (!c.ottenuto.empty()) err << ", dai testi " << c.ottenuto;
      err << '\n';
    }
    if (e.altri_non_riprodotti != 0) err << "... e altri " << e.altri_non_riprodotti << " campi.\n";
  }

  std::string cartella_, linea_, treno_, uscita_;
  bool sovrascrivi_ = false;
};

}  // namespace

std::unique_ptr<comando> comando_decompila() { return std::make_unique<decompila_cmd>(); }

}  // namespace binario
