#pragma once
// Completion: the keys of the section the cursor stands in, and the headers.

#include "tools/lsp/documenti.h"
#include "tools/lsp/protocollo.h"

namespace binario::lsp {

json completamento(const documenti& d, const capacita_client& c, const posizione_documento& p);

}  // namespace binario::lsp
