// genera: writes the built-in scenario into the program's own directory.
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "base/console.h"
#include "base/filesystem.h"
#include "base/platform.h"
#include "app/genera_opzioni.h"
#include "app/messaggio_genera.h"
#include "app/run.h"

int main(int argc, char** argv) {
  binario::ingresso_utf8 ingresso(argc, argv);
  // Asked for help or the version, or given something it does not know,
  // genera answers before it opens a window or touches a file.
  if (auto risposta = binario::leggi_opzioni_genera(ingresso.argc(), ingresso.argv())) {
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
    piattaforma->messaggio(binario::messaggio_genera(binario::Status::io(binario::kErroreMemoria, "", "")));
    piattaforma->termina(binario::kUscitaPassoFallito);
  } catch (const std::exception& e) {
    // Nothing the steps foresee throws; if something does, the user still
    // gets words and a status, not an abort.
    piattaforma->messaggio(std::string("genera si è fermato per un errore imprevisto (") + e.what() +
                           "). Cosa fare: avvialo di nuovo; se si ripete, segnala questo messaggio.");
    piattaforma->termina(binario::kUscitaPassoFallito);
  }
}
