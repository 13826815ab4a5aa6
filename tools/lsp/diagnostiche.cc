#include "tools/lsp/diagnostiche.h"

#include <algorithm>
#include <filesystem>

#include "base/filesystem.h"
#include "base/testo.h"
#include "compile/codici.h"
#include "tools/diagnostica/messaggi.h"
#include "tools/lsp/posizioni.h"
#include "tools/lsp/riga.h"
#include "sources/segnalazioni.h"

namespace binario::lsp {

namespace {

// A line text with no service text beside it names no train, so there is
// no pair to compile: the missing text is the whole diagnosis.
esito_compilazione servizio_mancante(const coppia& c) {
  esito_compilazione e;
  diagnostica d;
  d.codice = codice::valore_illeggibile;
  d.id = id_di(segnalazione::servizio_mancante);
  d.file = c.percorso_servizio;
  d.messaggio = std::string(kMessaggioServizioMancante);
  e.errori.push_back(d);
  e.codice_errore = codice::valore_illeggibile;
  return e;
}

struct testo_coppia {
  std::string percorso, uri;
  std::optional<std::string> byte;  // for the compile
  std::vector<std::string> righe;   // UTF-8, for the positions
  diagnostiche_testo uscita;
};

class pubblicazione {
 public:
  pubblicazione(testo_coppia (&t)[2], testo_coppia& attivo, bool utf8) : t_(t), attivo_(attivo), utf8_(utf8) {}

  void errore(const diagnostica& d) {
    int riga = d.riga;
    std::string messaggio = d.messaggio;
    if (d.cella) messaggio = "cella " + std::to_string(*d.cella) + (d.posizione ? " (metro " + std::to_string(*d.posizione) + ")" : "") + ": " + messaggio;
    else if (d.posizione && riga == 0) messaggio = "metro " + std::to_string(*d.posizione) + ": " + messaggio;
    if (d.interrompe) messaggio += " (la lettura del file si ferma qui)";
    testo_coppia& x = destinazione(d.file, riga, messaggio);
    pubblica(x, riga, d, gravita::errore, d.id.empty() ? json(d.codice) : json(d.id), messaggio, std::nullopt, std::nullopt);
  }

  void avviso_(const avviso& a) {
    int riga = a.riga;
    std::string messaggio = a.messaggio;
    testo_coppia& x = destinazione(a.file, riga, messaggio);
    std::optional<intervallo> campo;
    std::optional<std::string> suggerimento;
    if (riga > 0 && riga <= static_cast<int>(x.righe.size()) && !a.campi.empty()) {
      const std::string& testo_riga = x.righe[riga - 1];
      const std::string cercato = senza_spazi(a.campi.front());
      const size_t dove = cercato.empty() ? std::string::npos : testo_riga.find(cercato);
      if (dove != std::string::npos) {
        const int da = caratteri_fino_a(testo_riga, dove);
        campo = intervallo_su(x.righe, riga, da, da + caratteri_fino_a(cercato, cercato.size()), utf8_);
        const testo_descrizione tipo = &x == &t_[0] ? testo_descrizione::linea : testo_descrizione::servizio;
        // The compile's own suggestion first; a key near the field otherwise.
        suggerimento = a.suggerimento ? a.suggerimento : chiave_vicina(cercato, tipo);
        if (suggerimento && !a.suggerimento) messaggio += "; forse \"" + *suggerimento + "\"?";
      }
    }
    pubblica(x, riga, a, gravita::avviso, a.id.empty() ? json(id_di(segnalazione::chiave_ignorata)) : json(a.id), messaggio, campo, suggerimento);
  }

  void generale(json codice, const std::string& messaggio) {
    pubblica(attivo_, 0, dettagli_diagnostica{}, gravita::errore, std::move(codice), messaggio, std::nullopt, std::nullopt);
  }

 private:
  // A diagnostic about a text that is missing lands at the top of the one at hand.
  testo_coppia& destinazione(const std::string& file, int& riga, std::string& messaggio) {
    for (testo_coppia& x : t_)
      if (x.percorso == file && x.byte) return x;
    if (!file.empty()) messaggio = std::filesystem::path(file).filename().string() + ": " + messaggio;
    riga = 0;
    return attivo_;
  }

  std::vector<informazione_correlata> correlati(const dettagli_diagnostica& d) {
    std::vector<informazione_correlata> r;
    for (const nota_correlata& n : d.correlati) {
      testo_coppia* x = nullptr;
      for (testo_coppia& y : t_)
        if (y.percorso == n.file) x = &y;
      const std::vector<std::string> nessuna;
      const auto& righe = x ? x->righe : nessuna;
      r.push_back({{x ? x->uri : uri_di(n.file), intervallo_su(righe, n.riga, n.colonna.value_or(0) - 1, n.colonna.value_or(kNessuno), utf8_)},
                   n.messaggio});
    }
    return r;
  }

