#pragma once
// `binario serve --open`: the page shown in the author's default browser.

#include <optional>
#include <string>

namespace binario {

// Hands `indirizzo` to the system's opener (xdg-open, or `start` on
// Windows) without waiting for the browser; a message for the author when
// the opener cannot be started. Only addresses of this server are passed.
std::optional<std::string> apri_nel_browser(const std::string& indirizzo);

}  // namespace binario
