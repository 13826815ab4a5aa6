#pragma once
// Formatting: the values of consecutive lines of one key aligned in
// columns, by changing only the blanks the reader skips (those between a
// comma and the value after it). Quoted texts, the blanks inside a value
// (the hours, minutes and seconds of a clock) and everything from "[fine]"
// on are left as they are.

#include <optional>

#include "tools/lsp/documenti.h"
#include "tools/lsp/protocollo.h"

namespace binario::lsp {

// The edits for the lines in `dove`, or for the whole text.
json formatta(const documenti& d, const capacita_client& c, const std::string& uri, const std::optional<intervallo>& dove);

}  // namespace binario::lsp
