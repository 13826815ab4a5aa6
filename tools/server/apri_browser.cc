#include "tools/server/apri_browser.h"

#include <cstdint>
#include <thread>

#ifdef _WIN32
#include <process.h>
#else
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace binario {

std::optional<std::string> apri_nel_browser(const std::string& indirizzo) {
#ifdef _WIN32
  // `start` is a command of cmd.exe; its first quoted argument is a title.
  const intptr_t pid = _spawnlp(_P_NOWAIT, "cmd.exe", "cmd.exe", "/c", "start", "\"\"", indirizzo.c_str(), nullptr);
  if (pid == -1) return "non riesco ad avviare cmd.exe per aprire " + indirizzo;
  return std::nullopt;
#else
  // No shell: the address goes to the opener as one argument.
  std::string programma = "xdg-open", argomento = indirizzo;
  char* argv[] = {programma.data(), argomento.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0)
    return "non trovo xdg-open per aprire " + indirizzo + " nel browser: aprila a mano";
  // The opener ends soon after handing the address on; reaped aside so it
  // never lingers as a zombie while the server runs.
  std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
  return std::nullopt;
#endif
}

}  // namespace binario
