// `binario orario`: whether the timetable can be driven. The fastest
// permitted run over the compiled line, the least time of every section
// between consecutive stations beside the timetable's, and the margin.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "base/filesystem.h"
#include "base/stato.h"
#include "base/testo.h"
#include "tools/diagnostica/compila.h"
#include "tools/diagnostica/identita.h"
#include "tools/marcia/marcia.h"
#include "tools/riga_comando/comando.h"

namespace binario {

namespace {

using json = nlohmann::ordered_json;

// One decimal, as the tables and the JSON give times and speeds.
double a_un_decimo(double x) { return std::round(x * 10) / 10; }

// "151,2": the decimal comma an Italian reader expects.
std::string decimale(double x, int cifre = 1) {
  char b[64];
  std::snprintf(b, sizeof b, "%.*f", cifre, x);
  std::string s = b;
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

std::string ora(int32_t secondi) {
  char b[32];
  const int32_t s = ((secondi % 86400) + 86400) % 86400;
  std::snprintf(b, sizeof b, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
  return b;
}

std::optional<double> margine(const tratta& t) {
  if (!t.minimo_s || t.verso == tratta::verso_orario::indietro) return std::nullopt;
  return t.orario_s - *t.minimo_s;
}

// What a section's times say beyond the numbers, for the author.
std::string nota(const tratta& t, const linea_marcia& l) {
  const stazione_marcia& da = l.stazioni[t.da];
  const stazione_marcia& a = l.stazioni[t.a];
  if (!t.minimo_s) return "il treno non riesce a percorrerla: una salita troppo ripida o un limite di 0 km/h";
  if (t.verso == tratta::verso_orario::indietro)
    return "orario all'indietro: " + utf8_da_cp1252(a.nome) + " alle " + ora(a.orario) + ", prima di " +
           utf8_da_cp1252(da.nome) + " alle " + ora(da.orario);
  if (t.verso == tratta::verso_orario::oltre_mezzanotte) return "passa la mezzanotte";
  return "";
}

class orario_cmd final : public comando {
 public:
  CLI::App* registra(CLI::App& app) override {
    CLI::App* c = app.add_subcommand(
        "orario", "Calcola la marcia più veloce e il tempo minimo tra stazioni, confrontati con l'orario");
    c->add_option("--cartella,--dir", cartella_, "Cartella dei testi")->required();
    c->add_option("--linea,--line", linea_, "Identificativo della linea (ID)")->required();
    c->add_option("--treno,--train", treno_, "Numero del treno (NUM)")->required();
    c->add_option("--formato,--format", formato_, "testo (una tabella) o json sullo standard output")
        ->check(CLI::IsMember({"testo", "json", "text"}));
    CLI::Option* a = c->add_option("--accelerazione", accelerazione_,
                                   "Modello costante: accelerazione in m/s² in piano (con --decelerazione)")
                         ->check(CLI::PositiveNumber);
    CLI::Option* b = c->add_option("--decelerazione", decelerazione_,
                                   "Modello costante: decelerazione in m/s² in piano (con --accelerazione)")
                         ->check(CLI::PositiveNumber);
    a->needs(b);
    b->needs(a);
    c->add_option("--sosta", opzioni_.sosta_s, "Sosta minima in secondi a ogni fermata intermedia (predefinita 30)")
        ->check(CLI::NonNegativeNumber);
    modello_treno& t = opzioni_.treno;
    c->add_option("--massa-locomotiva", t.massa_locomotiva_t, "Treno predefinito: massa della locomotiva in t (72)")
        ->check(CLI::PositiveNumber);
    c->add_option("--massa-vettura", t.massa_vettura_t, "Treno predefinito: massa di una vettura in t (40)")
        ->check(CLI::NonNegativeNumber);
    c->add_option("--potenza", t.potenza_kw, "Treno predefinito: potenza al cerchione in kW (2000)")
        ->check(CLI::PositiveNumber);
    c->add_option("--lunghezza-locomotiva", t.lunghezza_locomotiva_m, "Treno predefinito: lunghezza in m (16)")
        ->check(CLI::NonNegativeNumber);
    c->add_option("--lunghezza-vettura", t.lunghezza_vettura_m, "Treno predefinito: lunghezza di una vettura in m (26,4)")
        ->check(CLI::NonNegativeNumber);
    c->footer(
        "L'orario di una stazione è l'ora in cui il treno la lascia; quello dell'ultima, l'ora in cui arriva. "
        "Una pendenza positiva è una salita nel verso della linea. Il modello del treno e le sue fonti sono in "
        "docs/marcia.md. Uscita: 0 la tabella; 1 i testi hanno errori di compilazione (binario check li mostra); "
        "2 errore d'uso o di file.");
    return c;
  }

  int esegui(const flussi& f) override;

 private:
  json in_json(const linea_marcia& l, const esito_marcia& e) const;
  void in_testo(std::ostream& out, const linea_marcia& l, const esito_marcia& e) const;

  std::string cartella_;
  std::string linea_;
  std::string treno_;
  std::string formato_ = "testo";
  std::optional<double> accelerazione_;
  std::optional<double> decelerazione_;
  opzioni_marcia opzioni_;
};

int orario_cmd::esegui(const flussi& f) {
  if (auto motivo = motivo_nome_rifiutato(linea_)) return uso(f.err, "--line rifiutato: " + *motivo);
  if (auto motivo = motivo_nome_rifiutato(treno_)) return uso(f.err, "--train rifiutato: " + *motivo);
  if (auto m = non_una_cartella(cartella_)) return uso(f.err, *m);
  std::error_code ec;
  if (!std::filesystem::is_directory(cartella_, ec)) return uso(f.err, "la cartella " + cartella_ + " non esiste");
  if (accelerazione_) {
    opzioni_.treno.costante = true;
    opzioni_.treno.accelerazione = *accelerazione_;
    opzioni_.treno.decelerazione = *decelerazione_;
  }
  linea_marcia l;
  richiesta_compilazione r{cartella_, linea_, treno_, true};
  r.scrivi = false;
  r.dopo = [&l](const stato_compilazione& s) { l = linea_da_tabelle(s.griglia_celle, s.voci, &s.tracciato); };
  const esito_compilazione esito = compila(file_system_posix(), r);
  if (esito.guasto) return uso(f.err, esito.guasto->testo());
  if (esito.fatale || !esito.errori.empty()) {
    f.err << "I testi hanno errori di compilazione: la marcia si calcola solo su una linea che compila. "
             "Li mostra binario check --dir " << cartella_ << " --line " << linea_ << " --train " << treno_ << ".\n";
    return kUscitaErroriCompilazione;
  }
  const esito_marcia e = calcola_marcia(l, opzioni_);
  if (formato_ == "json") f.out << in_json(l, e).dump(1, ' ', false, json::error_handler_t::replace) << '\n';
  else in_testo(f.out, l, e);
  return kUscitaOk;
}

json orario_cmd::in_json(const linea_marcia& l, const esito_marcia& e) const {
  json tratte = json::array();
  for (const tratta& t : e.tratte) {
    json r = {{"da", utf8_da_cp1252(l.stazioni[t.da].nome)},
              {"a", utf8_da_cp1252(l.stazioni[t.a].nome)},
              {"metri", t.metri},
              {"minimo_s", t.minimo_s ? json(a_un_decimo(*t.minimo_s)) : json(nullptr)},
              {"orario_s", t.orario_s}};
    const std::optional<double> m = margine(t);
    r["margine_s"] = m ? json(a_un_decimo(*m)) : json(nullptr);
    r["margine_percento"] = m && *t.minimo_s > 0 ? json(a_un_decimo(*m / *t.minimo_s * 100)) : json(nullptr);
    if (const std::string n = nota(t, l); !n.empty()) r["nota"] = n;
    tratte.push_back(std::move(r));
  }
  // One point every ten metres is enough to draw the run and its braking
  // curves, and keeps a long line's run to a size a page can take.
  json marcia = json::array();
  const auto ogni = static_cast<size_t>(std::max(1.0, std::round(10 / opzioni_.passo_m)));
  for (size_t j = 0; j < e.marcia.size(); ++j)
    if (j % ogni == 0 || j + 1 == e.marcia.size())
      marcia.push_back({a_un_decimo(e.marcia[j].metro), a_un_decimo(e.marcia[j].kmh)});
  return {{"versione", 1}, {"tratte", std::move(tratte)}, {"marcia", std::move(marcia)}};
}

void orario_cmd::in_testo(std::ostream& out, const linea_marcia& l, const esito_marcia& e) const {
  const modello_treno& t = opzioni_.treno;
  if (t.costante)
    out << "Modello costante: accelerazione " << decimale(t.accelerazione, 2) << " m/s², decelerazione "
        << decimale(t.decelerazione, 2) << " m/s² in piano";
  else
    out << "Treno predefinito: locomotiva e " << l.vetture << " vetture, massa frenata " << l.massa_frenata << " %";
  out << "; sosta minima " << decimale(opzioni_.sosta_s, 0) << " s (docs/marcia.md)\n";
  if (e.tratte.empty()) {
    out << "Nessuna tratta: servono almeno due stazioni.\n";
    return;
  }
  char riga[512];
  std::snprintf(riga, sizeof riga, "%-24s %-24s %7s %9s %8s %9s %9s\n", "da", "a", "metri", "minimo s", "orario s",
                "margine s", "margine %");
  out << riga;
  for (const tratta& x : e.tratte) {
    const std::optional<double> m = margine(x);
    // The names are UTF-8 now: padded by hand, a byte count would misalign them.
    auto colonna = [](std::string s, size_t larghezza) {
      size_t caratteri = 0;
      for (unsigned char c : s) caratteri += (c & 0xC0) != 0x80;
      if (caratteri < larghezza) s.append(larghezza - caratteri, ' ');
      return s;
    };
    out << colonna(utf8_da_cp1252(l.stazioni[x.da].nome), 24) << ' ' << colonna(utf8_da_cp1252(l.stazioni[x.a].nome), 24);
    std::snprintf(riga, sizeof riga, " %7d %9s %8d %9s %9s", x.metri,
                  x.minimo_s ? decimale(*x.minimo_s).c_str() : "-", x.orario_s, m ? decimale(*m).c_str() : "-",
                  m && *x.minimo_s > 0 ? decimale(*m / *x.minimo_s * 100).c_str() : "-");
    out << riga;
    if (const std::string n = nota(x, l); !n.empty()) out << "  " << n;
    out << '\n';
  }
}

}  // namespace

std::unique_ptr<comando> comando_orario() { return std::make_unique<orario_cmd>(); }

}  // namespace binario
