// genera and `binario` in directories someone else may write into, and on
// inputs that are not what they claim: nothing outside the directory
// changes, no run hangs, two runs never mix their files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "base/filesystem.h"
#include "tools/diagnostica/compila.h"
#include "testing/guasti.h"
#include "testing/piattaforma_finta.h"
#include "testing/processo.h"
#include "testing/scenario_prova.h"

namespace binario::test {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BINARIO_ASAN_CLANG 1
#endif
#endif
#ifndef BINARIO_ASAN_CLANG
#define BINARIO_ASAN_CLANG 0
#endif

namespace {

namespace fs = std::filesystem;

using Contenuto = std::map<std::string, std::string>;

// The regular files of a directory, by name; anything else by its kind.
Contenuto contenuto(const fs::path& dir) {
  Contenuto c;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string nome = e.path().filename().string();
    if (e.is_symlink())
      c[nome] = "<link " + fs::read_symlink(e.path()).string() + ">";
    else if (e.is_regular_file())
      c[nome] = leggi(e.path());
    else
      c[nome] = e.is_directory() ? "<directory>" : "<other>";
  }
  return c;
}

std::string differenze(const Contenuto& attesa, const Contenuto& reale) {
  std::string d;
  for (const auto& [n, dati] : attesa) {
    auto it = reale.find(n);
    if (it == reale.end()) d += "missing " + n + "; ";
    else if (it->second != dati) d += "changed " + n + "; ";
  }
  for (const auto& [n, _] : reale)
    if (attesa.count(n) == 0) d += "extra " + n + "; ";
  return d;
}

// One program under test: how to prepare its directory and run it there,
// and the outputs it writes.
struct Programma {
  std::string nome;
  std::vector<std::string> uscite;
};

const Programma kGenera{"genera",
                        {"Valmera-Lusa_linea.txt", "Valmera-Lusa_019-.txt", "Valmera-Lusa_019_note.txt",
                         "Valmera-Lusa_019_rallentamenti.txt", "Valmera-Lusa_019_scheda_treno.txt",
                         "Valmera-Lusa_linea.dat", "Valmera-Lusa_019.sim", "Valmera-Lusa_019.dat"}};
const Programma kCompila{"compile", {"Prova_linea.dat", "Prova_7.sim", "Prova_7.dat"}};

enum class Piantato { link, link_pendente, link_fisico, fifo, cartella };

struct Stato {
  Piantato tipo;
  const char* nome;
};
const Stato kStati[] = {{Piantato::link, "link"},
                        {Piantato::link_pendente, "dangling link"},
                        {Piantato::link_fisico, "hard link"},
                        {Piantato::fifo, "FIFO"},
                        {Piantato::cartella, "directory"}};

class Sicurezza : public CartellaTemporanea {
 protected:
  void SetUp() override {
    CartellaTemporanea::SetUp();
    fuori_ = cartella("fuori");
    scrivi(fuori_ / "vittima", "intatto");
    prima_fuori_ = contenuto(fuori_);
  }

  // A fresh directory ready for `p`: genera copied in, or the two texts.
  fs::path prepara(const Programma& p, const std::string& nome) {
    const fs::path dir = cartella(nome);
    if (p.nome == "genera") {
      fs::copy_file(BINARIO_GENERA, dir / "genera");
    } else {
      scrivi(dir / "Prova_linea.txt", testo(righe_linea_prova()));
      scrivi(dir / "Prova_7-.txt", testo(righe_servizio_prova()));
    }
    return dir;
  }

  std::vector<std::string> argomenti(const Programma& p, const fs::path& dir) {
    if (p.nome == "genera") return {};
    return {"compile", "--dir", dir.string(), "--line", "Prova", "--train", "7"};
  }
  std::string eseguibile(const Programma& p, const fs::path& dir) {
    return p.nome == "genera" ? (dir / "genera").string() : std::string(BINARIO_EXE);
  }

