#include "tools/diagnostica/rendi_sarif.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include "tools/diagnostica/messaggi.h"
#include "tools/diagnostica/spiega.h"
#include "sources/segnalazioni.h"

namespace binario {

namespace {

using json = nlohmann::ordered_json;

json regione(int riga, std::optional<int> colonna, std::optional<int> fine) {
  json r = {{"startLine", riga}};
  if (colonna) {
    r["startColumn"] = *colonna;
    if (fine && *fine > *colonna) r["endColumn"] = *fine;
  }
  return r;
}

// Nothing for a place without a file or a line: SARIF has no place for it.
std::optional<json> luogo_fisico(const std::string& file, int riga, std::optional<int> colonna,
                                 std::optional<int> fine) {
  if (file.empty()) return std::nullopt;
  json p = {{"artifactLocation", {{"uri", uri_di(file)}}}};
  if (riga > 0) p["region"] = regione(riga, colonna, fine);
  return p;
}

class raccolta_regole {
 public:
  // The index of the rule `id` in the driver's list, added the first time.
  size_t indice(const std::string& id) {
    auto [it, nuovo] = indici_.emplace(id, regole_.size());
    if (nuovo) {
      json r = {{"id", id}};
      if (auto testo = spiega(id)) {
        r["fullDescription"] = {{"text", *testo}};
        r["help"] = {{"text", *testo}};
      }
      regole_.push_back(std::move(r));
    }
    return it->second;
  }
  const json& regole() const { return regole_; }

 private:
  std::map<std::string, size_t> indici_;
  json regole_ = json::array();
};

json risultato(const dettagli_diagnostica& d, const std::string& livello, const std::string& messaggio,
               const std::string& file, int riga, raccolta_regole& regole) {
  const std::string id = d.id.empty() ? id_di(segnalazione::senza_nome) : d.id;
  json r = {{"ruleId", id}, {"ruleIndex", regole.indice(id)}, {"level", livello}, {"message", {{"text", messaggio}}}};
  json luoghi = json::array();
  if (auto p = luogo_fisico(file, riga, riga > 0 ? d.colonna : std::nullopt, d.fine_colonna))
    luoghi.push_back({{"physicalLocation", *p}});
  r["locations"] = luoghi;
  json correlati = json::array();
  for (const nota_correlata& n : d.correlati) {
    json c = {{"id", correlati.size()}, {"message", {{"text", n.messaggio}}}};
    if (auto p = luogo_fisico(n.file, n.riga, n.colonna, std::nullopt)) c["physicalLocation"] = *p;
    correlati.push_back(std::move(c));
  }
  if (!correlati.empty()) r["relatedLocations"] = correlati;
  if (d.suggerimento && !file.empty() && riga > 0 && d.colonna) {
    const int fine = d.fine_colonna.value_or(*d.colonna + 1);
    r["fixes"] = json::array(
        {{{"description", {{"text", "scrivi " + *d.suggerimento}}},
          {"artifactChanges",
           json::array({{{"artifactLocation", {{"uri", uri_di(file)}}},
                         {"replacements", json::array({{{"deletedRegion", regione(riga, d.colonna, fine)},
                                                        {"insertedContent", {{"text", *d.suggerimento}}}}})}}})}}});
  }
  if (d.dopo_arresto) r["properties"] = {{"dopo_arresto", true}};
  return r;
}

}  // namespace

std::string uri_di(std::string_view percorso) {
  std::string p(percorso);
  for (char& c : p)
    if (c == '\\') c = '/';
  std::string out;
  const bool assoluto = !p.empty() && p.front() == '/';
  const bool unita = p.size() > 1 && p[1] == ':';  // C:/...
  if (assoluto) out = "file://";
  if (unita) out = "file:///";
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (size_t i = 0; i < p.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(p[i]);
    const bool libero = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '.' || c == '_' || c == '~' || c == '/' || (unita && i == 1);
    if (libero) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

nlohmann::ordered_json sarif_compilazione(const esito_compilazione& esito, std::string_view versione) {
  raccolta_regole regole;
  json risultati = json::array();
  for (const diagnostica& d : esito.errori)
    risultati.push_back(risultato(d, "error", "errore " + std::to_string(d.codice) + ": " + d.messaggio, d.file,
                                  d.riga, regole));
  for (const avviso& a : esito.avvisi) risultati.push_back(risultato(a, "warning", a.messaggio, a.file, a.riga, regole));
  if (esito.fatale) {
    dettagli_diagnostica d;
    d.id = id_di(segnalazione::controllo_finale);
    risultati.push_back(risultato(d, "error",
                                  "errore " + std::to_string(*esito.fatale) + ": " +
                                      std::string(messaggio_errore(*esito.fatale)),
                                  esito.file_linea, 0, regole));
  }
  json invocazione = {{"executionSuccessful", !esito.guasto.has_value()}};
  if (esito.guasto)
    invocazione["toolExecutionNotifications"] =
        json::array({{{"level", "error"}, {"message", {{"text", esito.guasto->testo()}}}}});
  json driver = {{"name", "binario"}, {"version", std::string(versione)}, {"rules", regole.regole()}};
  return {{"$schema", "https://json.schemastore.org/sarif-2.1.0.json"},
          {"version", "2.1.0"},
          {"runs", json::array({{{"tool", {{"driver", driver}}},
                                 {"invocations", json::array({invocazione})},
                                 {"columnKind", "unicodeCodePoints"},
                                 {"results", risultati}}})}};
}

}  // namespace binario
