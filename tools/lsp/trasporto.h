#pragma once
// The transport of the editor server: JSON-RPC messages framed by a
// Content-Length header, over a byte stream.

#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace binario {

// One framed message from `in`: its body, or nothing at the end of the input.
// A header block without a usable Content-Length gives an empty body, which
// the server answers as a parse error.
std::optional<std::string> leggi_messaggio(std::istream& in);
void scrivi_messaggio(std::ostream& out, const nlohmann::json& messaggio);

}  // namespace binario
