// `binario serve` and `binario compile --watch` through the built executable:
// the server is a real process on a free port, spoken to by a plain HTTP
// client, while the test edits the texts under it.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include "tools/server/httplib_poll.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testing/processo.h"
#include "testing/scenario_prova.h"

namespace binario::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Every wait of these tests ends by itself.
constexpr auto kAttesa = 15s;

// A client whose every connect, read and write gives up in time, so that a
// server that never answers fails the test instead of hanging it.
httplib::Client cliente(int porta) {
  httplib::Client cli("127.0.0.1", porta);
  cli.set_connection_timeout(5s);
  cli.set_read_timeout(5s);
  cli.set_write_timeout(5s);
  return cli;
}

struct risposta {
  int stato = 0;
  std::string corpo;
};

// A GET that ends within `limite` even when the answer is a stream that
// never ends; nothing when it had to be cut.
std::optional<risposta> leggi_entro(int porta, const std::string& percorso, const httplib::Headers& h,
                                    std::chrono::milliseconds limite = 5s) {
  httplib::Client cli = cliente(porta);
  const auto fine = std::chrono::steady_clock::now() + limite;
  risposta r;
  bool tagliata = false;
  auto esito = cli.Get(
      percorso, h,
      [&](const httplib::Response& res) {
        r.stato = res.status;
        return true;
      },
      [&](const char* dati, size_t n) {
        r.corpo.append(dati, n);
        tagliata = std::chrono::steady_clock::now() > fine;
        return !tagliata;
      });
  if (!esito || tagliata) return std::nullopt;
  return r;
}

// The `compilato` events of one /eventi stream, read on a thread of their own.
class flusso_eventi {
 public:
  explicit flusso_eventi(int porta) : cli_(cliente(porta)) {
    cli_.set_read_timeout(30, 0);
    filo_ = std::thread([this] {
      cli_.Get("/eventi", [this](const char* dati, size_t n) {
        std::lock_guard l(m_);
        grezzo_.append(dati, n);
        for (size_t fine; (fine = grezzo_.find("\n\n")) != std::string::npos; grezzo_.erase(0, fine + 2))
          blocco(grezzo_.substr(0, fine));
        cv_.notify_all();
        return !chiudi_;
      });
      std::lock_guard l(m_);
      finito_ = true;
      cv_.notify_all();
    });
  }
  ~flusso_eventi() {
    {
      std::lock_guard l(m_);
      chiudi_ = true;
    }
    cli_.stop();
    filo_.join();
  }

  // The `n`-th event (from 1), once it has come.
  std::optional<nlohmann::json> evento(size_t n) {
    std::unique_lock l(m_);
    if (!cv_.wait_for(l, kAttesa, [&] { return eventi_.size() >= n || finito_; }) || eventi_.size() < n)
      return std::nullopt;
    return eventi_[n - 1];
  }
  // The first event after those already seen whose result satisfies `vale`.
  template <class F>
  std::optional<nlohmann::json> attendi(F vale) {
    for (;; ++visti_) {
      auto e = evento(visti_ + 1);
      if (!e) return std::nullopt;
      if (vale(*e)) {
        ++visti_;
        return e;
      }
    }
  }

 private:
  void blocco(const std::string& b) {
    if (b.find("event: compilato\n") == std::string::npos) return;
    const size_t d = b.find("data: ");
    if (d != std::string::npos) eventi_.push_back(nlohmann::json::parse(b.substr(d + 6)));
  }

  httplib::Client cli_;
  std::thread filo_;
  std::mutex m_;
  std::condition_variable cv_;
  std::string grezzo_;
  std::vector<nlohmann::json> eventi_;
  size_t visti_ = 0;
  bool chiudi_ = false;
  bool finito_ = false;
};

bool senza_errori(const nlohmann::json& r) { return r["errors"].empty() && r["failure"].is_null(); }
bool con_errore(const nlohmann::json& r, int codice) {
  for (const auto& e : r["errors"])
    if (e["code"] == codice) return true;
  return false;
}

// Signal at 560 falls in the cell of the one at 550.
const std::string kSegnaleInConflitto = "segnale,     560,  2,  4,  0,  0,  0,  0,  0,  0,  0,  0";

