#pragma once
// The command line in the language of the rest of the tool: CLI11's help
// screens and its parse errors in Italian.

#include <string>

namespace CLI {
class App;
class Error;
}  // namespace CLI

namespace binario {

// Before any subcommand is added: each one takes the help flag, the
// formatter, the failure message and the option group from its parent.
void in_italiano(CLI::App& app);

// CLI11's message for a parse error, in Italian; one it does not know is
// kept as it is after an Italian word.
std::string messaggio_errore_riga(const CLI::Error& e);

}  // namespace binario
