// genera: writes the built-in scenario into the program's own directory.
#include <cstdio>
#include <new>

#include "base/filesystem.h"
#include "base/platform.h"
#include "app/genera_opzioni.h"
#include "app/run.h"

int main(int argc, char** argv) {
  // Asked for help or the version, or given something it does not know,
  // genera answers before it opens a window or touches a file.
  if (auto risposta = binario::leggi_opzioni_genera(argc, argv)) {
    std::fputs(risposta->out.c_str(), stdout);
    std::fputs(risposta->err.c_str(), stderr);
    return risposta->stato;
  }
  auto piattaforma = binario::nuova_piattaforma_con_finestra();
  try {
    binario::Form_Load(*piattaforma, binario::file_system_posix());
  } catch (const std::bad_alloc&) {
    // Out of memory outside the reader (which records code 25 instead): a
    // failed step like any other, not an abort.
    piattaforma->messaggio("Errore 7: Out of memory");
    piattaforma->termina(binario::kUscitaPassoFallito);
  }
}