class BinarioServe : public CartellaTemporanea {
 protected:
  void SetUp() override {
    CartellaTemporanea::SetUp();
    dir = cartella("autore");
    linea = dir / "Prova_linea.txt";
    servizio = dir / "Prova_7-.txt";
    scrivi(linea, testo(righe_linea_prova()));
    scrivi(servizio, testo(righe_servizio_prova()));
  }

  std::unique_ptr<processo> avvia(int porta_chiesta = 0, const std::vector<std::string>& altri = {},
                                   const avvio& come = {}) {
    std::vector<std::string> a = {"serve", "--dir", dir.string(), "--line", "Prova", "--train", "7", "--port",
                                  std::to_string(porta_chiesta)};
    a.insert(a.end(), altri.begin(), altri.end());
    return std::make_unique<processo>(BINARIO_EXE, a, come);
  }
  // Starts the server and reads its address; the port, or 0.
  int avvia_e_leggi(std::unique_ptr<processo>& p, const std::vector<std::string>& altri = {},
                    const avvio& come = {}) {
    p = avvia(0, altri, come);
    if (!p->attendi_testo(0, "\n")) return 0;
    const std::string& riga = p->letto(0);
    const std::string inizio = "http://127.0.0.1:";
    if (riga.rfind(inizio, 0) != 0) return 0;
    return std::stoi(riga.substr(inizio.size()));
  }

  void servizio_con(int riga, const std::string& nuova) {
    std::vector<std::string> s = righe_servizio_prova();
    s[static_cast<size_t>(riga - 1)] = nuova;
    scrivi(servizio, testo(s));
  }

  // A result that says the texts' folder is gone.
  bool cartella_mancante(const nlohmann::json& r) const {
    return r["failure"].is_string() &&
           r["failure"].get<std::string>().find("la cartella " + dir.string() + " non c'è") != std::string::npos;
  }

  fs::path dir, linea, servizio;
};

TEST_F(BinarioServe, IPuntiDiAccessoEIlRisultatoComeCompileJson) {
  servizio_con(15, kSegnaleInConflitto);
  std::unique_ptr<processo> p;
  const int porta = avvia_e_leggi(p);
  ASSERT_GT(porta, 0) << p->letto(1);
  EXPECT_EQ(p->letto(0), "http://127.0.0.1:" + std::to_string(porta) + "/\n");
  httplib::Client cli = cliente(porta);

  auto pagina = cli.Get("/");
  ASSERT_TRUE(pagina);
  EXPECT_EQ(pagina->status, 200);
  EXPECT_EQ(pagina->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_NE(pagina->body.find("id=\"diagnostica\""), std::string::npos);
  EXPECT_NE(pagina->body.find("/eventi"), std::string::npos);

  auto modello = cli.Get("/vista.json");
  ASSERT_TRUE(modello);
  EXPECT_EQ(modello->status, 200);
  EXPECT_TRUE(nlohmann::json::parse(modello->body).is_object());

  auto risultato = cli.Get("/risultato.json");
  ASSERT_TRUE(risultato);
  EXPECT_EQ(risultato->status, 200);
  EXPECT_EQ(risultato->get_header_value("Content-Type"), "application/json; charset=utf-8");
  // Texts with an error leave the binary files unwritten.
  EXPECT_FALSE(fs::exists(dir / "Prova_7.sim"));

  // A page that opens the stream late starts from the newest result.
  {
    flusso_eventi eventi(porta);
    auto primo = eventi.evento(1);
    ASSERT_TRUE(primo);
    EXPECT_EQ(*primo, nlohmann::json::parse(risultato->body));
  }
  // Only the documented paths answer, each exactly as written.
  for (const char* altro : {"/altro", "/vista.json/..", "/../Prova_7-.txt", "/Prova_7-.txt", "/risultatoXjson",
                            "/vista_json", "/risultato.json/", "/risultato.jsonx", "/xrisultato.json",
                            "/Risultato.json", "/eventi/", "/eventi2", "//", "/index.html", "/vista.js"}) {
    auto r = cli.Get(altro);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 404) << altro;
  }
  auto post = cli.Post("/risultato.json", "{}", "application/json");
  ASSERT_TRUE(post);
  EXPECT_NE(post->status, 200);

  EXPECT_EQ(p->termina(SIGTERM), 0);
  // The result is check's: the same compile, nothing written.
  const esito_processo check =
      esegui(BINARIO_EXE, {"check", "--dir", dir.string(), "--line", "Prova", "--train", "7", "--json"});
  EXPECT_EQ(check.stato, 1);
  EXPECT_EQ(risultato->body, check.out);
  EXPECT_TRUE(con_errore(nlohmann::json::parse(check.out), 16));
}

