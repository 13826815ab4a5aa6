#include "tools/server/serve.h"

#include "tools/server/httplib_poll.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <cstring>
#include <deque>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "base/nomi_file.h"
#include "tools/diagnostica/fs_sovrapposto.h"
#include "tools/diagnostica/rendi_json.h"
#include "tools/server/osserva.h"
#include "tools/pagina/vista.h"

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#else
#include <winsock2.h>
#endif

namespace binario {

namespace {

constexpr size_t kPagineMassime = 32;
// Each connection has a thread of its own, so that clients who send their
// requests a byte at a time hold only their own; past this many at once,
// new connections wait for a thread. Every client is on this machine, so
// this is also the limit for one client.
constexpr size_t kConnessioniMassime = 512;
// A request's line, headers and body must all arrive within this time,
// however slowly they trickle; the library's own timeout is per read.
constexpr std::chrono::seconds kTempoRichiesta{5};
// Requests on one kept-alive connection before it is closed.
constexpr size_t kRichiestePerConnessione = 100;
// No route takes a body.
constexpr size_t kCorpoMassimo = 64 * 1024;
// A request's line and headers together: a page's requests take a few
// hundred bytes, and the library bounds each line but not how many.
constexpr size_t kIntestazioniMassime = 64 * 1024;
// A comment line now and then, so that a page closed without a word is
// noticed at the next write.
constexpr std::chrono::seconds kBattito{2};
// How long /vista.json waits for the model of the newest compile.
constexpr std::chrono::seconds kAttesaModello{10};

// Every event carries the whole result, so a page that falls behind needs
// only the newest: it replaces the one not yet sent, and all the pages
// share its one copy.
struct pagina_aperta {
  std::mutex m;
  std::condition_variable cv;
  bool nuova = true;  // "retry" not yet sent
  std::shared_ptr<const std::string> evento;
  bool chiusa = false;
};

std::string json_testo(const nlohmann::ordered_json& j, int rientro) {
  return j.dump(rientro, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string evento_sse(uint64_t id, const std::string& json_compatto) {
  return "id: " + std::to_string(id) + "\nevent: compilato\ndata: " + json_compatto + "\n\n";
}

// The server's wall-clock time, in the 24-hour form the page shows.
std::string ora_locale() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
#ifdef _WIN32
  // Windows keeps localtime's result per thread.
  if (const std::tm* l = std::localtime(&t)) tm = *l;
#else
  localtime_r(&t, &tm);
#endif
  char testo[16];
  return std::strftime(testo, sizeof testo, "%H:%M:%S", &tm) ? testo : "";
}

// A drawing worth keeping: compiled without error, and a line at all (an
// emptied text compiles without error into a line of 0 m).
bool disegno_buono(const esito_compilazione& esito, const nlohmann::ordered_json& modello) {
  const bool senza_errori = !esito.guasto && !esito.fatale && esito.errori.empty();
  return senza_errori && modello.value("lunghezza", 0) > 0 && !modello.value("stazioni", nlohmann::ordered_json::array()).empty();
}

// Where the current texts stop being read: the metre of the error that
// ended the reading; when it names none, the first thing of the last good
// drawing that the current texts no longer reach; with no good drawing, the
// farthest thing they reach. Null when the reading did not stop and the
// texts describe a line.
nlohmann::ordered_json arresto_del_testo(const esito_compilazione& esito, const nlohmann::ordered_json& corrente,
                                         const nlohmann::ordered_json& buono) {
  using json = nlohmann::ordered_json;
  const diagnostica* fermo = nullptr;
  for (const diagnostica& e : esito.errori)
    if (e.interrompe) {
      fermo = &e;
      break;
    }
  const bool vuoto = corrente.value("stazioni", json::array()).empty();
  if (!fermo && !vuoto) return nullptr;
  auto metri = [](const json& m, const char* chiave) {
    std::vector<int64_t> v;
    if (m.contains(chiave) && m[chiave].is_array())
      for (const json& f : m[chiave])
        if (f.contains("metro") && f["metro"].is_number_integer()) v.push_back(f["metro"].get<int64_t>());
    return v;
  };
  constexpr const char* kChiavi[] = {"stazioni", "segnali", "rallentamenti", "cartelli", "indicatori", "progressive"};
  std::optional<int64_t> metro;
  if (fermo && fermo->posizione) metro = *fermo->posizione;
  if (!metro && buono.is_object()) {
    for (const char* chiave : kChiavi) {
      const std::vector<int64_t> prima = metri(buono, chiave), ora = metri(corrente, chiave);
      for (int64_t m : prima)
        if (std::find(ora.begin(), ora.end(), m) == ora.end()) {
          metro = std::min(metro.value_or(m), m);
          break;
        }
    }
  }
  if (!metro) {
    metro = 0;
    for (const char* chiave : kChiavi)
      for (int64_t m : metri(corrente, chiave)) metro = std::max(*metro, m);
  }
  json a = {{"metro", std::max<int64_t>(*metro, 0)}};
  if (fermo) {
    a["nota"] = fermo->messaggio;
    a["file"] = fermo->file.empty() ? json() : json(fermo->file);
    a["riga"] = fermo->riga > 0 ? json(fermo->riga) : json();
  } else {
    a["nota"] = "i testi non descrivono nessuna stazione (un testo è vuoto?)";
    a["file"] = nullptr;
    a["riga"] = nullptr;
  }
  return a;
}
// Route patterns are regular expressions to the library; each path here is
// matched as written, nothing more.
std::string percorso_esatto(std::string_view percorso) {
  std::string r;
  for (const char c : percorso) {
    if (std::strchr(".^$|()[]{}*+?\\", c) != nullptr) r += '\\';
    r += c;
  }
  return r;
}

// Connections each on a thread of their own, up to kConnessioniMassime;
// threads stay for the next connection once theirs has ended.
class coda_connessioni : public httplib::TaskQueue {
 public:
  ~coda_connessioni() override { shutdown(); }

  void enqueue(std::function<void()> fn) override {
    std::lock_guard l(m_);
    attesa_.push_back(std::move(fn));
    if (attesa_.size() > liberi_ && fili_.size() < kConnessioniMassime) fili_.emplace_back([this] { lavora(); });
    cv_.notify_one();
  }

  void shutdown() override {
    {
      std::lock_guard l(m_);
      if (chiusa_) return;
      chiusa_ = true;
    }
    cv_.notify_all();
    for (std::thread& t : fili_) t.join();
  }

 private:
  void lavora() {
    std::unique_lock l(m_);
    for (;;) {
      ++liberi_;
      cv_.wait(l, [this] { return chiusa_ || !attesa_.empty(); });
      --liberi_;
      if (attesa_.empty()) return;
      std::function<void()> fn = std::move(attesa_.front());
      attesa_.pop_front();
      l.unlock();
      fn();
      l.lock();
    }
  }

  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> attesa_;
  std::vector<std::thread> fili_;  // grows under m_, joined once closed
  size_t liberi_ = 0;
  bool chiusa_ = false;
};

// A connection's stream that gives out at most `resta` bytes to one
// request: past them the request reads as cut, and is answered 400.
class flusso_limitato final : public httplib::Stream {
 public:
  flusso_limitato(httplib::Stream& s, size_t resta) : s_(s), resta_(resta) {}
  bool is_readable() const override { return s_.is_readable(); }
  bool is_writable() const override { return s_.is_writable(); }
  ssize_t read(char* ptr, size_t size) override {
    if (resta_ == 0) return -1;
    const ssize_t n = s_.read(ptr, std::min(size, resta_));
    if (n > 0) resta_ -= static_cast<size_t>(n);
    return n;
  }
  ssize_t write(const char* ptr, size_t size) override { return s_.write(ptr, size); }
  void get_remote_ip_and_port(std::string& ip, int& port) const override { s_.get_remote_ip_and_port(ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { s_.get_local_ip_and_port(ip, port); }
  socket_t socket() const override { return s_.socket(); }

 private:
  httplib::Stream& s_;
  size_t resta_;
};

// The library's server with a deadline for each request: from its first
// byte until a route takes it, past which the connection is shut.
class server_con_scadenze : public httplib::Server {
 public:
  server_con_scadenze() : guardia_([this] { sorveglia(); }) {}
  ~server_con_scadenze() override {
    {
      std::lock_guard l(m_);
      finito_ = true;
    }
    cv_.notify_all();
    guardia_.join();
  }

  // The request on this thread's connection has reached its route: it may
  // now take as long as it needs (an event stream, a wait for the model).
  void richiesta_arrivata() {
    if (corrente_ == INVALID_SOCKET) return;
    std::lock_guard l(m_);
    scadenze_.erase(corrente_);
  }

 private:
  bool process_and_close_socket(socket_t sock) override {
#if !defined(_WIN32) && !defined(CPPHTTPLIB_USE_POLL)
    // Built on a library that waits with select(), which cannot wait on
    // this descriptor: told at once rather than never answered.
    if (sock >= FD_SETSIZE) {
      static constexpr char kOccupato[] =
          "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
      ::send(sock, kOccupato, sizeof kOccupato - 1, MSG_NOSIGNAL);
      httplib::detail::close_socket(sock);
      return false;
    }
#endif
    corrente_ = sock;
    const bool ok = httplib::detail::process_server_socket(
        svr_sock_, sock, keep_alive_max_count_, keep_alive_timeout_sec_, read_timeout_sec_, read_timeout_usec_,
        write_timeout_sec_, write_timeout_usec_,
        [this, sock](httplib::Stream& strm, bool close_connection, bool& connection_closed) {
          {
            std::lock_guard l(m_);
            scadenze_[sock] = std::chrono::steady_clock::now() + kTempoRichiesta;
          }
          cv_.notify_all();
          flusso_limitato limitato(strm, kIntestazioniMassime + kCorpoMassimo);
          const bool fatto = process_request(limitato, close_connection, connection_closed, nullptr);
          std::lock_guard l(m_);
          scadenze_.erase(sock);
          return fatto;
        });
    {
      // Out of the list before the number can name another connection.
      std::lock_guard l(m_);
      scadenze_.erase(sock);
    }
    corrente_ = INVALID_SOCKET;
    httplib::detail::shutdown_socket(sock);
    httplib::detail::close_socket(sock);
    return ok;
  }

  void sorveglia() {
    std::unique_lock l(m_);
    while (!finito_) {
      auto prossima = std::chrono::steady_clock::now() + std::chrono::seconds(1);
      const auto ora = std::chrono::steady_clock::now();
      for (auto it = scadenze_.begin(); it != scadenze_.end();) {
        if (it->second <= ora) {
          // The blocked read returns, and the connection ends on its thread.
          httplib::detail::shutdown_socket(it->first);
          it = scadenze_.erase(it);
        } else {
          prossima = std::min(prossima, it->second);
          ++it;
        }
      }
      cv_.wait_until(l, prossima);
    }
  }

  static thread_local socket_t corrente_;
  std::mutex m_;
  std::condition_variable cv_;
  std::map<socket_t, std::chrono::steady_clock::time_point> scadenze_;
  bool finito_ = false;
  std::thread guardia_;
};

thread_local socket_t server_con_scadenze::corrente_ = INVALID_SOCKET;

// Whether some process holds `percorso` open for writing: a text caught
// while its editor is still writing it must not become binary files. A
// read lease is refused exactly then. Where leases cannot be asked for
// (another owner, a network file system) the text counts as closed.
bool in_scrittura(const std::string& percorso) {
#ifdef __linux__
  const int fd = ::open(percorso.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  // Were a writer to open it in the instant the lease is held, the notice
  // comes as a signal that is ignored unless handled, not as SIGIO, which
  // would end the server.
  ::fcntl(fd, F_SETSIG, SIGURG);
  const bool rifiutata = ::fcntl(fd, F_SETLEASE, F_RDLCK) != 0 && errno == EAGAIN;
  if (!rifiutata) ::fcntl(fd, F_SETLEASE, F_UNLCK);
  ::close(fd);
  return rifiutata;
#else
  (void)percorso;
  return false;
#endif
}

// The two texts as read once for a save: the check, the drawing and the
// write all take these bytes, so a save that lands between them is never
// written unchecked. A text that could not be read is left to the disk,
// where each step refuses it again, and nothing is written from it.
class testi_letti {
 public:
  testi_letti(FileSystem& disco, const richiesta_compilazione& r) : disco_(disco) {
    for (const std::string& nome : {nome_descrizione_linea(r.linea), nome_descrizione_servizio(r.linea, r.treno)}) {
      const std::string p = percorso_in(r.cartella, nome);
      if (!disco.exists(p)) {
        percorsi_.insert(p);
        continue;
      }
      std::string t;
      if (!disco.read_file_limited(p, kMassimoTestoDescrizione, &t).is_ok()) {
        interi_ = false;
        continue;
      }
      percorsi_.insert(p);
      testi_[p] = std::make_shared<const std::string>(std::move(t));
      if (in_scrittura(p)) interi_ = false;
    }
  }

  // A fresh view of the disk with the texts as read: each step hides the
  // texts it has read, so each needs its own.
  std::unique_ptr<FileSystemSovrapposto> disco() const {
    auto f = std::make_unique<FileSystemSovrapposto>(disco_, percorsi_);
    for (const auto& [p, t] : testi_) f->poni_testo(p, t);
    return f;
  }
  // Both read, and neither still open for writing when read.
  bool interi() const { return interi_; }

 private:
  FileSystem& disco_;
  std::set<std::string> percorsi_;
  std::map<std::string, std::shared_ptr<const std::string>> testi_;
  bool interi_ = true;
};

bool stesso_host(std::string_view host, std::string_view atteso) {
  if (host.size() != atteso.size()) return false;
  for (size_t i = 0; i < host.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(host[i])) != atteso[i]) return false;
  return true;
}

}  // namespace

struct servizio::stato {
  stato(FileSystem& d, opzioni_servizio o) : disco(d), opzioni(std::move(o)) {}

  FileSystem& disco;
  opzioni_servizio opzioni;
  server_con_scadenze server;
  int porta = 0;
  std::unique_ptr<osservatore> osserva;
  std::function<void(const esito_compilazione&)> dopo;

  std::mutex m;  // everything below
  std::condition_variable cv;
  bool fermato = false;
  bool ascolto_finito = false;
  uint64_t generazione = 0;
  std::string risultato;           // as compile --json prints it
  std::shared_ptr<const std::string> evento_corrente;  // the same on one line, as an event
  uint64_t generazione_modello = 0;
  std::string modello;
  // The last drawing compiled without error and when; the binary files
  // last written and when.
  nlohmann::ordered_json ultimo_buono;
  std::string ultimo_buono_alle;
  std::vector<std::string> file_scritti;
  std::string file_scritti_alle;
  bool file_correnti = false;
  std::vector<std::shared_ptr<pagina_aperta>> pagine;

  bool host_permesso(const httplib::Request& req) const;
  void rotte();
  void ricompila();
  void diffondi(const std::shared_ptr<const std::string>& evento);
  std::shared_ptr<pagina_aperta> apri_pagina(uint64_t gia_vista);
  void chiudi_pagina(const std::shared_ptr<pagina_aperta>& p);
  std::string modello_aggiornato();
  void chiudi_tutte();
};

// Another site's page in the same browser can make it send requests here,
// but a page it loaded through a name of its own would carry that name in
// Host (and in Origin), never this address and port.
bool servizio::stato::host_permesso(const httplib::Request& req) const {
  const std::string p = std::to_string(porta);
  const std::string host = req.get_header_value("Host");
  const bool host_ok = stesso_host(host, "127.0.0.1:" + p) || stesso_host(host, "localhost:" + p) ||
                       (porta == 80 && (stesso_host(host, "127.0.0.1") || stesso_host(host, "localhost")));
  if (!host_ok) return false;
  if (!req.has_header("Origin")) return true;
  const std::string origin = req.get_header_value("Origin");
  return origin == "http://" + host;
}

void servizio::stato::rotte() {
  server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    if (!host_permesso(req)) {
      res.status = 403;
      res.set_content("binario serve risponde solo a 127.0.0.1 e localhost sulla sua porta\n", "text/plain");
      return httplib::Server::HandlerResponse::Handled;
    }
    // Only pages are served: a body is never read, so no other method gets
    // past here.
    if (req.method != "GET" && req.method != "HEAD") {
      res.status = 404;
      return httplib::Server::HandlerResponse::Handled;
    }
    server.richiesta_arrivata();
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server.Get(percorso_esatto("/"), [this](const httplib::Request&, httplib::Response& res) {
    const nlohmann::ordered_json mod = nlohmann::ordered_json::parse(modello_aggiornato(), nullptr, false);
    res.set_content(pagina_vista(mod, true), "text/html; charset=utf-8");
  });
  server.Get(percorso_esatto("/risultato.json"), [this](const httplib::Request&, httplib::Response& res) {
    std::lock_guard l(m);
    res.set_content(risultato, "application/json; charset=utf-8");
  });
  server.Get(percorso_esatto("/vista.json"), [this](const httplib::Request&, httplib::Response& res) {
    res.set_content(modello_aggiornato(), "application/json; charset=utf-8");
  });
  server.Get(percorso_esatto("/eventi"), [this](const httplib::Request& req, httplib::Response& res) {
    uint64_t gia_vista = 0;
    try {
      if (req.has_header("Last-Event-ID")) gia_vista = std::stoull(req.get_header_value("Last-Event-ID"));
    } catch (const std::exception&) {
    }
    std::shared_ptr<pagina_aperta> p = apri_pagina(gia_vista);
    if (!p) {
      res.status = 503;
      res.set_content("binario serve sta finendo\n", "text/plain");
      return;
    }
    res.set_chunked_content_provider(
        "text/event-stream",
        [p](size_t, httplib::DataSink& sink) {
          std::string dati;
          {
            std::unique_lock l(p->m);
            p->cv.wait_for(l, kBattito, [&] { return p->chiusa || p->nuova || p->evento; });
            if (p->chiusa) return false;
            if (p->nuova) dati = "retry: 1000\n\n";
            if (p->evento) dati += *p->evento;
            p->nuova = false;
            p->evento.reset();
          }
          if (dati.empty()) dati = ": battito\n\n";
          return sink.write(dati.data(), dati.size());
        },
        [this, p](bool) { chiudi_pagina(p); });
  });
}

std::shared_ptr<pagina_aperta> servizio::stato::apri_pagina(uint64_t gia_vista) {
  std::lock_guard l(m);
  if (fermato) return nullptr;
  // A closed page is noticed only at the next write to it, so a burst of
  // reloads can fill the list with pages already gone: the oldest makes
  // room. Were it still open, its browser reconnects on its own and is
  // brought up to date.
  if (pagine.size() >= kPagineMassime) {
    const std::shared_ptr<pagina_aperta> vecchia = pagine.front();
    pagine.erase(pagine.begin());
    {
      std::lock_guard lp(vecchia->m);
      vecchia->chiusa = true;
    }
    vecchia->cv.notify_all();
  }
  auto p = std::make_shared<pagina_aperta>();
  // A page that opens late, or comes back after losing the stream, starts
  // from the newest result rather than waiting for the next save.
  if (generazione > 0 && gia_vista != generazione) p->evento = evento_corrente;
  pagine.push_back(p);
  return p;
}

void servizio::stato::chiudi_pagina(const std::shared_ptr<pagina_aperta>& p) {
  std::lock_guard l(m);
  std::erase(pagine, p);
}

void servizio::stato::diffondi(const std::shared_ptr<const std::string>& evento) {
  std::vector<std::shared_ptr<pagina_aperta>> tutte;
  {
    std::lock_guard l(m);
    tutte = pagine;
  }
  for (const auto& p : tutte) {
    {
      std::lock_guard l(p->m);
      p->evento = evento;
    }
    p->cv.notify_all();
  }
}

void servizio::stato::chiudi_tutte() {
  std::vector<std::shared_ptr<pagina_aperta>> tutte;
  {
    std::lock_guard l(m);
    tutte = pagine;
  }
  for (const auto& p : tutte) {
    {
      std::lock_guard l(p->m);
      p->chiusa = true;
    }
    p->cv.notify_all();
  }
}

std::string servizio::stato::modello_aggiornato() {
  std::unique_lock l(m);
  cv.wait_for(l, kAttesaModello, [this] { return fermato || generazione_modello >= generazione; });
  return modello;
}

void servizio::stato::ricompila() {
  // The texts are checked first without writing; the binary files are
  // written by a second compile only when the first found the texts good.
  const testi_letti letti(disco, opzioni.richiesta);
  richiesta_compilazione prova = opzioni.richiesta;
  prova.scrivi = opzioni.scrivi_sempre;
  esito_compilazione esito = compila(*letti.disco(), prova);
  // Deleted, or renamed away, to come back: the page says so rather than
  // showing why the lock could not be taken.
  const std::string& cartella = opzioni.richiesta.cartella;
  std::error_code ec;
  if (esito.guasto && !std::filesystem::is_directory(std::u8string(cartella.begin(), cartella.end()), ec))
    esito.guasto = causa_guasto::rifiuto("la cartella " + cartella + " non c'è: la ricompilo appena torna");
  nlohmann::ordered_json corrente;
  esito_compilazione esito_disegno;
  try {
    corrente = modello_da_testi(*letti.disco(), opzioni.richiesta, &esito_disegno);
  } catch (const std::exception& e) {
    corrente = {{"guasto", e.what()}};
  }
  const bool buono = letti.interi() && stato_uscita(esito) == 0 && disegno_buono(esito_disegno, corrente);
  if (buono && !opzioni.scrivi_sempre) esito = compila(*letti.disco(), opzioni.richiesta);
  const std::string alle = ora_locale();
  const nlohmann::ordered_json j = json_compilazione(esito);

  nlohmann::ordered_json servito;
  {
    std::lock_guard l(m);
    if (!esito.file_scritti.empty()) {
      file_scritti = esito.file_scritti;
      file_scritti_alle = alle;
    }
    file_correnti = !esito.file_scritti.empty() && !esito.guasto;
    if (buono) {
      ultimo_buono = corrente;
      ultimo_buono_alle = alle;
    }
    // While the texts are not good the drawing stays the last good one,
    // under the diagnostics of the texts as they are now.
    const bool tenuto = !buono && !ultimo_buono.is_null();
    servito = tenuto ? ultimo_buono : corrente;
    servito["diagnostica"] = j;
    servito["dal_vivo"] = {{"disegno", tenuto ? "ultimo_buono" : "corrente"},
                           {"disegno_alle", tenuto ? ultimo_buono_alle : alle},
                           {"compilato_alle", alle},
                           {"arresto", buono ? nlohmann::ordered_json() : arresto_del_testo(esito_disegno, corrente, ultimo_buono)},
                           {"file_binari", {{"correnti", file_correnti},
                                            {"scrivi_sempre", opzioni.scrivi_sempre},
                                            {"nomi", file_scritti},
                                            {"alle", file_scritti_alle.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(file_scritti_alle)}}}};
  }
  std::string nuovo = json_testo(servito, -1);
  std::shared_ptr<const std::string> evento;
  {
    std::lock_guard l(m);
    ++generazione;
    risultato = json_testo(j, 1) + "\n";
    evento = std::make_shared<const std::string>(evento_sse(generazione, json_testo(j, -1)));
    evento_corrente = evento;
    modello = std::move(nuovo);
    generazione_modello = generazione;
  }
  cv.notify_all();
  diffondi(evento);
  if (dopo) dopo(esito);
}

servizio::servizio(FileSystem& disco, opzioni_servizio opzioni)
    : s_(std::make_unique<stato>(disco, std::move(opzioni))) {
  s_->server.new_task_queue = [] { return new coda_connessioni; };
  // A second server on a taken port must fail, not share it: the library's
  // default (SO_REUSEPORT) would let both listen and split the pages.
  s_->server.set_socket_options([](socket_t sock) {
    int si = 1;
#ifdef _WIN32
    setsockopt(sock, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&si), sizeof si);
#else
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
#endif
  });
  s_->server.set_keep_alive_timeout(2);
  s_->server.set_keep_alive_max_count(kRichiestePerConnessione);
  s_->server.set_payload_max_length(kCorpoMassimo);
  s_->rotte();
}

servizio::~servizio() { ferma(); }

std::optional<std::string> servizio::apri() {
  const int richiesta = s_->opzioni.porta;
  if (richiesta == 0) {
    s_->porta = s_->server.bind_to_any_port("127.0.0.1");
    if (s_->porta <= 0) return "nessuna porta libera su 127.0.0.1";
  } else {
    if (!s_->server.bind_to_port("127.0.0.1", richiesta))
      return "la porta " + std::to_string(richiesta) +
             " di 127.0.0.1 è già in uso (forse da un altro binario serve) o non è permessa";
    s_->porta = richiesta;
  }
  return std::nullopt;
}

int servizio::porta() const { return s_->porta; }

void servizio::dopo_compilazione(std::function<void(const esito_compilazione&)> f) { s_->dopo = std::move(f); }

void servizio::esegui() {
  const richiesta_compilazione& r = s_->opzioni.richiesta;
  s_->osserva = nuovo_osservatore(r.cartella, {nome_descrizione_linea(r.linea), nome_descrizione_servizio(r.linea, r.treno)},
                                  s_->opzioni.polling);
  s_->ricompila();
  std::thread osservo([this] {
    while (s_->osserva->attendi()) s_->ricompila();
  });
  std::thread ascolto([this] {
    s_->server.listen_after_bind();
    {
      std::lock_guard l(s_->m);
      s_->ascolto_finito = true;
    }
    s_->cv.notify_all();
  });
  {
    std::unique_lock l(s_->m);
    s_->cv.wait(l, [this] { return s_->fermato || s_->ascolto_finito; });
    s_->fermato = true;
  }
  s_->cv.notify_all();
  s_->chiudi_tutte();
  s_->osserva->ferma();
  osservo.join();
  // stop() does nothing until the server is running, which may not be yet;
  // once it is, one stop() closes the socket, and a second would close it again.
  bool chiuso = false;
  for (;;) {
    {
      std::lock_guard l(s_->m);
      if (s_->ascolto_finito) break;
    }
    if (!chiuso && s_->server.is_running()) {
      s_->server.stop();
      chiuso = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ascolto.join();
}

void servizio::ferma() {
  {
    std::lock_guard l(s_->m);
    s_->fermato = true;
  }
  s_->cv.notify_all();
}

}  // namespace binario
