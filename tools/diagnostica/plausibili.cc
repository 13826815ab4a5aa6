#include "tools/diagnostica/plausibili.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/arrotonda.h"
#include "base/reale.h"
#include "base/testo.h"
#include "sources/campi.h"
#include "sources/chiavi.h"

namespace binario {

namespace {

// A key line as the reader read it, with its values.
struct voce_riga {
  const righe_testo* testo = nullptr;
  int riga = 0;
  const voce_chiave* v = nullptr;
  std::string_view sorgente;
  std::vector<campo_riga> valori;  // the key, then each value

  // Value `i` (1 the first) as the whole number the reader takes, when it
  // is one; an empty field reads 0.
  std::optional<int64_t> intero(size_t i) const {
    if (i >= valori.size()) return std::nullopt;
    std::string_view t = valori[i].testo;
    if (t.empty()) return 0;
    if (t.front() == '+') t.remove_prefix(1);
    double x = 0;
    const auto [fine, ec] = leggi_reale(t.data(), t.data() + t.size(), x);
    if (ec != std::errc() || fine != t.data() + t.size()) return std::nullopt;
    return arrotonda_intero(x);
  }
  bool e(std::string_view chiave) const { return v->chiave == chiave || (chiave == "curva" && v->sezione == "[curve]"); }
};

// The key lines of a text the reader reads as keys: after "[generale]", and
// in the line text the sections' keys only after the "[generale]" part.
std::vector<voce_riga> voci_lette(const testo_letto& t) {
  std::vector<voce_riga> out;
  if (t.righe == nullptr) return out;
  const righe_testo& r = *t.righe;
  const int ultima = t.fino > 0 ? t.fino - 1 : static_cast<int>(r.righe.size());
  int parte = 0;  // 0 before "[generale]", 1 in its part, 2 after it
  std::vector<campo_riga> campi;
  for (int n = 1; n <= ultima; ++n) {
    const std::string_view riga = r.righe[static_cast<size_t>(n - 1)];
    if (spoglia_blank(riga).empty()) continue;
    campi_della_riga(riga, campi, 64);
    const std::string_view primo = campi.front().testo;
    if (parte == 0) {
      if (contiene(primo, "[generale]", confronto::qualsiasi_maiuscola)) parte = 1;
      continue;
    }
    if (parte == 1 && r.testo == testo_descrizione::linea && chiude_generale(primo)) {
      parte = 2;
      continue;
    }
    const voce_chiave* v = chiave_della_riga(primo, r.testo);
    if (v == nullptr || (r.testo == testo_descrizione::linea && (parte == 2) == (v->sezione == "[generale]")))
      continue;
    out.push_back({&r, n, v, riga, valori_della_riga(campi, *v)});
  }
  return out;
}

class plausibilita {
 public:
  plausibilita(std::vector<voce_riga> linea, std::vector<voce_riga> servizio, std::vector<avviso>& avvisi)
      : linea_(std::move(linea)), servizio_(std::move(servizio)), avvisi_(avvisi) {}

  void esegui() {
    for (const voce_riga& r : servizio_) {
      if (r.e("velocita")) velocita(r);
      if (r.e("aderenza")) aderenza(r);
      if (r.e("rallentamento")) rallentamento(r);
      if (r.e("stazione")) stazione(r);
    }
    pendenze();
    sovrapposti("rallentamento", "rallentamenti-sovrapposti", "il rallentamento");
    sovrapposti("montagna", "montagne-sovrapposte", "il tratto di montagna");
    curve();
    cartelli();
  }

 private:
  avviso su(const voce_riga& r, size_t i, std::string id, std::string messaggio) const {
    const campo_riga& c = r.valori[std::min(i, r.valori.size() - 1)];
    avviso a;
    a.file = std::string(r.testo->percorso);
    a.riga = r.riga;
    a.colonna = c.colonna;
    a.fine_colonna = std::max(c.fine_colonna, c.colonna + 1);
    a.id = std::move(id);
    a.sorgente = utf8_da_cp1252(r.sorgente);
    a.campi.push_back(utf8_da_cp1252(c.testo));
    a.messaggio = std::move(messaggio);
    return a;
  }