TEST_F(BinarioServe, SoloPerQuestoIndirizzoEQuestaPorta) {
  std::unique_ptr<processo> p;
  const int porta = avvia_e_leggi(p);
  ASSERT_GT(porta, 0) << p->letto(1);
  const std::string n = std::to_string(porta);
  struct caso {
    std::string host;
    std::string origin;  // empty: none sent
    int stato;
  };
  const std::vector<caso> casi = {
      {"127.0.0.1:" + n, "", 200},
      {"localhost:" + n, "", 200},
      {"LocalHost:" + n, "", 200},
      {"127.0.0.1:" + n, "http://127.0.0.1:" + n, 200},
      {"sito-estraneo.example:" + n, "", 403},  // a name rebound to 127.0.0.1
      {"sito-estraneo.example", "", 403},
      {"127.0.0.1:" + std::to_string(porta == 1 ? 2 : porta - 1), "", 403},
      {"127.0.0.1", "", 403},
      {"127.0.0.1:" + n + ".example", "", 403},
      {"127.0.0.1:" + n, "http://sito-estraneo.example", 403},
  };
  for (const caso& c : casi) {
    for (const char* percorso : {"/", "/risultato.json", "/vista.json", "/eventi", "/altro"}) {
      if (c.stato == 200 && std::string(percorso) == "/eventi") continue;  // a stream: tested elsewhere
      httplib::Headers h = {{"Host", c.host}};
      if (!c.origin.empty()) h.emplace("Origin", c.origin);
      // A stream let through by mistake is cut, and fails here.
      const std::optional<risposta> r = leggi_entro(porta, percorso, h);
      ASSERT_TRUE(r) << c.host << percorso;
      const int atteso = c.stato == 200 && std::string(percorso) == "/altro" ? 404 : c.stato;
      EXPECT_EQ(r->stato, atteso) << "Host " << c.host << " Origin " << c.origin << " " << percorso;
      if (atteso == 403) {
        EXPECT_EQ(r->corpo.find("codice_errore"), std::string::npos);
      }
    }
  }
  EXPECT_EQ(p->termina(SIGINT), 0);
}

TEST_F(BinarioServe, UnSalvataggioInDueMetaSiRicompilaAlSecondo) {
  std::unique_ptr<processo> p;
  const int porta = avvia_e_leggi(p);
  ASSERT_GT(porta, 0) << p->letto(1);
  flusso_eventi eventi(porta);
  ASSERT_TRUE(eventi.attendi(senza_errori));

  // The editor writes the first half and closes, then the rest: the compile
  // of the half is wrong, the next one must see the whole text.
  std::vector<std::string> s = righe_servizio_prova();
  s[14] = kSegnaleInConflitto;
  const std::string intero = testo(s);
  const std::string meta = intero.substr(0, intero.size() / 2);
  scrivi(servizio, meta);
  ASSERT_TRUE(eventi.attendi([](const nlohmann::json& r) { return !senza_errori(r); }));
  {
    std::ofstream f(servizio, std::ios::binary | std::ios::app);
    f << intero.substr(meta.size());
  }
  auto finale = eventi.attendi([](const nlohmann::json& r) { return con_errore(r, 16); });
  ASSERT_TRUE(finale);
  EXPECT_EQ(finale->at("errors").size(), 1u) << finale->dump();

  httplib::Client cli = cliente(porta);
  auto risultato = cli.Get("/risultato.json");
  ASSERT_TRUE(risultato);
  EXPECT_EQ(nlohmann::json::parse(risultato->body), *finale);
  EXPECT_EQ(p->termina(SIGTERM), 0);
}

