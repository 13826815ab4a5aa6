#pragma once
// The rules by which the compile keeps something other than what the author
// wrote: a value rounded, raised, moved to its cell, cleared, dropped or
// ignored. Each is listed once here; the warning that says it at its line
// carries the rule's id, `binario explain ID` reads the rule from here, and
// docs/regole.md is generated from this table.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace binario {

// Where the rule is applied, in the order a compile meets them.
enum class luogo_regola { lettura, progressive, piazzamento, stazioni, post_passaggio };

struct regola_silenziosa {
  std::string_view id;       // the id of the warning that reports it
  luogo_regola luogo;
  std::string_view chiavi;   // the keys it concerns, as the template writes them ("" for any line)
  std::string_view regola;   // what the compile does, in one sentence
  std::string_view esempio;  // a warning as the author reads it
};

std::span<const regola_silenziosa> tabella_regole();

// The rule with this id, nothing when there is none.
const regola_silenziosa* regola_di_id(std::string_view id);

// "la lettura", "l'ordine delle progressive", ...
std::string_view nome_luogo(luogo_regola l);

// A warning of one of the rules: its id and what the author reads.
struct avviso_regola {
  std::string id;
  std::string messaggio;
};

// The warning for value `scritto` of field `indice` (1 the first) of key
// `chiave` when what is stored differs from it (a metre moved to its cell, a
// speed kept in steps of 5, a time raised, a value that does not fit its
// byte); nothing when it is kept as written. `testo` is the field as written.
std::optional<avviso_regola> avviso_memorizzato(std::string_view chiave, int indice, std::string_view testo,
                                                int64_t scritto);

// A signal's time, which counts only with sx = 2 and is raised from 1..100.
std::optional<avviso_regola> avviso_tempo_segnale(int64_t sx, int64_t tempo);

// A slowdown starting at metre `x` with length `l`: too near the start for
// its warning board, or ending in its own start cell.
std::optional<avviso_regola> avviso_rallentamento_senza_avviso(int64_t x, int64_t f_ta);
std::optional<avviso_regola> avviso_rallentamento_senza_fine(int64_t x, int64_t l);

// A curve that begins at metre `p`, `d` long, with the plan already traced
// up to metre `raggiunto` by the curve of line `riga_precedente`.
std::optional<avviso_regola> avviso_curva(int64_t p, int64_t d, int64_t raggiunto, int riga_precedente);

// The first line of a profile ("velocita", "aderenza") at metre `p`: the
// cells before it keep 0.
std::optional<avviso_regola> avviso_profilo_non_da_zero(std::string_view chiave, int64_t p);

// A signal repetition whose end `fine` is 0 switches it off, whatever its
// start and the key's number of codes `codici`; a start of 0 too is the
// way to write it off, and says nothing.
std::optional<avviso_regola> avviso_ripetizione_spenta(int64_t inizio, int64_t fine, int64_t codici);

// A kilometre reference whose third value is 1 keeps its second plus 100.
std::optional<avviso_regola> avviso_progressiva_piu_cento(int64_t progressiva, int64_t terzo);

// A code-change mark with a negative value: a mark without a code.
std::optional<avviso_regola> avviso_abbattimento_senza_codice(int64_t valore);

// A span from `inizio` to `fine` that covers no cell.
std::optional<avviso_regola> avviso_montagna_rovesciata(int64_t inizio, int64_t fine);

}  // namespace binario
