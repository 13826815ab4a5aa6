// The field table: what the binary files keep of a written value, and the
// names an author may give a field.
#include "sources/chiavi.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace binario {
namespace {

const campo_chiave& campo(std::string_view chiave, int indice) {
  const voce_chiave* v = chiave_per_nome(chiave);
  EXPECT_NE(v, nullptr) << chiave;
  const campo_chiave* c = campo_di(*v, indice);
  EXPECT_NE(c, nullptr) << chiave << " " << indice;
  return *c;
}

TEST(TabellaCampi, ValoreMemorizzato) {
  struct caso {
    std::string_view chiave;
    int indice;
    int64_t scritto;
    std::optional<int64_t> memorizzato;  // nothing: kept as written
  };
  const caso casi[] = {
      {"velocita", 2, 73, 75},
      {"velocita", 2, 72, 70},
      {"velocita", 2, 90, std::nullopt},
      {"indicatori_vmax", 6, 83, 85},
      {"indicatori_vmax", 2, 83, std::nullopt},  // the first board keeps every km/h
      {"segnale", 1, 1610, 1600},
      {"segnale", 1, 1630, 1650},
      {"segnale", 1, 25, 50},  // 1.5 cells: the half goes to the even cell
      {"segnale", 1, 1600, std::nullopt},
      {"cartello_indicatore", 1, 8810, 8800},
      {"pendenza", 1, 1610, 1600},
      {"pendenza", 1, 75, 100},  // 1.5 cells: to 2
      {"velocita", 1, 24550, std::nullopt},
      {"pendenza", 2, 160, -96},
      {"pendenza", 2, -101, 155},
      {"pendenza", 2, -8, std::nullopt},
      {"aderenza", 2, 300, 44},
      {"segnale", 11, 50, 101},
      {"segnale", 11, 1, 101},
      {"segnale", 11, 100, 101},
      {"segnale", 11, 101, std::nullopt},
      {"segnale", 11, 0, std::nullopt},
      {"segnale", 11, 300, 44},
      {"rallentamento", 2, 40000, -25536},
      {"rallentamento", 1, 14230, 14250},
      {"abbattimento", 1, 1610, 1550},  // one cell before a signal at the same metre
      {"abbattimento", 1, 1600, 1550},
      {"stazione", 1, 2325, std::nullopt},
      {"segnale", 2, 40000, std::nullopt},
  };
  for (const caso& k : casi)
    EXPECT_EQ(valore_memorizzato(campo(k.chiave, k.indice), k.scritto), k.memorizzato)
        << k.chiave << "." << k.indice << " = " << k.scritto;
}

// Every field speaks to the author, and the values it calls valid are
// values the reader takes.
TEST(TabellaCampi, OgniCampoDescritto) {
  for (const voce_chiave& v : tabella_chiavi())
    for (const campo_chiave& c : v.campi) {
      SCOPED_TRACE(std::string(v.chiave) + "." + std::string(c.nome));
      EXPECT_FALSE(c.esteso.empty());
      EXPECT_FALSE(c.significato.empty());
      EXPECT_FALSE(c.memorizzato.empty());
      if (c.tipo.find("testo") != std::string_view::npos) continue;
      EXPECT_LE(c.valido_minimo, c.valido_massimo);
      EXPECT_GE(c.valido_minimo, c.minimo);
      EXPECT_LE(c.valido_massimo, c.massimo);
      EXPECT_EQ(intervallo_valido(c).find("2147483"), std::string::npos) << intervallo_valido(c);
    }
}

TEST(TabellaCampi, CampoPerNome) {
  struct caso {
    std::string_view chiave, nome;
    int indice;  // 0: none
  };
  const caso casi[] = {
      {"segnale", "tempo", 11},         {"segnale", "TEMPO", 11},     {"segnale", "sx", 2},
      {"velocita", "velocità massima", 2}, {"stazione", "colonna 6", 6}, {"segnale", "tempi", 0},
  };
  for (const caso& k : casi) {
    int indice = 0;
    const campo_chiave* c = campo_per_nome(*chiave_per_nome(k.chiave), k.nome, indice);
    EXPECT_EQ(c == nullptr ? 0 : indice, k.indice) << k.chiave << "." << k.nome;
  }
}

// A did-you-mean offers a slip's correction: never the word itself (a key
// read where it does not belong is another fault), never a curve of another
// curvature.
TEST(TabellaCampi, ChiaveVicina) {
  struct caso {
    std::string_view campo;
    std::optional<std::string> attesa;
  };
  const caso casi[] = {
      {"pendneza", "pendenza"}, {"pendenza", std::nullopt}, {"PENDENZA", std::nullopt},
      {"curvad4", std::nullopt}, {"curvas2", std::nullopt}, {"montagan", "montagna"},
  };
  for (const caso& k : casi) EXPECT_EQ(chiave_vicina(k.campo, testo_descrizione::linea), k.attesa) << k.campo;
}

}  // namespace
}  // namespace binario
