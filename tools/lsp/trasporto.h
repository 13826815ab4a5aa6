#pragma once
// The transport of the editor server: JSON-RPC messages framed by a
// Content-Length header, over a byte stream.

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace binario {

// A header line is a few dozen bytes; a body holds at most the text of a
// document, which the compile takes up to 64 MiB, in UTF-8 (up to three
// bytes a character) and escaped as JSON.
inline constexpr size_t kRigaIntestazioneMassima = 4096;
inline constexpr size_t kCorpoMessaggioMassimo = size_t{256} << 20;

// One framed message from `in`: its body, or nothing at the end of the input.
// A header block without a usable Content-Length gives an empty body, which
// the server answers as a parse error.
std::optional<std::string> leggi_messaggio(std::istream& in);
void scrivi_messaggio(std::ostream& out, const nlohmann::json& messaggio);

}  // namespace binario
