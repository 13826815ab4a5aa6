#pragma once
// `binario compile`: the author's two description texts compiled by the same
// memorizza_percorso that genera runs, with every recorded error and warning
// turned into a diagnostic an editor can follow to the line.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "base/filesystem.h"
#include "tools/diagnostica/diagnostica.h"

namespace binario {

class stato_compilazione;

// The largest description text read: far beyond any real line, small enough
// that reading it cannot exhaust the machine.
inline constexpr size_t kMassimoTestoDescrizione = size_t{64} << 20;

struct richiesta_compilazione {
  std::string cartella;
  std::string linea;   // as typed (UTF-8); refused again here if motivo_nome_rifiutato refuses it
  std::string treno;   // likewise
  bool tracciato = true;  // j = 1; false for --no-plan (j = 0)
  bool scrivi = true;     // false for `check`: the same compile, nothing written
  // How long to wait for another run writing into the same directory.
  int attesa_ms = kAttesaCartellaMs;
  // Also warn where the timetable asks less than the least running time, or
  // leaves less margin than railways keep (tools/diagnostica/orario.h).
  bool orario = false;
  // Given the compile's state once it has run, before it is dropped: for a
  // tool that reads the compiled tables themselves.
  std::function<void(const stato_compilazione&)> dopo = nullptr;
};

// A file of the author's directory as the compile names it: joined with the
// system's separator, one only, however the directory was typed.
std::string percorso_in(const std::string& cartella, const std::string& nome);
// What stands before that separator and the name: what the reader and the
// writers are given, so that the paths they build are the ones shown.
std::string prima_del_nome(const std::string& cartella);
inline constexpr char kSeparatore = static_cast<char>(std::filesystem::path::preferred_separator);

// Reads the texts from `disco`, compiles a copy of them and writes the
// binary files through `disco`; the texts themselves stay as they are. The
// directory is held for the whole compile, so that two compiles (or a
// compile and genera) never mix their files.
esito_compilazione compila(FileSystem& disco, const richiesta_compilazione& richiesta);

// 0 no error, 1 errors recorded, 2 a failed file operation, 3 a failed final check.
int stato_uscita(const esito_compilazione& esito);

}  // namespace binario
