#pragma once
// The rules by which the compile keeps something other than what the author
// wrote: a value rounded, raised, moved to its cell, cleared, dropped or
// ignored. Each is listed once here; the warning that says it at its line
// carries the rule's id, `binario explain ID` reads the rule from here, and
// docs/regole.md is generated from this table.

#include <span>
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

}  // namespace binario
