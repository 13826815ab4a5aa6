#pragma once
// Runs a built program the way a user would, with its output captured: the
// one way tests start a process. A program either runs to its end with its
// output in files (CartellaTemporanea, in a temporary directory that the
// fixture removes), or is left running with its output read as it comes
// (processo). Its environment and working directory are given here, never
// changed in the test's own process.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/cartella_temporanea.h"

extern char** environ;

namespace binario::test {

struct esito_processo {
  int stato = -1;  // exit status; 128 + signal when killed
  std::string out;
  std::string err;
};

// How a program starts, beyond its arguments.
struct avvio {
  // Changes to the test's environment: "NOME=valore" sets NOME, a bare
  // "NOME" removes it.
  std::vector<std::string> ambiente;
  // The working directory; empty: the test's own.
  std::filesystem::path cartella;
};

inline std::string leggi(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

inline void scrivi(const std::filesystem::path& p, const std::string& dati) {
  std::ofstream f(p, std::ios::binary);
  f << dati;
}

// The test's environment with `modifiche` applied.
inline std::vector<std::string> ambiente_con(const std::vector<std::string>& modifiche) {
  auto nome = [](const std::string& v) { return v.substr(0, v.find('=')); };
  std::vector<std::string> a;
  for (char** e = environ; *e != nullptr; ++e) a.emplace_back(*e);
  for (const std::string& m : modifiche) {
    std::erase_if(a, [&](const std::string& v) { return nome(v) == nome(m); });
    if (m.find('=') != std::string::npos) a.push_back(m);
  }
  return a;
}

// Starts `programma` with standard output and error on the descriptors
// `out` and `err`; the pid, or -1. Descriptors the test opened should be
// close-on-exec, so that the program holds none but its own.
inline pid_t avvia_processo(const std::string& programma, const std::vector<std::string>& argomenti, int out, int err,
                            const avvio& come = {}) {
  posix_spawn_file_actions_t azioni;
  posix_spawn_file_actions_init(&azioni);
  posix_spawn_file_actions_adddup2(&azioni, out, 1);
  posix_spawn_file_actions_adddup2(&azioni, err, 2);
  if (!come.cartella.empty()) posix_spawn_file_actions_addchdir_np(&azioni, come.cartella.c_str());
  std::vector<std::string> args = {programma};
  args.insert(args.end(), argomenti.begin(), argomenti.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> ambiente = ambiente_con(come.ambiente);
  std::vector<char*> envp;
  for (std::string& v : ambiente) envp.push_back(v.data());
  envp.push_back(nullptr);
  pid_t pid;
  const int rc = posix_spawn(&pid, programma.c_str(), &azioni, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&azioni);
  if (rc != 0) {
    ADD_FAILURE() << "impossibile avviare " << programma << ": " << std::strerror(rc);
    return -1;
  }
  return pid;
}

// Waits for a started program; one still running after `secondi` is killed
// and reported as hung, so that a fault never hangs the tests. The exit
// status, 128 + signal if it was killed.
inline int attendi_processo(pid_t pid, int secondi) {
  if (pid < 0) return -1;
  int stato = 0;
  const auto scadenza = std::chrono::steady_clock::now() + std::chrono::seconds(secondi);
  while (::waitpid(pid, &stato, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > scadenza) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &stato, 0);
      ADD_FAILURE() << "still running after " << secondi << " s: killed";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(stato) ? WEXITSTATUS(stato) : 128 + WTERMSIG(stato);
}

class CartellaTemporanea : public ::testing::Test {
 protected:
  // A directory under the temporary root, created.
  std::filesystem::path cartella(const std::string& nome) {
    std::filesystem::path p = radice_ / nome;
    std::filesystem::create_directories(p);
    return p;
  }

  // Starts `programma` with its output going to files named after `nome`;
  // the pid, or -1.
  pid_t avvia(const std::string& programma, const std::vector<std::string>& argomenti, const std::string& nome = "",
              const avvio& come = {}) {
    const std::string out = (radice_ / ("stdout" + nome)).string();
    const std::string err = (radice_ / ("stderr" + nome)).string();
    const int fo = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int fe = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t pid = fo >= 0 && fe >= 0 ? avvia_processo(programma, argomenti, fo, fe, come) : -1;
    if (fo >= 0) ::close(fo);
    if (fe >= 0) ::close(fe);
    return pid;
  }

  // Waits for a started program; one still running after `secondi` is
  // killed and reported as hung.
  esito_processo attendi(pid_t pid, const std::string& nome = "", int secondi = 60) {
    esito_processo e;
    if (pid < 0) return e;
    e.stato = attendi_processo(pid, secondi);
    e.out = leggi(radice_ / ("stdout" + nome));
    e.err = leggi(radice_ / ("stderr" + nome));
    return e;
  }

  esito_processo esegui(const std::string& programma, const std::vector<std::string>& argomenti, int secondi = 60) {
    return attendi(avvia(programma, argomenti), "", secondi);
  }
  esito_processo esegui(const std::string& programma, const std::vector<std::string>& argomenti, const avvio& come,
                        int secondi = 60) {
    return attendi(avvia(programma, argomenti, "", come), "", secondi);
  }

  cartella_temporanea temporanea_;
  const std::filesystem::path radice_{temporanea_.percorso()};
};

// A program left running, its standard output and error read as they come;
// killed when the test lets go of it.
class processo {
 public:
  // How long a read or the end waits before the test goes on without it.
  static constexpr std::chrono::seconds kAttesa{15};

  processo(const std::string& programma, std::vector<std::string> argomenti, const avvio& come = {}) {
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    if (::pipe2(err, O_CLOEXEC) != 0) {
      ::close(out[0]);
      ::close(out[1]);
      return;
    }
    pid_ = avvia_processo(programma, argomenti, out[1], err[1], come);
    ::close(out[1]);
    ::close(err[1]);
    fd_[0] = out[0];
    fd_[1] = err[0];
  }
  ~processo() {
    if (pid_ > 0 && !finito_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    for (int f : fd_)
      if (f >= 0) ::close(f);
  }
  processo(const processo&) = delete;
  processo& operator=(const processo&) = delete;

  // Reads standard output (0) or error (1) until `cercato` shows up after
  // what earlier calls consumed; false on timeout or end of stream.
  bool attendi_testo(int quale, const std::string& cercato) {
    const auto limite = std::chrono::steady_clock::now() + kAttesa;
    for (;;) {
      const size_t pos = letto_[quale].find(cercato, consumato_[quale]);
      if (pos != std::string::npos) {
        consumato_[quale] = pos + cercato.size();
        return true;
      }
      const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now());
      if (resta.count() <= 0 || fd_[quale] < 0) return false;
      pollfd p{fd_[quale], POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(resta.count())) <= 0) return false;
      char buf[4096];
      const ssize_t n = ::read(fd_[quale], buf, sizeof buf);
      if (n <= 0) return false;
      letto_[quale].append(buf, static_cast<size_t>(n));
    }
  }
  const std::string& letto(int quale) const { return letto_[quale]; }

  // Sends `segnale` and waits for the end; the exit status, 128 + signal if
  // it was killed.
  int termina(int segnale) {
    ::kill(pid_, segnale);
    return attendi_fine();
  }
  int attendi_fine() {
    finito_ = true;
    return attendi_processo(pid_, static_cast<int>(kAttesa.count()));
  }

 private:
  pid_t pid_ = -1;
  int fd_[2] = {-1, -1};
  std::string letto_[2];
  size_t consumato_[2] = {0, 0};
  bool finito_ = false;
};

}  // namespace binario::test
