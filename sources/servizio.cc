// The service description file: the train, its profiles, the stations and
// the line-side features of the run.
#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/griglia.h"
#include "base/stato.h"
#include "base/nomi_file.h"
#include "base/arrotonda.h"
#include "compile/codici.h"
#include "compile/placement.h"
#include "sources/campi.h"
#include "sources/reader_internal.h"
#include "sources/segnalazioni.h"

namespace binario::lettura {
namespace {

// The speed in units of 5 km/h; a Byte cell field, so a value outside it is a
// failure, not a truncation.
uint8_t velocita_in_byte(int32_t kmh) {
  const int64_t v = arrotonda_intero(kmh / 5.0);
  if (v < 0 || v > UINT8_MAX) throw guasto_imprevisto("velocita fuori dall'intervallo di un Byte");
  return static_cast<uint8_t>(v);
}

bool entro_byte(int32_t kmh) {
  const int64_t v = arrotonda_intero(kmh / 5.0);
  return v >= 0 && v <= UINT8_MAX;
}

class lettura_servizio {
 public:
  lettura_servizio(stato_compilazione& f, const std::string& percorso) : f_(f), percorso_(percorso), campi_(apri(f, percorso)) {}

  void esegui() {
    cerca_generale();
    while (prossima_chiave(f_, campi_)) {
      const esito e = chiavi();
      if (e == esito::uscita) return;
      if (e == esito::fine_lettura) break;
    }
    finisci();
  }

 private:
  // A file without "[generale]" is read to its end and no key is handled.
  void cerca_generale() {
    while (!campi_.fine()) {
      f_.riga_corrente = campi_.leggi_testo();
      if (contiene(f_.riga_corrente, "[generale]", kQualsiasi)) return;
    }
    avviso_registrato a{f_.origine_corrente, 0, "", 0, 0, "generale-mancante",
                        "il file del servizio non ha la sezione \"[generale]\": nessuna sua riga è stata letta "
                        "(niente stazioni, segnali né velocità)"};
    f_.registra_avviso(std::move(a));
  }

  esito chiavi() {
    const std::string campo = f_.riga_corrente;
    const int riga = campi_.riga_campo();
    prova_chiave prova(campo);
    esito e = esito::avanti;
    if (prova("frenata", "massa")) f_.voci[slot_voce::convoglio].inizio_zona = campi_.leggi_long();
    if (prova("vetture", "")) f_.voci[slot_voce::convoglio].posizione = campi_.leggi_long();
    if (prova("velocit", "") && (e = velocita()) != esito::avanti) return e;
    if (prova("aderenza", "") && (e = aderenza()) != esito::avanti) return e;
    if (prova("orologio", "")) {
      f_.voci[slot_voce::treno].colonna_10 = campi_.leggi_integer();
      f_.voci[slot_voce::treno].colonna_11 = campi_.leggi_integer();
      f_.voci[slot_voce::treno].colonna_12 = campi_.leggi_integer();
    }
    if (prova("sabbia", "")) f_.voci[slot_voce::treno].colonna_7 = campi_.leggi_integer();
    if (prova("segnale", "") && (e = segnale()) != esito::avanti) return e;
    if (prova("rallentamento", "") && (e = rallentamento()) != esito::avanti) return e;
    if (prova("abbattimento", "") && (e = abbattimento()) != esito::avanti) return e;
    if (prova("stazione", "") && (e = stazione()) != esito::avanti) return e;
    if (!prova.trovata()) avvisa_se_sconosciuta(f_, campi_, campo, riga);
    if (prova.trovata()) {
      avvisa_forma_chiave(f_, campi_, campo);
      avvisa_arrotondati(f_, campi_);
    }
    return esito::avanti;
  }

  // ---- Profiles ----

  void velocita_fino_a(int64_t fino) {
    if (!entro_byte(f_.velocita_corrente))
      // Written only when the next line is read: the fault is the line that gave the speed.
      throw errore_campo(id_di(segnalazione::fuori_intervallo),
                         "\"" + campo_velocita_.testo + "\" km/h non sta nella sua colonna, che va da 0 a 1277 km/h",
                         campo_velocita_, 2, "velocita");
    riempi_profilo(f_, f_.cella_velocita, fino, &cella::velocita_limite, velocita_in_byte(f_.velocita_corrente));
  }

