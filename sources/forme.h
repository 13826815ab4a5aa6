#pragma once
// Numbers as people type them, which the reader takes otherwise than they
// meant: a thousands point, a kilometre form, a dash a word processor made
// of a minus, a non-breaking space, a semicolon, a unit. Each is said at its
// field, with the form used and what was stored or what to write instead.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace binario {

struct forma_letta {
  std::string_view id;
  std::string messaggio;     // UTF-8
  std::string suggerimento;  // what to write in the field's place; empty when nothing fits
};

// A field `t` (bytes as written, blanks around it removed) that the reader
// read as the number `letto`, when its form says the author meant another:
// "13.400" is 13 to the reader.
std::optional<forma_letta> forma_di_numero_letto(std::string_view t, int64_t letto);

// A field the reader cannot read as a number, when its form is one people
// use for a number: "12+200", "–5", "13 400" with a non-breaking space,
// "1.234.567", "80;5", a unit that a blank parted from its number.
std::optional<forma_letta> forma_di_non_numero(std::string_view t);

// A unit of measure as authors write one after a value ("km/h", "m", "‰").
bool e_unita(std::string_view t);

}  // namespace binario
