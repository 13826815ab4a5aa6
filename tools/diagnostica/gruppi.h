#pragma once
// The warnings of one cause, which the renderers say together.

#include <cstddef>
#include <vector>

#include "tools/diagnostica/diagnostica.h"

namespace binario {

// Warnings of one kind in one text that name the same other places (the
// line's length for every item past its end, say), or say the same words
// without naming one (a key taken with other capitals, line after line),
// have one cause, said once at the first with the others' places after it: each group lists the
// indexes of its warnings in `avvisi`, in the order found.
std::vector<std::vector<size_t>> gruppi_di_avvisi(const std::vector<avviso>& avvisi);

}  // namespace binario
