#pragma once
// Values no adhesion railway has, and items of the texts that contradict
// each other: they compile, and hardly ever as the author meant. Each is said
// at its field, naming the other item with its line. The thresholds are
// here, and the rule table states them for docs/regole.md.

#include <cstdint>
#include <vector>

#include "tools/diagnostica/controllo.h"
#include "tools/diagnostica/diagnostica.h"

namespace binario {

inline constexpr int64_t kVelocitaMassimaPlausibile = 400;  // km/h: above it no adhesion line runs
inline constexpr int64_t kPendenzaIsolata = 40;             // ‰: a gradient this steep or more ...
inline constexpr int64_t kPendenzaComune = 25;              // ... where every other stays under this
inline constexpr int64_t kAderenzaMassima = 100;
// A speed board agrees with the profile when one of its speeds is in effect
// from this many metres before it to this many after it: boards announce a
// limit ahead.
inline constexpr int64_t kCartelloPrima = 200;
inline constexpr int64_t kCartelloDopo = 1000;

// One text as the reader read it: its lines before `fino`, the first line
// the reading never reached (0: it read the whole text).
struct testo_letto {
  const righe_testo* righe = nullptr;
  int fino = 0;
};

// Appends the warnings of both texts; either may be missing.
void avvisa_plausibilita(const testo_letto& linea, const testo_letto& servizio, std::vector<avviso>& avvisi);

}  // namespace binario
