#include "tools/diagnostica/rendi_json.h"

#include <optional>
#include <string>

#include "tools/diagnostica/messaggi.h"
#include "tools/diagnostica/gruppi.h"

namespace binario {

namespace {

std::optional<std::string> testo_o_null(const std::string& s) {
  if (s.empty()) return std::nullopt;
  return s;
}

template <typename T>
nlohmann::ordered_json o_null(const std::optional<T>& v) {
  return v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json(nullptr);
}

void aggiungi_dettagli(nlohmann::ordered_json& j, const dettagli_diagnostica& d) {
  j["column"] = o_null(d.colonna);
  j["end_column"] = o_null(d.fine_colonna);
  j["id"] = d.id;
  nlohmann::ordered_json correlati = nlohmann::ordered_json::array();
  for (const nota_correlata& n : d.correlati)
    correlati.push_back({{"file", o_null(testo_o_null(n.file))},
                         {"line", n.riga > 0 ? nlohmann::ordered_json(n.riga) : nlohmann::ordered_json(nullptr)},
                         {"column", o_null(n.colonna)},
                         {"message", n.messaggio}});
  j["related"] = correlati;
  j["suggestion"] = o_null(d.suggerimento);
  j["after_stop"] = d.dopo_arresto;
}

}  // namespace

nlohmann::ordered_json json_compilazione(const esito_compilazione& esito) {
  nlohmann::ordered_json errori = nlohmann::ordered_json::array();
  const diagnostica* finale = nullptr;
  for (const diagnostica& d : esito.errori) {
    if (d.finale) finale = &d;
    errori.push_back({{"code", d.codice},
                      {"position", o_null(d.posizione)},
                      {"cell", o_null(d.cella)},
                      {"file", o_null(testo_o_null(d.file))},
                      {"line", d.riga > 0 ? nlohmann::ordered_json(d.riga) : nlohmann::ordered_json(nullptr)},
                      {"source", o_null(testo_o_null(d.sorgente))},
                      {"message", d.messaggio},
                      {"final", d.finale},
                      {"stopped_reading", d.interrompe}});
    aggiungi_dettagli(errori.back(), d);
  }
  nlohmann::ordered_json avvisi = nlohmann::ordered_json::array();
  for (const avviso& a : esito.avvisi)
    avvisi.push_back({{"file", o_null(testo_o_null(a.file))},
                      {"line", a.riga > 0 ? nlohmann::ordered_json(a.riga) : nlohmann::ordered_json(nullptr)},
                      {"field", a.campi.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(a.campi.front())},
                      {"fields", a.campi},
                      {"source", o_null(testo_o_null(a.sorgente))},
                      {"message", a.messaggio}});
  for (size_t i = 0; i < esito.avvisi.size(); ++i) aggiungi_dettagli(avvisi[i], esito.avvisi[i]);
  // The first warning of its cause, for those said with it.
  for (size_t i = 0; i < esito.avvisi.size(); ++i) avvisi[i]["same_cause_as"] = nullptr;
  for (const std::vector<size_t>& g : gruppi_di_avvisi(esito.avvisi))
    for (size_t i = 1; i < g.size(); ++i) avvisi[g[i]]["same_cause_as"] = g.front();

  nlohmann::ordered_json riga = nullptr;
  std::string messaggio;
  if (esito.fatale) {
    messaggio = std::string(messaggio_errore(*esito.fatale));
  } else if (finale != nullptr) {
    messaggio = finale->messaggio;
    if (finale->riga > 0) riga = finale->riga;
  }
  return {{"versione", kVersioneJsonCompilazione},
          {"codice_errore", esito.codice_errore},
          {"posizione_errore", esito.posizione_errore},
          {"fatal", esito.fatale ? nlohmann::ordered_json(std::to_string(*esito.fatale)) : nlohmann::ordered_json(nullptr)},
          {"line", riga},
          {"message", messaggio},
          {"reading_stopped", esito.lettura_interrotta},
          {"errors", errori},
          {"warnings", avvisi},
          {"truncated", esito.non_mostrati > 0},
          {"not_shown", esito.non_mostrati},
          {"files", esito.file_scritti},
          {"failure", esito.guasto ? nlohmann::ordered_json(esito.guasto->testo()) : nlohmann::ordered_json(nullptr)}};
}

}  // namespace binario
