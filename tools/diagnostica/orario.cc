#include "tools/diagnostica/orario.h"

#include "sources/segnalazioni.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

#include "base/stato.h"
#include "base/testo.h"
#include "sources/chiavi.h"
#include "sources/segnalazioni.h"
#include "tools/marcia/marcia.h"

namespace binario {

namespace {

// The value of a station row that holds its hour, 1 the first after the key.
constexpr int kValoreOra = 14;

bool contiene_generale(std::string_view campo) {
  constexpr std::string_view cercato = "[generale]";
  for (size_t i = 0; i + cercato.size() <= campo.size(); ++i) {
    size_t j = 0;
    while (j < cercato.size() && std::tolower(static_cast<unsigned char>(campo[i + j])) == cercato[j]) ++j;
    if (j == cercato.size()) return true;
  }
  return false;
}

// The line of each station row, in the order the reader numbers them.
std::vector<int> righe_delle_stazioni(const indice_righe& righe) {
  std::vector<int> r;
  bool generale = false;
  for (size_t i = 0; i < righe.size(); ++i) {
    const std::string_view riga = righe[i];
    const std::string_view campo = riga.substr(0, riga.find(','));
    if (!generale) {
      generale = contiene_generale(campo);
      continue;
    }
    const voce_chiave* k = chiave_di_campo(campo, testo_descrizione::servizio);
    if (k != nullptr && k->chiave == "stazione") r.push_back(static_cast<int>(i) + 1);
  }
  return r;
}

// 1-based byte column of value `n` of a line and the column just past it.
std::optional<std::pair<int, int>> colonne_del_valore(std::string_view riga, int n) {
  size_t p = 0;
  for (int virgole = 0; virgole < n; ++virgole) {
    p = riga.find(',', p);
    if (p == std::string_view::npos) return std::nullopt;
    ++p;
  }
  while (p < riga.size() && riga[p] == ' ') ++p;
  size_t fine = p;
  while (fine < riga.size() && riga[fine] != ',' && riga[fine] != ' ') ++fine;
  if (fine == p) return std::nullopt;
  return std::pair{static_cast<int>(p) + 1, static_cast<int>(fine) + 1};
}

std::string ora(int64_t secondi) {
  const int64_t s = ((secondi % 86400) + 86400) % 86400;
  char b[16];
  std::snprintf(b, sizeof b, "%02d:%02d:%02d", static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60),
                static_cast<int>(s % 60));
  return b;
}

std::string secondi(double s) { return std::to_string(static_cast<int64_t>(std::ceil(s))) + " s"; }

// What the author reads about one section, or nothing when its time fits.
std::optional<std::pair<std::string, std::string>> giudizio(const tratta& t, const linea_marcia& l) {
  const stazione_marcia& da = l.stazioni[t.da];
  const stazione_marcia& a = l.stazioni[t.a];
  const std::string tratto = "da " + utf8_da_cp1252(da.nome) + " a " + utf8_da_cp1252(a.nome);
  if (t.verso == tratta::verso_orario::indietro)
    return std::pair{id_di(segnalazione::orario_non_rispettabile),
                     "l'orario torna indietro " + tratto + ": " + ora(a.orario) + " viene prima di " +
                         ora(da.orario) + "; scrivi un'ora successiva"};
  if (!t.minimo_s) return std::nullopt;
  const double minimo = *t.minimo_s;
  const std::string mezzanotte = t.verso == tratta::verso_orario::oltre_mezzanotte ? ", passando la mezzanotte" : "";
  const int64_t almeno = static_cast<int64_t>(da.orario) + static_cast<int64_t>(std::ceil(minimo));
  if (t.orario_s < minimo) {
    const double kmh = t.orario_s > 0 ? t.metri / static_cast<double>(t.orario_s) * 3.6 : 0;
    std::string m = "l'orario dà " + std::to_string(t.orario_s) + " s " + tratto + mezzanotte +
                    ", ma il treno impiega almeno " + secondi(minimo) + " (" + std::to_string(t.metri) + " m";
    if (kmh > 0) m += ", servirebbero " + std::to_string(static_cast<int64_t>(std::lround(kmh))) + " km/h di media";
    m += "); scrivi un'ora non prima delle " + ora(almeno);
    return std::pair{id_di(segnalazione::orario_non_rispettabile), m};
  }
  if (t.orario_s - minimo < kMargineMinimo * minimo) {
    const int64_t consigliato = static_cast<int64_t>(da.orario) + static_cast<int64_t>(std::ceil(minimo * (1 + kMargineMinimo)));
    return std::pair{id_di(segnalazione::margine_scarso),
                     "l'orario " + tratto + mezzanotte + " lascia " + secondi(t.orario_s - minimo) +
                         " di margine sul tempo minimo di " + secondi(minimo) + ", meno del " +
                         std::to_string(static_cast<int>(kMargineMinimo * 100)) +
                         " % che si tiene per recuperare i ritardi; scrivi un'ora non prima delle " + ora(consigliato)};
  }
  return std::nullopt;
}

}  // namespace

void avvisa_orario(const stato_compilazione& s, const std::string& percorso, const indice_righe& righe,
                   std::vector<avviso>& avvisi) {
  const linea_marcia l = linea_da_tabelle(s.griglia_celle, s.voci, &s.tracciato);
  if (l.stazioni.size() < 2) return;
  const esito_marcia e = calcola_marcia(l, opzioni_marcia{});
  const std::vector<int> righe_stazioni = righe_delle_stazioni(righe);
  for (const tratta& t : e.tratte) {
    const auto g = giudizio(t, l);
    if (!g) continue;
    avviso v;
    v.file = percorso;
    v.id = g->first;
    v.messaggio = g->second;
    if (t.a < righe_stazioni.size()) {
      v.riga = righe_stazioni[t.a];
      const std::string_view grezza = righe[static_cast<size_t>(v.riga) - 1];
      v.sorgente = utf8_da_cp1252(grezza);
      if (auto c = colonne_del_valore(grezza, kValoreOra)) {
        v.colonna = c->first;
        v.fine_colonna = c->second;
      }
      v.campi.push_back(std::string(grezza.substr(0, grezza.find(','))));
    }
    avvisi.push_back(std::move(v));
  }
}

}  // namespace binario
