#include "base/stato.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "base/status.h"
#include "base/testo.h"

namespace binario {

stato_compilazione::stato_compilazione(FileSystem& file_system, identita_scenario identita)
    : identita_scenario(std::move(identita)), fs(file_system) {}

stato_compilazione::stato_compilazione(FileSystem& file_system, std::string cartella, char sep)
    : stato_compilazione(file_system, identita_scenario{"", "", std::move(cartella), sep}) {}

void stato_compilazione::prepara_compilazione(int32_t j) {
  azzera_tabelle();
  azzera_contatori_lettura();
  azzera_contatori_post_pass();
  azzera_diagnostica();
  scrivi_tracciato = j;
}

std::string stato_compilazione::percorso(const std::string& nome) const {
  // The separator is appended even when the directory already ends with one.
  // The identity is held in Windows-1252 for the records; on disk a name is
  // the text its author typed, so it goes back to UTF-8 (ASCII is unchanged).
  return cartella_programma + separatore + utf8_da_cp1252(nome);
}

cella& stato_compilazione::cella_at(int64_t i) {
  if (i < 0 || i >= static_cast<int64_t>(griglia_celle.size()))
    throw guasto_imprevisto("cella " + std::to_string(i) + " fuori dalla griglia");
  return griglia_celle[static_cast<size_t>(i)];
}

void stato_compilazione::imposta_errore(int32_t codice) {
  codice_errore = codice;
  errore_registrato e;
  e.codice = codice;
  e.origine = origine_corrente;
  e.riga = riga_sorgente;
  errori.push_back(e);
}

void stato_compilazione::registra_avviso(avviso_registrato a) {
  if (conta_avviso(a.origine, a.riga, a.id, a.campo)) avvisi.push_back(std::move(a));
}

bool stato_compilazione::conta_avviso(origine_errore origine, int riga, std::string_view id, std::string_view campo) {
  const std::pair<origine_errore, int> questa{origine, riga};
  const bool stessa_riga = id.empty() && riga > 0 && questa == riga_ultimo_avviso;
  riga_ultimo_avviso = questa;
  if (stessa_riga) return ++campi_ultimo_avviso <= kMassimoAvvisi && ultimo_avviso_tenuto;
  campi_ultimo_avviso = 1;
  const bool numero = id.empty() && !campo.empty() && std::all_of(campo.begin(), campo.end(), [](char c) {
                        return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == ' ' || c == '\t';
                      });
  auto t = std::find_if(avvisi_per_tipo.begin(), avvisi_per_tipo.end(), [&](const tipo_avviso& x) {
    return x.origine == origine && x.numero == numero && x.id == id;
  });
  if (t == avvisi_per_tipo.end()) t = avvisi_per_tipo.insert(t, tipo_avviso{origine, std::string(id), numero, 0});
  ultimo_avviso_tenuto = t->tenuti < kMassimoAvvisi;
  if (ultimo_avviso_tenuto) ++t->tenuti;
  else ++avvisi_tralasciati;
  return ultimo_avviso_tenuto;
}

void stato_compilazione::imposta_posizione(int32_t posizione) {
  posizione_errore = posizione;
  if (!errori.empty()) errori.back().posizione = posizione;
}

void stato_compilazione::occupa(int64_t i, int32_t metro, std::string_view genere) {
  if (i < 0 || i >= static_cast<int64_t>(griglia_celle.size())) return;
  occupanti[i] = {origine_corrente, riga_sorgente, metro, genere};
}

std::optional<occupante> stato_compilazione::occupante_di(int64_t i) const {
  const auto o = occupanti.find(i);
  if (o == occupanti.end() || o->second.genere.empty()) return std::nullopt;
  return o->second;
}

}  // namespace binario
