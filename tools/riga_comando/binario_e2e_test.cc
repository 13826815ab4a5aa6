// The built-in scenario through `binario export` and `binario compile`
// against what genera writes, and the tool's command line itself.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "testing/processo.h"

namespace binario::test {
namespace {

namespace fs = std::filesystem;

class BinarioGenera : public CartellaTemporanea {};

TEST_F(BinarioGenera, ExportPoiCompileRiproduceGenera) {
  // genera writes next to itself: run a copy in a directory of its own.
  const fs::path g = cartella("genera");
  fs::copy_file(BINARIO_GENERA, g / "genera");
  const esito_processo gen = esegui((g / "genera").string(), {});
  ASSERT_EQ(gen.stato, 0) << gen.err;

  const fs::path a = radice_ / "autore" / "nuova";  // created by export
  const esito_processo exp = esegui(BINARIO_EXE, {"export", "--dir", a.string(), "--documents"});
  ASSERT_EQ(exp.stato, 0) << exp.err;
  const std::vector<std::string> testi = {"Valmera-Lusa_linea.txt", "Valmera-Lusa_019-.txt"};
  const std::vector<std::string> documenti = {"Valmera-Lusa_019_note.txt", "Valmera-Lusa_019_rallentamenti.txt",
                                              "Valmera-Lusa_019_scheda_treno.txt"};
  std::string elenco;
  for (const auto* gruppo : {&testi, &documenti})
    for (const std::string& f : *gruppo) elenco += (a / f).string() + "\n";
  EXPECT_EQ(exp.out, elenco);
  for (const std::string& f : documenti) EXPECT_EQ(leggi(a / f), leggi(g / f)) << f;
  const std::string linea = leggi(a / testi[0]), servizio = leggi(a / testi[1]);
  EXPECT_FALSE(linea.empty());
  EXPECT_FALSE(servizio.empty());

  const esito_processo comp =
      esegui(BINARIO_EXE, {"compile", "--dir", a.string(), "--line", "Valmera-Lusa", "--train", "019"});
  EXPECT_EQ(comp.stato, 0) << comp.err;
  // The template is the author's starting point: a warning on it would be a false alarm.
  EXPECT_NE(comp.err.find("nessun errore, nessun avviso"), std::string::npos) << comp.err;
  for (const char* f : {"Valmera-Lusa_019.sim", "Valmera-Lusa_019.dat", "Valmera-Lusa_linea.dat"}) {
    ASSERT_TRUE(fs::exists(g / f)) << f;
    EXPECT_TRUE(leggi(a / f) == leggi(g / f)) << f << " differisce da quello di genera";
  }
  EXPECT_EQ(leggi(a / testi[0]), linea);
  EXPECT_EQ(leggi(a / testi[1]), servizio);
}

class BinarioRigaDiComando : public CartellaTemporanea {};

TEST_F(BinarioRigaDiComando, AiutoVersioneEUsoSbagliato) {
  struct Caso {
    std::vector<std::string> args;
    int stato;
    std::string in_out;  // found in standard output
    std::string in_err;  // found in standard error
  };
  const std::vector<Caso> casi = {
      {{"--version"}, 0, "binario 0.1.0 (commit ", ""},
      {{"--help"}, 0, "compile", ""},
      {{"export", "--help"}, 0, "--documents", ""},
      {{"compile", "--help"}, 0, "--no-plan", ""},
      {{"dump", "--help"}, 0, "--kind", ""},
      {{"decompila", "--help"}, 0, "--sovrascrivi", ""},
      {{"decompila", "--dir", radice_.string(), "--line", "L", "--train", "1"}, 2, "", "binario: Errore 53"},
      {{}, 2, "", "manca il comando"},
      {{"compila"}, 2, "", "manca il comando"},
      {{"compile", "--dir", radice_.string(), "--line", "L"}, 2, "", "L_linea.txt e L_TRENO-.txt"},
      {{"dump", "x.dat", "--kind", "testa"}, 2, "", "--tipo"},
      {{"dump", "x.txt"}, 2, "", "binario: x.txt: tipo di file sconosciuto dal nome"},
      {{"dump", (radice_ / "manca.dat").string()}, 2, "", "binario: Errore 53: File not found"},
  };
  for (const Caso& c : casi) {
    std::string nome;
    for (const std::string& a : c.args) nome += a + " ";
    SCOPED_TRACE(nome);
    const esito_processo e = esegui(BINARIO_EXE, c.args);
    EXPECT_EQ(e.stato, c.stato) << e.err;
    EXPECT_NE(e.out.find(c.in_out), std::string::npos) << e.out;
    EXPECT_NE(e.err.find(c.in_err), std::string::npos) << e.err;
  }
}

// genera's binaries alone give back the template's texts; a text already
// there is left alone; a byte edited by hand is named, with exit status 1.
TEST_F(BinarioRigaDiComando, DecompilaDaiBinariDiGenera) {
  const fs::path sorgente = fs::path(BINARIO_SOURCE_DIR);
  const fs::path d = cartella("binari");
  for (const char* f : {"Valmera-Lusa_019.sim", "Valmera-Lusa_019.dat", "Valmera-Lusa_linea.dat"})
    fs::copy_file(sorgente / "testdata/golden" / f, d / f);
  const std::vector<std::string> args = {"decompila", "--dir", d.string(), "--line", "Valmera-Lusa", "--train", "019"};
  const esito_processo e = esegui(BINARIO_EXE, args);
  ASSERT_EQ(e.stato, 0) << e.err;
  for (const char* f : {"Valmera-Lusa_linea.txt", "Valmera-Lusa_019-.txt"})
    EXPECT_EQ(leggi(d / f), leggi(sorgente / "decompile/testdata" / f)) << f;

  const esito_processo di_nuovo = esegui(BINARIO_EXE, args);
  EXPECT_EQ(di_nuovo.stato, 2);
  EXPECT_NE(di_nuovo.err.find("--sovrascrivi"), std::string::npos) << di_nuovo.err;

  // Cell 100's approach code: the compile writes it only in front of a signal.
  std::string griglia = leggi(d / "Valmera-Lusa_019.dat");
  griglia[100 * 15 + 10] = 99;
  scrivi(d / "Valmera-Lusa_019.dat", griglia);
  std::vector<std::string> sovrascrivi = args;
  sovrascrivi.push_back("--sovrascrivi");
  const esito_processo modificato = esegui(BINARIO_EXE, sovrascrivi);
  EXPECT_EQ(modificato.stato, 1);
  EXPECT_NE(modificato.err.find("Valmera-Lusa_019.dat (griglia), byte 1510: cella 100, campo codice_avviso: nel file 99, "
                                "dai testi 0"),
            std::string::npos)
      << modificato.err;
}

TEST_F(BinarioRigaDiComando, ExportInUnaCartellaImpossibile) {
  const fs::path file = radice_ / "un_file";
  scrivi(file, "x");
  const esito_processo e = esegui(BINARIO_EXE, {"export", "--dir", (file / "sotto").string()});
  EXPECT_EQ(e.stato, 2);
  EXPECT_NE(e.err.find("binario: impossibile creare la cartella"), std::string::npos) << e.err;
}

}  // namespace
}  // namespace binario::test