  void aderenza_fino_a(int64_t fino) {
    riempi_profilo(f_, f_.cella_aderenza, fino, &cella::aderenza, byte_basso(f_.aderenza_corrente));
  }

  esito velocita() {
    const int32_t p = campi_.leggi_long();
    const int32_t s = campi_.leggi_long();
    if (!entro_griglia(f_, campi_, p, 100)) return esito::fine_lettura;
    const lettore_campi::posizione_campo campo_s = campi_.campo(2);
    if (ultima_velocita_ == INT32_MIN) avvisa_regola(f_, campi_, 1, avviso_profilo_non_da_zero("velocita", p));
    avvisa_se_indietro(f_, campi_, ultima_velocita_, riga_ultima_velocita_, p);
    avvisa_memorizzato(f_, campi_, "velocita", 1, p);
    avvisa_memorizzato(f_, campi_, "velocita", 2, s);
    const int64_t c = arrotonda_intero(celle_di_metri(p));
    // Unlike the other profiles, speed stops at the last cell.
    if (c > 0 && f_.cella_velocita < f_.numero_celle) velocita_fino_a(std::min<int64_t>(c, f_.numero_celle));
    f_.velocita_corrente = s;
    campo_velocita_ = campo_s;
    return esito::avanti;
  }

  esito aderenza() {
    const int32_t p = campi_.leggi_long();
    const int32_t a = campi_.leggi_long();
    if (!entro_griglia(f_, campi_, p, 100)) return esito::fine_lettura;
    if (ultima_aderenza_ == INT32_MIN) avvisa_regola(f_, campi_, 1, avviso_profilo_non_da_zero("aderenza", p));
    avvisa_se_indietro(f_, campi_, ultima_aderenza_, riga_ultima_aderenza_, p);
    avvisa_memorizzato(f_, campi_, "aderenza", 1, p);
    avvisa_memorizzato(f_, campi_, "aderenza", 2, a);
    const int64_t c = arrotonda_intero(celle_di_metri(p));
    if (c > 0) aderenza_fino_a(c);
    f_.aderenza_corrente = a;
    return esito::avanti;
  }

  // ---- Features ----

  esito segnale() {
    std::array<int32_t, 11> v{};
    for (int32_t& x : v) x = campi_.leggi_long();
    if (!entro_griglia(f_, campi_, v[0], 100)) return esito::fine_lettura;
    f_.errori_alla_posa = f_.errori.size();
    // The four cells of its approach codes, 100 to 400 m before it.
    const int64_t c = cella_di_metro(v[0]);
    std::vector<avviso_in_cella> avvisi;
    for (int64_t b = 1; b <= 4; ++b)
      if (c - 2 * b >= 0 && c - 2 * b < static_cast<int64_t>(f_.griglia_celle.size()))
        avvisi.push_back({c - 2 * b, f_.griglia_celle[static_cast<size_t>(c - 2 * b)].codice_avviso});
    memo_segnale(f_, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10]);
    if (errore_dopo_posa(f_, campi_, percorso_, v[0])) return esito::uscita;
    avvisa_memorizzato(f_, campi_, "segnale", 1, v[0]);
    avvisa_regola(f_, campi_, 11, avviso_tempo_segnale(v[1], v[10]));
    annota_avvisi("del segnale al metro " + std::to_string(v[0]), occupante{f_.origine_corrente, f_.riga_sorgente, v[0], "segnale"}, avvisi, true);
    return esito::avanti;
  }

  esito rallentamento() {
    std::array<int32_t, 6> v{};
    for (int32_t& x : v) x = campi_.leggi_long();
    if (!entro_griglia(f_, campi_, v[0], 100)) return esito::fine_lettura;
    f_.errori_alla_posa = f_.errori.size();
    memo_rallentamento(f_, v[0], v[1], v[2], v[3], v[4], v[5]);
    if (errore_dopo_posa(f_, campi_, percorso_, v[0])) return esito::uscita;
    avvisa_memorizzato(f_, campi_, "rallentamento", 1, v[0]);
    avvisa_memorizzato(f_, campi_, "rallentamento", 2, v[1]);
    avvisa_regola(f_, campi_, 1, avviso_rallentamento_senza_avviso(v[0], v[4]));
    avvisa_regola(f_, campi_, 3, avviso_rallentamento_senza_fine(v[0], v[2]));
    return esito::avanti;
  }

