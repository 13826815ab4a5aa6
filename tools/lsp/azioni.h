#pragma once
// Code actions: the quick fixes of the diagnostics a range touches.

#include <map>
#include <string>
#include <vector>

#include "tools/lsp/diagnostiche.h"
#include "tools/lsp/protocollo.h"

namespace binario::lsp {

json azioni(const std::map<std::string, std::vector<correzione>>& correzioni, const json& parametri);

}  // namespace binario::lsp