TEST_F(BinarioServe, UnTestoCancellatoERicreato) {
  std::unique_ptr<processo> p;
  const int porta = avvia_e_leggi(p);
  ASSERT_GT(porta, 0) << p->letto(1);
  flusso_eventi eventi(porta);
  ASSERT_TRUE(eventi.attendi(senza_errori));

  fs::remove(servizio);
  EXPECT_TRUE(eventi.attendi([](const nlohmann::json& r) { return con_errore(r, 25); }));  // no service text
  // Written elsewhere and renamed over it, as many editors save.
  const fs::path temporaneo = dir / ".Prova_7-.txt.swp";
  scrivi(temporaneo, testo(righe_servizio_prova()));
  fs::rename(temporaneo, servizio);
  EXPECT_TRUE(eventi.attendi(senza_errori));

  fs::remove(linea);
  EXPECT_TRUE(eventi.attendi([](const nlohmann::json& r) { return con_errore(r, 101); }));  // no line text
  scrivi(linea, testo(righe_linea_prova()));
  EXPECT_TRUE(eventi.attendi(senza_errori));
  EXPECT_EQ(p->termina(SIGTERM), 0);
}

// A text that is a link, edited at its target (through another link too):
// watched there, whichever way the server watches.
TEST_F(BinarioServe, UnTestoCheEUnLink) {
  const fs::path altrove = cartella("altrove");
  const fs::path vero = altrove / "servizio_vero.txt";
  scrivi(vero, testo(righe_servizio_prova()));
  fs::create_symlink("servizio_vero.txt", altrove / "tramite");  // relative, in its own directory
  fs::remove(servizio);
  fs::create_symlink(altrove / "tramite", servizio);
  for (const bool polling : {false, true}) {
    SCOPED_TRACE(polling ? "--poll" : "notifications");
    std::vector<std::string> args = {"serve", "--dir", dir.string(), "--line", "Prova", "--train", "7", "--port", "0"};
    if (polling) args.push_back("--poll");
    processo p(BINARIO_EXE, args);
    ASSERT_TRUE(p.attendi_testo(0, "\n")) << p.letto(1);
    const int porta = std::stoi(p.letto(0).substr(std::string("http://127.0.0.1:").size()));
    flusso_eventi eventi(porta);
    ASSERT_TRUE(eventi.attendi(senza_errori));
    std::vector<std::string> s = righe_servizio_prova();
    s[14] = kSegnaleInConflitto;
    scrivi(vero, testo(s));
    EXPECT_TRUE(eventi.attendi([](const nlohmann::json& r) { return con_errore(r, 16); }));
    scrivi(vero, testo(righe_servizio_prova()));
    EXPECT_TRUE(eventi.attendi(senza_errori));
    EXPECT_EQ(p.termina(SIGTERM), 0);
  }
}

// The directory deleted and made again, or renamed away and back, while
// served: the page says it is missing, and the new one is watched.
TEST_F(BinarioServe, LaCartellaCancellataERicreata) {
  std::unique_ptr<processo> p;
  const int porta = avvia_e_leggi(p);
  ASSERT_GT(porta, 0) << p->letto(1);
  flusso_eventi eventi(porta);
  ASSERT_TRUE(eventi.attendi(senza_errori));
  auto mancante = [&](const nlohmann::json& r) { return cartella_mancante(r); };

  fs::remove_all(dir);
  EXPECT_TRUE(eventi.attendi(mancante));
  fs::create_directory(dir);
  scrivi(linea, testo(righe_linea_prova()));
  scrivi(servizio, testo(righe_servizio_prova()));
  EXPECT_TRUE(eventi.attendi(senza_errori));
  servizio_con(15, kSegnaleInConflitto);  // an edit in the new directory
  EXPECT_TRUE(eventi.attendi([](const nlohmann::json& r) { return con_errore(r, 16); }));

  const fs::path via = dir.string() + "-via";
  fs::rename(dir, via);
  EXPECT_TRUE(eventi.attendi(mancante));
  fs::rename(via, dir);
  EXPECT_TRUE(eventi.attendi([](const nlohmann::json& r) { return con_errore(r, 16); }));
  scrivi(servizio, testo(righe_servizio_prova()));
  EXPECT_TRUE(eventi.attendi(senza_errori));
  EXPECT_EQ(p->termina(SIGTERM), 0);
}

