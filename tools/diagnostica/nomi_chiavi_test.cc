// Every message that names a key names it as the line wrote it, or as the
// reader took it: a left curve is never called a right one, and a key with
// digits is never said to be taken for one with other digits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/memfs.h"
#include "tools/diagnostica/compila.h"

namespace binario {
namespace {

struct caso {
  std::string linea;     // lines after "[curve]" of a 5000 m line
  std::string servizio;  // lines after the service text's first two
  std::vector<std::string> attesi;  // "line id: message", warnings then errors
};

std::vector<std::string> messaggi(const caso& c) {
  MemFileSystem disco;
  disco.files()["/d/Prova_linea.txt"] = "[generale]\r\nlunghezza percorso,    5000\r\n[curve]\r\n" + c.linea + "[fine]\r\n";
  disco.files()["/d/Prova_7-.txt"] = "[generale]\r\nnumero vetture,    5\r\n" + c.servizio + "[fine]\r\n";
  richiesta_compilazione r{"/d", "Prova", "7", true};
  r.scrivi = false;
  const esito_compilazione e = compila(disco, r);
  std::vector<std::string> out;
  for (const avviso& a : e.avvisi) out.push_back(std::to_string(a.riga) + " " + a.id + ": " + a.messaggio);
  for (const diagnostica& d : e.errori) out.push_back(std::to_string(d.riga) + " " + d.id + ": " + d.messaggio);
  return out;
}

std::string oltre(std::string_view chiave) {
  return "4 oltre-fine-linea: \"" + std::string(chiave) + "\" al metro 6000 è oltre la fine della linea, lunga 5000 m";
}

constexpr std::string_view kNotaCurva =
    ": la curva si scrive \"curva\", poi \"d\" (destra) o \"s\" (sinistra), poi una cifra da 1 a 6; una \"s\" in "
    "qualsiasi punto della chiave fa girare la curva a sinistra, e conta la cifra più bassa";

std::vector<caso> casi() {
  std::vector<caso> c;
  for (const char lato : {'d', 's'})
    for (char cifra = '1'; cifra <= '6'; ++cifra) {
      const std::string k = std::string("curva") + lato + cifra;
      c.push_back({k + ",   6000,   200\r\n", "", {oltre(k)}});
    }
  c.push_back({"pendenza,   6000,   3\r\n", "", {oltre("pendenza")}});
  c.push_back({"indicatori_vmax,   6000,  100,  0,  0,  0,  0,  0,  0,  0\r\n", "", {oltre("indicatori_vmax")}});
  c.push_back({"cartello_indicatore,   6000,  BIVIO\r\n", "",
               {"4 oltre-fine-linea: \"cartello_indicatore\" BIVIO al metro 6000 è oltre la fine della linea, lunga "
                "5000 m"}});
  // Spelt otherwise: the name the reader took it for is the one it reads.
  c.push_back({"Curvas4,   6000,   200\r\n", "",
               {"4 chiave-approssimata: \"Curvas4\" è stata presa per la chiave \"curvas4\"" + std::string(kNotaCurva),
                oltre("Curvas4")}});
  c.push_back({"curva destra 5,   1000,   200\r\n", "",
               {"4 chiave-approssimata: \"curva destra 5\" è stata presa per la chiave \"curvas5\"" +
                std::string(kNotaCurva)}});
  c.push_back({"curvad54,   1000,   200\r\n", "",
               {"4 chiave-approssimata: \"curvad54\" è stata presa per la chiave \"curvad4\"" + std::string(kNotaCurva)}});
  c.push_back({"Pendenza,   6000,   3\r\n", "",
               {"4 chiave-approssimata: \"Pendenza\" è stata presa per la chiave \"pendenza\", che vi compare solo come "
                "parte del testo o con altre maiuscole",
                oltre("Pendenza")}});
  // A field the reader cannot read, and a line the checking pass reads after it.
  c.push_back({"curvas4,   1000,   x\r\ncurvas2,   2000\r\n", "",
               {"4 non-numerico: valore 2 (lunghezza della curva, m) di \"curvas4\": \"x\" non è un numero; atteso: "
                "intero",
                "5 valori-mancanti: la riga ha 1 valori, \"curvas2\" ne vuole 2: manca il valore 2 (lunghezza della "
                "curva)"}});
  // A curve in the service text belongs to the other file.
  c.push_back({"", "curvas4,   1000,   200\r\n",
               {"3 chiave-di-altro-file: \"curvas4\" non corrisponde a nessuna chiave e non è un'intestazione di "
                "sezione: la riga è stata ignorata; controlla come è scritta la chiave; \"curvas4\" è una chiave del "
                "file della linea"}});
  return c;
}

TEST(NomiDelleChiavi, ComeLiScriveLaRiga) {
  for (const caso& c : casi()) {
    SCOPED_TRACE(c.linea + c.servizio);
    EXPECT_EQ(messaggi(c), c.attesi);
  }
}

}  // namespace
}  // namespace binario