  static void nomina(avviso& a, const voce_riga& altro, std::string nota) {
    const std::optional<int> colonna =
        altro.valori.size() > 1 ? std::optional<int>(altro.valori[1].colonna) : std::nullopt;
    a.correlati.push_back({std::string(altro.testo->percorso), altro.riga, colonna, std::move(nota)});
  }

  static std::string della_riga(const voce_riga& r) { return "della riga " + std::to_string(r.riga); }

  void velocita(const voce_riga& r) {
    const std::optional<int64_t> p = r.intero(1), s = r.intero(2);
    if (!p || !s) return;
    if (*s > kVelocitaMassimaPlausibile)
      avvisi_.push_back(su(r, 2, "velocita-implausibile",
                           std::to_string(*s) + " km/h dal metro " + std::to_string(*p) +
                               ": nessuna ferrovia ad aderenza supera i " + std::to_string(kVelocitaMassimaPlausibile) +
                               " km/h; controlla il valore (una cifra in più?)"));
    if (*s == 0)
      avvisi_.push_back(su(r, 2, "velocita-zero",
                           "0 km/h dal metro " + std::to_string(*p) +
                               ": il treno vi si ferma e non può proseguire; scrivi la velocità massima del tratto"));
  }

  void aderenza(const voce_riga& r) {
    const std::optional<int64_t> a = r.intero(2);
    if (!a || *a <= kAderenzaMassima) return;
    std::string m = "l'aderenza " + std::to_string(*a) + " è oltre " + std::to_string(kAderenzaMassima) +
                    ", l'aderenza piena: nessuna rotaia ne dà di più";
    if (*a > 255) m += "; si memorizza in un byte, come " + std::to_string(*a & 0xFF);
    avvisi_.push_back(su(r, 2, "aderenza-oltre-100", m));
  }

  void rallentamento(const voce_riga& r) {
    const std::optional<int64_t> x = r.intero(1), v = r.intero(2), l = r.intero(3);
    if (!x || !v || !l) return;
    if (*l < 0)
      avvisi_.push_back(su(r, 3, "lunghezza-non-positiva",
                           "la lunghezza " + std::to_string(*l) + " non è positiva: il rallentamento finisce al metro " +
                               std::to_string(*x + *l) + ", prima di cominciare"));
    if (*v <= kVelocitaMassimaPlausibile) return;
    if (*l > 0 && *l <= kVelocitaMassimaPlausibile) {
      avviso a = su(r, 2, "rallentamento-scambiato",
                    "il rallentamento ha velocità " + std::to_string(*v) + " km/h e lunghezza " + std::to_string(*l) +
                        " m: sembrano scambiate; scrivi prima la velocità, poi la lunghezza");
      a.fine_colonna = r.valori[3].fine_colonna;
      avvisi_.push_back(std::move(a));
      return;
    }
    avvisi_.push_back(su(r, 2, "velocita-implausibile",
                         "il rallentamento a " + std::to_string(*v) + " km/h: nessuna ferrovia ad aderenza supera i " +
                             std::to_string(kVelocitaMassimaPlausibile) + " km/h; controlla il valore"));
  }

  void stazione(const voce_riga& r) {
    if (r.valori.size() <= r.v->campi.size()) return;
    std::string_view nome = spoglia_blank(r.valori[r.v->campi.size()].testo);
    if (nome.size() >= 2 && nome.front() == '"' && nome.back() == '"') nome = spoglia_blank(nome.substr(1, nome.size() - 2));
    if (nome.empty()) return;
    const auto [prima, nuova] = stazioni_.try_emplace(std::string(nome), &r);
    if (nuova) return;
    avviso a = su(r, r.v->campi.size(), "stazioni-omonime",
                  "c'è già una stazione " + utf8_da_cp1252(nome) + ", alla riga " + std::to_string(prima->second->riga) +
                      ": due stazioni con lo stesso nome si confondono nell'orario; dai a ciascuna il suo");
    nomina(a, *prima->second, "la stazione " + utf8_da_cp1252(nome) + " è già qui");
    avvisi_.push_back(std::move(a));
  }

