#pragma once
// The post-pass over the grid, the code value of its marks, and the rule by
// which an existing mark gives way to it.

#include <cstdint>

#include "base/stato.h"

namespace binario {

inline constexpr int16_t kCodicePostPass = 180;

// The smaller of the two, `x` on a tie.
inline int32_t minimo(int32_t x, int32_t y) { return x > y ? y : x; }

// Marks the cells ahead of each element, once the reading is done.
void post_pass(stato_compilazione& s);

}  // namespace binario
