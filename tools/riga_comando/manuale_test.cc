// The manual pages and completions come from the command-line definitions:
// a small tree written out whole, then the real programs' pages and
// completions against what their --help says.
#include "tools/riga_comando/manuale.h"

#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testing/processo.h"

namespace binario::test {
namespace {

namespace fs = std::filesystem;

TEST(Manuale, PaginaDiUnAlberoPiccolo) {
  CLI::App app{"Prova le cose: una descrizione.", "prova"};
  std::string cartella, tipo;
  bool interruttore = false;
  CLI::App* fai = app.add_subcommand("fai", ".inizia con un punto, ha \\ e -");
  fai->add_option("--dir", cartella, "Cartella")->required();
  fai->add_flag("--x-y", interruttore, "Un interruttore");
  fai->add_option("--kind", tipo, "Tipo")->check(CLI::IsMember({"a", "b"}));
  fai->footer("'Uscita: 0.");
  app.add_subcommand("nascosto", "Per la costruzione")->group("");

  const std::string sinossi =
      ".B prova fai\n"
      "\\fB\\-\\-dir\\fR \\fITEXT\\fR\n"
      "[\\fB\\-\\-x\\-y\\fR]\n"
      "[\\fB\\-\\-kind\\fR \\fITEXT\\fR]\n";
  const std::string aiuto = ".TP\n\\fB\\-h\\fR, \\fB\\-\\-help\\fR\nPrint this help message and exit\n";
  EXPECT_EQ(manuale_roff(pagina_da_app(app), "9.9"),
            ".\\\" -*- coding: UTF-8 -*-\n"
            ".\\\" Scritta da `binario manuale` dalla riga di comando del programma: non modificarla a mano.\n"
            ".TH PROVA 1 \"\" \"prova 9.9\" \"Comandi per l'utente\"\n"
            ".SH NOME\nprova \\- prova le cose\n"
            ".SH SINOSSI\n.B prova\n\\fICOMANDO\\fR [\\fIOPZIONI\\fR]\n.br\n" +
                sinossi +
                ".SH DESCRIZIONE\nProva le cose: una descrizione.\n"
                ".SH OPZIONI\n" +
                aiuto + ".SH COMANDI\n.SS fai\n" + sinossi +
                ".PP\n\\&.inizia con un punto, ha \\e e \\-\n" + aiuto +
                ".TP\n\\fB\\-\\-dir\\fR \\fITEXT\\fR\nCartella; obbligatoria\n"
                ".TP\n\\fB\\-\\-x\\-y\\fR\nUn interruttore\n"
                ".TP\n\\fB\\-\\-kind\\fR \\fITEXT\\fR\nTipo (a, b)\n"
                ".PP\n\\&'Uscita: 0.\n"
                ".SH VEDI ANCHE\n.BR genera (1)\n");
}

class ManualeDaiProgrammi : public CartellaTemporanea {
 protected:
  // The names a --help lists under its options: "-h", "--dir" and so on.
  static std::set<std::string> opzioni_in(const std::string& aiuto, const std::string& titolo) {
    std::set<std::string> nomi;
    std::istringstream righe(aiuto);
    std::string riga;
    bool dentro = false;
    const std::regex nome(R"((^|[ ,])(--?[a-z][a-z-]*))");
    while (std::getline(righe, riga)) {
      if (riga == titolo) {
        dentro = true;
        continue;
      }
      if (riga.empty() || riga[0] != ' ') dentro = false;
      if (!dentro) continue;
      // Only the first column: the descriptions name options too.
      const std::string colonna = riga.substr(0, riga.find("  ", 2));
      for (auto it = std::sregex_iterator(colonna.begin(), colonna.end(), nome); it != std::sregex_iterator(); ++it)
        nomi.insert((*it)[2]);
    }
    return nomi;
  }

  static std::string in_roff(std::string s) {
    std::string r;
    for (char c : s) r += c == '-' ? std::string("\\-") : std::string(1, c);
    return r;
  }

