#pragma once
// From the three binary files of a line and a train back to the two
// description texts. The records are read by the decoder that serves the
// dump (compile/decodifica.h); here the author's items are found whose
// compile gives those records, leaving out what the compile adds by its own
// rules (stop markers, approach codes, the post-pass marks, the format marks
// and competition codes). The texts found are compiled again and every field
// that comes out different is listed, with the byte where it stands: a set of
// files no text compiles to is never passed off as reproduced.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "compile/decodifica.h"
#include "sources/descrizione.h"

namespace binario {

// The three files' bytes; the plan may be missing.
struct binari_scenario {
  std::optional<std::string> tracciato;
  std::string voci;
  std::string griglia;
  bool operator==(const binari_scenario&) const = default;
};

// A field of the given files that the texts found do not give back.
struct campo_non_riprodotto {
  tipo_file file = tipo_file::voci;
  size_t byte = 0;     // where the field starts in the given file
  std::string record;  // "cella 12", "voce 85", "metro 3000"
  std::string campo;   // the field's name in the records; empty for bytes no record holds
  // Its value in the given file and the one the texts give (UTF-8), empty
  // where they give nothing; for a file that cannot be read whole, `atteso`
  // says why and `record` is empty.
  std::string atteso;
  std::string ottenuto;
};

struct esito_decompilazione {
  descrizione_linea linea;
  descrizione_servizio servizio;
  std::string testo_linea;     // Windows-1252, CR LF
  std::string testo_servizio;
  // The error code the compile of the texts records, 0 for none; the texts
  // name it in a comment line.
  int32_t codice_errore = 0;
  // Per file, at most kMassimoNonRiprodotti fields; the rest only counted.
  std::vector<campo_non_riprodotto> non_riprodotti;
  size_t altri_non_riprodotti = 0;
  bool riprodotto() const { return non_riprodotti.empty() && altri_non_riprodotti == 0; }
};

inline constexpr size_t kMassimoNonRiprodotti = 200;

// The texts for the files of line `linea` and train `treno` (their names in
// Windows-1252, as the header records hold them).
esito_decompilazione decompila(const std::string& linea, const std::string& treno, const binari_scenario& binari);

// Compiles two texts in memory as the run does (the plan when `tracciato`),
// and gives the files written, or nothing when a final check stopped the
// compile. `codice_errore` receives the code the compile recorded.
std::optional<binari_scenario> compila_testi(const std::string& linea, const std::string& treno,
                                             const std::string& testo_linea, const std::string& testo_servizio,
                                             bool tracciato, int32_t* codice_errore = nullptr);

}  // namespace binario
