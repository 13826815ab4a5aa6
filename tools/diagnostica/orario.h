#pragma once
// Whether the timetable can be kept: after a compile without errors, the
// least running time of every section between stations (tools/marcia, the
// default train) against the times the service text gives, said at the
// later station's line where the time is too short, runs backwards, or
// leaves less margin than railways keep for recovery.

#include <string>
#include <vector>

#include "tools/diagnostica/controllo.h"
#include "tools/diagnostica/diagnostica.h"

namespace binario {

class stato_compilazione;

// Appends the warnings to `avvisi`; `righe` are the lines of the service
// text at `percorso`.
void avvisa_orario(const stato_compilazione& s, const std::string& percorso, const indice_righe& righe,
                   std::vector<avviso>& avvisi);

}  // namespace binario