  // What bash's completion of `binario PAROLE` offers, through the
  // function the installed script registers.
  std::set<std::string> completa(const fs::path& script, const std::string& parole) {
    const fs::path prova = radice_ / "completa.sh";
    scrivi(prova,
           "source \"$1\"\n"
           "read -ra COMP_WORDS <<<\"$2\"; [[ $2 == *' ' ]] && COMP_WORDS+=(\"\")\n"
           "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
           "f=$(complete -p binario | sed -n 's/.* -F \\([^ ]*\\) binario$/\\1/p')\n"
           "\"$f\"; printf '%s\\n' \"${COMPREPLY[@]}\"\n");
    const esito_processo e = esegui("/bin/bash", {prova.string(), script.string(), "binario " + parole});
    EXPECT_EQ(e.stato, 0) << e.err;
    std::set<std::string> offerte;
    std::istringstream righe(e.out);
    for (std::string r; std::getline(righe, r);)
      if (!r.empty()) offerte.insert(r);
    return offerte;
  }
};

TEST_F(ManualeDaiProgrammi, OgniComandoEOpzioneDellAiutoNelManualeENelCompletamento) {
  const esito_processo man = esegui(BINARIO_EXE, {"manuale", "man"});
  const esito_processo bash = esegui(BINARIO_EXE, {"manuale", "bash"});
  ASSERT_EQ(man.stato, 0) << man.err;
  ASSERT_EQ(bash.stato, 0) << bash.err;
  const fs::path script = radice_ / "binario.bash";
  scrivi(script, bash.out);

  const esito_processo aiuto = esegui(BINARIO_EXE, {"--help"});
  ASSERT_EQ(aiuto.stato, 0);
  std::set<std::string> comandi;
  {
    std::istringstream righe(aiuto.out.substr(aiuto.out.find("\nComandi:\n") + 10));
    for (std::string r; std::getline(righe, r) && r.size() > 2 && r[0] == ' ';)
      comandi.insert(r.substr(2, r.find(' ', 2) - 2));
  }
  EXPECT_EQ(comandi, (std::set<std::string>{"export", "compile", "check", "explain", "dump", "decompila", "view", "orario",
                                           "serve", "lsp"}));
  std::set<std::string> prima_parola = comandi;
  for (const std::string& o : opzioni_in(aiuto.out, "Opzioni:")) prima_parola.insert(o);
  EXPECT_EQ(completa(script, ""), prima_parola);
  EXPECT_EQ(completa(script, "c"), (std::set<std::string>{"check", "compile"}));

  for (const std::string& c : comandi) {
    SCOPED_TRACE(c);
    EXPECT_NE(man.out.find(".SS " + c + "\n"), std::string::npos);
    const esito_processo a = esegui(BINARIO_EXE, {c, "--help"});
    ASSERT_EQ(a.stato, 0);
    const std::set<std::string> opzioni = opzioni_in(a.out, "Opzioni:");
    EXPECT_TRUE(opzioni.count("--help"));
    // The command's own section, up to the next one.
    const size_t inizio = man.out.find(".SS " + c + "\n");
    const std::string sezione = man.out.substr(inizio, man.out.find("\n.S", inizio + 1) - inizio);
    for (const std::string& o : opzioni)
      EXPECT_NE(sezione.find("\\fB" + in_roff(o) + "\\fR"), std::string::npos) << o << " manca nel manuale";
    EXPECT_EQ(completa(script, c + " -"), opzioni);
  }
  // The line and the train from the folder's texts; explain's words.
  const fs::path testi = cartella("testi");
  for (const char* f : {"Alfa_linea.txt", "Alfa_3-.txt", "Alfa_12-.txt", "note.txt"}) scrivi(testi / f, "");
  EXPECT_EQ(completa(script, "check --cartella " + testi.string() + " --linea "), (std::set<std::string>{"Alfa"}));
  EXPECT_EQ(completa(script, "check --cartella " + testi.string() + " --treno "),
            (std::set<std::string>{"3", "12"}));
  EXPECT_EQ(completa(script, "explain oltre-fine-l"), (std::set<std::string>{"oltre-fine-linea"}));
  EXPECT_EQ(completa(script, "explain pendenz"), (std::set<std::string>{"pendenza", "pendenza-isolata"}));
  EXPECT_EQ(completa(script, "dump x --kind "),
            (std::set<std::string>{"voci", "griglia", "tracciato", "header", "grid", "plan"}));
  // The command the build uses is not the author's: neither listed nor offered.
  EXPECT_EQ(aiuto.out.find("manuale"), std::string::npos);
  EXPECT_EQ(man.out.find("manuale "), std::string::npos);
}

TEST_F(ManualeDaiProgrammi, ManualeDiGeneraDalSuoAiuto) {
  const esito_processo man = esegui(BINARIO_EXE, {"manuale", "genera-man"});
  ASSERT_EQ(man.stato, 0) << man.err;
  const fs::path g = cartella("programma");
  fs::copy_file(BINARIO_GENERA, g / "genera");
  const esito_processo aiuto = esegui((g / "genera").string(), {"--help"});
  ASSERT_EQ(aiuto.stato, 0);
  const std::set<std::string> opzioni = opzioni_in(aiuto.out, "Opzioni:");
  EXPECT_EQ(opzioni, (std::set<std::string>{"--aiuto", "--help", "--versione", "--version"}));
  for (const std::string& o : opzioni) EXPECT_NE(man.out.find("\\fB" + in_roff(o) + "\\fR"), std::string::npos) << o;
  EXPECT_NE(man.out.find(".SH FILE\n"), std::string::npos);
  EXPECT_NE(man.out.find("/usr/libexec/binario"), std::string::npos);
  EXPECT_NE(man.out.find(".B genera\n[\\-\\-aiuto | \\-\\-versione]\n"), std::string::npos);
}

TEST_F(ManualeDaiProgrammi, FormatoSconosciutoRifiutato) {
  const esito_processo e = esegui(BINARIO_EXE, {"manuale", "troff"});
  EXPECT_EQ(e.stato, 2);
  EXPECT_EQ(e.out, "");
}

}  // namespace
}  // namespace binario::test