  // A gradient of tens per mille on a line whose every other gradient is
  // gentle: a slip of a digit or of a decimal point, never a real line.
  void pendenze() {
    std::vector<std::pair<const voce_riga*, int64_t>> g;
    for (const voce_riga& r : linea_)
      if (r.e("pendenza"))
        if (const std::optional<int64_t> x = r.intero(2)) g.emplace_back(&r, std::llabs(*x));
    for (const auto& [r, x] : g) {
      if (x < kPendenzaIsolata) continue;
      const std::pair<const voce_riga*, int64_t>* ripida = nullptr;
      bool isolata = g.size() > 1;
      for (const auto& altra : g) {
        if (altra.first == r) continue;
        isolata = isolata && altra.second < kPendenzaComune;
        if (ripida == nullptr || altra.second > ripida->second) ripida = &altra;
      }
      if (!isolata || ripida == nullptr) continue;
      avviso a = su(*r, 2, "pendenza-isolata",
                    "la pendenza " + std::string(r->valori[2].testo) + " ‰ è molto più ripida di tutte le altre della "
                    "linea, che restano sotto i " + std::to_string(kPendenzaComune) + " ‰ (la più ripida, " +
                        std::to_string(ripida->second) + " ‰, alla riga " + std::to_string(ripida->first->riga) +
                        "): controlla il valore (una cifra in più, o un punto decimale perso?)");
      nomina(a, *ripida->first, "la pendenza più ripida dopo questa");
      avvisi_.push_back(std::move(a));
    }
  }

  // Two items of one kind covering the same metres: the later is said,
  // naming the earlier.
  void sovrapposti(std::string_view chiave, std::string_view id, std::string_view cosa) {
    struct tratto {
      const voce_riga* r;
      int64_t da, a;
    };
    const bool rallentamento = chiave == "rallentamento";
    const std::vector<voce_riga>& voci = rallentamento ? servizio_ : linea_;
    std::vector<tratto> visti;
    for (const voce_riga& r : voci) {
      if (!r.e(chiave)) continue;
      const std::optional<int64_t> x = r.intero(1), y = r.intero(rallentamento ? 3 : 2);
      if (!x || !y) continue;
      const tratto t{&r, *x, rallentamento ? *x + *y : *y};
      if (t.a <= t.da) continue;
      for (const tratto& prima : visti) {
        if (t.da >= prima.a || prima.da >= t.a) continue;
        const std::string quello = "quello " + della_riga(*prima.r) + " (dal metro " + std::to_string(prima.da) +
                                   " al metro " + std::to_string(prima.a) + ")";
        avviso a = su(r, 1, std::string(id),
                      std::string(cosa) + " dal metro " + std::to_string(t.da) + " al metro " + std::to_string(t.a) +
                          " si sovrappone a " + quello + ": controlla l'inizio e la " +
                          (rallentamento ? "lunghezza" : "fine") + " dei due");
        nomina(a, *prima.r, std::string(cosa) + " con cui si sovrappone");
        avvisi_.push_back(std::move(a));
        break;
      }
      visti.push_back(t);
    }
  }

