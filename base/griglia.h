#pragma once
// The geometry of the track grid: every cell covers kMetriCella metres of
// line. Cell 0 holds no point feature; a point feature at metre p sits in
// cell round(p / 50 + 1), and one in cell c is shown at metre (c - 1) * 50.
// The rounding is the compile's (R(z), half to even), and it is applied to
// p / 50 + 1 as a whole: round(p / 50) + 1 differs on the halves.

#include <cstdint>

#include "base/arrotonda.h"

namespace binario {

inline constexpr int32_t kMetriCella = 50;

// `metri` counted in cells, not rounded.
constexpr double celle_di_metri(double metri) { return metri / kMetriCella; }

// The cell of the point feature at metre `metro`.
inline int64_t cella_di_metro(int64_t metro) { return arrotonda_intero(celle_di_metri(static_cast<double>(metro)) + 1); }

// The metre where a point feature of cell `c` sits.
constexpr int64_t metro_di_cella(int64_t c) { return (c - 1) * kMetriCella; }

// A metre on a cell boundary, in the sense of the integer remainder: -100 is
// one.
constexpr bool multiplo_di_cella(int64_t metro) { return metro % kMetriCella == 0; }

}  // namespace binario
