#pragma once
// Signature help while a line is typed: the key's fields, the one the
// cursor is in active, with its meaning and the values it takes.

#include "tools/lsp/documenti.h"
#include "tools/lsp/protocollo.h"

namespace binario::lsp {

json firma(const documenti& d, const capacita_client& c, const posizione_documento& p);

}  // namespace binario::lsp
