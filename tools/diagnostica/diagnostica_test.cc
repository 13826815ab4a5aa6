// An author's mistakes, each a small pair of texts in testdata/errori/, and
// the diagnostics they must give: place, column, check and related line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/form1.h"
#include "base/memfs.h"
#include "compile/codici.h"
#include "sources/chiavi.h"
#include "tools/diagnostica/compila.h"
#include "tools/diagnostica/rendi_json.h"
#include "tools/diagnostica/rendi_testo.h"
#include "tools/diagnostica/spiega.h"

namespace binario {
namespace {

namespace fs = std::filesystem;

std::string leggi(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string nome(const std::string& file) { return fs::path(file).filename().string(); }

std::string correlati(const dettagli_diagnostica& d) {
  std::string out;
  for (const nota_correlata& n : d.correlati) out += " ->" + nome(n.file) + ":" + std::to_string(n.riga);
  return out;
}

// One line per diagnostic, the fields a test must pin down.
std::string riassunto(const esito_compilazione& e) {
  std::string out;
  for (const avviso& a : e.avvisi)
    out += "avviso " + nome(a.file) + ":" + std::to_string(a.riga) + ":" + std::to_string(a.colonna.value_or(0)) + " " +
           a.id + correlati(a) + (a.suggerimento ? " [" + *a.suggerimento + "]" : "") +
           (a.dopo_arresto ? " dopo" : "") + "\n";
  for (const diagnostica& d : e.errori)
    out += "errore " + std::to_string(d.codice) + " " + nome(d.file) + ":" + std::to_string(d.riga) + ":" +
           std::to_string(d.colonna.value_or(0)) + " " + d.id + correlati(d) +
           (d.suggerimento ? " [" + *d.suggerimento + "]" : "") + (d.finale ? " finale" : "") +
           (d.dopo_arresto ? " dopo" : "") + "\n";
  return out;
}

esito_compilazione compila_caso(const fs::path& cartella, bool scrivi = false) {
  MemFileSystem disco;
  for (const char* f : {"Prova_linea.txt", "Prova_7-.txt"}) disco.files()[std::string("/d/") + f] = leggi(cartella / f);
  richiesta_compilazione r{"/d", "Prova", "7", true};
  r.scrivi = scrivi;
  return compila(disco, r);
}

TEST(BinarioDiagnostica, ErroriDiAutore) {
  const fs::path radice = fs::path(BINARIO_SOURCE_DIR) / "tools" / "testdata" / "errori";
  int casi = 0;
  for (const auto& voce : fs::directory_iterator(radice)) {
    SCOPED_TRACE(voce.path().filename().string());
    ++casi;
    const esito_compilazione e = compila_caso(voce.path());
    EXPECT_EQ(riassunto(e), leggi(voce.path() / "atteso.txt"));
    // Every case also renders as text and as JSON, each compared whole: a
    // diagnostic without a line, a field or a column must break neither,
    // and every note says where, with the metres of its cell.
    const std::string testo = testo_diagnostica(e), json = json_compilazione(e).dump(2) + "\n";
    if (std::getenv("BINARIO_AGGIORNA_ATTESI") != nullptr) {
      // After a change of wording, meant and read through: the new texts
      // are written for review in place of the old.
      std::ofstream(voce.path() / "atteso-testo.txt", std::ios::binary) << testo;
      std::ofstream(voce.path() / "atteso.json", std::ios::binary) << json;
    }
    EXPECT_EQ(testo, leggi(voce.path() / "atteso-testo.txt"))
        << "a change meant? BINARIO_AGGIORNA_ATTESI=1 bin/binario_tool_tests --gtest_filter='*ErroriDiAutore', then read the diff";
    EXPECT_EQ(json, leggi(voce.path() / "atteso.json"));
  }
  EXPECT_GT(casi, 0);
}

// The directory as typed, whatever separators it ends with: the diagnostics
// name each text under it once, the binary files go beside the texts, and the
// texts, which the reader deletes after reading, are the copies in memory,
// never the author's own, a root directory included.
TEST(BinarioDiagnostica, CartellaComeScritta) {
  const fs::path caso = fs::path(BINARIO_SOURCE_DIR) / "tools" / "testdata" / "errori" / "segnale-su-segnale";
  struct Caso {
    std::string cartella;
    std::string prima;  // what stands before each file's name
  };
  for (const Caso& c : std::vector<Caso>{{"/", "/"}, {"//", "/"}, {"/d", "/d/"}, {"/d/", "/d/"}, {"/d//", "/d/"},
                                         {"d/", "d/"}, {"", "./"}}) {
    SCOPED_TRACE("cartella \"" + c.cartella + "\"");
    MemFileSystem disco;
    for (const char* f : {"Prova_linea.txt", "Prova_7-.txt"}) disco.files()[c.prima + f] = leggi(caso / f);
    richiesta_compilazione r{c.cartella, "Prova", "7", true};
    const esito_compilazione e = compila(disco, r);
    EXPECT_FALSE(e.guasto.has_value());
    EXPECT_EQ(e.codice_errore, 16);
    ASSERT_FALSE(e.errori.empty());
    EXPECT_EQ(e.errori.front().file, c.prima + "Prova_7-.txt");
    EXPECT_EQ(e.file_linea, c.prima + "Prova_linea.txt");
    EXPECT_EQ(disco.files().count(c.prima + "Prova_linea.txt"), 1u);
    EXPECT_EQ(disco.files().count(c.prima + "Prova_7-.txt"), 1u);
    EXPECT_EQ(disco.files().count(c.prima + "Prova_7.sim"), 1u);
    EXPECT_EQ(disco.files().size(), 5u);
  }
}

// What check finds it finds without writing, and compile with it keeps every
// code, metre and byte it had: the diagnostics only add.
TEST(BinarioDiagnostica, CheckNonScriveECompileNonCambia) {
  const fs::path caso = fs::path(BINARIO_SOURCE_DIR) / "tools" / "testdata" / "errori" / "quattro-errori";
  const esito_compilazione controllo = compila_caso(caso, false);
  EXPECT_TRUE(controllo.file_scritti.empty());
  const esito_compilazione compilato = compila_caso(caso, true);
  EXPECT_EQ(compilato.file_scritti.size(), 3u);
  EXPECT_EQ(controllo.codice_errore, compilato.codice_errore);
  EXPECT_EQ(controllo.posizione_errore, compilato.posizione_errore);
  EXPECT_EQ(riassunto(controllo), riassunto(compilato));
}

// Warnings of one cause (one kind, the same other place) are said once, with
// the places of the rest; another kind, or another place named, stays apart.
TEST(BinarioDiagnostica, AvvisiDiUnaCausaDettiUnaVolta) {
  const auto oltre = [](int riga, const std::string& cosa, const std::string& lunghezza_a) {
    avviso a;
    a.file = "d/L_7-.txt";
    a.riga = riga;
    a.colonna = 13;
    a.id = "oltre-fine-linea";
    a.messaggio = cosa + " è oltre la fine della linea";
    a.correlati.push_back({"d/L_linea.txt", 2, std::nullopt, "la lunghezza della linea è data " + lunghezza_a});
    return a;
  };
  esito_compilazione e;
  e.avvisi = {oltre(11, "stazione", "qui"), oltre(16, "segnale", "qui"), oltre(18, "segnale", "altrove"),
              oltre(20, "rallentamento", "qui")};
  e.avvisi[2].correlati.front().riga = 3;
  e.avvisi.push_back(e.avvisi[0]);
  e.avvisi.back().id = "avvisi-sovrascritti";
  // Without another place, the same words are the same cause.
  for (const auto& [riga, chiave] : {std::pair{30, "Pendenza"}, {31, "Curva"}, {32, "Pendenza"}}) {
    avviso a;
    a.file = "d/L_linea.txt";
    a.riga = riga;
    a.id = "chiave-approssimata";
    a.messaggio = std::string("\"") + chiave + "\" è stata presa per una chiave";
    e.avvisi.push_back(a);
  }
  EXPECT_EQ(testo_diagnostica(e),
            "d/L_7-.txt:11:13: avviso: stazione è oltre la fine della linea [oltre-fine-linea]\n"
            "d/L_linea.txt:2:1: nota: la lunghezza della linea è data qui\n"
            "d/L_7-.txt:16:13: nota: lo stesso qui: segnale è oltre la fine della linea\n"
            "d/L_7-.txt:20:13: nota: lo stesso qui: rallentamento è oltre la fine della linea\n"
            "d/L_7-.txt:18:13: avviso: segnale è oltre la fine della linea [oltre-fine-linea]\n"
            "d/L_linea.txt:3:1: nota: la lunghezza della linea è data altrove\n"
            "d/L_7-.txt:11:13: avviso: stazione è oltre la fine della linea [avvisi-sovrascritti]\n"
            "d/L_linea.txt:2:1: nota: la lunghezza della linea è data qui\n"
            "d/L_linea.txt:30: avviso: \"Pendenza\" è stata presa per una chiave [chiave-approssimata]\n"
            "d/L_linea.txt:32:1: nota: lo stesso qui: \"Pendenza\" è stata presa per una chiave\n"
            "d/L_linea.txt:31: avviso: \"Curva\" è stata presa per una chiave [chiave-approssimata]\n"
            "binario: nessun errore, 8 avvisi; nessun file binario scritto\n");
  const nlohmann::ordered_json j = json_compilazione(e);
  std::vector<nlohmann::ordered_json> stessa_causa;
  for (const auto& a : j["warnings"]) stessa_causa.push_back(a["same_cause_as"]);
  EXPECT_EQ(stessa_causa, (std::vector<nlohmann::ordered_json>{nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, 5}));
}

TEST(BinarioDiagnostica, TestoConColonnaEAccento) {
  const fs::path caso = fs::path(BINARIO_SOURCE_DIR) / "tools" / "testdata" / "errori" / "segnale-su-segnale";
  const std::string t = testo_diagnostica(compila_caso(caso));
  EXPECT_NE(t.find("/d/Prova_7-.txt:15:14: errore: il segnale cade"), std::string::npos) << t;
  EXPECT_NE(t.find("    15 | segnale,     560,  2,  4,  0,  0,  0,  0,  0,  0,  0,  0\n"
                   "       |              ^~~\n"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("/d/Prova_7-.txt:14:1: nota: la cella è occupata da: segnale della riga 14 (metro 550)\n"),
            std::string::npos)
      << t;
}

TEST(BinarioDiagnostica, CaratteriDiControlloEscapati) {
  MemFileSystem disco;
  disco.files()["/d/Prova_linea.txt"] = "[generale]\r\nlunghezza percorso, 5000\r\npend\x1b[31menza, 0, 0\r\n[fine]\r\n";
  disco.files()["/d/Prova_7-.txt"] = "[generale]\r\n[fine]\r\n";
  const std::string t = testo_diagnostica(compila(disco, {"/d", "Prova", "7", true}));
  EXPECT_EQ(t.find('\x1b'), std::string::npos) << t;
  EXPECT_NE(t.find("pend\\x1b[31menza"), std::string::npos) << t;
}

// However many mistakes a text holds, at most kMassimoAvvisi diagnostics of
// each kind in each file are shown, and the summary and the JSON say how many
// others were not: a text of a million stray lines must not take gigabytes
// or hours, and a flood of one mistake must not hide another.
TEST(BinarioDiagnostica, TroppeDiagnosticheDiUnTipoNonNascondonoLeAltre) {
  auto ripeti = [](const char* riga, int volte) {
    std::string t;
    for (int i = 0; i < volte; ++i) t += riga;
    return t;
  };
  const struct {
    const char* nome;
    std::string linea;
    size_t chiavi_sconosciute, valori_in_piu, errori, non_mostrati;
    const char* riepilogo;  // what the summary adds, if anything
  } casi[] = {
      {"a few stray lines", "[generale]\r\nlunghezza percorso, 5000\r\n[curve]\r\n" + ripeti("zz\r\n", 10) + "[fine]\r\n",
       10, 0, 0, 0, nullptr},
      {"stray lines past the limit",
       "[generale]\r\nlunghezza percorso, 5000\r\n[curve]\r\n" + ripeti("zz\r\n", 1500) + "[fine]\r\n",
       1000, 0, 0, 500, " (troppi: se ne mostrano al più 1000 per tipo e per file; 500 altri non mostrati)"},
      {"values read as keys, and one stray key after them",
       "[generale]\r\nlunghezza percorso, 5000\r\n[curve]\r\n" + ripeti("12,  5\r\n", 1500) + "zz\r\n[fine]\r\n",
       1, 1000, 0, 500, " (troppi: se ne mostrano al più 1000 per tipo e per file; 500 altri non mostrati)"},
      {"one too many",
       "[generale]\r\nlunghezza percorso, 5000\r\n[curve]\r\n" + ripeti("zz\r\n", 1001) + "[fine]\r\n",
       1000, 0, 0, 1, " (troppi: se ne mostrano al più 1000 per tipo e per file; 1 altro non mostrato)"},
      {"bad values after the reading stopped",
       "[generale]\r\nlunghezza percorso, 1000001\r\n[curve]\r\n" + ripeti("pendenza, x, 0\r\n", 1500) + "zz\r\n[fine]\r\n",
       1, 0, 1001, 500, " (troppi: se ne mostrano al più 1000 per tipo e per file; 500 altri non mostrati)"},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.nome);
    MemFileSystem disco;
    disco.files()["/d/Prova_linea.txt"] = c.linea;
    disco.files()["/d/Prova_7-.txt"] = "[generale]\r\n[fine]\r\n";
    const esito_compilazione e = compila(disco, {"/d", "Prova", "7", true});
    size_t chiavi_sconosciute = 0, valori_in_piu = 0;
    for (const avviso& a : e.avvisi) {
      chiavi_sconosciute += a.riga > 3 && a.id == "chiave-sconosciuta" && a.campi.front() == "zz";
      valori_in_piu += a.riga > 3 && a.id == "valore-in-piu" && a.campi == std::vector<std::string>{"12", "5"};
    }
    EXPECT_EQ(chiavi_sconosciute, c.chiavi_sconosciute);
    EXPECT_EQ(valori_in_piu, c.valori_in_piu);
    EXPECT_EQ(e.errori.size(), c.errori);
    EXPECT_EQ(e.non_mostrati, c.non_mostrati);
    const std::string testo = testo_diagnostica(e);
    const size_t fine_riepilogo = testo.rfind('\n', testo.size() - 2);
    const std::string riepilogo = testo.substr(fine_riepilogo == std::string::npos ? 0 : fine_riepilogo + 1);
    const size_t troppi = riepilogo.find(" (troppi");
    EXPECT_EQ(troppi == std::string::npos ? std::string() : riepilogo.substr(troppi, riepilogo.find(')', troppi) + 1 - troppi),
              c.riepilogo ? c.riepilogo : "")
        << riepilogo;
    const nlohmann::ordered_json j = json_compilazione(e);
    EXPECT_EQ(j["truncated"], c.non_mostrati > 0);
    EXPECT_EQ(j["not_shown"], c.non_mostrati);
  }
}

// The reader stops at the end of the file before it looks at a last line
// without a comma: the author hears of it, and of nothing else.
TEST(BinarioDiagnostica, UltimaRigaSenzaVirgoleIgnorataEDetta) {
  const std::string inizio = "[generale]\r\nlunghezza percorso, 5000\r\n[pendenze]\r\npendenza, 0, 0\r\n";
  const struct {
    const char* nome;
    std::string coda;
    std::vector<std::string> attesi;  // "line:column id"
  } casi[] = {
      {"values without commas, the file ending in the line", "pendenza 2000 5",
       {"5:1 ultima-riga-ignorata"}},
      {"a word and one line end", "  zz\r\n", {"5:3 ultima-riga-ignorata"}},
      {"a blank line after it: read, and unknown", "zz\r\n\r\n", {"5:1 chiave-sconosciuta"}},
      {"a key line with its commas", "pendenza, 2000, 5", {}},
      {"the end marker", "[fine]", {}},
      {"a header", "[curve]\r\n", {}},
      {"a line of megabytes", std::string(3'000'000, 'x'), {"5:1 ultima-riga-ignorata"}},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.nome);
    MemFileSystem disco;
    disco.files()["/d/Prova_linea.txt"] = inizio + c.coda;
    disco.files()["/d/Prova_7-.txt"] = "[generale]\r\nnumero vetture, 5\r\n[fine]\r\n";
    const esito_compilazione e = compila(disco, {"/d", "Prova", "7", true});
    std::vector<std::string> visti;
    for (const avviso& a : e.avvisi) visti.push_back(std::to_string(a.riga) + ":" + std::to_string(a.colonna.value_or(0)) + " " + a.id);
    EXPECT_EQ(visti, c.attesi);
  }
  // Said once, in the same words as the rule.
  MemFileSystem disco;
  disco.files()["/d/Prova_linea.txt"] = inizio + "pendenza 2000 5";
  disco.files()["/d/Prova_7-.txt"] = "[generale]\r\nnumero vetture, 5\r\n[fine]\r\n";
  const esito_compilazione e = compila(disco, {"/d", "Prova", "7", true});
  ASSERT_EQ(e.avvisi.size(), 1u);
  EXPECT_EQ(e.avvisi[0].messaggio, "\"pendenza 2000 5\" è l'ultima riga del file e non ha virgole: la riga è stata "
                                   "ignorata; separa i valori con le virgole, o chiudi il file con \"[fine]\"");
  // A line of megabytes is quoted and carried by its start.
  disco.files()["/d/Prova_linea.txt"] = inizio + std::string(3'000'000, 'x');
  const esito_compilazione lunga = compila(disco, {"/d", "Prova", "7", true});
  ASSERT_EQ(lunga.avvisi.size(), 1u);
  EXPECT_EQ(lunga.avvisi[0].messaggio.substr(0, 45), "\"" + std::string(40, 'x') + "…\"");
  EXPECT_EQ(lunga.avvisi[0].sorgente, std::string(1000, 'x'));
  EXPECT_EQ(lunga.avvisi[0].campi, std::vector<std::string>{std::string(1000, 'x')});
}

TEST(BinarioDiagnostica, JsonAggiungeIDettagli) {
  const fs::path caso = fs::path(BINARIO_SOURCE_DIR) / "tools" / "testdata" / "errori" / "segnale-su-segnale";
  const nlohmann::ordered_json j = json_compilazione(compila_caso(caso));
  const auto& e = j["errors"].back();
  EXPECT_EQ(e["column"], 14);
  EXPECT_EQ(e["end_column"], 17);
  EXPECT_EQ(e["id"], "segnale-cella-occupata");
  EXPECT_EQ(e["after_stop"], false);
  EXPECT_EQ(e["suggestion"], nullptr);
  ASSERT_EQ(e["related"].size(), 1u);
  EXPECT_EQ(e["related"][0]["line"], 14);
  for (const char* chiave : {"code", "position", "cell", "file", "line", "source", "message", "final", "stopped_reading"})
    EXPECT_TRUE(e.contains(chiave)) << chiave;
}

// The table is the one source: names unique, every code explained, the
// page in docs/ equal to what it generates.
TEST(BinarioDiagnostica, TabellaECodiciSpiegati) {
  std::set<std::string_view> nomi;
  for (const voce_codice& v : tabella_codici()) {
    EXPECT_TRUE(nomi.insert(v.id).second) << v.id;
    EXPECT_TRUE(spiega(std::to_string(v.codice)).has_value()) << v.codice;
    EXPECT_FALSE(v.causa.empty() || v.esempio.empty() || v.correzione.empty()) << v.codice;
  }
  for (const voce_chiave& k : tabella_chiavi()) EXPECT_TRUE(spiega(k.chiave).has_value()) << k.chiave;
  EXPECT_FALSE(spiega("14").has_value());
  EXPECT_EQ(parola_vicina("pendneza"), "pendenza");
  EXPECT_EQ(leggi(fs::path(BINARIO_SOURCE_DIR) / "docs" / "codici.md"), pagina_riferimento())
      << "rigenera con: binario explain --reference > docs/codici.md";
}

}  // namespace
}  // namespace binario
