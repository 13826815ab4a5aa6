#pragma once
// genera's command line, told once: the options it takes, what it says of
// itself. Its --help prints this and its manual page is written from it, so
// the two cannot tell different stories.

#include <optional>
#include <string>
#include <vector>

namespace binario {

struct voce_aiuto {
  const char* nome;             // "--aiuto", or an exit status ("0")
  const char* descrizione;      // one sentence
  const char* alias = nullptr;  // the earlier spelling, still taken ("--help")
};

struct descrizione_genera {
  const char* nome;
  const char* sommario;                   // one line, for the manual's NAME
  std::vector<const char*> descrizione;   // paragraphs
  std::vector<voce_aiuto> opzioni;
  std::vector<voce_aiuto> uscite;         // exit statuses
  std::vector<const char*> file;          // where the files go, paragraphs
};

const descrizione_genera& genera_descritto();

// "uso: genera [--aiuto | --versione]"
std::string uso_genera();
std::string aiuto_genera();

// What genera does with its arguments before any work: none, it runs (no
// value); --aiuto or --versione (or their aliases), printed to standard
// output with status 0; anything else, a usage line on standard error with
// status 2.
struct risposta_opzioni {
  int stato = 0;
  std::string out;
  std::string err;
};
std::optional<risposta_opzioni> leggi_opzioni_genera(int argc, const char* const* argv);

}  // namespace binario
