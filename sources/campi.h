#pragma once
// The reading frame of the description texts: fields one after another, as
// the platform's sequential input reads them, never whole lines. A handler
// that reads fewer or more fields than its line holds shifts the reading,
// and the texts' format relies on that.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/status.h"
#include "sources/segnalazioni.h"

namespace binario {

// A field the reader cannot take: what the platform's input would fail on,
// with where the field stands and why, for the author.
class errore_campo;

class lettore_campi {
 public:
  // `testo` is the whole file, bytes as they stand (Windows-1252); a shared
  // one is only read, never copied.
  explicit lettore_campi(std::string testo);
  explicit lettore_campi(std::shared_ptr<const std::string> testo);

  // True once the last field of the file and the line end after it have been
  // read, so that a closing one-field line such as "[fine]" leaves the file
  // at its end as soon as it is read.
  bool fine() const { return pos_ >= testo_.size(); }

  // A text field: leading blanks skipped, then up to a comma or the end of
  // the line; a field opening with a double quote runs to its closing quote
  // and may hold commas and line ends. The delimiter is consumed.
  std::string leggi_testo();

  // A whole number: leading blanks skipped, ended by a comma, a blank or the
  // end of the line, blanks after it belonging to the same delimiter. An
  // empty field reads 0; a decimal point is allowed and rounded half to even.
  // Anything else, or a value outside the type, throws guasto_imprevisto.
  int32_t leggi_long();   // -2147483648..2147483647
  int16_t leggi_integer();  // -32768..32767
  uint8_t leggi_byte();   // 0..255

  // The source line (from 1) on which the last field read began.
  int riga_campo() const { return riga_campo_; }

  // Where a field read since the last segna() stands, for diagnostics:
  // the first read after segna() is field 0.
  struct posizione_campo {
    int riga = 0;
    int colonna = 0;       // 1-based byte column of its first non-blank byte
    int fine_colonna = 0;  // just past its last non-blank byte on that line
    std::string testo;
  };
  void segna() { letti_.clear(); }
  size_t letti() const { return letti_.size(); }
  // Field `i` since segna(); the last one read when `i` is past the end.
  const posizione_campo& campo(size_t i) const;
  // Numbers read with decimals, rounded to whole ones or written with a
  // thousands point, since the last dimentica_arrotondati(); at most a few
  // are kept.
  const std::vector<posizione_campo>& arrotondati() const { return arrotondati_; }
  void dimentica_arrotondati() { arrotondati_.clear(); }
  // The field the next read would begin, for a line that ends too soon.
  posizione_campo prossimo() const;

 private:
  int64_t leggi_numero(int64_t minimo, int64_t massimo, const char* tipo);
  // Throws guasto_imprevisto when nothing is left to read.
  void inizio_campo(const char* tipo);
  void salta_blank();
  bool a_fine_riga() const;
  void consuma_fine_riga();
  // Consumes a comma or a line end if one is next.
  void consuma_delimitatore();

  [[noreturn]] void guasta(segnalazione id, const std::string& motivo) const;
  [[noreturn]] void guasta(const std::string& id, const std::string& motivo) const;
  [[noreturn]] void guasta_non_numerico(std::string_view t) const;
  void apri_campo();
  void chiudi_campo(size_t da);

  std::shared_ptr<const std::string> proprio_;
  std::string_view testo_;  // all of *proprio_
  size_t pos_ = 0;
  size_t inizio_riga_ = 0;
  int riga_ = 1;
  std::vector<posizione_campo> letti_;
  std::vector<posizione_campo> arrotondati_;
  int riga_campo_ = 0;
};

class errore_campo : public guasto_imprevisto {
 public:
  errore_campo(std::string id_, const std::string& motivo, lettore_campi::posizione_campo campo_, int indice_,
               std::string chiave_)
      : guasto_imprevisto(motivo), id(std::move(id_)), campo(std::move(campo_)), indice(indice_),
        chiave(std::move(chiave_)) {}
  std::string id;                        // "non-numerico", "fuori-intervallo", "valori-mancanti", ...
  lettore_campi::posizione_campo campo;  // where the author must look
  int indice;                            // its place on the key line, 0 the key
  std::string chiave;                    // the key line's first field
};

// The two ways a key is compared with a first field.
enum class confronto { qualsiasi_maiuscola, esatto };

// True when `chiave` occurs anywhere in `campo`. Inline, because the
// readers ask it of every line for every key, and most first fields are
// shorter than the key.
bool contiene_dentro(std::string_view campo, std::string_view chiave, confronto modo);
inline bool contiene(std::string_view campo, std::string_view chiave, confronto modo) {
  return chiave.size() <= campo.size() && (chiave.empty() || contiene_dentro(campo, chiave, modo));
}

// The blanks that part a field from its delimiters.
inline bool blank(char c) { return c == ' ' || c == '\t'; }

// `campo` without the blanks around it.
inline std::string_view spoglia_blank(std::string_view campo) {
  while (!campo.empty() && blank(campo.front())) campo.remove_prefix(1);
  while (!campo.empty() && blank(campo.back())) campo.remove_suffix(1);
  return campo;
}

// A section header such as "[curve]": trimmed, it opens with "[" and closes
// with "]".
inline bool e_intestazione(std::string_view campo) {
  campo = spoglia_blank(campo);
  return campo.size() >= 2 && campo.front() == '[' && campo.back() == ']';
}

// True for the first field that ends the "[generale]" part of the line
// text: one not opening with a hyphen that holds a "[" and a "]".
bool chiude_generale(std::string_view campo);

// One field of a single description line, as the reader separates them:
// commas end a field, a field opening with a double quote keeps its commas
// up to the closing quote. For the tools that look at a line on its own (the
// checking pass, the editor server); the reader itself goes through
// lettore_campi. The line may be Windows-1252 or UTF-8: only ASCII bytes
// separate fields.
struct campo_riga {
  int colonna = 0;       // 1-based byte column of its first non-blank byte
  int fine_colonna = 0;  // just past its last non-blank byte
  std::string_view testo;  // those bytes
  // The bytes between its delimiters, blanks included: [da, a) 0-based.
  size_t da = 0, a = 0;
};

// The fields of `riga` (without its line end), at least one, into `out`
// (emptied first, so that a text's lines can share one vector).
void campi_della_riga(std::string_view riga, std::vector<campo_riga>& out);
std::vector<campo_riga> campi_della_riga(std::string_view riga);

// The same in bounded room, for a line that may hold millions of fields: at
// most `massimo` (2 or more) go into `out`, the first massimo - 1 and the
// last. Says how many the line has and whether those left out are empty.
struct campi_tenuti {
  size_t totale = 0;
  bool lasciati_vuoti = true;
};
campi_tenuti campi_della_riga(std::string_view riga, std::vector<campo_riga>& out, size_t massimo);

struct voce_chiave;

// The values the reader takes from a key line: the key, then each field as
// it is, except that a number ends at a blank as well as at a comma, so that
// "10   29   40" are three values; a text field runs to its comma.
std::vector<campo_riga> valori_della_riga(const std::vector<campo_riga>& campi, const voce_chiave& v);

}  // namespace binario
