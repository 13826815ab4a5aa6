#pragma once
// `binario lsp`: a language server for the two description texts, over
// standard input and output (JSON-RPC with Content-Length framing). In
// layers: trasporto (framing), protocollo (typed messages), posizioni
// (columns), documenti (texts and pairs), server (lifecycle and dispatch),
// then one file per feature.

#include <iosfwd>

#include "tools/lsp/posizioni.h"
#include "tools/lsp/server.h"
#include "tools/lsp/trasporto.h"

namespace binario {

// Serves `in` to `out` until `exit` or the end of the input; the exit status.
int esegui_lsp(std::istream& in, std::ostream& out);

}  // namespace binario