// The folder above the texts' folder removed too and both made again: the
// watch climbs to what is left and comes back down.
TEST_F(BinarioServe, LaCartellaSopraCancellataERicreata) {
  const fs::path sopra = dir / "P";
  dir = sopra / "A";
  linea = dir / "Prova_linea.txt";
  servizio = dir / "Prova_7-.txt";
  fs::create_directories(dir);
  scrivi(linea, testo(righe_linea_prova()));
  scrivi(servizio, testo(righe_servizio_prova()));
  std::unique_ptr<processo> p;
  const int porta = avvia_e_leggi(p);
  ASSERT_GT(porta, 0) << p->letto(1);
  flusso_eventi eventi(porta);
  ASSERT_TRUE(eventi.attendi(senza_errori));
  auto mancante = [&](const nlohmann::json& r) { return cartella_mancante(r); };
  fs::remove_all(sopra);
  EXPECT_TRUE(eventi.attendi(mancante));
  for (int volta = 0; volta < 2; ++volta) {
    SCOPED_TRACE(volta);
    fs::create_directories(dir);
    servizio_con(15, kSegnaleInConflitto);
    scrivi(linea, testo(righe_linea_prova()));
    EXPECT_TRUE(eventi.attendi([](const nlohmann::json& r) { return con_errore(r, 16); }));
    scrivi(servizio, testo(righe_servizio_prova()));
    EXPECT_TRUE(eventi.attendi(senza_errori));
    fs::remove_all(sopra);
    EXPECT_TRUE(eventi.attendi(mancante));
  }
  EXPECT_EQ(p->termina(SIGTERM), 0);
}

int connetti(int porta) {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return -1;
  sockaddr_in indirizzo{};
  indirizzo.sin_family = AF_INET;
  indirizzo.sin_port = htons(static_cast<uint16_t>(porta));
  indirizzo.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(s, reinterpret_cast<const sockaddr*>(&indirizzo), sizeof indirizzo) != 0) {
    ::close(s);
    return -1;
  }
  return s;
}

// More connections than select() can wait on: the page is still served,
// once the idle ones have been let go.
TEST_F(BinarioServe, MilleConnessioniFermeNonTolgonoLaPagina) {
  rlimit r{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &r), 0);
  if (r.rlim_max < 1300) GTEST_SKIP() << "servono 1300 descrittori";
  const rlimit prima = r;
  r.rlim_cur = std::max<rlim_t>(r.rlim_cur, 1300);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &r), 0);
  std::unique_ptr<processo> p;
  const int porta = avvia_e_leggi(p);
  ASSERT_GT(porta, 0) << p->letto(1);
  std::vector<int> fermi;
  for (int i = 0; i < 1100; ++i) {
    const int s = connetti(porta);
    if (s < 0) break;
    fermi.push_back(s);
  }
  EXPECT_EQ(fermi.size(), 1100u);
  const std::optional<risposta> pagina = leggi_entro(porta, "/risultato.json", {}, kAttesa);
  for (int s : fermi) ::close(s);
  ::setrlimit(RLIMIT_NOFILE, &prima);
  ASSERT_TRUE(pagina);
  EXPECT_EQ(pagina->stato, 200);
  EXPECT_EQ(p->termina(SIGTERM), 0);
}

// Headers past any a page sends are cut short, however short each line.
TEST_F(BinarioServe, TroppeIntestazioniRifiutate) {
  std::unique_ptr<processo> p;
  const int porta = avvia_e_leggi(p);
  ASSERT_GT(porta, 0) << p->letto(1);
  const int s = connetti(porta);
  ASSERT_GE(s, 0);
  timeval t{5, 0};
  ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
  ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
  std::string richiesta = "GET /risultato.json HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(porta) + "\r\n";
  for (int i = 0; i < 200000; ++i) richiesta += "X: y\r\n";
  richiesta += "\r\n";
  for (size_t fatti = 0; fatti < richiesta.size();) {
    const ssize_t n = ::send(s, richiesta.data() + fatti, richiesta.size() - fatti, MSG_NOSIGNAL);
    if (n <= 0) break;  // cut off by the server
    fatti += static_cast<size_t>(n);
  }
  char buf[64] = {};
  const ssize_t n = ::recv(s, buf, sizeof buf - 1, 0);
  ::close(s);
  const std::string inizio(buf, n > 0 ? static_cast<size_t>(n) : 0);
  EXPECT_EQ(inizio.rfind("HTTP/1.1 200", 0), std::string::npos) << inizio;
  const std::optional<risposta> dopo = leggi_entro(porta, "/risultato.json", {});
  ASSERT_TRUE(dopo);
  EXPECT_EQ(dopo->stato, 200);
  EXPECT_EQ(p->termina(SIGTERM), 0);
}

