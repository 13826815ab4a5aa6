// The two description texts of the built-in scenario, formatted from the
// tables of sources/scenario.h. The reader skips blanks around numbers, but
// the blanks of a board's text end up on the board itself and the clock's
// numbers are separated by blanks alone, so every layout below is fixed.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sources/contenuto.h"
#include "sources/descrizione.h"
#include "base/nomi_file.h"
#include "sources/scenario.h"

namespace binario {

namespace {

// One line: a key followed by its values, each after a comma.
class Riga {
 public:
  explicit Riga(std::string_view chiave) : testo_(chiave) {}

  // A value after a fixed run of blanks; an empty value leaves the blanks alone.
  Riga& spaziato(int spazi, std::string_view valore) {
    testo_ += ',';
    testo_.append(static_cast<std::size_t>(spazi), ' ');
    testo_ += valore;
    return *this;
  }
  Riga& spaziato(int spazi, int32_t valore) { return spaziato(spazi, std::to_string(valore)); }

  // A value right-aligned in a field of `larghezza` characters.
  Riga& allineato(int larghezza, int32_t valore) {
    testo_ += ',';
    testo_ += a_destra(larghezza, valore);
    return *this;
  }

  static std::string a_destra(int larghezza, int32_t valore) {
    std::string t = std::to_string(valore);
    const auto l = static_cast<std::size_t>(larghezza);
    if (t.size() < l) t.insert(0, l - t.size(), ' ');
    return t;
  }

  const std::string& str() const { return testo_; }

 private:
  std::string testo_;
};

// Collects the lines of one text.
class Righe {
 public:
  void operator+=(std::string riga) { righe_.push_back(std::move(riga)); }
  void operator+=(const Riga& riga) { *this += riga.str(); }
  std::vector<std::string> prendi() { return std::move(righe_); }

