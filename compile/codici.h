#pragma once
// Every code a compile can leave in codice_errore, in one table: the tool's
// messages, `binario explain`, the reference page in docs/, the fuzzer's
// invariants and the tests all read it, so a code is described once.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace binario {

// The codes by name, each its table entry's short name with "_" for "-".
namespace codice {
inline constexpr int32_t lunghezza_eccessiva = 1;
inline constexpr int32_t progressiva_non_multipla = 2;
inline constexpr int32_t ripetizione_inizio_non_multiplo = 3;
inline constexpr int32_t ripetizione_fine_non_multipla = 4;
inline constexpr int32_t ripetizione_senza_codici = 5;
inline constexpr int32_t cartello_cella_occupata = 6;
inline constexpr int32_t abbattimento_cella_occupata = 7;
inline constexpr int32_t stazione_non_multipla = 8;
inline constexpr int32_t zona_non_multipla = 9;
inline constexpr int32_t troppe_stazioni = 10;
inline constexpr int32_t cambio_codice_davanti_segnale = 11;
inline constexpr int32_t finestra_cambio_codice = 12;
inline constexpr int32_t cambio_codice_nel_rallentamento = 13;
inline constexpr int32_t fuori_griglia = 15;
inline constexpr int32_t segnale_cella_occupata = 16;
inline constexpr int32_t avviso_cella_occupata = 17;
inline constexpr int32_t inizio_cella_occupato = 18;
inline constexpr int32_t fine_cella_occupata = 19;
inline constexpr int32_t approccio_cella_occupata = 20;
inline constexpr int32_t indicatori_cella_occupata = 21;
inline constexpr int32_t stazioni_vicine = 22;
inline constexpr int32_t stazione_in_testa = 24;
inline constexpr int32_t valore_illeggibile = 25;
inline constexpr int32_t linea_mancante = 101;
inline constexpr int32_t generale_mancante = 102;
inline constexpr int32_t curva_senza_curvatura = 103;
inline constexpr int32_t segni_formato_occupati = 1250;
inline constexpr int32_t codici_gara_occupati = 1251;
}  // namespace codice

struct voce_codice {
  int32_t codice;
  std::string_view id;          // stable short name, such as "fuori-griglia"
  bool interrompe;              // the reading of its file ends where it is set
  std::string_view messaggio;   // what went wrong and what to do, for the author
  std::string_view causa;       // what in the texts makes it happen
  std::string_view esempio;     // a line that causes it
  std::string_view correzione;  // the same line mended
};

// The compile codes, then the two final checks (codice::segni_formato_occupati,
// codice::codici_gara_occupati), in order.
std::span<const voce_codice> tabella_codici();

// The entry of `codice`, or nothing for a code the compile never records.
const voce_codice* voce_di_codice(int32_t codice);
// Same, by its short name.
const voce_codice* voce_di_id(std::string_view id);

// True for 0 and for every code the compile can leave in codice_errore.
bool codice_di_compilazione(int32_t codice);

}  // namespace binario