// An editor that deletes the text and writes the new one slowly: what it
// has written so far is checked and shown, but becomes binary files only
// once the editor has closed the text.
TEST_F(BinarioServe, UnTestoAncoraInScritturaNonDiventaFileBinari) {
  std::unique_ptr<processo> p;
  const int porta = avvia_e_leggi(p);
  ASSERT_GT(porta, 0) << p->letto(1);
  flusso_eventi eventi(porta);
  auto scritti = [](const nlohmann::json& r) { return senza_errori(r) && !r["files"].empty(); };
  ASSERT_TRUE(eventi.attendi(scritti));
  fs::remove(dir / "Prova_7.sim");
  fs::remove(servizio);
  const int fd = ::open(servizio.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  const std::string meta = testo(righe_servizio_prova());
  ASSERT_EQ(::write(fd, meta.data(), meta.size()), static_cast<ssize_t>(meta.size()));
  const auto aperto = eventi.attendi([](const nlohmann::json&) { return true; });
  ASSERT_TRUE(aperto);
  EXPECT_EQ((*aperto)["files"], nlohmann::json::array()) << aperto->dump();
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(fs::exists(dir / "Prova_7.sim"));
  ::close(fd);
  EXPECT_TRUE(eventi.attendi(scritti));
  EXPECT_TRUE(fs::exists(dir / "Prova_7.sim"));
  EXPECT_EQ(p->termina(SIGTERM), 0);
}

TEST_F(BinarioServe, PagineCheSiApronoESiChiudono) {
  std::unique_ptr<processo> p;
  const int porta = avvia_e_leggi(p);
  ASSERT_GT(porta, 0) << p->letto(1);
  // More pages than the server keeps streams for, each closed after its
  // first event, some while others are open.
  for (int giro = 0; giro < 12; ++giro) {
    flusso_eventi a(porta), b(porta), c(porta), d(porta);
    for (flusso_eventi* f : {&a, &b, &c, &d}) ASSERT_TRUE(f->evento(1)) << "giro " << giro;
  }
  flusso_eventi uno(porta), due(porta);
  ASSERT_TRUE(uno.evento(1));
  ASSERT_TRUE(due.evento(1));
  servizio_con(15, kSegnaleInConflitto);
  for (flusso_eventi* f : {&uno, &due}) EXPECT_TRUE(f->attendi([](const nlohmann::json& r) { return con_errore(r, 16); }));
  EXPECT_EQ(p->termina(SIGINT), 0);
}

TEST_F(BinarioServe, DueServerSullaStessaPorta) {
  std::unique_ptr<processo> primo;
  const int porta = avvia_e_leggi(primo);
  ASSERT_GT(porta, 0) << primo->letto(1);
  std::unique_ptr<processo> secondo = avvia(porta);
  EXPECT_EQ(secondo->attendi_fine(), 2);
  secondo->attendi_testo(1, "\n");
  EXPECT_NE(secondo->letto(1).find("la porta " + std::to_string(porta) + " di 127.0.0.1 è già in uso"),
            std::string::npos)
      << secondo->letto(1);
  EXPECT_EQ(secondo->letto(0), "");
  // The first one still answers.
  httplib::Client cli = cliente(porta);
  auto r = cli.Get("/risultato.json");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(primo->termina(SIGTERM), 0);
}

// By default a save with an error, or an emptied text, leaves the binary
// files of the last good compile; with --scrivi-sempre every save writes
// them, as compile does.
TEST_F(BinarioServe, IFileBinariSoloDaTestiSenzaErrori) {
  struct caso {
    std::vector<std::string> opzioni;
    bool scritti_con_errore;
  };
  for (const caso& c : std::vector<caso>{{{}, false}, {{"--scrivi-sempre"}, true}}) {
    SCOPED_TRACE(c.opzioni.empty() ? "predefinito" : c.opzioni[0]);
    scrivi(servizio, testo(righe_servizio_prova()));
    std::unique_ptr<processo> p;
    const int porta = avvia_e_leggi(p, c.opzioni);
    ASSERT_GT(porta, 0) << p->letto(1);
    flusso_eventi eventi(porta);
    auto primo = eventi.attendi(senza_errori);
    ASSERT_TRUE(primo);
    EXPECT_EQ(primo->at("files").size(), 3u);
    const std::string buono = leggi(dir / "Prova_7.dat");
    fs::remove(dir / "Prova_7.dat");

    servizio_con(15, kSegnaleInConflitto);
    auto guasto = eventi.attendi([](const nlohmann::json& r) { return con_errore(r, 16); });
    ASSERT_TRUE(guasto);
    EXPECT_EQ(guasto->at("files").size(), c.scritti_con_errore ? 3u : 0u);
    EXPECT_EQ(fs::exists(dir / "Prova_7.dat"), c.scritti_con_errore);

    scrivi(servizio, "");
    ASSERT_TRUE(eventi.attendi([](const nlohmann::json& r) { return !con_errore(r, 16); }));
    EXPECT_EQ(fs::exists(dir / "Prova_7.dat"), c.scritti_con_errore);
    httplib::Client cli = cliente(porta);
    auto vista = cli.Get("/vista.json");
    ASSERT_TRUE(vista);
    const nlohmann::json m = nlohmann::json::parse(vista->body);
    // The emptied text still shows the last good line, stopped at its start.
    EXPECT_EQ(m["dal_vivo"]["disegno"], "ultimo_buono");
    EXPECT_EQ(m["dal_vivo"]["arresto"]["metro"], 0);
    EXPECT_FALSE(m["stazioni"].empty());
    EXPECT_EQ(m["dal_vivo"]["file_binari"]["correnti"], c.scritti_con_errore);

    scrivi(servizio, testo(righe_servizio_prova()));
    ASSERT_TRUE(eventi.attendi(senza_errori));
    EXPECT_EQ(leggi(dir / "Prova_7.dat"), buono);
    EXPECT_EQ(p->termina(SIGTERM), 0);
  }
}

// --open hands the page's address to the system's opener, found on PATH.
TEST_F(BinarioServe, OpenApreLaPaginaNelBrowser) {
  const fs::path bin = cartella("bin");
  const fs::path aperto = radice_ / "aperto.txt";
  scrivi(bin / "xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + aperto.string() + "'\n");
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  const char* vecchio = std::getenv("PATH");
  avvio come;
  come.ambiente.push_back("PATH=" + bin.string() + ":" + (vecchio ? vecchio : ""));
  std::unique_ptr<processo> p;
  const int porta = avvia_e_leggi(p, {"--open"}, come);
  ASSERT_GT(porta, 0) << p->letto(1);
  const auto limite = std::chrono::steady_clock::now() + kAttesa;
  while (!fs::exists(aperto) && std::chrono::steady_clock::now() < limite) std::this_thread::sleep_for(20ms);
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(leggi(aperto), "http://127.0.0.1:" + std::to_string(porta) + "/");
  EXPECT_EQ(p->termina(SIGTERM), 0);
}

// Clients that send their requests a byte at a time, more of them than the
// server has threads for pages: a normal request is still served at once,
// and each slow one is cut once its time for a request is up.
TEST_F(BinarioServe, ClientiLentiNonFermanoGliAltri) {
  std::unique_ptr<processo> p;
  const int porta = avvia_e_leggi(p);
  ASSERT_GT(porta, 0) << p->letto(1);
  constexpr int kLenti = 200;
  sockaddr_in indirizzo{};
  indirizzo.sin_family = AF_INET;
  indirizzo.sin_port = htons(static_cast<uint16_t>(porta));
  indirizzo.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::vector<int> lenti;
  for (int i = 0; i < kLenti; ++i) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    lenti.push_back(s);
    ASSERT_EQ(::connect(s, reinterpret_cast<const sockaddr*>(&indirizzo), sizeof indirizzo), 0);
    const std::string inizio = "GET /risultato.json HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(porta) + "\r\nX-Lento: ";
    ASSERT_EQ(::send(s, inizio.data(), inizio.size(), MSG_NOSIGNAL), static_cast<ssize_t>(inizio.size()));
  }
  struct chiudi_tutti {
    std::vector<int>& s;
    ~chiudi_tutti() {
      for (int f : s) ::close(f);
    }
  } chiusura{lenti};

  // One more byte from each, every half second, while normal requests come.
  const auto inizio = std::chrono::steady_clock::now();
  std::vector<bool> chiuso(kLenti, false);
  int richieste = 0;
  while (std::chrono::steady_clock::now() - inizio < 9s) {
    for (int i = 0; i < kLenti; ++i) {
      if (chiuso[static_cast<size_t>(i)]) continue;
      char c = 'a';
      if (::send(lenti[static_cast<size_t>(i)], &c, 1, MSG_NOSIGNAL) != 1) chiuso[static_cast<size_t>(i)] = true;
    }
    if (std::chrono::steady_clock::now() - inizio < 4s) {
      const auto prima = std::chrono::steady_clock::now();
      const std::optional<risposta> r = leggi_entro(porta, "/risultato.json", {}, 1s);
      const auto durata = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - prima);
      ASSERT_TRUE(r) << "richiesta " << richieste << " non servita in 1 s";
      EXPECT_EQ(r->stato, 200);
      EXPECT_LT(durata.count(), 1000) << "richiesta " << richieste;
      ++richieste;
    }
    std::this_thread::sleep_for(500ms);
  }
  EXPECT_GE(richieste, 4);
  // Past the time for a request, every slow one has been shut: reading
  // finds the end, or the connection reset.
  int ancora_aperti = 0;
  for (int s : lenti) {
    pollfd pf{s, POLLIN, 0};
    if (::poll(&pf, 1, 0) == 1) {
      char buf[512];
      if (::recv(s, buf, sizeof buf, MSG_DONTWAIT) > 0) {
        while (::recv(s, buf, sizeof buf, MSG_DONTWAIT) > 0) {
        }
      }
      continue;
    }
    ++ancora_aperti;
  }
  EXPECT_EQ(ancora_aperti, 0);
  EXPECT_EQ(p->termina(SIGTERM), 0);
}

