// `binario explain` in each of its forms, and the pages in docs/ kept equal
// to what the tables generate.
#include "tools/diagnostica/spiega.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "compile/codici.h"
#include "sources/regole.h"
#include "sources/segnalazioni.h"
#include "tools/diagnostica/compila_memoria.h"

namespace binario {
namespace {

namespace fs = std::filesystem;

std::string leggi(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Spiega, FormeDellaParola) {
  struct caso {
    std::string_view parola;
    std::string_view contiene;  // empty: explain knows nothing of it
  };
  const caso casi[] = {
      {"segnale.tempo", "valore 11: tempo del segnale (tempo, s), intero\n"},
      {"segnale.tempo", "memorizzato:  da 1 a 100 diventa 101"},
      {"SEGNALE.sx", "valore 2: tipo a sinistra (sx), intero"},
      {"stazione.3", "valore 3: lunghezza della zona (m)"},
      {"seg.tempo", "valore 11: tempo del segnale"},
      {"velocita.velocità massima", "valore 2: velocità massima (velocità, km/h)"},
      {"velocita-a-passi", "avviso velocita-a-passi: una velocità si memorizza a passi di 5 km/h"},
      {"pend", "chiave \"pendenza\" nella sezione [pendenze]"},
      {"prog", "\"prog\" è l'inizio di 3 chiavi:\n  progressiva chilometrica uno:"},
      {"16", "errore 16 (segnale-cella-occupata)"},
      {"oltre-fine-linea", "diagnostica oltre-fine-linea\n  significa:  l'elemento sta oltre la lunghezza"},
      {"unita-dopo-numero", "diagnostica unita-dopo-numero"},
      // A field by the word an author uses for it: every field it names.
      {"stazione.orario", "valore 14: ora d'orario (ore, h)"},
      {"stazione.orario", "valore 15: minuti d'orario (minuti, min)"},
      {"stazione.orario", "valore 16: secondi d'orario (secondi, s)"},
      {"stazione.zona", "valore 6: zona allungata (colonna 6)"},
      {"stazione.or", ""},  // not a word of any field's name
      {"segnale.tempi", ""},
      {"segnale.12", ""},
      {"progressiva.1", ""},  // three keys start so: which one is not said
      {"p", ""},
      {"zzz", ""},
  };
  for (const caso& k : casi) {
    const std::optional<std::string> s = spiega(k.parola);
    if (k.contiene.empty()) {
      EXPECT_FALSE(s.has_value()) << k.parola << ": " << s.value_or("");
      continue;
    }
    ASSERT_TRUE(s.has_value()) << k.parola;
    EXPECT_NE(s->find(k.contiene), std::string::npos) << k.parola << ":\n" << *s;
  }
}

// A rule's id is a warning's name: it never doubles a code's.
TEST(Spiega, RegoleConNomiPropri) {
  std::set<std::string_view> nomi;
  for (const voce_codice& v : tabella_codici()) nomi.insert(v.id);
  for (const regola_silenziosa& r : tabella_regole()) {
    EXPECT_TRUE(nomi.insert(r.id).second) << r.id;
    EXPECT_FALSE(r.regola.empty() || r.esempio.empty()) << r.id;
    EXPECT_TRUE(spiega(r.id).has_value()) << r.id;
  }
  EXPECT_EQ(parola_vicina("velocita-a-pasi"), "velocita-a-passi");
}

// Every id of the three tables has its explanation, and no id is in two.
TEST(Spiega, OgniIdDelleTabelle) {
  std::set<std::string_view> nomi;
  for (const voce_codice& v : tabella_codici()) nomi.insert(v.id);
  for (const regola_silenziosa& r : tabella_regole()) nomi.insert(r.id);
  for (const voce_segnalazione& s : tabella_segnalazioni()) {
    EXPECT_TRUE(nomi.insert(s.id).second) << s.id;
    EXPECT_FALSE(s.significato.empty() || s.correzione.empty()) << s.id;
  }
  for (std::string_view id : nomi) {
    const std::optional<std::string> s = spiega(id);
    ASSERT_TRUE(s.has_value()) << id;
    EXPECT_NE(s->find(id), std::string::npos) << id << ":\n" << *s;
  }
}

// What the corpus of authors' mistakes makes the compile say: every id it
// carries is one `binario explain` answers for.
TEST(Spiega, OgniIdEmessoNelCorpus) {
  const fs::path corpus = fs::path(BINARIO_SOURCE_DIR) / "tools" / "testdata" / "errori";
  size_t ids = 0;
  for (const auto& caso : fs::directory_iterator(corpus)) {
    const fs::path l = caso.path() / "Prova_linea.txt", s = caso.path() / "Prova_7-.txt";
    const esito_compilazione e =
        compila_in_memoria("d", "Prova", "7", fs::exists(l) ? std::optional(leggi(l)) : std::nullopt,
                           fs::exists(s) ? std::optional(leggi(s)) : std::nullopt);
    std::vector<std::string> emessi;
    for (const diagnostica& d : e.errori) emessi.push_back(d.id);
    for (const avviso& a : e.avvisi) emessi.push_back(a.id);
    for (const std::string& id : emessi) {
      ++ids;
      EXPECT_FALSE(id.empty()) << caso.path().filename();
      EXPECT_TRUE(spiega(id).has_value()) << caso.path().filename() << ": " << id;
    }
  }
  EXPECT_GT(ids, 20u);
}

TEST(Spiega, ParolaVicinaDiUnCampo) {
  EXPECT_EQ(parola_vicina("oltre-fine-line"), "oltre-fine-linea");
  EXPECT_EQ(parola_vicina("segnale.temp"), "segnale.tempo");
}

TEST(Spiega, PagineUgualiAlleTabelle) {
  const fs::path docs = fs::path(BINARIO_SOURCE_DIR) / "docs";
  EXPECT_EQ(leggi(docs / "chiavi.md"), pagina_chiavi())
      << "rigenera con: binario explain --reference chiavi > docs/chiavi.md";
  EXPECT_EQ(leggi(docs / "regole.md"), pagina_regole())
      << "rigenera con: binario explain --reference regole > docs/regole.md";
  EXPECT_EQ(pagina_di_nome(""), pagina_riferimento());
  EXPECT_FALSE(pagina_di_nome("chiave").has_value());
  // The limits of a 32-bit field are no range an author can use.
  EXPECT_EQ(pagina_chiavi().find("2147483"), std::string::npos);
}

}  // namespace
}  // namespace binario
