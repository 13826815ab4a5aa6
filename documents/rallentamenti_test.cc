#include <string>
#include <vector>

#include "base/nomi_file.h"
#include "testing/documento_scritto.h"

namespace binario {
namespace {

class RallentamentiTest : public DocumentoTest {
 protected:
  RallentamentiTest()
      : righe(righe_del_testo(scrivi(&Form1::dati_rallentamenti, nome_rallentamenti(kNomeLinea, kNumeroTreno)))) {}
  std::vector<std::string> righe;
};

// The order as the driver reads it, every line written out: the two
// slowdowns of the service with their stations, start, speed and length, 23
// empty rows, and the legend in its own order and spelling, D before C.
const std::vector<std::string> kOrdine = {
    "",
    "                                 Modulo M. 3",
    "                           ORDINE DI RALLENTAMENTO",
    " ________________________________________________________________________________",
    "  Linea  Valmera - Lusa",
    "",
    "  Si ordina al macchinista del treno n.019 di effettuare i seguenti rallentamenti",
    "  _______________________________________________________________________________",
    " |   |                            |Inizio dopo |          |         |            |",
    " | N.|      FRA LE STAZIONI       | il cippo   | Velocita'|Lunghezza|Prescrizioni|",
    " |   |   (o nelle Stazioni di)    |chilometrico|          |   metri | specifiche |",
    " |___|____________________________|____________|__________|_________|____________|",
    " |   |                            |            |          |         |            |",
    " | 1 | MOLINI DI TASSO - FERLIA   |   14250    |    30    |  1550   |    ---     |",
    " | 2 | LUSA MARINA                |   24750    |    40    |   300   |    ---     |",
    " |   |                            |            |          |         |            |",
    " |   |                            |            |          |         |            |",
    " |   |                            |            |          |         |            |",
    " |   |                            |            |          |         |            |",
    " |   |                            |            |          |         |            |",
    " |   |                            |            |          |         |            |",
    " |   |                            |            |          |         |            |",
    " |   |                            |            |          |         |            |",
    " |   |                            |            |          |         |            |",
    " |   |                            |            |          |         |            |",
    " |   |                            |            |          |         |            |",
    " |   |                            |            |          |         |            |",
    " |   |                            |            |          |         |            |",
    " |   |                            |            |          |         |            |",
    " |   |                            |            |          |         |            |",
    " |   |                            |            |          |         |            |",
    " |   |                            |            |          |         |            |",
    " |   |                            |            |          |         |            |",
    " |   |                            |            |          |         |            |",
    " |   |                            |            |          |         |            |",
    " |   |                            |            |          |         |            |",
    " |   |                            |            |          |         |            |",
    " |   |                            |            |          |         |            |",
    " |___|____________________________|____________|__________|_________|____________|",
    "",
    "              Prescrizioni specifiche",
    " A - Da rispettare con tutto il treno (per i treni viaggiatori)",
    " B - Interessa anche la stazione di.......",
    " D - Rallentamneto N. ... e N. ...  sono contigui",
    " C - Da rispettare dalle ore ....  alle ore ..... di tutti",
    "     i giorni esclusi i seguenti:.........",
};

TEST_F(RallentamentiTest, RigheFisseComeScritte) {
  ASSERT_EQ(righe.size(), kOrdine.size());
  for (size_t i = 0; i < righe.size(); ++i) {
    if (i != 13 && i != 14) {
      EXPECT_EQ(righe[i], kOrdine[i]) << "line " << i;
    }
  }
}

// Between two stations, with a four-digit length; within one, with three.
TEST_F(RallentamentiTest, RigheDeiRallentamenti) {
  ASSERT_EQ(righe.size(), kOrdine.size());
  EXPECT_EQ(righe[13], kOrdine[13]);
  EXPECT_EQ(righe[14], kOrdine[14]);
}

TEST_F(RallentamentiTest, OgniRigaDellaTabellaHaLeBarreNelleStesseColonne) {
  const std::vector<size_t> barre = {1, 5, 34, 47, 58, 68, 81};
  ASSERT_EQ(righe.size(), 46u);
  for (size_t i = 8; i <= 38; ++i) {
    EXPECT_EQ(righe[i].size(), 82u) << "line " << i;
    EXPECT_EQ(colonne_barre(righe[i]), barre) << "line " << i << ": " << righe[i];
  }
}

}  // namespace
}  // namespace binario
