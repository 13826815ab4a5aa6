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
enum class luogo_regola { lettura, progressive, piazzamento, stazioni, post_passaggio, plausibilita };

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

// A span of kind `tipo` as written starting at `inizio`, after the span of
// line `riga_precedente` that ends at `fine_precedente`: within 150 m of it
// the kind is stored as 3.
std::optional<avviso_regola> avviso_montagna_tipo_3(int64_t tipo, int64_t inizio, int64_t fine_precedente,
                                                    int riga_precedente);

// A kilometre reference as read: its line (0 when none was written) and
// its three values.
struct riferimento_letto {
  int riga = 0;
  int64_t metro = 0;
  int64_t progressiva = 0;
  int64_t terzo = 0;
};

// The warning of the references' ordering and the reference it stands at
// (an index into the references given).
struct avviso_riferimento {
  size_t quale = 0;
  avviso_regola avviso;
};

// The references as read, in any order, and whether the ordering cleared
// them all: said at the reference that decides it.
std::optional<avviso_riferimento> avviso_progressive(std::span<const riferimento_letto> letti, bool azzerati);

// Column 5 or 6 (`colonna`) of station number `k` of kind `tipo`, with a
// zone `zona` m long, written as `scritto`: the cases that clear it.
std::optional<avviso_regola> avviso_colonna_azzerata(int colonna, int64_t scritto, int64_t k, int64_t tipo,
                                                     int64_t zona);

// A station's stop point at metre `fermata`, on a line `lunghezza` m long.
std::optional<avviso_regola> avviso_fermata_oltre_fine(int64_t fermata, int64_t lunghezza);

// A station's approach codes: `mancanti` of its 4 fall too near the start.
std::optional<avviso_regola> avviso_fermata_senza_avvisi(int mancanti);

// The approach codes of `chi` ("del segnale al metro 550") replacing
// `quanti` written earlier by `di_chi` ("dalla stazione della riga 9").
avviso_regola avviso_avvisi_sovrascritti(std::string_view chi, int quanti, std::string_view di_chi);

// A code-change mark of value `valore` lowered to `abbassato` in front of
// the signal `segnale` ("della riga 14, al metro 1500") because of the
// slowdown `rallentamento` ("della riga 12").
std::optional<avviso_regola> avviso_codice_abbassato(int64_t valore, int64_t abbassato, std::string_view segnale,
                                                     std::string_view rallentamento);

}  // namespace binario
