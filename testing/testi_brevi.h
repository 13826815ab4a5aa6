#pragma once
// The shortest pair of texts that compiles without a word: a case of the
// diagnostics' tests appends its own lines to them.

#include <string_view>

namespace binario::prova_testi {

// Lines 1 to 3 of a line text of 5000 m; a case's lines follow from line 4.
inline constexpr std::string_view kLinea =
    "[generale]\r\n"
    "lunghezza percorso,    5000\r\n"
    "[curve]\r\n";
// Lines 1 to 5 of a service text; a case's lines follow from line 6.
inline constexpr std::string_view kServizio =
    "[generale]\r\n"
    "numero vetture,    5\r\n"
    "aderenza,      0,  100\r\n"
    "velocita,      0,   90\r\n"
    "stazione,      0,  8,  300,  1,  0,  0,  0,  0,  0,  0,  0,  0,  0,  10,  30,  0,  CASTRELO\r\n";

}  // namespace binario::prova_testi
