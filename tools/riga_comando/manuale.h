#pragma once
// Manual pages and shell completions written from the programs' own
// command-line definitions: binario's CLI11 tree, genera's table. The build
// writes them with `binario manuale FORMATO`, so they cannot drift from what
// --help says.

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace binario {

struct opzione_pagina {
  std::vector<std::string> nomi;  // "-h", "--help"; for a positional, its name
  bool posizionale = false;
  bool valore = false;  // takes a value
  bool richiesta = false;
  std::string segnaposto;            // "TEXT", as --help shows it
  std::vector<std::string> scelte;   // the values a checked option accepts
  std::string descrizione;
};

struct comando_pagina {
  std::string nome;
  std::string descrizione;
  std::string piede;  // what --help prints after the options
  std::vector<opzione_pagina> opzioni;
};

struct voce_pagina {
  std::string nome;
  std::string testo;
};

struct pagina_manuale {
  std::string programma;
  std::string sommario;  // one line, after the name
  std::string sinossi;   // empty: the commands' own
  std::vector<std::string> descrizione;
  std::vector<opzione_pagina> opzioni;  // the program's own, before any command
  std::vector<comando_pagina> comandi;
  std::vector<voce_pagina> uscite;
  std::vector<std::string> file;
  std::vector<std::string> vedi_anche;  // "genera(1)"
};

// The visible commands and options of `app`; a command in the empty group
// (hidden) is left out, as --help leaves it out.
pagina_manuale pagina_da_app(const CLI::App& app);
pagina_manuale pagina_genera();

std::string manuale_roff(const pagina_manuale& p, const std::string& versione);
std::string completamento_bash(const pagina_manuale& p);
std::string completamento_zsh(const pagina_manuale& p);
std::string completamento_fish(const pagina_manuale& p);

// The hidden command `manuale FORMATO` (man, bash, zsh, fish, genera-man):
// what the build installs. The returned call, made after parsing, prints the
// text and gives the exit status when the command was given.
std::function<std::optional<int>()> registra_manuale(CLI::App& app, std::ostream& out);

}  // namespace binario