  esito abbattimento() {
    const int32_t p = campi_.leggi_long();
    const int32_t valore = campi_.leggi_long();
    if (!entro_griglia(f_, campi_, p, 100)) return esito::fine_lettura;
    const int64_t c = arrotonda_intero(celle_di_metri(p));
    if (c < 0) return fuori_tabella(f_, p);
    cella& x = f_.cella_at(c);
    if (!libera(x)) {
      termina(codice::abbattimento_cella_occupata, p, 1);
      f_.errori.back().altro = f_.occupante_di(c);
      return esito::uscita;
    }
    f_.occupa(c, p, "abbattimento");
    avvisa_memorizzato(f_, campi_, "abbattimento", 1, p);
    avvisa_regola(f_, campi_, 2, avviso_abbattimento_senza_codice(valore));
    if (valore > 0) {
      x.tipo = tipo_cella::abbattimento;
      x.valore_a = static_cast<int16_t>(static_cast<uint16_t>(valore));
    } else {
      x.tipo = tipo_cella::abbattimento_senza_codice;
    }
    return esito::avanti;
  }

  // ---- Stations ----

  esito stazione() {
    const int32_t k = f_.indice_stazione;
    // Slot k already holds a sign-board text (80 boards leave no slot free):
    // the row would overwrite it.
    if (k > f_.indice_cartelli || k < 1) return termina(codice::troppe_stazioni, {}, 0);
    voce& v = f_.voci[static_cast<size_t>(k)];

    const int32_t p = campi_.leggi_long();
    v.posizione = p;
    if (!entro_griglia(f_, campi_, p, 800)) return esito::fine_lettura;
    if (!multiplo_di_cella(p)) return termina(codice::stazione_non_multipla, p, 1);
    v.tipo = campi_.leggi_byte();
    const int32_t z = campi_.leggi_long();
    f_.lunghezza_zona = z;
    if (z % 100 != 0) return termina(codice::zona_non_multipla, p, 3);
    v.colonna_4 = campi_.leggi_byte();
    v.colonna_5 = campi_.leggi_byte();
    v.colonna_6 = campi_.leggi_byte();
    v.colonna_7 = campi_.leggi_integer();
    v.colonna_8 = campi_.leggi_integer();
    v.colonna_9 = campi_.leggi_byte();
    v.colonna_10 = campi_.leggi_integer();
    v.colonna_11 = campi_.leggi_integer();
    v.colonna_12 = campi_.leggi_integer();
    v.colonna_13 = campi_.leggi_byte();
    const int32_t h = campi_.leggi_long();
    const int32_t m = campi_.leggi_long();
    const int32_t s = campi_.leggi_long();
    v.orario = arrotonda_int32(h * 3600.0 + m * 60.0 + s);  // exact in a double; a Long or a failure
    v.nome = nome_voce(campi_.leggi_testo());
    avvisa_stazione(m, s, v);

    const std::array<uint8_t, 2> colonne_scritte{v.colonna_5, v.colonna_6};
    zona(v, p, z);
    if (z < 600) v.colonna_5 = 0;
    if (k == 1) {
      v.colonna_5 = 0;
      v.colonna_6 = 0;
    }
    std::vector<avviso_in_cella> avvisi;
    int mancanti = 0;
    if (tipo_stazione::ferma(v.tipo) && !tipo_stazione::zona_corta_dietro(v.tipo)) {
      for (int a = 1; a <= 4; ++a) {
        const double q = celle_di_metri(v.fine_zona) - a - 1;
        if (q > 1) {
          cella& x = f_.cella_at(arrotonda_intero(q));
          avvisi.push_back({arrotonda_intero(q), x.codice_avviso});
          x.codice_avviso = static_cast<uint8_t>(80 + a);
        } else {
          ++mancanti;
        }
      }
    }
    if (tipo_stazione::ferma(v.tipo)) {
      const double q = celle_di_metri(v.fine_zona) - 1;
      if (q <= 1) return termina(codice::stazione_in_testa, {}, 1);
      cella& fermata = f_.cella_at(arrotonda_intero(q));
      f_.occupa(arrotonda_intero(q), p, "punto di fermata della stazione");
      fermata.tipo = tipo_cella::fermata;
      fermata.valore_a = static_cast<int16_t>(k);
      avvisa_regola(f_, campi_, 1,
                    avviso_fermata_oltre_fine(metro_di_cella(arrotonda_intero(q)), f_.voci[slot_voce::convoglio].fine_zona));
    }
    for (int colonna : {5, 6}) {
      const uint8_t ora = colonna == 5 ? v.colonna_5 : v.colonna_6;
      const uint8_t scritta = colonne_scritte[static_cast<size_t>(colonna - 5)];
      if (ora != scritta)
        avvisa_regola(f_, campi_, static_cast<size_t>(colonna), avviso_colonna_azzerata(colonna, scritta, k, v.tipo, z));
    }
    // The train sets off inside a zone that covers the line's start: nothing
    // approaches that stop, and its approach codes carry no news.
    const bool di_partenza = v.inizio_zona <= 0;
    if (!di_partenza) avvisa_regola(f_, campi_, 1, avviso_fermata_senza_avvisi(mancanti));
    annota_avvisi("della stazione al metro " + std::to_string(p), occupante{f_.origine_corrente, f_.riga_sorgente, p, "stazione"}, avvisi, !di_partenza);
    if (k > 1 && int64_t{v.inizio_zona} - 350 < f_.voci[static_cast<size_t>(k - 1)].fine_zona) {
      termina(codice::stazioni_vicine, p, 1);
      f_.errori.back().altro = stazione_precedente_;
      return esito::uscita;
    }
    stazione_precedente_ = occupante{f_.origine_corrente, f_.riga_sorgente, p, "stazione"};
    f_.indice_stazione = k + 1;
    if (f_.indice_stazione >= f_.indice_cartelli) return termina(codice::troppe_stazioni, {}, 0);
    return esito::avanti;
  }

