#pragma once
// `binario explain` and the reference pages in docs/, all from the tables of
// codes (compile/codici.h), keys and their fields (sources/chiavi.h) and the
// rules that keep something other than what was written (sources/regole.h).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace binario {

// The explanation of a code ("16"), a check's short name ("fuori-griglia"),
// a diagnostic's id ("velocita-a-passi", "oltre-fine-linea"), a key or the
// start of one ("pend", "progressiva chilometrica uno") or a key's field
// ("segnale.tempo", "stazione.3", "stazione.orario"); nothing when the word
// is none of them.
std::optional<std::string> spiega(std::string_view parola);

// The words `spiega` knows that come closest to `parola`, for a did-you-mean.
std::optional<std::string> parola_vicina(std::string_view parola);

// Every single word `spiega` answers for: the ids of codes, rules and other
// diagnostics, and the keys written without a blank; for completion.
std::vector<std::string> parole_spiegate();

// docs/codici.md as it must read: a test keeps the file equal to it.
std::string pagina_riferimento();

// docs/chiavi.md: every key, every field, an example line from the template.
std::string pagina_chiavi();

// docs/regole.md: every rule that keeps something other than what was written.
std::string pagina_regole();

// The page `binario explain --reference NAME` prints ("codici", "chiavi",
// "regole"; empty is "codici"); nothing for another name.
std::optional<std::string> pagina_di_nome(std::string_view nome);

}  // namespace binario
