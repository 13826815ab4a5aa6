#include "tools/riga_comando/italiano.h"

#include <memory>
#include <regex>
#include <string>
#include <utility>

#include <CLI/CLI.hpp>

namespace binario {

namespace {

// The labels CLI11 prints around the help's own texts.
class formattatore_italiano final : public CLI::Formatter {
 public:
  formattatore_italiano() {
    label("Usage", "Uso");
    label("OPTIONS", "OPZIONI");
    label("SUBCOMMAND", "COMANDO");
    label("SUBCOMMANDS", "COMANDI");
    label("Positionals", "Argomenti");
    label("REQUIRED", "OBBLIGATORIO");
    label("TEXT", "TESTO");
    label("INT", "INTERO");
    label("UINT", "NATURALE");
    label("FLOAT", "NUMERO");
    label("BOOLEAN", "SÌ/NO");
    label("Needs", "Vuole");
    label("Excludes", "Esclude");
    label("Env", "Variabile");
    column_width(34);
  }

  // A checked option's type name carries the check's own words
  // ("TEXT:{a,b}", "INT in [0 - 65535]"), which no label reaches.
  std::string make_option_opts(const CLI::Option* opt) const override {
    static const std::pair<std::regex, const char*> kParole[] = {
        {std::regex("\\bTEXT\\b"), "TESTO"},
        {std::regex("\\bUINT\\b"), "NATURALE"},
        {std::regex("\\bINT\\b"), "INTERO"},
        {std::regex("\\bFLOAT\\b"), "NUMERO"},
        {std::regex(" in \\[(\\S+) - (\\S+)\\]"), " tra $1 e $2"},
    };
    std::string testo = CLI::Formatter::make_option_opts(opt);
    for (const auto& [modello, italiano] : kParole) testo = std::regex_replace(testo, modello, italiano);
    return testo;
  }
};

struct traduzione {
  const char* modello;   // CLI11's message, whole
  const char* italiano;  // $1, $2... its parts
};

// Each message CLI11 2.x gives for a command line it refuses.
constexpr traduzione kTraduzioni[] = {
    {"A subcommand is required", "manca il comando (export, compile, check, explain, dump, view, serve o lsp)"},
    {"Requires at least (\\d+) subcommands", "servono almeno $1 comandi"},
    {"Subcommand required", "manca il comando"},
    {"(\\S+) is required", "$1 è obbligatoria"},
    {"The following argument was not expected: (.*)", "argomento inatteso: $1"},
    {"The following arguments were not expected: (.*)", "argomenti inattesi: $1"},
    {"(\\S+): Value (.*) not in range (.*) to (.*)", "$1: $2 non è tra $3 e $4"},
    {"(\\S+): (.*) not in \\{(.*)\\}", "$1: \"$2\" non è tra i valori ammessi ($3)"},
    {"Could not convert: (\\S+) = (.*)", "$1: \"$2\" non è un valore valido"},
    {"The value (.*) is not an allowed value for (\\S+)", "$2: \"$1\" non è un valore ammesso"},
    // The type may be a checked one with blanks in it: "INT:INT in [0 - 65535]".
    {"(\\S+): (\\d+) required (.+) missing", "$1: manca il valore"},
    {"Expected exactly (\\d+) arguments to (\\S+), got (\\d+)", "$2 vuole $1 valori, ne ha $3"},
    {"Expected at least (\\d+) arguments to (\\S+), got (\\d+)", "$2 vuole almeno $1 valori, ne ha $3"},
    {"(\\S+): At least (\\d+) required but received (\\d+)", "$1 vuole almeno $2 valori, ne ha $3"},
    {"(\\S+): At Most 1 required but received (\\d+)", "$1 si dà una volta sola, non $2 volte"},
    {"(\\S+): At Most (\\d+) required but received (\\d+)", "$1 vuole al più $2 valori, ne ha $3"},
    {"(\\S+): too many inputs for a flag", "$1 non vuole un valore"},
    {"(\\S+): Should be true/false or a number", "$1: vuole vero o falso (true, false) o un numero"},
    {"(\\S+) requires (\\S+)", "$1 si usa solo con $2"},
    {"(\\S+) excludes (\\S+)", "$1 e $2 non vanno insieme"},
};

std::string su_errore(const CLI::App*, const CLI::Error& e) {
  return "binario: " + messaggio_errore_riga(e) + "\nbinario: --aiuto per l'elenco dei comandi e delle opzioni\n";
}

}  // namespace

std::string messaggio_errore_riga(const CLI::Error& e) {
  const std::string testo = e.what();
  std::smatch m;
  for (const traduzione& t : kTraduzioni)
    if (std::regex_match(testo, m, std::regex(t.modello))) return m.format(t.italiano);
  return "riga di comando non valida: " + testo;
}

void in_italiano(CLI::App& app) {
  app.formatter(std::make_shared<formattatore_italiano>());
  app.option_defaults()->group("Opzioni");
  app.set_help_flag("-h,--aiuto,--help", "Stampa questo aiuto ed esce");
  app.failure_message(su_errore);
}

}  // namespace binario
