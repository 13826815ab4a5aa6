#include "base/stato.h"

#include <string>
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
  const std::pair<origine_errore, int> riga{a.origine, a.riga};
  const bool stessa_riga = a.id.empty() && a.riga > 0 && riga == riga_ultimo_avviso;
  riga_ultimo_avviso = riga;
  if (stessa_riga) {
    if (++campi_ultimo_avviso > kMassimoAvvisi) return;
  } else {
    campi_ultimo_avviso = 1;
    const bool numero = a.id.empty() && !a.campo.empty() && a.campo.find_first_not_of("0123456789+-. \t") == std::string::npos;
    size_t& n = avvisi_per_tipo[{a.origine, a.id, numero}];
    ultimo_avviso_tenuto = n < kMassimoAvvisi;
    if (ultimo_avviso_tenuto) ++n;
    else ++avvisi_tralasciati;
  }
  if (ultimo_avviso_tenuto) avvisi.push_back(std::move(a));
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
