#include "tools/lsp/documenti.h"

#include <algorithm>
#include <filesystem>

#include "base/filesystem.h"
#include "base/nomi_file.h"
#include "base/testo.h"
#include "tools/diagnostica/compila.h"
#include "tools/diagnostica/identita.h"
#include "tools/lsp/posizioni.h"

namespace binario::lsp {

namespace {

constexpr std::string_view kSuffissoLinea = "_linea.txt";
constexpr std::string_view kSuffissoServizio = "-.txt";

int valore_esa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A path the system will read: an escape that is not two hex digits, or a
// NUL (escaped or not), would make the name the server checks differ from
// the one the system opens, so the whole URI is refused instead.
std::optional<std::string> decodifica_uri(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '%') {
      if (i + 2 >= s.size()) return std::nullopt;
      const int alto = valore_esa(s[i + 1]);
      const int basso = valore_esa(s[i + 2]);
      if (alto < 0 || basso < 0) return std::nullopt;
      c = static_cast<char>(alto * 16 + basso);
      i += 2;
    } else if (c == '?' || c == '#') {
      return std::nullopt;  // a query or a fragment names no file
    }
    if (c == '\0') return std::nullopt;
    out += c;
  }
  return out;
}

bool finisce_con(const std::string& s, std::string_view fine) {
  return s.size() > fine.size() && s.compare(s.size() - fine.size(), fine.size(), fine) == 0;
}

// The train of a line text: an open service text of the same line first,
// then one on disk, in name order so that the choice does not wander.
std::string treno_per(const std::string& cartella, const std::string& linea, const std::vector<std::string>& aperti) {
  const std::string prefisso = linea + "_";
  auto treno_da = [&](const std::string& nome) -> std::optional<std::string> {
    if (nome.compare(0, prefisso.size(), prefisso) != 0 || !finisce_con(nome, kSuffissoServizio)) return std::nullopt;
    std::string t = nome.substr(prefisso.size(), nome.size() - prefisso.size() - kSuffissoServizio.size());
    if (t.empty() || t.find('_') != std::string::npos) return std::nullopt;
    return t;
  };
  for (const std::string& p : aperti) {
    const std::filesystem::path pp(p);
    if (pp.parent_path().string() != cartella) continue;
    if (auto t = treno_da(pp.filename().string())) return *t;
  }
  std::vector<std::string> trovati;
  std::error_code ec;
  for (const auto& voce : std::filesystem::directory_iterator(cartella, ec))
    if (auto t = treno_da(voce.path().filename().string())) trovati.push_back(*t);
  std::sort(trovati.begin(), trovati.end());
  return trovati.empty() ? "" : trovati.front();
}

}  // namespace

std::optional<std::string> percorso_di(const std::string& uri) {
  constexpr std::string_view kFile = "file://";
  if (uri.compare(0, kFile.size(), kFile) != 0) return std::nullopt;
  // Only a file on this machine: no host but the empty one or localhost.
  std::string_view resto = std::string_view(uri).substr(kFile.size());
  const size_t barra = resto.find('/');
  if (barra == std::string_view::npos) return std::nullopt;
  const std::string_view host = resto.substr(0, barra);
  if (!host.empty() && host != "localhost") return std::nullopt;
  return decodifica_uri(resto.substr(barra));
}

std::string uri_di(const std::string& percorso) {
  std::string out = "file://";
  static constexpr char kEsa[] = "0123456789ABCDEF";
  for (char c : percorso) {
    const auto b = static_cast<unsigned char>(c);
    if (std::isalnum(b) || std::string_view("/-_.~").find(c) != std::string_view::npos) {
      out += c;
    } else {
      out += '%';
      out += kEsa[b >> 4];
      out += kEsa[b & 15];
    }
  }
  return out;
}

std::optional<testo_descrizione> tipo_di(const std::string& percorso) {
  const std::string nome = std::filesystem::path(percorso).filename().string();
  if (finisce_con(nome, kSuffissoLinea)) return testo_descrizione::linea;
  if (finisce_con(nome, kSuffissoServizio) && nome.find('_') != std::string::npos) return testo_descrizione::servizio;
  return std::nullopt;
}

std::optional<coppia> coppia_di(const std::string& percorso, const std::vector<std::string>& aperti) {
  const std::optional<testo_descrizione> tipo = tipo_di(percorso);
  if (!tipo) return std::nullopt;
  const std::filesystem::path p(percorso);
  const std::string nome = p.filename().string();
  coppia c;
  c.cartella = p.parent_path().string();
  if (*tipo == testo_descrizione::linea) {
    c.linea = nome.substr(0, nome.size() - kSuffissoLinea.size());
    c.treno = treno_per(c.cartella, c.linea, aperti);
  } else {
    const std::string senza = nome.substr(0, nome.size() - kSuffissoServizio.size());
    const size_t sep = senza.rfind('_');
    c.linea = senza.substr(0, sep);
    c.treno = senza.substr(sep + 1);
  }
  if (motivo_nome_rifiutato(c.linea) || (!c.treno.empty() && motivo_nome_rifiutato(c.treno))) return std::nullopt;
  c.percorso_linea = c.cartella + "/" + nome_descrizione_linea(c.linea);
  c.percorso_servizio = c.cartella + "/" + nome_descrizione_servizio(c.linea, c.treno);
  return c;
}

lettura_disco leggi_dal_disco(const std::string& percorso) {
  FileSystem& disco = file_system_posix();
  if (!disco.exists(percorso)) return {};
  std::string testo;
  const Status st = disco.read_file_limited(percorso, kMassimoTestoDescrizione, &testo);
  if (!st.is_ok()) return {std::nullopt, st};
  return {std::move(testo), Status::ok()};
}

bool documenti::cambia(const std::string& uri, std::string testo) {
  if (persi_.erase(uri) > 0) aperti_[uri] = std::string();
  auto it = aperti_.find(uri);
  if (it == aperti_.end()) return false;
  it->second = std::move(testo);
  return true;
}

bool documenti::modifica(const std::string& uri, const intervallo& dove, const std::string& testo, bool utf8) {
  auto it = aperti_.find(uri);
  if (it == aperti_.end()) return false;
  const std::optional<size_t> da = byte_nel_testo(it->second, dove.inizio.riga, dove.inizio.carattere, utf8);
  const std::optional<size_t> a = byte_nel_testo(it->second, dove.fine.riga, dove.fine.carattere, utf8);
  if (!da || !a || *a < *da) {
    aperti_.erase(it);
    persi_.insert(uri);
    return false;
  }
  it->second.replace(*da, *a - *da, testo);
  return true;
}

const std::string* documenti::aperto(const std::string& uri) const {
  auto it = aperti_.find(uri);
  return it == aperti_.end() ? nullptr : &it->second;
}

std::optional<std::string> documenti::testo_utf8(const std::string& uri) const {
  if (const std::string* t = aperto(uri)) return *t;
  const auto percorso = percorso_di(uri);
  // The disk is read for description texts only: a request about any other
  // file must not send its lines back to the client.
  if (!percorso || !tipo_di(*percorso)) return std::nullopt;
  const lettura_disco disco = leggi_dal_disco(*percorso);
  if (!disco.byte) return std::nullopt;
  return utf8_da_cp1252(*disco.byte);
}

}  // namespace binario::lsp
