#include "tools/diagnostica/identita.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace binario {
namespace {

TEST(BinarioIdentita, RifiutaNomiCheEsconoDallaCartella) {
  struct Caso {
    std::string valore;
    std::optional<std::string> motivo;
  };
  const std::vector<Caso> casi = {
      {"Valmera-Lusa", std::nullopt},
      {"019", std::nullopt},
      {"linea.nuova", std::nullopt},  // a single dot names nothing outside
      {"", "è vuoto"},
      {"..", "contiene \"..\""},
      {"a..b", "contiene \"..\""},
      {"../linea", "contiene \"..\""},
      {"sub/linea", "contiene un separatore di percorso"},
      {"/linea", "contiene un separatore di percorso"},
      {"sub\\linea", "contiene un separatore di percorso"},
      {"linea\n", "contiene un carattere di controllo"},
      {std::string("li\0nea", 6), "contiene un carattere di controllo"},
      {"li\x7Fnea", "contiene un carattere di controllo"},
      {"Città", std::nullopt},
      {"Łódź", "contiene «Ł» (U+0141), che Windows-1252 non rappresenta"},
      {"€uro", std::nullopt},  // 0x80 in Windows-1252
      {"a\u0300", "contiene «\u0300» (U+0300), che Windows-1252 non rappresenta"},  // a combining accent
      {"a\u0085", "contiene «\u0085» (U+0085), che Windows-1252 non rappresenta"},  // a C1 control
      {"Citt\xE0", "non è testo UTF-8 valido"},  // Latin-1, not UTF-8
      {"\xC0\xAF", "non è testo UTF-8 valido"},   // an overlong "/"
  };
  for (const Caso& c : casi) EXPECT_EQ(motivo_nome_rifiutato(c.valore), c.motivo) << '"' << c.valore << '"';
}

// The longest of the scenario's names, ID_NUM_rallentamenti.txt, may be as
// long as the README says: 243 bytes, and not one more.
TEST(BinarioIdentita, NomiFinoA243Byte) {
  struct Caso {
    size_t lunghezza_linea;  // with train "7": the longest name is this plus 20 bytes
    std::optional<std::string> motivo;
  };
  const std::vector<Caso> casi = {
      {222, std::nullopt},
      {223, std::nullopt},
      {224, "il nome di file " + std::string(224, 'L') + "_7_rallentamenti.txt sarebbe di 244 byte, oltre il "
            "massimo di 243"},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.lunghezza_linea + 20);
    EXPECT_EQ(motivo_coppia_rifiutata(std::string(c.lunghezza_linea, 'L'), "7"), c.motivo);
  }
}

TEST(BinarioIdentita, ConvertitaInWindows1252) {
  EXPECT_EQ(identita_cp1252("Città"), "Citt\xE0");
  EXPECT_EQ(identita_cp1252("€uro"), "\x80uro");
  EXPECT_EQ(identita_cp1252("Valmera-Lusa"), "Valmera-Lusa");
}

// The pairs a folder holds, as --linea and --treno left out are taken from.
TEST(BinarioIdentita, CoppieDiTestiInUnaCartella) {
  struct Caso {
    std::vector<std::string> nomi;
    std::vector<coppia_testi> coppie;
  };
  const std::vector<Caso> casi = {
      {{"Valmera_linea.txt", "Valmera_7-.txt", "note.txt"}, {{"Valmera", "7"}}},
      {{"Valmera_7-.txt", "Valmera_linea.txt", "Valmera_12-.txt"}, {{"Valmera", "12"}, {"Valmera", "7"}}},
      {{"A_linea.txt", "A_1-.txt", "B_linea.txt", "B_2-.txt"}, {{"A", "1"}, {"B", "2"}}},
      {{"Valmera_linea.txt", "Valmera_7.txt"}, {}},     // the hyphen missing: no pair
      {{"Valmera_linea.txt", "Lusa_7-.txt"}, {}},       // another line's service
      {{"Valmera_linea.txt", "Valmera_-.txt"}, {}},     // no train between them
      {{"Valmera_linea.txt", "Valmera_linea-.txt"}, {}},  // it would overwrite the line's files
      {{"_linea.txt", "_7-.txt"}, {}},
      {{}, {}},
  };
  for (const Caso& c : casi) EXPECT_EQ(coppie_nei_nomi(c.nomi), c.coppie) << testing::PrintToString(c.nomi);
}

// A text not where its name says, named as the author saved it.
TEST(BinarioIdentita, TestoMancanteDettoConIlNomeVicino) {
  struct Caso {
    std::string cercato;
    std::vector<std::string> presenti;
    std::optional<std::string> detto;
  };
  const std::vector<Caso> casi = {
      {"Valmera_7-.txt", {"Valmera_linea.txt", "Valmera_7.txt"},
       "c'è Valmera_7.txt, senza il trattino prima di .txt: rinomina Valmera_7.txt in Valmera_7-.txt"},
      {"Valmera_linea.txt", {"Valmera_linea.TXT", "Valmera_7-.txt"},
       "c'è Valmera_linea.TXT, scritto con altre maiuscole: rinomina Valmera_linea.TXT in Valmera_linea.txt"},
      {"Valmera_7-.txt", {"valmera_7-.txt"},
       "c'è valmera_7-.txt, scritto con altre maiuscole: rinomina valmera_7-.txt in Valmera_7-.txt"},
      {"Valmera_7-.txt", {"Valmera_7.TXT"},
       "c'è Valmera_7.TXT, senza il trattino prima di .txt: rinomina Valmera_7.TXT in Valmera_7-.txt"},
      {"Valmera_7-.txt", {"Valmera_linea.txt", "Valmera_12-.txt"},
       "c'è Valmera_12-.txt, il servizio del treno 12: compila quello con --treno 12, oppure rinomina "
       "Valmera_12-.txt in Valmera_7-.txt"},
      {"Valmera_linea.txt", {"Valmera_7-.txt"}, std::nullopt},
      {"Valmera_7-.txt", {"Lusa_7-.txt"}, std::nullopt},
  };
  for (const Caso& c : casi) EXPECT_EQ(nome_mancante_vicino(c.cercato, c.presenti, "Valmera"), c.detto) << c.cercato;
}

}  // namespace
}  // namespace binario