namespace binario::test {
namespace {

namespace fs = std::filesystem;

// check, explain, --strict and export's refusal to overwrite, through the
// built executable: what each writes and how each exits.
TEST_F(BinarioRigaDiComando, CheckExplainStrictEExport) {
  const fs::path a = cartella("autore");
  const std::string d = a.string();
  const esito_processo exp = esegui(BINARIO_EXE, {"export", "--dir", d, "--line", "Nuova", "--train", "5"});
  ASSERT_EQ(exp.stato, 0) << exp.err;
  EXPECT_EQ(exp.out, (a / "Nuova_linea.txt").string() + "\n" + (a / "Nuova_5-.txt").string() + "\n");
  const std::string servizio = leggi(a / "Nuova_5-.txt");

  // An edited text is never overwritten without --force.
  const esito_processo di_nuovo = esegui(BINARIO_EXE, {"export", "--dir", d, "--line", "Nuova", "--train", "5"});
  EXPECT_EQ(di_nuovo.stato, 2);
  EXPECT_NE(di_nuovo.err.find("--forza"), std::string::npos) << di_nuovo.err;
  EXPECT_EQ(leggi(a / "Nuova_5-.txt"), servizio);
  EXPECT_EQ(esegui(BINARIO_EXE, {"export", "--dir", d, "--line", "Nuova", "--train", "5", "--force"}).stato, 0);

  struct caso {
    std::vector<std::string> args;
    int stato;
    std::string nell_uscita;  // in standard output or standard error
  };
  // A key with another case compiles (a warning); --strict makes it fail.
  std::string testo = servizio;
  testo.replace(testo.find("sabbia"), 6, "Sabbia");
  scrivi(a / "Nuova_5-.txt", testo);
  const std::vector<caso> casi = {
      {{"check", "--dir", d, "--line", "Nuova", "--train", "5"}, 0, "avviso"},
      {{"check", "--dir", d, "--line", "Nuova", "--train", "5", "--strict"}, 1, "è stata presa per la chiave \"sabbia\""},
      {{"check", "--dir", d, "--line", "Nuova", "--train", "5", "--rigoroso"}, 1, "è stata presa per la chiave \"sabbia\""},
      {{"check", "--dir", d, "--line", "Nuova", "--train", "55"}, 1, "c'è Nuova_5-.txt, il servizio del treno 5"},
      {{"explain", "16"}, 0, "segnale-cella-occupata"},
      {{"explain", "pendenza"}, 0, "valore 2: pendenza"},
      {{"explain", "pendneza"}, 2, "forse intendevi \"pendenza\"?"},
      {{"check", "--dir", d, "--line", "Nuova", "--trian", "5"}, 2, "forse intendevi \"--train\"?"},
  };
  for (const caso& c : casi) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    const esito_processo e = esegui(BINARIO_EXE, c.args);
    EXPECT_EQ(e.stato, c.stato) << e.err;
    EXPECT_NE((e.out + e.err).find(c.nell_uscita), std::string::npos) << e.out << e.err;
  }
  const esito_processo json = esegui(BINARIO_EXE, {"check", "--dir", d, "--line", "Nuova", "--train", "5", "--json"});
  EXPECT_EQ(nlohmann::json::parse(json.out)["warnings"][0]["id"], "chiave-approssimata");

