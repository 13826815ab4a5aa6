#pragma once
// Folding ranges: each section, from its header to its last line.

#include "tools/lsp/documenti.h"
#include "tools/lsp/protocollo.h"

namespace binario::lsp {

json pieghe(const documenti& d, const std::string& uri);

}  // namespace binario::lsp
