#pragma once
// Runs a built program with an environment of the test's choosing, its
// standard error in a pipe or on a pseudo-terminal, as a user's shell would
// start it: a program decides on colour from exactly these.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace binario::test {

struct uscita_terminale {
  int stato = -1;
  std::string out;
  std::string err;
};

// Standard output always goes to a pipe; standard error to a pipe, or to a
// pseudo-terminal in raw mode (no CR added) when `terminale`. A child still
// running after `secondi` is killed and reported with status -1.
inline uscita_terminale esegui_con(const std::string& programma, const std::vector<std::string>& argomenti,
                                   const std::vector<std::string>& ambiente, bool terminale, int secondi = 30) {
  uscita_terminale u;
  int tubo_out[2], tubo_err[2] = {-1, -1};
  if (::pipe(tubo_out) != 0) return u;
  int lettore_err = -1;
  std::string schiavo;
  if (terminale) {
    lettore_err = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (lettore_err < 0 || ::grantpt(lettore_err) != 0 || ::unlockpt(lettore_err) != 0) return u;
    schiavo = ::ptsname(lettore_err);
    const int s = ::open(schiavo.c_str(), O_RDWR | O_NOCTTY);
    termios t{};
    ::tcgetattr(s, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(s, TCSANOW, &t);
    ::close(s);
  } else {
    if (::pipe(tubo_err) != 0) return u;
    lettore_err = tubo_err[0];
  }
  posix_spawn_file_actions_t azioni;
  posix_spawn_file_actions_init(&azioni);
  posix_spawn_file_actions_adddup2(&azioni, tubo_out[1], 1);
  if (terminale)
    posix_spawn_file_actions_addopen(&azioni, 2, schiavo.c_str(), O_RDWR | O_NOCTTY, 0);
  else
    posix_spawn_file_actions_adddup2(&azioni, tubo_err[1], 2);
  posix_spawn_file_actions_addclose(&azioni, tubo_out[0]);
  posix_spawn_file_actions_addclose(&azioni, lettore_err);
  std::vector<std::string> args = {programma};
  args.insert(args.end(), argomenti.begin(), argomenti.end());
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = ambiente;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, programma.c_str(), &azioni, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&azioni);
  ::close(tubo_out[1]);
  if (tubo_err[1] >= 0) ::close(tubo_err[1]);
  if (rc != 0) return u;

  const auto scadenza = std::chrono::steady_clock::now() + std::chrono::seconds(secondi);
  pollfd fd[2] = {{tubo_out[0], POLLIN, 0}, {lettore_err, POLLIN, 0}};
  bool aperti[2] = {true, true};
  int stato = 0;
  bool finito = false;
  while (aperti[0] || aperti[1]) {
    if (std::chrono::steady_clock::now() > scadenza) {
      ::kill(pid, SIGKILL);
      break;
    }
    for (int i = 0; i < 2; ++i) fd[i].fd = aperti[i] ? (i == 0 ? tubo_out[0] : lettore_err) : -1;
    if (::poll(fd, 2, 50) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (!aperti[i] || fd[i].revents == 0) continue;
      char buf[4096];
      const ssize_t n = ::read(i == 0 ? tubo_out[0] : lettore_err, buf, sizeof buf);
      // A pseudo-terminal reports EIO once the child has closed its side.
      if (n <= 0) aperti[i] = false;
      else (i == 0 ? u.out : u.err).append(buf, static_cast<size_t>(n));
    }
    if (!finito && ::waitpid(pid, &stato, WNOHANG) == pid) finito = true;
    // The terminal's side stays open in no one else: the child's end ends it,
    // but a read may still be pending; give it one last drain.
    if (finito && terminale && aperti[1]) {
      char buf[4096];
      ssize_t n;
      ::fcntl(lettore_err, F_SETFL, O_NONBLOCK);
      while ((n = ::read(lettore_err, buf, sizeof buf)) > 0) u.err.append(buf, static_cast<size_t>(n));
      aperti[1] = false;
    }
  }
  if (!finito) ::waitpid(pid, &stato, 0);
  ::close(tubo_out[0]);
  ::close(lettore_err);
  if (std::chrono::steady_clock::now() > scadenza) return u;
  u.stato = WIFEXITED(stato) ? WEXITSTATUS(stato) : 128 + WTERMSIG(stato);
  return u;
}

}  // namespace binario::test