  // "curvad5, 1000, 1200" meant to end at 1200: as a length it reaches 2200
  // and the curves that start on the way vanish from the plan.
  void curve() {
    std::vector<const voce_riga*> c;
    for (const voce_riga& r : linea_)
      if (r.e("curva")) c.push_back(&r);
    for (size_t i = 0; i + 1 < c.size(); ++i) {
      const std::optional<int64_t> p = c[i]->intero(1), d = c[i]->intero(2), dopo = c[i + 1]->intero(1);
      if (!p || !d || !dopo || *d <= *p || *d > *dopo || *dopo >= *p + *d) continue;
      std::vector<const voce_riga*> coperte;
      for (size_t j = i + 1; j < c.size(); ++j)
        if (const std::optional<int64_t> q = c[j]->intero(1); q && *q < *p + *d) coperte.push_back(c[j]);
      std::string righe;
      for (size_t k = 0; k < coperte.size(); ++k)
        righe += (k == 0 ? "" : k + 1 == coperte.size() ? " e " : ", ") + std::to_string(coperte[k]->riga);
      avviso a = su(*c[i], 2, "curva-fine-come-lunghezza",
                    "la lunghezza " + std::to_string(*d) + " sembra la fine della curva: come lunghezza la curva "
                    "arriva al metro " + std::to_string(*p + *d) + " e copre " +
                        (coperte.size() == 1 ? "la curva della riga " : "le curve delle righe ") + righe +
                        "; se finisce al metro " + std::to_string(*d) + ", scrivi " + std::to_string(*d - *p));
      a.suggerimento = std::to_string(*d - *p);
      for (const voce_riga* k : coperte) nomina(a, *k, "questa curva resta coperta");
      avvisi_.push_back(std::move(a));
    }
  }

  // The speed profile's values in effect anywhere from metre `da` to `a`.
  std::vector<std::pair<const voce_riga*, int64_t>> profilo_tra(int64_t da, int64_t a) const {
    std::vector<std::pair<const voce_riga*, int64_t>> out;
    const voce_riga* in_vigore = nullptr;
    for (const voce_riga& r : servizio_) {
      if (!r.e("velocita")) continue;
      const std::optional<int64_t> p = r.intero(1), s = r.intero(2);
      if (!p || !s) continue;
      if (*p <= da) in_vigore = &r;
      else if (*p <= a) out.emplace_back(&r, *s);
    }
    if (in_vigore != nullptr) out.insert(out.begin(), {in_vigore, *in_vigore->intero(2)});
    return out;
  }

  void cartelli() {
    for (const voce_riga& r : linea_) {
      if (!r.e("indicatori_vmax")) continue;
      const std::optional<int64_t> p = r.intero(1);
      std::vector<int64_t> dette;
      for (size_t i : {2, 3, 4})
        if (const std::optional<int64_t> s = r.intero(i); s && *s > 0) dette.push_back(*s);
      if (!p || dette.empty()) continue;
      const auto profilo = profilo_tra(*p - kCartelloPrima, *p + kCartelloDopo);
      if (profilo.empty()) continue;
      const bool concorda = std::any_of(profilo.begin(), profilo.end(), [&](const auto& v) {
        return std::find(dette.begin(), dette.end(), v.second) != dette.end();
      });
      if (concorda) continue;
      const auto& [riga_profilo, vigente] = profilo.front();
      avviso a = su(r, 2, "cartello-contro-profilo",
                    "i cartelli al metro " + std::to_string(*p) + " danno " + std::to_string(dette.front()) +
                        " km/h, ma il profilo delle velocità vi dà " + std::to_string(vigente) + " km/h (riga " +
                        std::to_string(riga_profilo->riga) + " del file del servizio) e nessuna velocità dei cartelli "
                        "nei " + std::to_string(kCartelloDopo) + " m che seguono: correggi l'uno o l'altro");
      nomina(a, *riga_profilo, "la velocità in vigore ai cartelli");
      avvisi_.push_back(std::move(a));
    }
  }

  std::vector<voce_riga> linea_;
  std::vector<voce_riga> servizio_;
  std::vector<avviso>& avvisi_;
  std::map<std::string, const voce_riga*> stazioni_;
};

}  // namespace

void avvisa_plausibilita(const testo_letto& linea, const testo_letto& servizio, std::vector<avviso>& avvisi) {
  plausibilita(voci_lette(linea), voci_lette(servizio), avvisi).esegui();
}

}  // namespace binario
