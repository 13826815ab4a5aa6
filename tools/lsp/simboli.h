#pragma once
// Document symbols: the sections, with the stations, signals, slowdowns and
// boards in them at their metres.

#include "tools/lsp/documenti.h"
#include "tools/lsp/protocollo.h"

namespace binario::lsp {

json simboli(const documenti& d, const capacita_client& c, const std::string& uri);

}  // namespace binario::lsp