  esito_processo esegui_in(const Programma& p, const fs::path& dir) {
    return esegui(eseguibile(p, dir), argomenti(p, dir), 60);
  }

  // What a clean run leaves in a directory of its own.
  Contenuto riferimento(const Programma& p) {
    const fs::path dir = prepara(p, p.nome + "-riferimento");
    const esito_processo e = esegui_in(p, dir);
    EXPECT_EQ(e.stato, 0) << e.err;
    return contenuto(dir);
  }

  void pianta(Piantato tipo, const fs::path& dove) {
    switch (tipo) {
      case Piantato::link:
        fs::create_symlink(fuori_ / "vittima", dove);
        break;
      case Piantato::link_pendente:
        fs::create_symlink(fuori_ / "nuovo", dove);
        break;
      case Piantato::link_fisico:
        fs::create_hard_link(fuori_ / "vittima", dove);
        break;
      case Piantato::fifo:
        ASSERT_EQ(::mkfifo(dove.c_str(), 0644), 0);
        break;
      case Piantato::cartella:
        fs::create_directory(dove);
        break;
    }
  }

  void nulla_cambiato_fuori() { EXPECT_EQ(differenze(prima_fuori_, contenuto(fuori_)), ""); }

  fs::path fuori_;
  Contenuto prima_fuori_;
};

// Something planted under every output name, or under the name the
// temporaries once had: it is replaced as a whole or left alone, never
// written through; a directory under an output name stops the run at that
// file, naming it.
TEST_F(Sicurezza, CartellaOstile) {
  for (const Programma& p : {kGenera, kCompila}) {
    const Contenuto atteso = riferimento(p);
    for (const Stato& stato : kStati) {
      for (const bool temporaneo : {false, true}) {
        SCOPED_TRACE(p.nome + ", " + stato.nome + (temporaneo ? " at NAME.tmp" : " at NAME"));
        const bool si_ferma = stato.tipo == Piantato::cartella && !temporaneo;
        // A directory stops the run at its file: one run for each.
        const size_t gruppi = si_ferma ? p.uscite.size() : 1;
        for (size_t g = 0; g < gruppi; ++g) {
          const fs::path dir = prepara(p, "caso");
          for (size_t i = 0; i < p.uscite.size(); ++i)
            if (!si_ferma || i == g) pianta(stato.tipo, dir / (p.uscite[i] + (temporaneo ? ".tmp" : "")));
          const Contenuto piantato = contenuto(dir);
          const esito_processo e = esegui_in(p, dir);
          nulla_cambiato_fuori();
          const Contenuto dopo = contenuto(dir);
          if (si_ferma) {
            EXPECT_EQ(e.stato, 2) << e.err;
            const std::string detto = p.nome == "genera"
                                          ? "nella cartella " + dir.string() + " c'è una cartella di nome " + p.uscite[g]
                                          : "a directory has this name (" + (dir / p.uscite[g]).string() + ")";
            EXPECT_NE(e.err.find(detto), std::string::npos) << e.err;
            for (const auto& [n, _] : dopo) EXPECT_EQ(n.find(".tmp"), std::string::npos) << "left behind: " << n;
          } else {
            EXPECT_EQ(e.stato, 0) << e.err;
            Contenuto attesa = atteso;
            if (temporaneo)  // left exactly as planted
              for (const auto& [n, v] : piantato)
                if (n.size() > 4 && n.compare(n.size() - 4, 4, ".tmp") == 0) attesa[n] = v;
            EXPECT_EQ(differenze(attesa, dopo), "");
          }
          fs::remove_all(dir);
        }
      }
    }
  }
}

// Two runs in one directory: the first is held inside its lock, half-way
// through its files, while the second starts; the second waits, writing
// nothing, and once the first ends it runs in its turn. What is left is what
// a single run leaves. The first runs in this process over the disk, through
// a file system that stops it at its second rename.
TEST_F(Sicurezza, DueEsecuzioniInsieme) {
  using namespace std::chrono_literals;
  for (const Programma& p : {kGenera, kCompila}) {
    SCOPED_TRACE(p.nome);
    const Contenuto atteso = riferimento(p);
    const fs::path dir = prepara(p, p.nome + "-insieme");

    std::promise<void> trattenuto, rilascio;
    std::shared_future<void> via = rilascio.get_future().share();
    FaultyFileSystem disco(file_system_posix());
    int rinomine = 0;
    disco.osserva([&](const chiamata_fs& c) {
      if (c.operazione != operazione_fs::rinomina || ++rinomine != 2) return;
      trattenuto.set_value();
      via.wait();
    });
    std::future<int> primo = std::async(std::launch::async, [&] {
      if (p.nome == "genera") {
        PiattaformaFinta piattaforma(dir.string());
        return esegui_form_load(piattaforma, disco);
      }
      return stato_uscita(compila(disco, {dir.string(), "Prova", "7"}));
    });
    const bool fermo = trattenuto.get_future().wait_for(30s) == std::future_status::ready;
    if (!fermo) rilascio.set_value();
    ASSERT_TRUE(fermo) << "the first run never reached its second file";
    const Contenuto a_meta = contenuto(dir);

    const pid_t secondo = avvia(eseguibile(p, dir), argomenti(p, dir), "b");
    // The second run holds the directory open while it waits for the lock;
    // given time, it must neither end nor touch a file.
    const fs::path vera = fs::canonical(dir);
    bool alla_porta = false;
    int stato = 0;
    pid_t finito = 0;
    for (int i = 0; i < 3000 && !alla_porta && finito == 0; ++i) {
      std::error_code ec;
      for (const auto& f : fs::directory_iterator("/proc/" + std::to_string(secondo) + "/fd", ec))
        alla_porta = alla_porta || fs::read_symlink(f.path(), ec) == vera;
      if (!alla_porta) finito = ::waitpid(secondo, &stato, WNOHANG);
      if (!alla_porta && finito == 0) std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(alla_porta) << "the second run never waited at the directory";
    for (int i = 0; i < 40 && finito == 0; ++i) {
      finito = ::waitpid(secondo, &stato, WNOHANG);
      if (finito == 0) std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(finito, 0) << "the second run ended while the first held the directory";
    EXPECT_EQ(differenze(a_meta, contenuto(dir)), "");

    rilascio.set_value();
    EXPECT_EQ(primo.get(), 0);
    if (finito == 0) {
      const esito_processo e = attendi(secondo, "b");
      EXPECT_EQ(e.stato, 0) << e.err;
    }
    EXPECT_EQ(differenze(atteso, contenuto(dir)), "");
  }
}

// A run that finds the directory held past its wait writes nothing and says why.
TEST_F(Sicurezza, CartellaOccupataOltreLAttesa) {
  const fs::path dir = prepara(kCompila, "occupata");
  std::unique_ptr<BloccoCartella> blocco;
  ASSERT_TRUE(file_system_posix().lock_directory(dir.string(), 0, &blocco).is_ok());
  const Contenuto prima = contenuto(dir);
  richiesta_compilazione r{dir.string(), "Prova", "7"};
  r.attesa_ms = 100;
  const esito_compilazione e = compila(file_system_posix(), r);
  ASSERT_TRUE(e.guasto.has_value());
  EXPECT_EQ(e.guasto->testo(), "Errore 70: Permission denied: another run is writing in this directory; gave up after "
                       "100 ms (" + dir.string() + ")");
  EXPECT_EQ(stato_uscita(e), 2);
  EXPECT_EQ(differenze(prima, contenuto(dir)), "");
  blocco.reset();
  EXPECT_FALSE(compila(file_system_posix(), r).guasto.has_value());
}

// Inputs that never end or are not files: each run ends at once, saying
// which file and why.
TEST_F(Sicurezza, IngressiOstili) {
  struct Caso {
    std::string nome;
    std::function<void(const fs::path&)> prepara;
    std::vector<std::string> argomenti;  // DIR stands for the directory
    std::string messaggio;
    std::string file;
  };
  const std::vector<Caso> casi = {
      {"line text linked to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
       {"compile", "--dir", "DIR", "--line", "Prova", "--train", "7"}, "not a regular file", "Prova_linea.txt"},
      {"line text a FIFO", [](const fs::path& f) { ::mkfifo(f.c_str(), 0644); },
       {"compile", "--dir", "DIR", "--line", "Prova", "--train", "7"}, "not a regular file", "Prova_linea.txt"},
      {"line text a directory", [](const fs::path& f) { fs::create_directory(f); },
       {"compile", "--dir", "DIR", "--line", "Prova", "--train", "7"}, "a directory has this name",
       "Prova_linea.txt"},
      {"line text beyond the limit",
       [](const fs::path& f) {
         scrivi(f, "lunghezza percorso, 1000\r\n");
         fs::resize_file(f, kMassimoTestoDescrizione + 1);  // sparse: costs no disk
       },
       {"compile", "--dir", "DIR", "--line", "Prova", "--train", "7"}, "larger than 64 MiB, the most a text may hold", "Prova_linea.txt"},
      {"dump of a link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
       {"dump", "--kind", "grid", "DIR/Prova_7.dat"}, "not a regular file", "Prova_7.dat"},
      {"dump of a FIFO", [](const fs::path& f) { ::mkfifo(f.c_str(), 0644); },
       {"dump", "DIR/Prova_7.dat"}, "not a regular file", "Prova_7.dat"},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    const fs::path dir = prepara(kCompila, "ingressi");
    fs::remove(dir / c.file);
    c.prepara(dir / c.file);
    std::vector<std::string> args = c.argomenti;
    for (std::string& a : args)
      if (a.rfind("DIR", 0) == 0) a = dir.string() + a.substr(3);
    const esito_processo e = esegui(BINARIO_EXE, args, 30);
    EXPECT_EQ(e.stato, 2) << e.err;
    EXPECT_NE(e.err.find(c.messaggio + " (" + (dir / c.file).string() + ")"), std::string::npos) << e.err;
    for (const std::string& n : kCompila.uscite)
      if (n != c.file) {
        EXPECT_FALSE(fs::exists(dir / n)) << n;
      }
    fs::remove_all(dir);
  }
}

// A file far over what its kind may hold is refused from its size by every
// command that reads it, not read whole first: run with less memory than
// the file, a command that read it would fail for want of memory instead.
TEST_F(Sicurezza, FileSmisuratiRifiutatiSenzaLeggerli) {
#if defined(__SANITIZE_ADDRESS__) || BINARIO_ASAN_CLANG
  // AddressSanitizer reserves terabytes of address space up front, which
  // ulimit -v forbids; its own cap on the heap stands in for it.
  const std::string stretto =
      "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}malloc_limit_mb=600:allocator_may_return_null=1\"; "
      "exec \"$0\" \"$@\"";
#else
  const std::string stretto = "ulimit -v 600000; exec \"$0\" \"$@\"";
#endif
  struct Caso {
    std::string nome, file;
    std::vector<std::string> argomenti;  // DIR stands for the directory
    std::string messaggio;
    bool nella_pagina;  // said in the page written, not on standard error
  } casi[] = {
      {"view of a text", "Prova_linea.txt", {"view", "--dir", "DIR", "--line", "Prova", "--train", "7"},
       "larger than 64 MiB, the most a text may hold", true},
      {"view --binari", "Prova_7.sim", {"view", "--binari", "--dir", "DIR", "--line", "Prova", "--train", "7"},
       "larger than 256 MiB, the most a binary file of a scenario may hold", false},
      {"dump --riepilogo", "Prova_7.sim", {"dump", "--riepilogo", "DIR/Prova_7.sim"},
       "larger than 256 MiB, the most a binary file of a scenario may hold", false},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    const fs::path dir = prepara(kCompila, "smisurati");
    ASSERT_EQ(esegui(BINARIO_EXE, argomenti(kCompila, dir), 60).stato, 0);
    scrivi(dir / c.file, "");
    fs::resize_file(dir / c.file, std::uintmax_t{1} << 30);  // sparse: costs no disk
    std::vector<std::string> args = {"-c", stretto, BINARIO_EXE};
    for (std::string a : c.argomenti) args.push_back(a.rfind("DIR", 0) == 0 ? dir.string() + a.substr(3) : a);
    const esito_processo e = esegui("/bin/sh", args, 30);
    EXPECT_EQ(e.stato, 2) << e.err;
    const std::string atteso = c.messaggio + " (" + (dir / c.file).string() + ")";
    const std::string detto = c.nella_pagina ? leggi(dir / "Prova_7.html") : e.err;
    EXPECT_NE(detto.find(atteso), std::string::npos) << e.err;
    fs::remove_all(dir);
  }
}

// An identity that would make two files share a name, or a name longer than
// a file system takes, is refused before anything is read or written.
TEST_F(Sicurezza, IdentitaRifiutate) {
  const std::string lunga(250, 'L');
  struct Caso {
    std::string linea, treno, messaggio;
  };
  const std::vector<Caso> casi = {
      {"Prova", "linea",
       "binario: --line e --train rifiutati: due file avrebbero lo stesso nome, Prova_linea.dat: uno cancellerebbe "
       "l'altro\n"},
      {"Prova", "LINEA",
       "binario: --line e --train rifiutati: due file avrebbero lo stesso nome, Prova_LINEA.dat: uno cancellerebbe "
       "l'altro\n"},
      {lunga, "7",
       "binario: --line e --train rifiutati: il nome di file " + lunga +
           "_linea.txt sarebbe di 260 byte, oltre il massimo di 243\n"},
      {"Łódź", "7", "binario: --line rifiutato: contiene «Ł» (U+0141), che Windows-1252 non rappresenta\n"},
  };
  const fs::path dir = prepara(kCompila, "identita");
  const Contenuto prima = contenuto(dir);
  for (const Caso& c : casi) {
    const esito_processo e =
        esegui(BINARIO_EXE, {"compile", "--dir", dir.string(), "--line", c.linea, "--train", c.treno});
    EXPECT_EQ(e.stato, 2);
    EXPECT_EQ(e.err, c.messaggio);
    EXPECT_EQ(differenze(prima, contenuto(dir)), "");
  }
}

// An identity typed in UTF-8: files named as typed, records in Windows-1252.
TEST_F(Sicurezza, IdentitaConvertitaInWindows1252) {
  const fs::path dir = cartella("città");
  scrivi(dir / "Città_linea.txt", testo(righe_linea_prova()));
  scrivi(dir / "Città_7-.txt", testo(righe_servizio_prova()));
  const esito_processo e = esegui(BINARIO_EXE, {"compile", "--dir", dir.string(), "--line", "Città", "--train", "7"});
  ASSERT_EQ(e.stato, 0) << e.err;
  const std::string voci = leggi(dir / "Città_7.sim");
  EXPECT_NE(voci.find("Citt\xE0"), std::string::npos);
  EXPECT_EQ(voci.find("Citt\xC3\xA0"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir / "Città_linea.dat"));
  EXPECT_TRUE(fs::exists(dir / "Città_7.dat"));
}

// --dir naming a regular file says so, for both commands that take it.
TEST_F(Sicurezza, DirCheNonECartella) {
  const fs::path file = radice_ / "un-file";
  scrivi(file, "dati");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"compile", "--dir", file.string(), "--line", "Prova", "--train", "7"},
        std::vector<std::string>{"export", "--dir", file.string()}}) {
    const esito_processo e = esegui(BINARIO_EXE, args);
    EXPECT_EQ(e.stato, 2);
    EXPECT_EQ(e.err, "binario: " + file.string() + " non è una cartella\n");
  }
  EXPECT_EQ(leggi(file), "dati");
}

}  // namespace
}  // namespace binario::test
