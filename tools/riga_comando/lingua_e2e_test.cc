// The command line as its users meet it: one language, colour only where it
// can be seen, errors alone with -q, paths as typed.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "testing/processo.h"
#include "tools/riga_comando/terminale_prova.h"

namespace binario::test {
namespace {

namespace fs = std::filesystem;

class RigaDiComandoInItaliano : public CartellaTemporanea {
 protected:
  // A case of the author-mistake corpus, copied where the compile may write.
  fs::path caso(const std::string& nome) {
    const fs::path d = cartella(nome);
    for (const auto& f : fs::directory_iterator(fs::path(BINARIO_SOURCE_DIR) / "tools" / "testdata" / "errori" / nome))
      fs::copy_file(f.path(), d / f.path().filename());
    return d;
  }
};

// Each invocation's standard error byte for byte, in a pipe and on a
// terminal: colour only on a terminal, never with NO_COLOR set, and as
// --colore asks whatever the output is.
TEST_F(RigaDiComandoInItaliano, ColoreSoloSulTerminale) {
  const fs::path segnali = caso("segnale-su-segnale");
  const fs::path chiave = caso("chiave-sbagliata");
  const std::string s = segnali.string(), k = chiave.string();
  const std::string servizio = s + "/Prova_7-.txt", linea = k + "/Prova_linea.txt";
  const std::string messaggio_16 =
      ": il segnale cade in una cella già occupata da un altro elemento: spostalo in una cella libera "
      "(ogni cella copre 50 metri) [segnale-cella-occupata]\n";
  const std::string eco_16 = "    15 | segnale,     560,  2,  4,  0,  0,  0,  0,  0,  0,  0,  0\n";
  const std::string nota_cella = " la cella è occupata da: segnale della riga 14 (metro 550)\n";
  const std::string nota_arresto =
      " la lettura del file si è fermata a questo errore: le righe seguenti non entrano nei file binari; quel che vi "
      "si trova ancora è segnato \"dopo l'arresto\"\n";
  const std::string riepilogo_16 =
      "binario: 1 errore, nessun avviso; nessun file binario scritto\n";
  const std::string messaggio_chiave =
      " \"pendneza\" non corrisponde a nessuna chiave e non è un'intestazione di sezione: la riga è stata ignorata; "
      "controlla come è scritta la chiave; forse intendevi \"pendenza\"? [chiave-sconosciuta]\n";
  const std::string eco_chiave = "    5 | pendneza,    2000,   -8\n";
  const std::string persa =
      "la pendenza al metro 2000 non sarà nei file binari: \"pendneza\" della riga 5 non è la chiave \"pendenza\", e "
      "la riga è stata ignorata";
  const std::string riepilogo_chiave = "binario: nessun errore, 1 avviso; nessun file binario scritto\n";

  const std::string errore_semplice = servizio + ":15:14: errore" + messaggio_16 + eco_16 +
                                      "       |              ^~~\n" +
                                      servizio + ":14:1: nota:" + nota_cella +
                                      servizio + ":15:14: nota:" + nota_arresto + riepilogo_16;
  const std::string errore_colori = "\033[01m" + servizio + ":15:14\033[m: \033[01;31merrore\033[m" + messaggio_16 +
                                    eco_16 + "       |              \033[01;32m^~~\033[m\n" +
                                    "\033[01m" + servizio + ":14:1\033[m: \033[01;36mnota:\033[m" + nota_cella +
                                    "\033[01m" + servizio + ":15:14\033[m: \033[01;36mnota:\033[m" + nota_arresto +
                                    riepilogo_16;
  const std::string avviso_semplice = linea + ":5:1: avviso:" + messaggio_chiave + eco_chiave +
                                      "      | ^~~~~~~~\n" +
                                      linea + ":5:1: suggerimento: scrivi \"pendenza\"\n" + "binario: " + persa +
                                      "\n" + riepilogo_chiave;
  const std::string avviso_colori = "\033[01m" + linea + ":5:1\033[m: \033[01;35mavviso:\033[m" + messaggio_chiave +
                                    eco_chiave + "      | \033[01;32m^~~~~~~~\033[m\n" +
                                    "\033[01m" + linea + ":5:1\033[m: suggerimento: scrivi \033[32m\"pendenza\"\033[m\n" +
                                    "binario: \033[01;31m" + persa + "\033[m\n" + riepilogo_chiave;
  struct Caso {
    std::vector<std::string> extra;
    std::vector<std::string> ambiente;
    bool terminale;
    const std::string* segnali;
    const std::string* chiave;
  };
  const std::vector<std::string> base = {"PATH=/usr/bin:/bin", "TERM=xterm"};
  const std::vector<std::string> no_color = {"PATH=/usr/bin:/bin", "TERM=xterm", "NO_COLOR=1"};
  const std::vector<std::string> no_color_vuoto = {"PATH=/usr/bin:/bin", "TERM=xterm", "NO_COLOR="};
  const std::vector<std::string> muto = {"PATH=/usr/bin:/bin", "TERM=dumb"};
  const std::vector<Caso> casi = {
      {{}, base, false, &errore_semplice, &avviso_semplice},
      {{}, base, true, &errore_colori, &avviso_colori},
      {{}, no_color, true, &errore_semplice, &avviso_semplice},
      {{}, no_color_vuoto, true, &errore_colori, &avviso_colori},
      {{}, muto, true, &errore_semplice, &avviso_semplice},
      {{"--colore=mai"}, base, true, &errore_semplice, &avviso_semplice},
      {{"--color=never"}, base, true, &errore_semplice, &avviso_semplice},
      {{"--colore=sempre"}, base, false, &errore_colori, &avviso_colori},
      {{"--colore", "sempre"}, no_color, false, &errore_colori, &avviso_colori},
      {{"--color=always"}, base, false, &errore_colori, &avviso_colori},
      {{"--colore=auto"}, base, false, &errore_semplice, &avviso_semplice},
  };
  for (const Caso& c : casi) {
    std::string nome = c.terminale ? "terminale" : "tubo";
    for (const std::string& a : c.extra) nome += " " + a;
    nome += " " + c.ambiente.back();
    SCOPED_TRACE(nome);
    // A check that loses a line to a misspelt key fails.
    for (const auto& [dir, atteso, stato] : {std::tuple{s, c.segnali, 1}, std::tuple{k, c.chiave, 1}}) {
      std::vector<std::string> args = {"check", "--cartella", dir, "--linea", "Prova", "--treno", "7"};
      args.insert(args.end(), c.extra.begin(), c.extra.end());
      const uscita_terminale u = esegui_con(BINARIO_EXE, args, c.ambiente, c.terminale);
      EXPECT_EQ(u.stato, stato);
      EXPECT_EQ(u.out, "");
      EXPECT_EQ(u.err, *atteso);
    }
  }
  // JSON goes to a program: never coloured, even when asked.
  const uscita_terminale j =
      esegui_con(BINARIO_EXE, {"check", "--dir", s, "--line", "Prova", "--train", "7", "--json", "--colore=sempre"},
                 base, true);
  EXPECT_EQ(j.out.find('\033'), std::string::npos);
  EXPECT_EQ(j.err, "");
}

TEST_F(RigaDiComandoInItaliano, SilenziosoSoloErrori) {
  const std::string s = caso("segnale-su-segnale").string(), k = caso("chiave-sbagliata").string();
  for (const char* q : {"-q", "--silenzioso", "--quiet"}) {
    SCOPED_TRACE(q);
    // Only the line lost to a misspelt key, which fails the check, is said.
    const esito_processo avvisi = esegui(BINARIO_EXE, {"check", "--dir", k, "--line", "Prova", "--train", "7", q});
    EXPECT_EQ(avvisi.stato, 1);
    EXPECT_EQ(avvisi.err, "binario: la pendenza al metro 2000 non sarà nei file binari: \"pendneza\" della riga 5 non "
                          "è la chiave \"pendenza\", e la riga è stata ignorata\n");
    const esito_processo errori = esegui(BINARIO_EXE, {"compile", "--dir", s, "--line", "Prova", "--train", "7", q});
    EXPECT_EQ(errori.stato, 1);
    EXPECT_EQ(errori.err,
              s + "/Prova_7-.txt:15:14: errore: il segnale cade in una cella già occupata da un altro "
                  "elemento: spostalo in una cella libera (ogni cella copre 50 metri) [segnale-cella-occupata]\n"
                  "    15 | segnale,     560,  2,  4,  0,  0,  0,  0,  0,  0,  0,  0\n"
                  "       |              ^~~\n" +
                  s + "/Prova_7-.txt:14:1: nota: la cella è occupata da: segnale della riga 14 (metro 550)\n" + s +
                  "/Prova_7-.txt:15:14: nota: la lettura del file si è fermata a questo errore: le righe seguenti non "
                  "entrano nei file binari; quel che vi si trova ancora è segnato \"dopo l'arresto\"\n");
  }
}

// The code and the position the simulator records are for who asks: in the
// text, only with --dettagli; never their internal names otherwise.
TEST_F(RigaDiComandoInItaliano, CodiceEPosizioneSoloConDettagli) {
  const std::string s = caso("segnale-su-segnale").string();
  const std::vector<std::string> args = {"check", "--cartella", s, "--linea", "Prova", "--treno", "7"};
  const esito_processo semplice = esegui(BINARIO_EXE, args);
  EXPECT_EQ(semplice.stato, 1);
  for (const char* interno : {"codice_errore", "posizione_errore", "errore 16", "al metro 560"})
    EXPECT_EQ(semplice.err.find(interno), std::string::npos) << interno << " in:\n" << semplice.err;
  for (const char* opzione : {"--dettagli", "--details"}) {
    std::vector<std::string> con = args;
    con.push_back(opzione);
    const esito_processo dettagli = esegui(BINARIO_EXE, con);
    EXPECT_EQ(dettagli.stato, 1);
    EXPECT_NE(dettagli.err.find(
                  "/Prova_7-.txt:15:14: errore 16 al metro 560: il segnale cade in una cella già occupata da un altro "
                  "elemento: spostalo in una cella libera (ogni cella copre 50 metri) [segnale-cella-occupata] "
                  "[resta in codice_errore]\n"),
              std::string::npos)
        << dettagli.err;
    EXPECT_NE(dettagli.err.find("binario: 1 errore, nessun avviso; codice_errore 16, posizione_errore 560; nessun "
                                "file binario scritto\n"),
              std::string::npos)
        << dettagli.err;
  }
}

// What CLI11 says in English by default, anywhere in a help screen or an
// error of the command line.
const std::vector<std::string> kParoleInglesi = {
    "Usage", "Options", "OPTIONS", "Subcommand", "SUBCOMMAND", "REQUIRED", "TEXT", "INT:", "INT ", "Positionals",
    "Print this help", "Display program version", "Needs", "Excludes", "is required", "not expected",
    "Run with", "for more information", "not in", "Could not convert", "requires", "Expected"};

TEST_F(RigaDiComandoInItaliano, AiutoSenzaInglese) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"--aiuto"}, {"export", "--help"},
                                             {"compile", "--help"}, {"check", "--help"}, {"explain", "--help"},
                                             {"dump", "--help"}, {"decompila", "--help"}, {"view", "--help"}, {"serve", "--help"},
                                             {"lsp", "--help"}}) {
    SCOPED_TRACE(args.front() + " " + args.back());
    const esito_processo e = esegui(BINARIO_EXE, args);
    EXPECT_EQ(e.stato, 0);
    EXPECT_NE(e.out.find("Uso:"), std::string::npos) << e.out;
    for (const std::string& p : kParoleInglesi) EXPECT_EQ(e.out.find(p), std::string::npos) << p << "\n" << e.out;
  }
  // genera's own, from a folder of its own: a run there would leave files.
  const fs::path g = cartella("genera");
  fs::copy_file(BINARIO_GENERA, g / "genera");
  for (const char* a : {"--aiuto", "--help"}) {
    SCOPED_TRACE(std::string("genera ") + a);
    const esito_processo e = esegui((g / "genera").string(), {a});
    EXPECT_EQ(e.stato, 0);
    EXPECT_EQ(e.out.rfind("uso: genera [--aiuto | --versione]\n", 0), 0u) << e.out;
    EXPECT_NE(e.out.find("\n  --aiuto, --help        Stampa questo aiuto"), std::string::npos) << e.out;
    for (const std::string& p : kParoleInglesi) EXPECT_EQ(e.out.find(p), std::string::npos) << p << "\n" << e.out;
  }
}

