#pragma once
// A description line as the server reads it for the editor: its key, its
// values where the reader takes them, its section, and the whole numbers the
// reader makes of them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sources/campi.h"
#include "sources/chiavi.h"
#include "tools/lsp/documenti.h"
#include "tools/lsp/protocollo.h"

namespace binario::lsp {

std::string senza_spazi(std::string_view s);

// The key a line opens with; nullptr for a header or a line of no key.
const voce_chiave* chiave_della_riga(const std::string& riga, testo_descrizione t);

// The line's values as the reader takes them for `k`: [0] the key.
std::vector<campo_riga> valori_di(const std::string& riga, const voce_chiave& k);

bool riga_intestazione(const std::string& riga);

// The lines of a text (from 0) that the reader passes over even where a key
// opens them: all before the field holding "[generale]" it looks for first,
// those whose first field holds a hyphen (skipped unread), and in the line
// text the keys read in the other part (a section's key before the header
// that ends the "[generale]" part, a general key after it).
std::vector<bool> righe_saltate(const std::vector<std::string>& righe, testo_descrizione t);

// The header of the section line `riga` (from 0) stands in, lowercase, or
// empty before the first.
std::string sezione_a(const std::vector<std::string>& righe, int riga);

// The whole number the reader makes of value `n`, rounded as it rounds; NaN
// when the value is missing or no number.
double numero_di(const std::vector<campo_riga>& valori, size_t n);

// The cell a metre falls in, and the ways a tool writes whole numbers and
// kilometres.
double cella_di(double metro);
std::string intero(double v);
std::string chilometro(double metro);

// A field as the editor shows it, all from the field table that explain and
// the reference page read: its short name (the one the template's snippets
// use), its unit, the values that mean something to the simulator (never a
// column's 32-bit limit) and, in one line, its plain name, unit, meaning and
// values.
std::string nome_campo(const campo_chiave& c);
std::string unita_campo(const campo_chiave& c);
std::string valori_campo(const campo_chiave& c);
std::string spiega_campo(const campo_chiave& c);
bool campo_di_testo(const campo_chiave& c);

// What the binary files keep of value `n` of a key line, in the author's
// units, by the field table's rule, when it is not the number written (a
// decimal rounded, a metre moved to its cell, a speed kept in steps);
// nothing when it is, or when the reader would refuse the value.
std::optional<int64_t> memorizzato_di(const voce_chiave& k, const std::vector<campo_riga>& valori, size_t n);

inline constexpr int kNessuno = -1;

// A range on line `riga` (from 1) between two character indexes; the whole
// line when no column is given (kNessuno).
intervallo intervallo_su(const std::vector<std::string>& righe, int riga, int da, int a, bool utf8);

// The key line under a position of a description text, as hover and
// signature help read it: the line (UTF-8), its key, the position's byte.
struct riga_sotto {
  std::string testo;
  const voce_chiave* chiave = nullptr;
  size_t byte = 0;
};
// Nothing when the document is not a description text, the line is not in
// it or holds no key.
std::optional<riga_sotto> riga_alla_posizione(const documenti& d, const capacita_client& c,
                                              const posizione_documento& p);

}  // namespace binario::lsp