 private:
  std::vector<std::string> righe_;
};

std::string riga_cartello(std::string_view testo, int prima, int dopo) {
  std::string r = "(";
  r.append(static_cast<std::size_t>(prima), ' ');
  r += testo;
  r.append(static_cast<std::size_t>(dopo), ' ');
  r += ')';
  return r;
}

// 26174 m is "26.174".
std::string chilometri(int32_t metri) {
  std::string m = std::to_string(metri % 1000);
  m.insert(0, 3 - m.size(), '0');
  return std::to_string(metri / 1000) + "." + m;
}

std::string testo_cartello(const scenario::cartello& c) {
  return riga_cartello(c.prima.testo, c.prima.prima, c.prima.dopo) +
         riga_cartello(c.seconda.testo, c.seconda.prima, c.seconda.dopo) +
         riga_cartello(chilometri(c.posizione), c.km_prima, c.km_dopo);
}

void generale_linea(Righe& r, const descrizione_linea& d) {
  r += "[generale]";
  for (const std::string& c : d.commenti) r += c;
  r += Riga("lunghezza percorso").spaziato(4, d.lunghezza);
  static constexpr std::string_view kNumeri[] = {"uno", "due", "tre"};
  for (std::size_t i = 0; i < d.progressive.size(); ++i) {
    r += Riga(std::string("progressiva chilometrica ") + std::string(kNumeri[i]))
             .spaziato(4, d.progressive[i].primo)
             .spaziato(4, d.progressive[i].secondo)
             .spaziato(4, d.progressive[i].terzo);
  }
  for (std::size_t i = 0; i < d.sfondi.size(); ++i)
    r += Riga(std::string("sfondo ") + std::string(kNumeri[i])).spaziato(4, d.sfondi[i]);
  // The reader takes the number of signal codes from the digit in the key.
  r += std::string("ripetizione segnali ") + d.codici_ripetizione + " codici,    " +
       std::to_string(d.ripetizione_inizio) + "    ," + std::to_string(d.ripetizione_fine);
}

void sezioni_linea(Righe& r, const descrizione_linea& d) {
  using namespace scenario;
  r += "[curve]";
  for (const curva& c : d.curve)
    r += Riga(std::string("curva") + c.lato + std::to_string(c.curvatura)).spaziato(2, c.inizio).spaziato(2, c.lunghezza);
  r += "[pendenze]";
  for (const pendenza& p : d.pendenze) r += Riga("pendenza").spaziato(2, p.posizione).spaziato(3, p.valore);
  r += "[montagne]";
  for (const montagna& m : d.montagne) r += Riga("montagna").spaziato(3, m.inizio).spaziato(2, m.fine).spaziato(2, m.tipo);
  r += "[cartelli]";
  for (const indicatori_v_max& v : d.indicatori) {
    Riga riga("indicatori_vmax");
    riga.spaziato(2, v.posizione);
    for (const auto& s : v.velocita_sinistra) riga.spaziato(2, s ? std::to_string(*s) : "");
    riga.spaziato(2, v.strisce_sinistra);
    for (const auto& s : v.velocita_destra) riga.spaziato(2, s ? std::to_string(*s) : "");
    riga.spaziato(2, v.strisce_destra);
    r += std::move(riga);
  }
  r += "[indicazioni]";
  for (const cartello_descritto& c : d.cartelli) r += Riga("cartello_indicatore").spaziato(2, c.posizione).spaziato(3, c.testo);
  r += "[fine]";
}

void generale_treno(Righe& r, const descrizione_servizio& d) {
  r += "[generale]";
  for (const std::string& c : d.commenti) r += c;
  r += Riga("numero vetture").spaziato(4, d.numero_vetture);
  r += Riga("percentuale massa frenata").spaziato(4, d.massa_frenata);
  r += Riga("sabbia").spaziato(4, d.sabbia);
  // Blanks alone separate the clock's three numbers.
  r += "orologio," + Riga::a_destra(6, d.orologio.ore) + Riga::a_destra(16, d.orologio.minuti) +
       Riga::a_destra(14, d.orologio.secondi) + " ";
}

std::string riga_stazione(const stazione_descritta& s) {
  static constexpr int kLarghezze[10] = {3, 2, 2, 3, 1, 1, 3, 1, 1, 5};  // columns 4 to 13
  Riga riga("stazione");
  riga.allineato(8, s.posizione).allineato(3, s.tipo).allineato(5, s.zona);
  for (std::size_t k = 0; k < s.colonne.size(); ++k) riga.allineato(kLarghezze[k], s.colonne[k]);
  riga.allineato(4, s.orario.ore).allineato(2, s.orario.minuti).allineato(2, s.orario.secondi);
  riga.spaziato(1, s.nome);
  return riga.str();
}

std::string riga_segnale(const scenario::segnale& s) {
  return Riga("segnale")
      .allineato(8, s.posizione)
      .allineato(4, s.sx)
      .allineato(2, s.s1)
      .allineato(2, s.s2)
      .allineato(3, s.s3)
      .allineato(2, s.rapp)
      .allineato(5, s.dx)
      .allineato(3, s.d1)
      .allineato(1, s.d2)
      .allineato(1, s.d3)
      .spaziato(1, s.tempo)
      .str();
}

void sezioni_treno(Righe& r, const descrizione_servizio& d) {
  using namespace scenario;
  r += "[aderenze]";
  for (const profilo& a : d.aderenze) r += Riga("aderenza").spaziato(3, a.posizione).spaziato(4, a.valore);
  r += "[vel_limite]";
  for (const profilo& v : d.velocita) r += Riga("velocita").allineato(8, v.posizione).allineato(6, v.valore);
  r += "[stazioni]";
  for (const stazione_descritta& s : d.stazioni) r += riga_stazione(s);
  r += "[rallentamenti]";
  for (const rallentamento& x : d.rallentamenti) {
    r += Riga("rallentamento")
             .allineato(8, x.inizio)
             .allineato(6, x.velocita)
             .allineato(5, x.lunghezza)
             .allineato(2, x.f_tt)
             .allineato(3, x.f_ta)
             .allineato(3, x.d_v);
  }
  r += "[segnali]";
  for (const segnale& s : d.segnali) r += riga_segnale(s);
  r += "[codici]";
  for (const abbattimento_descritto& a : d.abbattimenti)
    r += Riga("abbattimento").allineato(8, a.posizione).allineato(6, a.valore);
  r += "[fine]";
}

tabella_righe in_tabella(const std::vector<std::string>& righe) {
  tabella_righe t;
  std::size_t n = 0;
  for (const std::string& riga : righe) t.at(n++) = riga;
  t.at(n) = std::string(kFineRighe);
  return t;
}

}  // namespace

descrizione_linea linea_incorporata() {
  using namespace scenario;
  descrizione_linea d;
  d.lunghezza = kLunghezzaPercorso;
  d.progressive = kProgressive;
  d.sfondi = kSfondi;
  d.curve.assign(kCurve.begin(), kCurve.end());
  d.pendenze.assign(kPendenze.begin(), kPendenze.end());
  d.montagne.assign(kMontagne.begin(), kMontagne.end());
  d.indicatori.assign(kIndicatoriVMax.begin(), kIndicatoriVMax.end());
  for (const cartello& c : kCartelli) d.cartelli.push_back({c.posizione, testo_cartello(c)});
  return d;
}

descrizione_servizio servizio_incorporato() {
  using namespace scenario;
  descrizione_servizio d;
  d.numero_vetture = kNumeroVetture;
  d.massa_frenata = kMassaFrenata;
  d.sabbia = kSabbia;
  d.orologio = kOrologio;
  d.aderenze.assign(kAderenze.begin(), kAderenze.end());
  d.velocita.assign(kVelocitaLimite.begin(), kVelocitaLimite.end());
  for (const stazione& s : kStazioni)
    d.stazioni.push_back({s.posizione, s.tipo, s.zona, s.colonne, s.orario, std::string(s.nome)});
  d.rallentamenti.assign(kRallentamenti.begin(), kRallentamenti.end());
  d.segnali.assign(kSegnali.begin(), kSegnali.end());
  return d;
}

std::vector<std::string> righe_descrizione(const descrizione_linea& d) {
  Righe r;
  generale_linea(r, d);
  sezioni_linea(r, d);
  return r.prendi();
}

std::vector<std::string> righe_descrizione(const descrizione_servizio& d) {
  Righe r;
  generale_treno(r, d);
  sezioni_treno(r, d);
  return r.prendi();
}

std::string testo_da_righe(const std::vector<std::string>& righe) {
  std::string t;
  for (const std::string& riga : righe) {
    t += riga;
    t += "\r\n";
  }
  return t;
}

tabella_righe righe_linea() { return in_tabella(righe_descrizione(linea_incorporata())); }
tabella_righe righe_treno() { return in_tabella(righe_descrizione(servizio_incorporato())); }

Status dati_linea(stato_compilazione& s) { return scrivi_file_testo(s.fs, righe_linea(), s.percorso(nome_descrizione_linea(s.nome_linea))); }
Status dati_treno(stato_compilazione& s) {
  return scrivi_file_testo(s.fs, righe_treno(), s.percorso(nome_descrizione_servizio(s.nome_linea, s.numero_treno)));
}

}  // namespace binario
