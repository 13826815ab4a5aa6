#pragma once
// Hover: on a key, its fields; on a value, the field it fills and what the
// compile makes of the line.

#include <string>

#include "sources/chiavi.h"
#include "tools/lsp/documenti.h"
#include "tools/lsp/protocollo.h"

namespace binario::lsp {

json hover(const documenti& d, const capacita_client& c, const posizione_documento& p);

// A key's fields as a table, for hover and completion.
std::string tabella_campi(const voce_chiave& k, bool markdown);

}  // namespace binario::lsp