  // A station whose key is a slip is lost from the binary files: check fails
  // and says what is lost, in every format; compile keeps its own status.
  testo = servizio;
  const size_t seconda = testo.find("\nstazione", testo.find("\nstazione") + 1) + 1;
  testo.replace(seconda, 8, "stazone");
  scrivi(a / "Nuova_5-.txt", testo);
  const esito_processo persa = esegui(BINARIO_EXE, {"check", "--dir", d, "--line", "Nuova", "--train", "5"});
  EXPECT_EQ(persa.stato, 1) << persa.err;
  EXPECT_NE(persa.err.find("binario: la stazione BORGO SAN CALIMO non sarà nei file binari: \"stazone\" della riga "),
            std::string::npos)
      << persa.err;
  EXPECT_EQ(esegui(BINARIO_EXE, {"check", "--dir", d, "--line", "Nuova", "--train", "5", "--json"}).stato, 1);
  EXPECT_EQ(esegui(BINARIO_EXE, {"check", "--dir", d, "--line", "Nuova", "--train", "5", "-q"}).stato, 1);
  // check writes nothing.
  for (const char* f : {"Nuova_5.sim", "Nuova_5.dat", "Nuova_linea.dat"}) EXPECT_FALSE(fs::exists(a / f)) << f;
}

// A name typed in UTF-8 is the same name on disk for export and compile, and
// one too long for the file system is refused by both before anything is
// written, in Italian.
TEST_F(BinarioRigaDiComando, ExportENomiDellaLinea) {
  const fs::path a = cartella("autore");
  const std::string d = a.string();
  const esito_processo exp = esegui(BINARIO_EXE, {"export", "--dir", d, "--line", "Citt\xC3\xA0", "--train", "5"});
  ASSERT_EQ(exp.stato, 0) << exp.err;
  EXPECT_TRUE(fs::exists(a / "Citt\xC3\xA0_linea.txt")) << exp.out;
  EXPECT_TRUE(fs::exists(a / "Citt\xC3\xA0_5-.txt")) << exp.out;
  EXPECT_EQ(exp.out, (a / "Citt\xC3\xA0_linea.txt").string() + "\n" + (a / "Citt\xC3\xA0_5-.txt").string() + "\n");
  const esito_processo c = esegui(BINARIO_EXE, {"compile", "--dir", d, "--line", "Citt\xC3\xA0", "--train", "5"});
  EXPECT_EQ(c.stato, 0) << c.out << c.err;
  EXPECT_TRUE(fs::exists(a / "Citt\xC3\xA0_5.sim"));

  const std::string lunga(240, 'L');
  for (const char* comando : {"export", "compile"}) {
    const esito_processo e = esegui(BINARIO_EXE, {comando, "--dir", d, "--line", lunga, "--train", "5"});
    EXPECT_EQ(e.stato, 2) << comando << ": " << e.err;
    EXPECT_NE(e.err.find("oltre il massimo di 243"), std::string::npos) << comando << ": " << e.err;
  }
  EXPECT_FALSE(fs::exists(a / (lunga + "_linea.txt")));
}

// An author's first steps as the README gives them, in the folder of the
// texts: no option names the folder, the line or the train while the folder
// holds one pair of texts; otherwise the answer says which to give, or what
// to rename.
TEST_F(BinarioRigaDiComando, PrimiPassiNellaCartellaDeiTesti) {
  const fs::path a = cartella("primi");
  const avvio qui{{}, a};
  const esito_processo exp = esegui(BINARIO_EXE, {"export", "--linea", "Nuova", "--treno", "3"}, qui);
  ASSERT_EQ(exp.stato, 0) << exp.err;
  struct caso {
    std::string passo;
    std::vector<std::string> args;
    int stato;
    std::string nell_errore;  // empty: the summary of a clean check
  };
  const std::vector<caso> casi = {
      {"una coppia", {"check"}, 0, "binario: nessun errore, nessun avviso; nessun file binario scritto\n"},
      {"solo il treno", {"check", "--treno", "3"}, 0, "nessun errore, nessun avviso"},
      {"un treno che non c'è", {"check", "--treno", "4"}, 2,
       "binario: in . non c'è una coppia di testi NOME_linea.txt e NOME_4-.txt"},
      {"senza trattino", {"rinomina Nuova_3-.txt Nuova_3.txt", "check"}, 2,
       "binario: in . c'è Nuova_linea.txt ma non il suo servizio Nuova_TRENO-.txt; c'è Nuova_3.txt: se è il "
       "servizio, rinomina Nuova_3.txt in Nuova_3-.txt\n"},
      {"senza trattino, nominato", {"check", "--linea", "Nuova", "--treno", "3"}, 1,
       "binario: manca Nuova_3-.txt in .; c'è Nuova_3.txt, senza il trattino prima di .txt: rinomina Nuova_3.txt "
       "in Nuova_3-.txt\n"},
      {"due coppie", {"rinomina Nuova_3.txt Nuova_3-.txt", "copia Nuova_3-.txt Nuova_9-.txt", "check"}, 2,
       "binario: in . ci sono 2 coppie di testi: scegline una con --linea e --treno:\n"
       "  --linea Nuova --treno 3   (Nuova_linea.txt, Nuova_3-.txt)\n"
       "  --linea Nuova --treno 9   (Nuova_linea.txt, Nuova_9-.txt)\n"},
      {"nessuna coppia", {"rimuovi Nuova_linea.txt", "check"}, 2,
       "binario: in . non c'è una coppia di testi NOME_linea.txt e NOME_TRENO-.txt (il servizio con il trattino "
       "prima di .txt): \"binario export --linea NOME --treno TRENO\" ne scrive un modello"},
  };
  for (const caso& c : casi) {
    SCOPED_TRACE(c.passo);
    std::vector<std::string> args;
    for (const std::string& x : c.args) {
      // A step on the folder, as the author would take it, before the command.
      std::istringstream parole(x);
      std::string verbo, da, verso;
      parole >> verbo >> da >> verso;
      if (verbo == "rinomina") fs::rename(a / da, a / verso);
      else if (verbo == "copia") fs::copy_file(a / da, a / verso);
      else if (verbo == "rimuovi") fs::remove(a / da);
      else args.push_back(x);
    }
    const esito_processo e = esegui(BINARIO_EXE, args, qui);
    EXPECT_EQ(e.stato, c.stato) << e.err;
    EXPECT_NE(e.err.find(c.nell_errore), std::string::npos) << e.err;
  }
}

}  // namespace
}  // namespace binario::test