TEST_F(RigaDiComandoInItaliano, ErroriDellaRigaDiComando) {
  const std::string aiuto = "binario: --aiuto per l'elenco dei comandi e delle opzioni\n";
  struct Caso {
    std::vector<std::string> args;
    std::string err;
  };
  const std::vector<Caso> casi = {
      {{}, "binario: manca il comando (export, compile, check, explain, dump, view, serve o lsp)\n" + aiuto},
      {{"compila"}, "binario: manca il comando (export, compile, check, explain, dump, view, serve o lsp)\n" + aiuto +
                        "binario: \"compila\": forse intendevi \"compile\"?\n"},
      {{"view", "--dir", "x", "--line", "L"}, "binario: --treno è obbligatoria\n" + aiuto},
      {{"dump", "x.dat", "--kind", "testa"},
       "binario: --tipo: \"testa\" non è tra i valori ammessi (voci,griglia,tracciato,header,grid,plan)\n" + aiuto},
      {{"serve", "--dir", "x", "--line", "L", "--train", "7", "--port", "70000"},
       "binario: --porta: 70000 non è tra 0 e 65535\n" + aiuto},
      {{"serve", "--dir", "x", "--line", "L", "--train", "7", "--port", "otto"},
       "binario: --porta: otto non è tra 0 e 65535\n" + aiuto},
      {{"compile", "--dir", "x", "--line", "L", "--train", "7", "--poll"},
       "binario: --periodico si usa solo con --osserva\n" + aiuto},
      {{"check", "--dir"}, "binario: --cartella: manca il valore\n" + aiuto},
      {{"serve", "--dir", "x", "--line", "L", "--train", "7", "--porta"}, "binario: --porta: manca il valore\n" + aiuto},
      {{"check", "--dir", "x", "--line", "L", "--train", "7", "--linea", "M"},
       "binario: --linea si dà una volta sola, non 2 volte\n" + aiuto},
      {{"check", "--dir", "x", "--line", "L", "--train", "7", "--colore=forse"},
       "binario: --colore: \"forse\" non è tra i valori ammessi (auto,sempre,mai,always,never)\n" + aiuto},
  };
  for (const Caso& c : casi) {
    std::string nome;
    for (const std::string& a : c.args) nome += a + " ";
    SCOPED_TRACE(nome);
    const esito_processo e = esegui(BINARIO_EXE, c.args);
    EXPECT_EQ(e.stato, 2);
    EXPECT_EQ(e.err, c.err);
  }
}

