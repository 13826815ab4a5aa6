#pragma once
// The texts the server works on: the documents the client holds open, the
// others read from the disk with the compile's own checks, and the pair of
// texts (line and service) a document belongs to.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/status.h"
#include "sources/chiavi.h"
#include "tools/lsp/protocollo.h"

namespace binario::lsp {

// The path of a file: URI, nothing for another scheme.
std::optional<std::string> percorso_di(const std::string& uri);
std::string uri_di(const std::string& percorso);

// Which text a file name makes of it, if any.
std::optional<testo_descrizione> tipo_di(const std::string& percorso);

struct coppia {
  std::string cartella, linea, treno;  // treno empty: no service text to pair with
  std::string percorso_linea, percorso_servizio;
};

// The pair of `percorso`: a service text names its train; a line text takes
// that of an open service text of the same line, then one on disk.
std::optional<coppia> coppia_di(const std::string& percorso, const std::vector<std::string>& aperti);

// A text from the disk as the compile reads it: nothing when it does not
// exist, the Windows-1252 bytes, or why it was refused (not a regular file,
// too large, unreadable), never waiting on it.
struct lettura_disco {
  std::optional<std::string> byte;
  Status rifiuto;  // ok unless the read was refused
};
lettura_disco leggi_dal_disco(const std::string& percorso);

class documenti {
 public:
  void apri(const std::string& uri, std::string testo) { aperti_[uri] = std::move(testo); }
  // The whole text anew; false when `uri` is not open.
  bool cambia(const std::string& uri, std::string testo);
  // A range of the text replaced. A range that does not fit the text means
  // the server no longer holds what the editor shows: the text is dropped
  // (false) until the editor sends the whole of it again.
  bool modifica(const std::string& uri, const intervallo& dove, const std::string& testo, bool utf8);
  void chiudi(const std::string& uri) {
    aperti_.erase(uri);
    persi_.erase(uri);
  }
  // Open, but its text lost to a change that did not fit.
  bool perso(const std::string& uri) const { return persi_.count(uri) > 0; }

  // The client's text (UTF-8) of an open document; nullptr otherwise.
  const std::string* aperto(const std::string& uri) const;
  // An open document's text, else the file's, as UTF-8.
  std::optional<std::string> testo_utf8(const std::string& uri) const;
  const std::map<std::string, std::string>& tutti() const { return aperti_; }

 private:
  std::map<std::string, std::string> aperti_;  // URI -> UTF-8 text
  std::set<std::string> persi_;
};

}  // namespace binario::lsp