  struct avviso_in_cella {
    int64_t cella;
    uint8_t prima;  // the code it held before this line wrote its own
  };

  // The approach codes this line wrote (`chi`, "del segnale al metro 550")
  // where another item's stood: said once for each item whose codes it
  // replaced. Each cell is then this line's, unless `conta` is false.
  void annota_avvisi(const std::string& chi, const occupante& questo, const std::vector<avviso_in_cella>& avvisi,
                     bool conta) {
    std::vector<std::pair<occupante, int>> sostituiti;
    for (const avviso_in_cella& a : avvisi) {
      const auto autore = f_.autori_avvisi.find(a.cella);
      const bool cambiato = f_.griglia_celle[static_cast<size_t>(a.cella)].codice_avviso != a.prima;
      if (autore != f_.autori_avvisi.end() && a.prima != 0 && cambiato) {
        auto it = std::find_if(sostituiti.begin(), sostituiti.end(),
                               [&](const auto& s) { return s.first.riga == autore->second.riga; });
        if (it == sostituiti.end()) sostituiti.push_back({autore->second, 1});
        else ++it->second;
      }
      if (conta) f_.autori_avvisi[a.cella] = questo;
      else f_.autori_avvisi.erase(a.cella);
    }
    for (const auto& [o, quanti] : sostituiti) {
      const std::string di_chi = (o.genere == "stazione" ? "dalla stazione" : "dal segnale") +
                                 std::string(" della riga ") + std::to_string(o.riga) + " (metro " +
                                 std::to_string(o.metro) + ")";
      const avviso_regola a = avviso_avvisi_sovrascritti(chi, quanti, di_chi);
      avvisa(f_, campi_, 1, a.id, a.messaggio);
      correla(f_, campi_.campo(1).riga, a.id, o.origine, o.riga, "gli avvisi sostituiti erano stati scritti qui");
    }
  }

  // Fields 15 and 16 are minutes and seconds, 17 the name.
  void avvisa_stazione(int32_t m, int32_t s, const voce& v) {
    if (m < 0 || m >= 60) avvisa(f_, campi_, 15, "orario-fuori-scala", "i minuti vanno da 0 a 59, non " + std::to_string(m));
    if (s < 0 || s >= 60) avvisa(f_, campi_, 16, "orario-fuori-scala", "i secondi vanno da 0 a 59, non " + std::to_string(s));
    if (v.orario < ultimo_orario_) {
      avvisa(f_, campi_, 14, id_di(segnalazione::orario_indietro), "l'orario di questa stazione viene prima di quello della precedente");
      if (stazione_precedente_)
        correla(f_, campi_.campo(14).riga, id_di(segnalazione::orario_indietro), stazione_precedente_->origine, stazione_precedente_->riga,
                "la stazione precedente");
    }
    ultimo_orario_ = v.orario;
    if (!v.nome.empty() && (v.nome.back() == ' ' || v.nome.back() == '\t'))
      avvisa(f_, campi_, 17, "spazi-in-coda", "il nome finisce con degli spazi, che restano nel nome");
  }

