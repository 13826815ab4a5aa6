// Mistakes as authors make them: numbers typed the way people type them,
// texts saved by other programs, values no adhesion line has and items that
// contradict each other. Each is said at its field, with what was stored and
// what to write; an unusual but valid text says nothing at all.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/memfs.h"
#include "testing/testi_brevi.h"
#include "tools/diagnostica/compila.h"

namespace binario {
namespace {

using prova_testi::kLinea;
using prova_testi::kServizio;

struct caso {
  std::string_view nome;
  std::string linea;     // after kLinea, unless intero
  std::string servizio;  // after kServizio, unless intero
  std::vector<std::string> attesi;  // "file:line:column id: message [suggestion]"
  bool intero = false;              // the texts are the case's alone
};

esito_compilazione compila_caso(const caso& c) {
  MemFileSystem disco;
  disco.files()["/d/Prova_linea.txt"] = c.intero ? c.linea : std::string(kLinea) + c.linea + "[fine]\r\n";
  disco.files()["/d/Prova_7-.txt"] = c.intero ? c.servizio : std::string(kServizio) + c.servizio + "[fine]\r\n";
  richiesta_compilazione r{"/d", "Prova", "7", true};
  r.scrivi = false;
  return compila(disco, r);
}

std::string riga_di(const std::string& file, int riga, std::optional<int> colonna, const dettagli_diagnostica& d,
                    const std::string& messaggio) {
  std::string out = file.substr(file.rfind('/') + 1) + ":" + std::to_string(riga) + ":" +
                    std::to_string(colonna.value_or(0)) + " " + d.id + ": " + messaggio;
  if (d.suggerimento) out += " [" + *d.suggerimento + "]";
  for (const nota_correlata& n : d.correlati)
    out += " -> " + n.file.substr(n.file.rfind('/') + 1) + ":" + std::to_string(n.riga) + ":" +
           std::to_string(n.colonna.value_or(0));
  return out;
}

// The diagnostics of the kinds these cases are about, and of those they
// replace: the generic words must not come back beside the precise ones.
std::vector<std::string> osservati(const esito_compilazione& e) {
  static const std::set<std::string> kOsservati = {
      "punto-migliaia", "virgola-decimale", "forma-chilometrica", "punto-e-virgola", "lineetta",
      "spazio-non-separabile", "unita-staccata", "unita-dopo-spazio", "virgolette-tipografiche", "bom-utf8",
      "testo-utf16", "testo-utf8", "chiave-sconosciuta", "valore-in-piu", "decimale-arrotondato", "non-numerico",
      "unita-dopo-numero", "velocita-implausibile", "velocita-zero", "pendenza-isolata", "aderenza-oltre-100",
      "valore-avvolto", "rallentamento-scambiato", "rallentamenti-sovrapposti", "montagne-sovrapposte",
      "curva-fine-come-lunghezza", "curva-sovrapposta", "stazioni-omonime", "cartello-contro-profilo",
      "lunghezza-non-positiva", "generale-mancante", "senza-chiavi", "posizione-alla-cella"};
  std::vector<std::string> out;
  for (const avviso& a : e.avvisi)
    if (kOsservati.count(a.id) != 0) out.push_back(riga_di(a.file, a.riga, a.colonna, a, a.messaggio));
  for (const diagnostica& d : e.errori)
    if (kOsservati.count(d.id) != 0) out.push_back(riga_di(d.file, d.riga, d.colonna, d, d.messaggio));
  return out;
}

void verifica(const std::vector<caso>& casi) {
  for (const caso& c : casi) {
    SCOPED_TRACE(std::string(c.nome));
    EXPECT_EQ(osservati(compila_caso(c)), c.attesi);
  }
}

TEST(SbagliDAutore, NumeriComeLiScrivonoLePersone) {
  verifica({
      {"punto delle migliaia, letto esatto", "", "velocita,   2.000,   80\r\n",
       {"Prova_7-.txt:6:13 punto-migliaia: \"2.000\" è stato letto come 2: il punto è quello dei decimali, non separa "
        "le migliaia; per 2000 scrivi 2000 [2000]"}},
      {"punto delle migliaia, letto arrotondato", "", "velocita,   13.400,   80\r\n",
       {"Prova_7-.txt:6:13 punto-migliaia: \"13.400\" è stato letto come 13: il punto è quello dei decimali, non "
        "separa le migliaia; per 13400 scrivi 13400 [13400]"}},
      {"più punti delle migliaia", "", "velocita,   0,   1.000.000\r\n",
       {"Prova_7-.txt:6:18 punto-migliaia: valore 2 (velocità massima, km/h) di \"velocita\": \"1.000.000\" non è un "
        "numero: il punto non separa le migliaia; scrivi 1000000; atteso: intero [1000000]"}},
      {"progressiva in chilometri", "", "rallentamento,   2+500,  30,  200,  0,  0,  0\r\n",
       {"Prova_7-.txt:6:18 forma-chilometrica: valore 1 (inizio del rallentamento, m) di \"rallentamento\": "
        "\"2+500\" è una progressiva in chilometri e metri: qui va il metro della linea, scrivi 2500; atteso: intero "
        "[2500]"}},
      {"punti e virgola al posto delle virgole", "", "rallentamento;2500;30;200;0;0;0\r\n",
       {"Prova_7-.txt:6:14 punto-e-virgola: i valori sono separati da punti e virgola: il lettore li separa solo con "
        "le virgole, prende la riga intera per la chiave \"rallentamento\" e ne cerca i valori nelle righe che "
        "seguono; scrivi le virgole [rallentamento, 2500, 30, 200, 0, 0, 0]"}},
      {"virgola dei decimali", "", "velocita,   3000,   80,5\r\n",
       {"Prova_7-.txt:6:21 virgola-decimale: \"80,5\" ha la virgola dei decimali: la virgola separa i valori, e 80 e "
        "5 sono stati letti come due valori; scrivi 80.5, o un intero [80.5]"}},
      {"lineetta al posto del meno", "pendenza,   1000,   \x96" "5\r\n", "",
       {"Prova_linea.txt:4:21 lineetta: valore 2 (pendenza, ‰) di \"pendenza\": \"–5\" comincia con una lineetta, "
        "non con il segno meno: un programma di videoscrittura ha fatto una lineetta di \"-\" o di \"--\"; scrivi -5; "
        "atteso: intero [-5]"}},
      {"riga di commento fatta di lineette", "\x97\x97 pendenze \x97\x97\r\npendenza,   0,   5\r\n", "",
       {"Prova_linea.txt:4:1 lineetta: la riga comincia con una lineetta, non con il trattino \"-\": un programma di "
        "videoscrittura ha fatto una lineetta di \"--\", e per il lettore la riga non è più un commento; scrivi i "
        "trattini [---- pendenze ----]"}},
      {"spazio non separabile", "", "velocita,   13\xA0" "000,   80\r\n",
       {"Prova_7-.txt:6:13 spazio-non-separabile: valore 1 (inizio del tratto, m) di \"velocita\": \"13\u00a0000\" ha "
        "uno spazio non separabile, che per il lettore non è uno spazio e non separa le migliaia: scrivi 13000; "
        "atteso: intero [13000]"}},
      {"unità dopo uno spazio, in fondo alla riga", "", "velocita,   3000,   80 km/h\r\n",
       {"Prova_7-.txt:6:24 unita-dopo-spazio: \"km/h\" dopo 80 è un'unità di misura: il valore 80 è stato letto, e "
        "l'unità è stata saltata come una chiave sconosciuta; togli l'unità [80]"}},
      {"unità dopo uno spazio, in mezzo alla riga", "", "rallentamento,   2500,  30 km/h,  200,  0,  0,  0\r\n",
       {"Prova_7-.txt:6:28 unita-staccata: valore 3 (lunghezza del rallentamento, m) di \"rallentamento\": \"km/h\" "
        "è un'unità di misura: il numero prima di lei finisce allo spazio, e l'unità è letta come il valore che "
        "segue; togli l'unità; atteso: intero"}},
      {"virgolette tipografiche in un nome", "",
       "stazione,   3000,  8,  300,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  10,  35,  0,  \x93SAN MARCO\x94\r\n",
       {"Prova_7-.txt:6:84 virgolette-tipografiche: le virgolette tipografiche non racchiudono il nome: restano nel "
        "nome memorizzato, “SAN MARCO”; scrivi le virgolette diritte [\"SAN MARCO\"]"}},
  });
}

// A text as another program saved it: its encoding is said once, at the
// start, and what is wrong further on is still said.
TEST(SbagliDAutore, TestiSalvatiDaAltriProgrammi) {
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string(kLinea) + "[fine]\r\n") {
    utf16 += c;
    utf16 += '\0';
  }
  verifica({
      {"BOM e una lettera UTF-8 più avanti",
       "\xEF\xBB\xBF" + std::string(kLinea) + "cartello_indicatore,   1500,(   CITT\xC3\x80   )\r\n[fine]\r\n",
       std::string(kServizio) + "[fine]\r\n",
       {"Prova_linea.txt:1:1 bom-utf8: il file comincia con il BOM, tre byte invisibili che dicono \"UTF-8\": il "
        "lettore li salta, ma legge il file in Windows-1252, e le lettere accentate vi finirebbero sbagliate; "
        "salvalo in Windows-1252 (ANSI)",
        "Prova_linea.txt:4:37 testo-utf8: \"Ã€\" sono i byte UTF-8 di \"À\": il file si legge in Windows-1252 e così "
        "finisce nei file binari; salvalo in Windows-1252 (ANSI) [(   CITTÀ   )]"},
       true},
      {"UTF-16", utf16, std::string(kServizio) + "[fine]\r\n",
       {"Prova_linea.txt:1:1 testo-utf16: il file è salvato in UTF-16 (\"Unicode\"): il lettore legge Windows-1252 e "
        "non vi trova nulla di ciò che vi è scritto; salvalo in Windows-1252 (ANSI)",
        // The code the compile records stays.
        "Prova_linea.txt:0:0 generale-mancante: manca la sezione \"[generale]\" prima della fine del file "
        "(sull'ultima riga non conta): aggiungila in testa al file"},
       true},
  });
}


// Values no adhesion line has, and items that contradict each other, each
// naming the other item at its line.
TEST(SbagliDAutore, ValoriEOggettiImpossibili) {
  verifica({
      {"velocità di centinaia di km/h e di 0 km/h", "", "velocita,   2000,  900\r\nvelocita,   3000,    0\r\n",
       {"Prova_7-.txt:6:20 velocita-implausibile: 900 km/h dal metro 2000: nessuna ferrovia ad aderenza supera i 400 "
        "km/h; controlla il valore (una cifra in più?)",
        "Prova_7-.txt:7:22 velocita-zero: 0 km/h dal metro 3000: il treno vi si ferma e non può proseguire; scrivi la "
        "velocità massima del tratto"}},
      {"pendenza isolata",
       "[pendenze]\r\npendenza,   0,   5\r\npendenza,   1000,   45\r\npendenza,   2000,   -12\r\n", "",
       {"Prova_linea.txt:6:21 pendenza-isolata: la pendenza 45 ‰ è molto più ripida di tutte le altre della linea, "
        "che restano sotto i 25 ‰ (la più ripida, 12 ‰, alla riga 7): controlla il valore (una cifra in più, o un "
        "punto decimale perso?) -> Prova_linea.txt:7:13"}},
      {"aderenza oltre 100", "", "aderenza,   1000,  120\r\naderenza,   2000,  300\r\n",
       {"Prova_7-.txt:6:20 aderenza-oltre-100: l'aderenza 120 è oltre 100, l'aderenza piena: nessuna rotaia ne dà di "
        "più",
        "Prova_7-.txt:7:20 aderenza-oltre-100: l'aderenza 300 è oltre 100, l'aderenza piena: nessuna rotaia ne dà di "
        "più; si memorizza in un byte, come 44"}},
      {"rallentamento di lunghezza negativa e con velocità e lunghezza scambiate", "",
       "rallentamento,   2500,  30,  -200,  0,  0,  0\r\nrallentamento,   4000,  600,  30,  0,  0,  0\r\n",
       {"Prova_7-.txt:6:30 lunghezza-non-positiva: la lunghezza -200 non è positiva: il rallentamento finisce al "
        "metro 2300, prima di cominciare",
        "Prova_7-.txt:7:25 rallentamento-scambiato: il rallentamento ha velocità 600 km/h e lunghezza 30 m: sembrano "
        "scambiate; scrivi prima la velocità, poi la lunghezza"}},
      {"rallentamenti sovrapposti", "",
       "rallentamento,   2500,  30,  600,  0,  0,  0\r\nrallentamento,   3000,  50,  400,  0,  0,  0\r\n",
       {"Prova_7-.txt:7:18 rallentamenti-sovrapposti: il rallentamento dal metro 3000 al metro 3400 si sovrappone a "
        "quello della riga 6 (dal metro 2500 al metro 3100): controlla l'inizio e la lunghezza dei due -> "
        "Prova_7-.txt:6:18"}},
      {"montagne sovrapposte", "[montagne]\r\nmontagna,   1000,  1500,  3\r\nmontagna,   1200,  2000,  3\r\n", "",
       {"Prova_linea.txt:6:13 montagne-sovrapposte: il tratto di montagna dal metro 1200 al metro 2000 si "
        "sovrappone a quello della riga 5 (dal metro 1000 al metro 1500): controlla l'inizio e la fine dei due -> "
        "Prova_linea.txt:5:13"}},
      {"fine di una curva scritta come lunghezza",
       "curvad5,   1000,  1200\r\ncurvas3,   1500,  200\r\ncurvad2,   1800,  100\r\n", "",
       {"Prova_linea.txt:5:12 curva-sovrapposta: la curva non entra nel tracciato: la curva della riga 4 finisce al "
        "metro 2200, oltre la sua fine al metro 1700 -> Prova_linea.txt:4:12",
        "Prova_linea.txt:6:12 curva-sovrapposta: la curva non entra nel tracciato: la curva della riga 4 finisce al "
        "metro 2200, oltre la sua fine al metro 1900 -> Prova_linea.txt:4:12",
        "Prova_linea.txt:4:19 curva-fine-come-lunghezza: la lunghezza 1200 sembra la fine della curva: come "
        "lunghezza la curva arriva al metro 2200 e copre le curve delle righe 5 e 6; se finisce al metro 1200, "
        "scrivi 200 [200] -> Prova_linea.txt:5:12 -> Prova_linea.txt:6:12"}},
      {"due stazioni con lo stesso nome", "",
       "stazione,   3000, 12,  300,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  10,  35,  0,  CASTRELO\r\n",
       {"Prova_7-.txt:6:84 stazioni-omonime: c'è già una stazione CASTRELO, alla riga 5: due stazioni con lo stesso "
        "nome si confondono nell'orario; dai a ciascuna il suo -> Prova_7-.txt:5:16"}},
      {"cartelli che non dicono la velocità del profilo",
       "[cartelli]\r\nindicatori_vmax,  2000,  60,  60,  60,  0,  ,  ,  ,  0\r\n", "",
       {"Prova_linea.txt:5:26 cartello-contro-profilo: i cartelli al metro 2000 danno 60 km/h, ma il profilo delle "
        "velocità vi dà 90 km/h (riga 4 del file del servizio) e nessuna velocità dei cartelli nei 1000 m che "
        "seguono: correggi l'uno o l'altro -> Prova_7-.txt:4:16"}},
  });
}

// A warning that names another item carries it, at its line and column, for
// the editors and the page to link.
TEST(SbagliDAutore, AvvisiCheNominanoUnAltroOggetto) {
  struct correlato {
    std::string_view nome;
    caso testi;
    std::string id;
    std::vector<std::string> note;  // "file:line:column" of each related place
  };
  const std::vector<correlato> casi = {
      {"profilo che torna indietro",
       {"", "[pendenze]\r\npendenza,   0,   0\r\npendenza,   3000,   5\r\npendenza,   2000,   3\r\n", "", {}},
       "posizione-indietro",
       {"Prova_linea.txt:6:13"}},
      {"montagna vicina alla precedente",
       {"", "montagna,   1000,  2000,  2\r\nmontagna,   2100,  3000,  5\r\n", "", {}},
       "montagna-tipo-3",
       {"Prova_linea.txt:4:13"}},
      {"avvisi di una stazione sostituiti da un segnale",
       {"", "",
        "stazione,   3000, 12,  300,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  10,  35,  0,  TORVELA\r\n"
        "segnale,    3100,  2,  4,  0,  0,  0,  0,  0,  0,  0,  0\r\n",
        {}},
       "avvisi-sovrascritti",
       {"Prova_7-.txt:6:13"}},
      {"cambio codice abbassato",
       {"", "cartello_indicatore,   1500,(   PROVA   )\r\n",
        "segnale,    1600,  2,  4,  0,  0,  0,  0,  0,  0,  0,  0\r\n"
        "abbattimento,   1600,   270\r\n"
        "rallentamento,   3000,  30,  200,  0,  0,  0\r\n",
        {}},
       "codice-abbassato",
       {"Prova_7-.txt:6:13", "Prova_7-.txt:8:18"}},
      {"orario prima di quello della stazione precedente",
       {"", "",
        "stazione,   3000, 12,  300,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,   9,  35,  0,  TORVELA\r\n",
        {}},
       "orario-indietro",
       {"Prova_7-.txt:5:16"}},
      {"riferimenti chilometrici azzerati",
       {"",
        "[generale]\r\nlunghezza percorso,    5000\r\nprogressiva chilometrica uno,    1000,  0,  0\r\n"
        "progressiva chilometrica due,    1000,  500,  0\r\n[curve]\r\n[fine]\r\n",
        std::string(kServizio) + "[fine]\r\n", {}, true},
       "progressive-azzerate",
       {"Prova_linea.txt:3:34"}},
  };
  for (const correlato& c : casi) {
    SCOPED_TRACE(std::string(c.nome));
    const esito_compilazione e = compila_caso(c.testi);
    std::vector<std::string> note;
    bool trovato = false;
    for (const avviso& a : e.avvisi) {
      if (a.id != c.id) continue;
      trovato = true;
      for (const nota_correlata& n : a.correlati)
        note.push_back(n.file.substr(n.file.rfind('/') + 1) + ":" + std::to_string(n.riga) + ":" +
                       std::to_string(n.colonna.value_or(0)));
    }
    EXPECT_TRUE(trovato);
    EXPECT_EQ(note, c.note);
  }
}

// Unusual but valid texts: nothing to say.
TEST(SbagliDAutore, TestiInsolitiMaValidiTacciono) {
  const std::vector<caso> casi = {
      {"sezioni in un altro ordine, commenti, intestazioni maiuscole e spazi larghi",
       "-- la linea di prova\r\n"
       "[GENERALE]\r\n"
       "lunghezza percorso   ,     5000\r\n"
       "[PENDENZE]\r\n"
       "--- pendenze ---\r\n"
       "pendenza,        0,      5\r\n"
       "pendenza,     2000,    -24\r\n"
       "[CURVE]\r\n"
       "curvas4,     1000,    300\r\n"
       "[cartelli]\r\n"
       "indicatori_vmax,  600,  90,  90,  90,  0,  ,  ,  ,  0\r\n"
       "[indicazioni]\r\n"
       "cartello_indicatore,   1500,(   KM   )(   13.400   )(   ; x   )\r\n"
       "[fine]\r\n",
       "[generale]\r\n"
       "numero vetture,    5\r\n"
       "[stazioni]\r\n"
       "stazione,      0,  8,  300,  1,  0,  0,  0,  0,  0,  0,  0,  0,  0,  10,  30,  0,  \"CASTRELO, BIVIO\"\r\n"
       "stazione,   3000, 12,  300,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  10,  35,  0,  TORVELA\r\n"
       "[vel_limite]\r\n"
       "velocita,      0,   90\r\n"
       "velocita,   3500,  400\r\n"
       "[aderenze]\r\n"
       "aderenza,      0,  100\r\n"
       "[rallentamenti]\r\n"
       "rallentamento,   2000,  30,  200,  0,  0,  0\r\n"
       "rallentamento,   2600,  30,  200,  0,  0,  0\r\n"
       "[fine]\r\n",
       {}, true},
      {"colonne riempite da un foglio di calcolo",
       "[generale],,,\r\nlunghezza percorso,5000,,\r\n[pendenze],,,\r\npendenza,0,5,\r\npendenza,1000,-5,\r\n[fine],,,\r\n",
       "[generale],,,,,,,,,,,,,,,,,\r\n"
       "numero vetture,5,,,,,,,,,,,,,,,,\r\n"
       "aderenza,0,100,,,,,,,,,,,,,,,\r\n"
       "velocita,0,90,,,,,,,,,,,,,,,\r\n"
       "stazione,0,8,300,1,0,0,0,0,0,0,0,0,0,10,30,0,CASTRELO\r\n"
       "[fine],,,,,,,,,,,,,,,,,\r\n",
       {}, true},
  };
  for (const caso& c : casi) {
    SCOPED_TRACE(std::string(c.nome));
    const esito_compilazione e = compila_caso(c);
    for (const avviso& a : e.avvisi) ADD_FAILURE() << a.riga << " " << a.id << ": " << a.messaggio;
    for (const diagnostica& d : e.errori) ADD_FAILURE() << d.riga << " " << d.id << ": " << d.messaggio;
  }
}

}  // namespace
}  // namespace binario
