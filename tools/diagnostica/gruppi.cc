#include "tools/diagnostica/gruppi.h"

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace binario {

std::vector<std::vector<size_t>> gruppi_di_avvisi(const std::vector<avviso>& avvisi) {
  std::vector<std::vector<size_t>> gruppi;
  std::map<std::string, size_t> per_causa;
  for (size_t i = 0; i < avvisi.size(); ++i) {
    const avviso& a = avvisi[i];
    // The other places a warning names are its cause; without one, its words.
    std::string causa = a.file + '\n' + a.id;
    for (const nota_correlata& n : a.correlati)
      causa += '\n' + n.file + ':' + std::to_string(n.riga) + ':' + n.messaggio;
    if (a.correlati.empty()) causa += '\n' + a.messaggio;
    // A warning without an id or a line is one of a kind.
    if (a.id.empty() || a.riga <= 0) causa += '\n' + std::to_string(i);
    const auto [voce, nuova] = per_causa.emplace(std::move(causa), gruppi.size());
    if (nuova) gruppi.emplace_back();
    gruppi[voce->second].push_back(i);
  }
  return gruppi;
}

}  // namespace binario
