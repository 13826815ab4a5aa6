#pragma once
// The diagnostics that are neither a compile code (compile/codici.h) nor a
// rule that stores something other than what was written (sources/regole.h):
// a value the reader cannot read, a text it cannot use, a mistake the
// checking pass finds. Each is listed once here, with what it means to the
// author; whatever emits one names it by its enumerator, so that no id can be
// said that `binario explain` does not know.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace binario {

enum class segnalazione : uint8_t {
  file_mancante,
  file_illeggibile,
  servizio_mancante,
  file_vuoto,
  senza_chiavi,
  testo_utf8,
  sezione_sconosciuta,
  chiave_di_altro_file,
  chiave_ignorata,
  valore_in_piu,
  valori_mancanti,
  non_numerico,
  unita_dopo_numero,
  orario_con_due_punti,
  fuori_intervallo,
  orario_indietro,
  oltre_fine_linea,
  arresto_per_errore_precedente,
  codice_sconosciuto,
  controllo_finale,
  senza_nome,
  orario_non_rispettabile,
  margine_scarso,
  numero,  // how many there are, not one of them
};

struct voce_segnalazione {
  segnalazione quale;
  std::string_view id;           // as the diagnostic carries it
  std::string_view significato;  // what happened, for the author
  std::string_view correzione;   // what to write instead
};

std::span<const voce_segnalazione> tabella_segnalazioni();

// The id of `s`, as diagnostics carry it.
std::string_view nome_segnalazione(segnalazione s);
inline std::string id_di(segnalazione s) { return std::string(nome_segnalazione(s)); }

// The entry with this id, nothing when there is none.
const voce_segnalazione* segnalazione_di_id(std::string_view id);

}  // namespace binario
