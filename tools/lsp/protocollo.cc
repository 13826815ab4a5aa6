#include "tools/lsp/protocollo.h"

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
  if (!d.correlate.empty()) j["relatedInformation"] = d.correlate;
}

void to_json(json& j, const modifica_testo& m) { j = {{"range", m.dove}, {"newText", m.testo}}; }

json notifica_rpc(const std::string& metodo, json parametri) {
  return {{"jsonrpc", "2.0"}, {"method", metodo}, {"params", std::move(parametri)}};
}

json risultato_rpc(const json& id, json risultato) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(risultato)}};
}

json errore_rpc(const json& id, codice_errore codice, const std::string& messaggio) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", static_cast<int>(codice)}, {"message", messaggio}}}};
}

}  // namespace binario::lsp
