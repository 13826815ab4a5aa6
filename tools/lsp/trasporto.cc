#include "tools/lsp/trasporto.h"

#include <algorithm>
#include <istream>
#include <ostream>

namespace binario {

namespace {

std::string minuscolo(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string senza_spazi(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t") + 1 - a);
}

// One header line, without its end; a line longer than any header is kept
// only up to there (it names no length), the rest read and dropped. False
// at the end of the input.
bool leggi_riga(std::istream& in, std::string& riga) {
  riga.clear();
  std::streambuf* b = in.rdbuf();
  bool letto = false;
  for (int c = b->sbumpc(); c != std::char_traits<char>::eof(); c = b->sbumpc()) {
    letto = true;
    if (c == '\n') return true;
    if (riga.size() <= kRigaIntestazioneMassima) riga += static_cast<char>(c);
  }
  in.setstate(std::ios::eofbit);
  if (!letto) in.setstate(std::ios::failbit);
  return letto;
}

}  // namespace

std::optional<std::string> leggi_messaggio(std::istream& in) {
  std::string riga;
  std::optional<size_t> lunghezza;
  bool qualcosa = false;
  while (leggi_riga(in, riga)) {
    if (!riga.empty() && riga.back() == '\r') riga.pop_back();
    if (riga.empty()) {
      if (!qualcosa) continue;  // stray blank lines between messages
      break;
    }
    qualcosa = true;
    // A body whose length was unusable is followed by the next header on
    // the same line: the next message starts at that header, not lost with it.
    const size_t intestazione = minuscolo(riga).find("content-length:");
    if (intestazione != std::string::npos && intestazione > 0) riga.erase(0, intestazione);
    const size_t due_punti = riga.find(':');
    if (due_punti != std::string::npos && minuscolo(riga.substr(0, due_punti)) == "content-length") {
      const std::string v = senza_spazi(riga.substr(due_punti + 1));
      if (!v.empty() && v.find_first_not_of("0123456789") == std::string::npos && v.size() < 10) lunghezza = std::stoul(v);
    }
  }
  if (!qualcosa) return std::nullopt;
  if (!lunghezza) return std::string();
  if (*lunghezza > kCorpoMessaggioMassimo) {
    // Passed over without being kept; the empty body is answered as an error.
    in.ignore(static_cast<std::streamsize>(*lunghezza));
    return std::string();
  }
  // In pieces: a length that promises more than the input holds must not
  // reserve that memory up front.
  std::string corpo;
  char pezzo[65536];
  for (size_t resta = *lunghezza; resta > 0 && in;) {
    in.read(pezzo, static_cast<std::streamsize>(std::min(resta, sizeof pezzo)));
    corpo.append(pezzo, static_cast<size_t>(in.gcount()));
    resta -= static_cast<size_t>(in.gcount());
  }
  return corpo;
}

void scrivi_messaggio(std::ostream& out, const nlohmann::json& messaggio) {
  const std::string corpo = messaggio.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  out << "Content-Length: " << corpo.size() << "\r\n\r\n" << corpo;
  out.flush();
}

}  // namespace binario