// The directory as typed, one separator before each name however many the
// author put after it.
TEST_F(RigaDiComandoInItaliano, PercorsiSenzaSeparatoriDoppi) {
  const fs::path d = caso("segnale-su-segnale");
  for (const std::string& cartella : {d.string() + "/", d.string() + "//"}) {
    SCOPED_TRACE(cartella);
    const esito_processo e = esegui(BINARIO_EXE, {"check", "--dir", cartella, "--line", "Prova", "--train", "7"});
    EXPECT_EQ(e.stato, 1);
    EXPECT_EQ(e.err.find("//"), std::string::npos) << e.err;
    EXPECT_NE(e.err.find(d.string() + "/Prova_7-.txt:15:14: errore: "), std::string::npos) << e.err;
    const esito_processo v = esegui(BINARIO_EXE, {"view", "--dir", cartella, "--line", "Prova", "--train", "7"});
    EXPECT_EQ(v.out, d.string() + "/Prova_7.html\n");
    const esito_processo x =
        esegui(BINARIO_EXE, {"export", "--dir", cartella, "--line", "Altra", "--train", "3", "--forza"});
    EXPECT_EQ(x.out, d.string() + "/Altra_linea.txt\n" + d.string() + "/Altra_3-.txt\n");
  }
}

}  // namespace
}  // namespace binario::test
