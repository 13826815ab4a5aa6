#pragma once
// The diagnostics as a person reads them on standard error: a line per
// diagnostic with its place, the source line echoed with a caret under the
// field, notes and suggestions, and a summary line.

#include <string>

#include "tools/diagnostica/diagnostica.h"

namespace binario {

struct stile_testo {
  bool colore = false;       // SGR colours, for a terminal that shows them
  bool solo_errori = false;  // errors alone: no warning, no summary line
  // The recorded code and position beside each error and in the summary:
  // what the simulator keeps, which an author reading the text rarely needs.
  bool dettagli = false;
};

// The diagnostics for standard error, ending with a summary line.
std::string testo_diagnostica(const esito_compilazione& esito, const stile_testo& stile = {});

// The summary line alone, as the last line of testo_diagnostica.
std::string riga_riepilogo(const esito_compilazione& esito, bool dettagli = false);

}  // namespace binario
