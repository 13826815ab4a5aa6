// The rules that keep something other than what was written, each said at
// its line: a small pair of texts per case, and the warnings of the rules'
// ids compared exactly, message and all.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/memfs.h"
#include "sources/regole.h"
#include "testing/testi_brevi.h"
#include "tools/diagnostica/compila.h"
#include "tools/diagnostica/rendi_json.h"
#include "tools/diagnostica/rendi_testo.h"

namespace binario {
namespace {

using prova_testi::kLinea;
using prova_testi::kServizio;

// kLinea as a whole text.
constexpr std::string_view kLineaIntera =
    "[generale]\r\n"
    "lunghezza percorso,    5000\r\n"
    "[curve]\r\n";

struct caso {
  std::string_view nome;
  std::string_view linea;     // lines after kLinea, each ending in CR LF
  std::string_view servizio;  // lines after kServizio
  std::vector<std::string> attesi;  // "file:line:column id: message"
  bool testo_intero = false;  // the texts are the case's alone, without kLinea and kServizio before them
};

esito_compilazione compila_testi(const caso& c) {
  MemFileSystem disco;
  disco.files()["/d/Prova_linea.txt"] =
      (c.testo_intero ? std::string() : std::string(kLinea)) + std::string(c.linea) + "[fine]\r\n";
  disco.files()["/d/Prova_7-.txt"] =
      (c.testo_intero ? std::string() : std::string(kServizio)) + std::string(c.servizio) + "[fine]\r\n";
  richiesta_compilazione r{"/d", "Prova", "7", true};
  r.scrivi = false;
  return compila(disco, r);
}

std::vector<std::string> avvisi_delle_regole(const esito_compilazione& e) {
  std::vector<std::string> out;
  for (const avviso& a : e.avvisi) {
    if (regola_di_id(a.id) == nullptr) continue;
    const std::string file = a.file.substr(a.file.rfind('/') + 1);
    out.push_back(file + ":" + std::to_string(a.riga) + ":" + std::to_string(a.colonna.value_or(0)) + " " + a.id +
                  ": " + a.messaggio);
  }
  return out;
}

const std::vector<caso>& casi() {
  static const std::vector<caso> c = {
      {"velocita a passi di 5", "", "velocita,   2000,   73\r\n",
       {"Prova_7-.txt:6:21 velocita-a-passi: 73 km/h è memorizzato come 75 km/h: le velocità si memorizzano a "
        "passi di 5 km/h"}},
      {"segnale alla sua cella", "", "segnale,    1610,  2,  4,  0,  0,  0,  0,  0,  0,  0,  0\r\n",
       {"Prova_7-.txt:6:13 posizione-alla-cella: la posizione 1610 m è memorizzata come 1600 m, l'inizio della sua "
        "cella di 50 m"}},
      {"tempo del segnale alzato", "", "segnale,    1600,  2,  4,  0,  0,  0,  0,  0,  0,  0,  50\r\n",
       {"Prova_7-.txt:6:56 tempo-alzato: il tempo 50 s è memorizzato come 101 s"}},
      {"tempo senza sx 2", "", "segnale,    1600,  1,  4,  0,  0,  0,  0,  0,  0,  0,  120\r\n",
       {"Prova_7-.txt:6:56 tempo-ignorato: il tempo 120 s non è memorizzato: vale solo con sx = 2, qui sx è 1"}},
      {"rallentamento senza avviso", "", "rallentamento,   1200,  30,  200,  0,  1,  0\r\n",
       {"Prova_7-.txt:6:18 rallentamento-senza-avviso: il rallentamento al metro 1200 è troppo vicino all'inizio "
        "della linea per il suo cartello d'avviso (oltre il metro 1500); anche il blocco prima dell'avviso chiesto "
        "da f_ta 1 non c'è"}},
      {"rallentamento senza fine", "", "rallentamento,   2500,  30,  0,  0,  0,  0\r\n",
       {"Prova_7-.txt:6:30 rallentamento-senza-fine: la fine del rallentamento (metro 2500) cade nella cella del "
        "suo inizio (2500): il rallentamento resta senza fine"}},
      {"curve che non entrano nel tracciato", "curvad5,  1000,  500\r\ncurvas5,  1200,  100\r\ncurvad4,  1300,  100\r\n",
       "",
       {"Prova_linea.txt:5:11 curva-sovrapposta: la curva non entra nel tracciato: la curva della riga 4 finisce "
        "al metro 1500, oltre la sua fine al metro 1300",
        "Prova_linea.txt:6:11 curva-sovrapposta: la curva non entra nel tracciato: la curva della riga 4 finisce "
        "al metro 1500, oltre la sua fine al metro 1400"}},
      {"curva cominciata dopo", "curvad5,  1000,  500\r\ncurvas5,  1400,  300\r\n", "",
       {"Prova_linea.txt:5:11 curva-sovrapposta: la curva comincia al metro 1500, non al metro 1400: la curva "
        "della riga 4 finisce al metro 1500"}},
      {"curva di lunghezza negativa", "curvad5,  1000,  -200\r\n", "",
       {"Prova_linea.txt:4:18 lunghezza-non-positiva: la lunghezza -200 non è positiva: la curva non gira il "
        "tracciato"}},
      {"montagna rovesciata", "montagna,   3000,  2000,  2\r\n", "",
       {"Prova_linea.txt:4:13 montagna-rovesciata: il tratto di montagna dal metro 3000 al metro 2000 non copre "
        "nessuna cella: non scrive nulla"}},
      {"virgolette mai chiuse", "",
       "stazione,   3000, 12,  300,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  10,  35,  0,  \"TORVELA\r\n"
       "rallentamento,   2500,  30,  200,  0,  0,  0\r\n"
       "segnale,    1600,  2,  4,  0,  0,  0,  0,  0,  0,  0,  0\r\n",
       {"Prova_7-.txt:6:84 virgolette-aperte: le virgolette aperte qui non si chiudono su questa riga: il campo "
        "continua fino alla fine del file, e le 3 righe che seguono non vengono lette come righe; chiudi le "
        "virgolette"}},
      {"chiavi delle sezioni nella parte generale",
       "[generale]\r\n"
       "lunghezza percorso,    5000\r\n"
       "curvad4,  1000,  100\r\n"
       "pendenza,  0,  0\r\n"
       "montagna,  1000,  2000,  2\r\n",
       kServizio,
       {"Prova_linea.txt:3:1 chiave-fuori-sezione: \"curvad4\" è una chiave della sezione [curve], ma la riga sta "
        "ancora nella parte [generale], che finisce solo alla prima intestazione di sezione: manca l'intestazione "
        "\"[curve]\" prima di questa riga, che viene ignorata (come altre 2 righe dopo questa)"},
       true},
      {"ripetizione spenta",
       "[generale]\r\n"
       "lunghezza percorso,    5000\r\n"
       "ripetizione segnali 4 codici,    2000    ,0\r\n"
       "progressiva chilometrica uno,    1000,  5000,  1\r\n"
       "[curve]\r\n",
       kServizio,
       {"Prova_linea.txt:3:43 ripetizione-spenta: la fine 0 spegne la ripetizione dei segnali dal metro 2000: il "
        "numero di codici 4 è memorizzato come 0",
        "Prova_linea.txt:4:41 progressiva-piu-cento: la progressiva 5000 è memorizzata come 5100: il terzo valore 1 "
        "aggiunge 100 m"},
       true},
      {"profili che non cominciano da 0", kLineaIntera,
       "[generale]\r\n"
       "numero vetture,    5\r\n"
       "aderenza,    500,  100\r\n"
       "velocita,    500,   90\r\n",
       {"Prova_7-.txt:3:14 profilo-non-da-zero: il profilo dell'aderenza comincia al metro 500: fin lì "
            "l'aderenza è 0",
            "Prova_7-.txt:4:14 profilo-non-da-zero: il profilo delle velocità comincia al metro 500: fin lì il "
            "treno ha 0 km/h"},
       true},
      {"cambio codice con valore negativo", "", "abbattimento,   3000,   -3\r\n",
       {"Prova_7-.txt:6:17 abbattimento-una-cella-prima: il cambio codice al metro 3000 sta nella cella che inizia al "
        "metro 2950, una prima di quella di un segnale allo stesso metro",
        "Prova_7-.txt:6:25 abbattimento-senza-codice: il valore -3 non è memorizzato: con 0 o meno il punto è senza "
        "codice"}},
      // The third value 1 of a reference that is then cleared adds nothing.
      {"riferimenti allo stesso metro",
       "[generale]\r\n"
       "lunghezza percorso,    5000\r\n"
       "progressiva chilometrica uno,    1000,  5000,  1\r\n"
       "progressiva chilometrica due,    1000,  6000,  0\r\n"
       "[curve]\r\n",
       kServizio,
       {"Prova_linea.txt:4:34 progressive-azzerate: i riferimenti chilometrici delle righe 3 e 4 hanno in comune il "
        "metro più alto, 1000: non si possono ordinare e tutti i riferimenti sono azzerati"},
       true},
      {"riferimenti senza progressiva",
       "[generale]\r\n"
       "lunghezza percorso,    5000\r\n"
       "progressiva chilometrica uno,    1000,  0,  0\r\n"
       "progressiva chilometrica due,    -1000,  0,  0\r\n"
       "progressiva chilometrica tre,    0,  0,  1\r\n"
       "[curve]\r\n",
       kServizio,
       {"Prova_linea.txt:3:34 progressive-azzerate: i metri dei riferimenti chilometrici sommano a 0 e nessuno ha "
        "una progressiva maggiore di 0: non si possono ordinare e tutti i riferimenti sono azzerati"},
       true},
      {"riferimenti i cui metri sommano a 0",
       "[generale]\r\n"
       "lunghezza percorso,    5000\r\n"
       "progressiva chilometrica uno,    1000,  5000,  0\r\n"
       "progressiva chilometrica due,    -1000,  6000,  1\r\n"
       "[curve]\r\n",
       kServizio,
       {"Prova_linea.txt:3:34 progressive-somma-zero: i metri dei riferimenti chilometrici sommano a 0: non si "
        "ordinano per metro ma per progressiva",
        "Prova_linea.txt:4:42 progressiva-piu-cento: la progressiva 6000 è memorizzata come 6100: il terzo valore 1 "
        "aggiunge 100 m"},
       true},
      {"montagna troppo vicina alla precedente", "montagna,   1000,  2000,  2\r\nmontagna,   2100,  3000,  5\r\n", "",
       {"Prova_linea.txt:5:27 montagna-tipo-3: il tipo 5 è memorizzato come 3: il tratto comincia 100 m dopo la fine "
        "del precedente (riga 4)"}},
      {"colonna 5 con una zona corta e avvisi della stazione sostituiti", "",
       "stazione,   3000, 12,  300,  0,  1,  0,  0,  0,  0,  0,  0,  0,  0,  10,  35,  0,  TORVELA\r\n"
       "segnale,    3100,  2,  4,  0,  0,  0,  0,  0,  0,  0,  0\r\n",
       {"Prova_7-.txt:6:34 colonna-azzerata: la colonna 5 (1) è memorizzata come 0: con una zona di 300 m, sotto i "
        "600, non vale",
        "Prova_7-.txt:7:13 avvisi-sovrascritti: 2 avvisi del segnale al metro 3100 prendono il posto di quelli "
        "scritti dalla stazione della riga 6 (metro 3000)"}},
      {"fermata oltre la fine della linea", "",
       "stazione,   5000, 12,  300,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  10,  35,  0,  TORVELA\r\n",
       {"Prova_7-.txt:6:13 fermata-oltre-fine: il punto di fermata cade al metro 5050, oltre la fine della linea "
        "(5000 m)"}},
      // The first station of kServizio covers metre 0: the train sets off
      // inside it, and its fourth approach code, left out, says nothing.
      {"fermata vicina all'inizio", kLineaIntera,
       "[generale]\r\n"
       "numero vetture,    5\r\n"
       "aderenza,      0,  100\r\n"
       "velocita,      0,   90\r\n"
       "stazione,    200,  8,  100,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  10,  30,  0,  CASTRELO\r\n",
       {"Prova_7-.txt:5:14 avvisi-fermata-mancanti: la fermata è così vicina all'inizio della linea che 1 dei suoi "
        "4 avvisi non è scritto"},
       true},
      {"cambio codice abbassato davanti a un segnale", "cartello_indicatore,   1500,(   PROVA   )\r\n",
       "segnale,    1600,  2,  4,  0,  0,  0,  0,  0,  0,  0,  0\r\n"
       "abbattimento,   1600,   270\r\n"
       "rallentamento,   3000,  30,  200,  0,  0,  0\r\n",
       {"Prova_7-.txt:7:17 abbattimento-una-cella-prima: il cambio codice al metro 1600 sta nella cella che inizia al "
        "metro 1550, una prima di quella di un segnale allo stesso metro",
        "Prova_7-.txt:7:25 codice-abbassato: il cambio codice 270 è memorizzato come 180: sta davanti al segnale "
        "della riga 6 (metro 1600), prima dell'avviso del rallentamento della riga 8 (metro 3000), e accanto non "
        "c'è una cella libera"}},
      {"chiave generale dopo la sua parte", "sfondo uno,   1\r\npendenza,   0,   0\r\nsfondo due,   1\r\n", "",
       {"Prova_linea.txt:4:1 chiave-fuori-sezione: \"sfondo uno\" è una chiave della parte [generale], che finisce "
        "all'intestazione della riga 3: qui viene ignorata; spostala prima di quella riga (come un'altra riga dopo "
        "questa)"}},
  };
  return c;
}

TEST(RegoleSilenziose, OgniCasoAllaSuaRiga) {
  for (const caso& c : casi()) {
    SCOPED_TRACE(std::string(c.nome));
    const esito_compilazione e = compila_testi(c);
    EXPECT_EQ(avvisi_delle_regole(e), c.attesi);
  }
}

// Without a header after "[generale]", every key of the sections is read as
// a general key: said once, with the part it belongs to; the did-you-mean
// offers neither the word itself nor another curve.
TEST(RegoleSilenziose, ChiaviFuoriDallaLoroParte) {
  const caso* c = nullptr;
  for (const caso& k : casi())
    if (k.nome == "chiavi delle sezioni nella parte generale") c = &k;
  ASSERT_NE(c, nullptr);
  const esito_compilazione e = compila_testi(*c);
  for (const avviso& a : e.avvisi) {
    EXPECT_NE(a.id, "chiave-sconosciuta") << a.riga << ": " << a.messaggio;
    EXPECT_FALSE(a.suggerimento.has_value()) << a.riga << ": " << *a.suggerimento;
  }
}

// The warnings only say: codes, metres and the bytes written stay.
TEST(RegoleSilenziose, NienteCambiaNeiCodici) {
  for (const caso& c : casi()) {
    SCOPED_TRACE(std::string(c.nome));
    const esito_compilazione e = compila_testi(c);
    EXPECT_EQ(e.codice_errore, 0);
    EXPECT_TRUE(e.errori.empty()) << e.errori.front().messaggio;
  }
}

// A failed final check is an error at the item that took cell 1: counted
// in the summary and listed in JSON, "fatal" kept.
TEST(RegoleSilenziose, ControlloFinaleAllaSuaRiga) {
  caso c{"cartello nella cella 1", "cartello_indicatore,      0,(   PROVA   )\r\n", "", {}};
  const esito_compilazione e = compila_testi(c);
  ASSERT_EQ(e.fatale, 1250);
  ASSERT_EQ(e.errori.size(), 1u);
  const diagnostica& d = e.errori.front();
  EXPECT_EQ(d.codice, 1250);
  EXPECT_EQ(d.file, "/d/Prova_linea.txt");
  EXPECT_EQ(d.riga, 4);
  EXPECT_EQ(d.colonna, 27);
  EXPECT_EQ(d.posizione, 0);
  ASSERT_EQ(d.correlati.size(), 1u);
  EXPECT_EQ(d.correlati.front().riga, 4);
  const std::string t = testo_diagnostica(e);
  EXPECT_EQ(t.find("nessun errore"), std::string::npos) << t;
  EXPECT_NE(t.find("binario: 1 errore, "), std::string::npos) << t;
  const auto j = json_compilazione(e);
  EXPECT_EQ(j["fatal"], "1250");
  ASSERT_EQ(j["errors"].size(), 1u);
  EXPECT_EQ(j["errors"][0]["code"], 1250);
  EXPECT_EQ(j["errors"][0]["line"], 4);
}

// A slowdown without an end of its own walks to the next slowdown's end and
// finds no room there: the error is its own, and the notes name each item
// in the way, at its line and its own metre.
TEST(RegoleSilenziose, ErroreDelPostPassNominaChiOccupa) {
  caso c{"rallentamento senza fine prima di un altro", "",
         "rallentamento,   2500,  30,  0,  0,  0,  0\r\n"
         "rallentamento,   3500,  30,  200,  0,  0,  0\r\n"
         "segnale,    3650,  2,  4,  0,  0,  0,  0,  0,  0,  0,  0\r\n"
         "segnale,    3750,  2,  4,  0,  0,  0,  0,  0,  0,  0,  0\r\n",
         {}};
  const esito_compilazione e = compila_testi(c);
  ASSERT_EQ(e.errori.size(), 3u);
  const diagnostica& d = e.errori.front();
  EXPECT_EQ(d.codice, 13);
  EXPECT_EQ(d.riga, 6);
  EXPECT_EQ(d.colonna, 18);
  EXPECT_EQ(d.cella, 75);
  std::vector<std::string> note;
  for (const nota_correlata& n : d.correlati) note.push_back(std::to_string(n.riga) + ": " + n.messaggio);
  EXPECT_EQ(note, (std::vector<std::string>{
                      "6: per inizio del rallentamento della riga 6 (metro 2500) serve un punto di cambio codice: le "
                      "celle 75, 74 e 76 (metri 3700, 3650 e 3750) sono occupate; la sua fine è stata cercata fino "
                      "a quella del rallentamento della riga 7",
                      "7: fine del rallentamento della riga 7 (metro 3500) occupa la cella 75 (metro 3700)",
                      "8: segnale della riga 8 (metro 3650) occupa la cella 74 (metro 3650)",
                      "9: segnale della riga 9 (metro 3750) occupa la cella 76 (metro 3750)"}));
  // The cell as the compile records it is shown to who asks for it.
  const std::string t = testo_diagnostica(e, {.dettagli = true});
  EXPECT_NE(t.find("Prova_7-.txt:6:18: errore 13 alla cella 75 (metro 3700): "), std::string::npos) << t;
}

// Error 2 is found after the references were put in order: it still names
// the line and the value that are not a multiple of 50.
TEST(RegoleSilenziose, ErroreDueAllaSuaRiga) {
  caso c{"progressiva non multipla",
         "[generale]\r\n"
         "lunghezza percorso,    5000\r\n"
         "progressiva chilometrica uno,    1020,  0,  0\r\n"
         "progressiva chilometrica due,    500,  0,  0\r\n"
         "[curve]\r\n",
         kServizio, {}, true};
  const esito_compilazione e = compila_testi(c);
  ASSERT_EQ(e.codice_errore, 2);
  ASSERT_FALSE(e.errori.empty());
  const diagnostica& d = e.errori.back();
  EXPECT_EQ(d.codice, 2);
  EXPECT_EQ(d.file, "/d/Prova_linea.txt");
  EXPECT_EQ(d.riga, 3);
  EXPECT_EQ(d.colonna, 34);
  EXPECT_EQ(d.suggerimento, "1000");
}

// Rules said before this table existed, with cases of their own elsewhere.
const std::set<std::string_view> kDetteAltrove = {
    "decimale-arrotondato", "chiave-sconosciuta", "chiave-approssimata", "virgola-nel-nome", "spazi-in-coda",
    "testo-dopo-fine",      "posizione-indietro", "valore-avvolto",      "orario-fuori-scala",
    "ultima-riga-ignorata",
    // Numbers as people type them, and values no line has: sbagli_test.cc.
    "punto-migliaia", "virgola-decimale", "forma-chilometrica", "punto-e-virgola", "lineetta",
    "spazio-non-separabile", "unita-staccata", "unita-dopo-spazio", "virgolette-tipografiche", "bom-utf8",
    "testo-utf16", "velocita-implausibile", "velocita-zero", "pendenza-isolata", "aderenza-oltre-100",
    "rallentamento-scambiato", "rallentamenti-sovrapposti", "montagne-sovrapposte", "curva-fine-come-lunghezza",
    "stazioni-omonime", "cartello-contro-profilo",
};

TEST(RegoleSilenziose, OgniRegolaHaUnCaso) {
  std::set<std::string> con_caso;
  for (const caso& c : casi())
    for (const std::string& a : c.attesi) {
      const size_t da = a.find(' ') + 1;
      con_caso.insert(a.substr(da, a.find(':', da) - da));
    }
  for (const regola_silenziosa& r : tabella_regole()) {
    if (kDetteAltrove.count(r.id) != 0) continue;
    EXPECT_TRUE(con_caso.count(std::string(r.id)) != 0) << r.id << " non ha un caso";
  }
}

}  // namespace
}  // namespace binario
