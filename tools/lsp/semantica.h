#pragma once
// Semantic tokens: keys, section headers, numbers and texts, and the lines
// the reader ignores marked as comments so that an editor dims them.

#include <optional>

#include "tools/lsp/documenti.h"
#include "tools/lsp/protocollo.h"

namespace binario::lsp {

// The legend's token types, in the order of their numbers.
json legenda_semantica();

// The tokens of `uri`, of the lines in `dove` only when given.
json token_semantici(const documenti& d, const capacita_client& c, const std::string& uri,
                     const std::optional<intervallo>& dove);

}  // namespace binario::lsp
