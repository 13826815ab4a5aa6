/*
 * Converts the protocol structures to and from JSON, reads the client's capabilities and builds
 * outgoing JSON-RPC messages. Readers use at() and get_to, so a missing key or a wrong type throws
 * from nlohmann. Capability flags keep their defaults unless their path exists, except the two
 * Markdown flags, which vuole_markdown always sets.
 */
#include "tools/lsp/protocollo.h"

#include <algorithm>

namespace binario::lsp {

void to_json(json& j, const posizione& p) { j = {{"line", p.riga}, {"character", p.carattere}}; }

void from_json(const json& j, posizione& p) {
  j.at("line").get_to(p.riga);
  j.at("character").get_to(p.carattere);
}

void to_json(json& j, const intervallo& i) { j = {{"start", i.inizio}, {"end", i.fine}}; }

void from_json(const json& j, intervallo& i) {
  j.at("start").get_to(i.inizio);
  j.at("end").get_to(i.fine);
}

intervallo su_riga(int riga, int da, int a) { return {{riga, da}, {riga, a}}; }

bool sovrapposti(const intervallo& a, const intervallo& b) {
  auto prima = [](const posizione& x, const posizione& y) {
    // Both tests are needed: a must start no later than b ends, and b no later than a ends; ranges
    // ending and starting at (2,5) overlap.
    return x.riga < y.riga || (x.riga == y.riga && x.carattere <= y.carattere);
  };
  return prima(a.inizio, b.fine) && prima(b.inizio, a.fine);
}

void from_json(const json& j, posizione_documento& p) {
  j.at("textDocument").at("uri").get_to(p.uri);
  j.at("position").get_to(p.dove);
}

void to_json(json& j, const luogo& l) { j = {{"uri", l.uri}, {"range", l.dove}}; }

void to_json(json& j, const informazione_correlata& i) { j = {{"location", i.dove}, {"message", i.messaggio}}; }

void to_json(json& j, const diagnostica_lsp& d) {
  j = {{"range", d.dove},
       {"severity", static_cast<int>(d.livello)},
       {"code", d.codice},
       {"source", "binario"},
       {"message", d.messaggio}};
  // relatedInformation is left out when empty rather than sent as an empty array.
  if (!d.correlate.empty()) j["relatedInformation"] = d.correlate;
}

void to_json(json& j, const modifica_testo& m) { j = {{"range", m.dove}, {"newText", m.testo}}; }

namespace {

const json* percorso_json(const json& j, std::initializer_list<const char*> chiavi) {
  const json* x = &j;
  for (const char* k : chiavi) {
    // Any missing key or non-object step yields null, so callers test a single pointer.
    if (!x->is_object() || !x->contains(k)) return nullptr;
    x = &(*x)[k];
  }
  return x;
}

// A format list names the client's preference first; no list at all is
// the protocol's default of Markdown for the servers that send it.
bool vuole_markdown(const json* formati) {
  if (formati == nullptr || !formati->is_array() || formati->empty()) return true;
  // Only the first entry counts: ["plaintext", "markdown"] gives false.
  return (*formati)[0] == "markdown";
}

}  // namespace

capacita_client capacita_da(const json& c) {
  capacita_client k;
  if (const json* e = percorso_json(c, {"general", "positionEncodings"}); e && e->is_array())
    k.utf8 = std::find(e->begin(), e->end(), "utf-8") != e->end();
  if (const json* s = percorso_json(c, {"textDocument", "completion", "completionItem", "snippetSupport"}))
    k.snippet = s->is_boolean() && s->get<bool>();
  k.markdown_hover = vuole_markdown(percorso_json(c, {"textDocument", "hover", "contentFormat"}));
  k.markdown_completamento = vuole_markdown(percorso_json(c, {"textDocument", "completion", "completionItem", "documentationFormat"}));
  if (const json* r = percorso_json(c, {"workspace", "didChangeWatchedFiles", "dynamicRegistration"}))
    k.registra_osservazione = r->is_boolean() && r->get<bool>();
  return k;
}

json notifica_rpc(const std::string& metodo, json parametri) {
  return {{"jsonrpc", "2.0"}, {"method", metodo}, {"params", std::move(parametri)}};
}

json risultato_rpc(const json& id, json risultato) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(risultato)}};
}

json errore_rpc(const json& id, codice_errore codice, const std::string& messaggio) {
  // The code enum is sent as its integer, e.g. metodo_sconosciuto as -32601.
  return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", static_cast<int>(codice)}, {"message", messaggio}}}};
}

}  // namespace binario::lsp