TEST_F(BinarioServe, CompileWatchRistampaLeDiagnostiche) {
  processo p(BINARIO_EXE, {"compile", "--dir", dir.string(), "--line", "Prova", "--train", "7", "--watch"});
  ASSERT_TRUE(p.attendi_testo(1, "binario: nessun errore, nessun avviso; scritti:")) << p.letto(1);
  servizio_con(15, kSegnaleInConflitto);
  ASSERT_TRUE(p.attendi_testo(1, "Prova_7-.txt:15:14: errore: il segnale cade")) << p.letto(1);
  ASSERT_TRUE(p.attendi_testo(1, "binario: 1 errore")) << p.letto(1);
  scrivi(servizio, testo(righe_servizio_prova()));
  ASSERT_TRUE(p.attendi_testo(1, "binario: nessun errore, nessun avviso")) << p.letto(1);
  EXPECT_EQ(p.termina(SIGINT), 0);
  EXPECT_EQ(p.letto(0), "");
}

TEST_F(BinarioServe, CompileWatchJsonUnaRigaPerCompilazione) {
  processo p(BINARIO_EXE,
             {"compile", "--dir", dir.string(), "--line", "Prova", "--train", "7", "--watch", "--json", "--poll"});
  ASSERT_TRUE(p.attendi_testo(0, "\n"));
  servizio_con(15, kSegnaleInConflitto);
  ASSERT_TRUE(p.attendi_testo(0, "\n"));
  EXPECT_EQ(p.termina(SIGTERM), 0);
  std::istringstream righe(p.letto(0));
  std::string prima, seconda;
  std::getline(righe, prima);
  std::getline(righe, seconda);
  EXPECT_TRUE(senza_errori(nlohmann::json::parse(prima)));
  EXPECT_TRUE(con_errore(nlohmann::json::parse(seconda), 16));
  EXPECT_EQ(p.letto(1), "");
}

}  // namespace
}  // namespace binario::test