  void pubblica(testo_coppia& x, int riga, const dettagli_diagnostica& d, gravita livello, json codice, std::string messaggio,
                std::optional<intervallo> intervallo_campo, std::optional<std::string> suggerimento) {
    const int da = d.colonna.value_or(0) - 1;
    const int a = d.fine_colonna.value_or(0) - 1;
    const intervallo dove = d.colonna ? intervallo_su(x.righe, riga, da, a, utf8_)
                                      : intervallo_campo.value_or(intervallo_su(x.righe, riga, kNessuno, kNessuno, utf8_));
    // Found past the point where the reading stopped: the compile itself
    // never got there, so it is a hint of what comes next, not a result.
    if (d.dopo_arresto) livello = gravita::informazione;
    const json diag = diagnostica_lsp{dove, livello, std::move(codice), std::move(messaggio), correlati(d)};
    x.uscita.diagnostiche.push_back(diag);
    if (d.suggerimento) suggerimento = d.suggerimento;
    if (suggerimento && (d.colonna || intervallo_campo))
      x.uscita.correzioni.push_back({diag, d.colonna ? dove : *intervallo_campo, *suggerimento});
  }

  testo_coppia (&t_)[2];
  testo_coppia& attivo_;
  bool utf8_;
};

}  // namespace

std::vector<diagnostiche_testo> diagnostiche_di(const documenti& d, const capacita_client& c, const compilatore& compila,
                                                const std::string& uri) {
  const auto percorso = percorso_di(uri);
  if (!percorso) return {};
  std::vector<std::string> aperti;
  std::map<std::string, std::string> uri_aperti;  // path -> the client's own spelling of its URI
  for (const auto& [u, testo] : d.tutti())
    if (auto pp = percorso_di(u)) {
      aperti.push_back(*pp);
      uri_aperti[*pp] = u;
    }
  const auto cp = coppia_di(*percorso, aperti);
  if (!cp) return {};

  testo_coppia t[2];
  t[0].percorso = cp->percorso_linea;
  t[1].percorso = cp->percorso_servizio;
  Status rifiuto;
  for (testo_coppia& x : t) {
    x.uri = uri_aperti.count(x.percorso) ? uri_aperti[x.percorso] : uri_di(x.percorso);
    if (const std::string* aperto = d.aperto(x.uri)) {
      x.byte = cp1252(con_crlf(*aperto));
      // The editor's text is held to the compile's limit, as the disk's is.
      if (x.byte->size() > kMassimoTestoDescrizione) {
        rifiuto = status_troppo_grande(x.percorso, kMassimoTestoDescrizione);
        x.byte = std::string();
        continue;
      }
      x.righe = righe_di(*aperto);
      continue;
    }
    lettura_disco letto = leggi_dal_disco(x.percorso);
    if (!letto.rifiuto.is_ok()) rifiuto = letto.rifiuto;
    if ((x.byte = std::move(letto.byte))) x.righe = righe_di(utf8_da_cp1252(*x.byte));
  }
  esito_compilazione esito;
  // A text the compile would refuse to read stops it before it starts, as
  // `binario compile` stops.
  if (!rifiuto.is_ok()) esito.guasto = causa_guasto::di_file(rifiuto);
  else if (cp->treno.empty()) esito = servizio_mancante(*cp);
  else esito = compila(cp->cartella, cp->linea, cp->treno, t[0].byte, t[1].byte);
  testo_coppia& attivo = t[0].percorso == *percorso ? t[0] : t[1];

  pubblicazione p(t, attivo, c.utf8);
  for (const diagnostica& e : esito.errori) p.errore(e);
  for (const avviso& a : esito.avvisi) p.avviso_(a);
  // A failed final check placed at an item is among the errors already.
  const bool fatale_tra_gli_errori =
      esito.fatale && std::any_of(esito.errori.begin(), esito.errori.end(),
                                  [&](const diagnostica& e) { return e.codice == *esito.fatale; });
  if (esito.fatale && !fatale_tra_gli_errori)
    p.generale(*esito.fatale, "errore " + std::to_string(*esito.fatale) + ": " + std::string(messaggio_errore(*esito.fatale)));
  if (esito.guasto) p.generale("guasto", esito.guasto->testo());

  std::vector<diagnostiche_testo> uscita;
  for (testo_coppia& x : t) {
    if (!x.byte) continue;
    x.uscita.uri = x.uri;
    uscita.push_back(std::move(x.uscita));
  }
  return uscita;
}

}  // namespace binario::lsp
