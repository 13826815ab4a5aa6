#pragma once
// The checking pass over what the reader never reached: after an error
// stops the reading, the rest of the texts are still checked line by line,
// on their own, so that an author hears of every mistake in one run. It
// reads only the texts and the key table; the compiled state never sees it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "sources/chiavi.h"
#include "tools/diagnostica/diagnostica.h"

namespace binario {

// The lines of a text through the start of each, found once: a text of
// empty lines has a line every two bytes, and four bytes a line is what it
// can afford (texts stay under 4 GB).
class indice_righe {
 public:
  indice_righe() = default;
  explicit indice_righe(std::string_view testo);

  size_t size() const { return inizi_.size(); }
  // Line i + 1, bytes as written, without its line end.
  std::string_view operator[](size_t i) const;

 private:
  std::string_view testo_;
  std::vector<uint32_t> inizi_;
};

struct righe_testo {
  std::string_view percorso;
  testo_descrizione testo;
  const indice_righe& righe;  // index 0 is line 1
};

// Checks lines `dalla_riga` (from 1) to the end and appends what it finds,
// each marked dopo_arresto. Each kind is kept to kMassimoAvvisi entries;
// how many found were not kept.
size_t controlla_righe(const righe_testo& t, int dalla_riga, std::vector<diagnostica>& errori,
                     std::vector<avviso>& avvisi);

// What a whole text shows and none of its key lines does by itself: an
// empty file, one without any key, text after "[fine]", UTF-8 where
// Windows-1252 is read, a name a comma cut short, an item past the line's
// end, a last line the reader never looks at. It all compiles, and hardly
// ever as the author meant.
struct quadro_testo {
  std::optional<int64_t> lunghezza;  // the line's length, when the reader took one
  std::string_view file_lunghezza;   // where it is written, for the note
  // The line text, which gives the length: the line that does is looked for
  // only when a note needs it.
  const righe_testo* testo_lunghezza = nullptr;
  int arresto = 0;                   // the reading of this text stopped at this line (0: it did not)
  bool letto_fino_in_fondo = false;  // the reader reached the end of this text
};
// How many warnings found were not kept (kMassimoAvvisi of each kind).
size_t avvisa_testo(const righe_testo& t, const quadro_testo& q, std::vector<avviso>& avvisi);

// The key a line starts with, as the reader would take it; nothing for a
// header, a hyphen line or a first field that matches no key.
const voce_chiave* chiave_della_riga(std::string_view primo, testo_descrizione t);

// The line of the line text that gives its length, 0 when none does.
int riga_della_lunghezza(const righe_testo& linea);

}  // namespace binario
