#include "base/griglia.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace binario {
namespace {

// The cell of a metre rounds p / 50 + 1 as a whole, halves to even: metres
// 25 and 75 both fall in cell 2, which rounding p / 50 first would split.
TEST(Griglia, CellaDiMetro) {
  struct caso {
    int64_t metro;
    int64_t cella;
  };
  const std::vector<caso> casi = {
      {0, 1},   {24, 1},   {25, 2},   {26, 2},   {49, 2},  {50, 2},   {74, 2},
      {75, 2},  {76, 3},   {100, 3},  {125, 4},  {-1, 1},  {-25, 0},  {-26, 0},
      {-50, 0}, {-75, 0},  {-76, -1}, {-100, -1}, {1000000, 20001},
  };
  for (const caso& c : casi) EXPECT_EQ(cella_di_metro(c.metro), c.cella) << c.metro;
}

TEST(Griglia, MetroDiCellaEMultipli) {
  struct caso {
    int64_t cella;
    int64_t metro;
  };
  for (const caso& c : std::vector<caso>{{0, -50}, {1, 0}, {2, 50}, {20001, 1000000}, {-1, -100}})
    EXPECT_EQ(metro_di_cella(c.cella), c.metro) << c.cella;

  struct multiplo {
    int64_t metro;
    bool atteso;
  };
  for (const multiplo& m : std::vector<multiplo>{{0, true}, {50, true}, {-100, true}, {25, false}, {-30, false}, {51, false}})
    EXPECT_EQ(multiplo_di_cella(m.metro), m.atteso) << m.metro;
  EXPECT_EQ(celle_di_metri(75), 1.5);
}

}  // namespace
}  // namespace binario