  // Every sum and difference is exact in a double; one that does not fit a
  // Long is a failure.
  static void zona(voce& v, int32_t p, int32_t z) {
    if (tipo_stazione::zona_corta_dietro(v.tipo)) {
      v.inizio_zona = arrotonda_int32(static_cast<double>(p) - z);
      v.fine_zona = arrotonda_int32(p + 150.0);
      v.colonna_6 = 0;
    } else if (tipo_stazione::zona_dietro_e_avanti(v.tipo)) {
      v.inizio_zona = arrotonda_int32(static_cast<double>(p) - z);
      v.fine_zona = arrotonda_int32(static_cast<double>(p) + z);
      v.colonna_6 = 0;
    } else {
      v.inizio_zona = arrotonda_int32(p - z / 2.0);
      v.fine_zona = arrotonda_int32(v.colonna_6 != 0 ? p + z / 2.0 + kMetriCella : p + z / 2.0);
    }
  }

  // ---- Finishing ----

  // The field at fault of the reference now in `v`: the ordering moved the
  // references between slots since their lines were read, so it is found by
  // its value (a third value of 1 added 100 to the second, which keeps it off
  // the multiples of 50 as it was).
  std::optional<campo_sorgente> campo_della_progressiva(const voce& v) const {
    std::optional<campo_sorgente> primo;
    for (const std::optional<campo_sorgente>& c : f_.campi_progressive) {
      if (!c) continue;
      if (!primo) primo = c;
      int64_t scritto = 0;
      const auto [fine, ec] = std::from_chars(c->testo.data(), c->testo.data() + c->testo.size(), scritto);
      if (ec != std::errc() || fine != c->testo.data() + c->testo.size()) continue;
      const int64_t memorizzato = c->indice == 1 ? v.inizio_zona : v.fine_zona;
      if (scritto == memorizzato || (c->indice == 2 && v.posizione == 1 && scritto + 100 == memorizzato)) return c;
    }
    return primo;
  }

  void finisci() {
    elimina(f_, percorso_);
    velocita_fino_a(f_.numero_celle - 2);
    aderenza_fino_a(f_.numero_celle - 2);
    // The kilometre references come from the line description file.
    f_.origine_corrente = origine_errore::descrizione_linea;
    f_.riga_sorgente = 0;
    for (size_t slot = slot_voce::progressiva_tre; slot <= slot_voce::progressiva_uno; ++slot) {
      const voce& v = f_.voci[static_cast<size_t>(slot)];
      if (!multiplo_di_cella(v.inizio_zona) || !multiplo_di_cella(v.fine_zona)) {
        const std::optional<campo_sorgente> campo = campo_della_progressiva(v);
        if (campo) f_.riga_sorgente = campo->riga;
        f_.imposta_errore(codice::progressiva_non_multipla);
        f_.errori.back().campo = campo;
        return;
      }
    }
  }

  esito termina(int32_t codice, std::optional<int32_t> posizione = {}, std::optional<size_t> campo = {}) {
    interrompi(f_, percorso_, codice, posizione);
    if (campo) dettaglia(f_, campi_, *campo);
    return esito::uscita;
  }

  stato_compilazione& f_;
  const std::string& percorso_;
  lettore_campi campi_;
  std::optional<occupante> stazione_precedente_;
  lettore_campi::posizione_campo campo_velocita_;
  int32_t ultima_velocita_ = INT32_MIN;
  int32_t ultima_aderenza_ = INT32_MIN;
  int riga_ultima_velocita_ = 0;
  int riga_ultima_aderenza_ = 0;
  int32_t ultimo_orario_ = INT32_MIN;
};

}  // namespace

void memorizza_servizio(stato_compilazione& f) {
  f.origine_corrente = origine_errore::descrizione_servizio;
  f.riga_sorgente = 0;
  const std::string percorso = f.percorso(nome_descrizione_servizio(f.nome_linea, f.numero_treno));
  lettura_servizio(f, percorso).esegui();
}

}  // namespace binario::lettura
