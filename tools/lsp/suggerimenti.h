#pragma once
// Inlay hints: before each value the name of its field, after it its unit,
// and the value stored where it is not the one written.

#include "tools/lsp/documenti.h"
#include "tools/lsp/protocollo.h"

namespace binario::lsp {

// `parametri`: textDocument and range, as textDocument/inlayHint sends them.
json suggerimenti(const documenti& d, const capacita_client& c, const json& parametri);

}  // namespace binario::lsp
