// The compile driver: reader, post-pass, final checks, output files.
#include "app/driver.h"

#include "compile/codes.h"
#include "compile/output.h"
#include "compile/postpass.h"
#include "sources/reader.h"

namespace binario {

Status memorizza_percorso(stato_compilazione& s, int32_t j) {
  s.prepara_compilazione(j);
  memorizza_dati(s);
  // Without a grid (the reader stopped before "lunghezza percorso") there is
  // nothing to check or write: no binary file is written and existing ones
  // stay as they are.
  if (!s.griglia_creata()) return Status::ok();
  post_pass(s);
  if (int32_t fatale = controlli_finali(s); fatale != 0) return Status::fatale(fatale);
  return scrivi_file_binari(s);
}

}  // namespace binario
