#include "sources/regole.h"

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

#include "base/arrotonda.h"
#include "base/griglia.h"
#include "base/records.h"
#include "sources/chiavi.h"

namespace binario {

namespace {

using l = luogo_regola;

const std::array<regola_silenziosa, 55> kRegole = {{
    // The reading of both texts.
    {"decimale-arrotondato", l::lettura, "",
     "un numero con decimali si memorizza arrotondato all'intero più vicino, le metà verso il pari",
     "\"72.5\" ha dei decimali: il valore è stato arrotondato a un numero intero"},
    {"chiave-sconosciuta", l::lettura, "",
     "una riga il cui primo campo non contiene nessuna chiave viene ignorata per intero",
     "\"pendneza\" non corrisponde a nessuna chiave e non è un'intestazione di sezione: la riga è stata ignorata"},
    {"chiave-approssimata", l::lettura, "",
     "un primo campo che contiene le parole di una chiave è letto come quella chiave, qualsiasi cosa vi sia intorno",
     "\"curva destra 5\" è stata presa per la chiave \"curvas5\""},
    {"chiave-fuori-sezione", l::lettura, "",
     "la parte [generale] finisce alla prima intestazione di sezione: senza di essa le chiavi delle sezioni sono "
     "lette come chiavi generali e ignorate, e viceversa",
     "\"pendenza\" è una chiave della sezione [pendenze], ma la riga sta ancora nella parte [generale]: manca "
     "l'intestazione \"[pendenze]\" prima di questa riga (e di altre 4 righe)"},
    {"virgolette-aperte", l::lettura, "",
     "un campo che comincia con le virgolette dura fino alle virgolette che lo chiudono: senza di esse inghiotte il "
     "resto del file",
     "le virgolette aperte qui non si chiudono: il campo continua fino alla fine del file e le 12 righe che "
     "seguono non vengono lette"},
    {"virgola-nel-nome", l::lettura, "cartello_indicatore, stazione",
     "una virgola in un nome senza virgolette lo taglia: il resto è letto come un'altra chiave",
     "la virgola taglia il nome a \"SAN\": il resto viene letto come un'altra chiave"},
    {"spazi-in-coda", l::lettura, "stazione", "gli spazi dopo il nome restano nel nome memorizzato",
     "il nome finisce con degli spazi, che restano nel nome"},
    {"testo-dopo-fine", l::lettura, "",
     "le righe dopo \"[fine]\" sono lette ancora, nell'ultima sezione aperta",
     "c'è del testo dopo \"[fine]\": il file non finisce lì"},
    {"lunghezza-non-positiva", l::lettura, "lunghezza percorso, curvad5, rallentamento",
     "una lunghezza di 0 o negativa non dà nulla di ciò che misura: una linea senza metri, una curva che non gira, "
     "un rallentamento senza fine",
     "la lunghezza -200 non è positiva: la curva non gira il tracciato"},
    {"ripetizione-spenta", l::lettura, "ripetizione segnali 4 codici",
     "con la fine del tratto a 0 la ripetizione dei segnali si spegne: il numero di codici si memorizza 0",
     "la fine 0 spegne la ripetizione dei segnali dal metro 2000: il numero di codici 4 è memorizzato come 0"},
    {"curva-sovrapposta", l::lettura, "curvad5, curvas5",
     "una curva che comincia prima che la precedente sia finita comincia dove quella finisce; se finisce prima, non "
     "entra nel tracciato",
     "la curva della riga 32 non entra nel tracciato: la curva della riga 30 finisce al metro 4300, oltre la sua "
     "fine al metro 4200"},
    {"posizione-alla-cella", l::lettura, "pendenza, velocita, aderenza, segnale, rallentamento, indicatori_vmax",
     "la posizione di un oggetto o di un cambio di profilo si memorizza al confine di 50 m della sua cella (anche "
     "quella di un cartello indicatore, che però non lo avvisa: il suo testo porta già il chilometro esatto)",
     "la posizione 1610 m è memorizzata come 1600 m, l'inizio della sua cella di 50 m"},
    {"posizione-indietro", l::lettura, "pendenza, velocita, aderenza",
     "un profilo scrive le celle in avanti: una riga che torna indietro vale solo dalla cella già raggiunta",
     "la posizione 2000 viene prima di quella della riga precedente dello stesso profilo (3000)"},
    {"valore-avvolto", l::lettura, "pendenza, aderenza",
     "un valore che non sta nel suo byte si avvolge: ne resta il resto della divisione per 256",
     "la pendenza 160 non sta nella sua colonna (da -100 a 155): vi diventa -96"},
    {"velocita-a-passi", l::lettura, "velocita, indicatori_vmax",
     "una velocità si memorizza a passi di 5 km/h, arrotondata",
     "73 km/h è memorizzato come 75 km/h: le velocità si memorizzano a passi di 5 km/h"},
    {"profilo-non-da-zero", l::lettura, "velocita, aderenza",
     "prima della prima riga di un profilo vale 0: un profilo che non comincia dal metro 0 lascia il treno a 0 km/h "
     "(o senza aderenza) fin lì",
     "il profilo delle velocità comincia al metro 500: fin lì il treno ha 0 km/h"},
    {"orario-fuori-scala", l::lettura, "stazione",
     "minuti e secondi oltre 59 si sommano all'orario così come sono",
     "i minuti vanno da 0 a 59, non 75"},
    // The kilometre references.
    {"progressive-azzerate", l::progressive, "progressiva chilometrica uno, due, tre",
     "quando i tre riferimenti chilometrici non si possono ordinare (il metro più alto è di due o tre, o tutti al "
     "metro 0 senza progressiva) si azzerano tutti e nove i valori",
     "i riferimenti chilometrici delle righe 3 e 4 hanno in comune il metro più alto, 1000: non si possono ordinare "
     "e tutti i riferimenti sono azzerati"},
    {"progressive-somma-zero", l::progressive, "progressiva chilometrica uno, due, tre",
     "se i metri dei tre riferimenti sommano a 0 senza essere tutti 0, i riferimenti non si ordinano per metro ma "
     "per progressiva",
     "i metri dei riferimenti chilometrici sommano a 0: non si ordinano per metro ma per progressiva"},
    {"progressiva-piu-cento", l::progressive, "progressiva chilometrica uno, due, tre",
     "un riferimento con il terzo valore 1 memorizza la progressiva aumentata di 100 m",
     "la progressiva 5000 è memorizzata come 5100: il terzo valore 1 aggiunge 100 m"},
    // The placement of the features.
    {"montagna-rovesciata", l::piazzamento, "montagna",
     "un tratto di paesaggio che finisce prima della sua prima cella non scrive nulla",
     "il tratto di montagna dal metro 3000 al metro 2000 finisce prima di cominciare: non scrive nulla"},
    {"montagna-tipo-3", l::piazzamento, "montagna",
     "un tratto di paesaggio che comincia 150 m o meno dopo la fine del precedente diventa di tipo 3",
     "il tipo 5 è memorizzato come 3: il tratto comincia 100 m dopo la fine del precedente (riga 20)"},
    {"rallentamento-senza-avviso", l::piazzamento, "rallentamento",
     "un rallentamento che comincia entro il metro 1500 non ha il cartello d'avviso, né le quattro celle prima di "
     "esso",
     "il rallentamento al metro 1200 è troppo vicino all'inizio della linea per il suo cartello d'avviso (oltre "
     "il metro 1500)"},
    {"rallentamento-senza-fine", l::piazzamento, "rallentamento",
     "un rallentamento la cui fine cade nella cella del suo inizio resta senza cella di fine",
     "la fine del rallentamento (metro 2510) cade nella cella del suo inizio (2500): il rallentamento resta senza "
     "fine"},
    {"tempo-alzato", l::piazzamento, "segnale", "un tempo del segnale da 1 a 100 si memorizza 101",
     "il tempo 50 s è memorizzato come 101 s"},
    {"tempo-ignorato", l::piazzamento, "segnale",
     "il tempo di un segnale vale solo con sx = 2: altrimenti si memorizza 0",
     "il tempo 120 s non è memorizzato: vale solo con sx = 2, qui sx è 1"},
    {"avvisi-sovrascritti", l::piazzamento, "segnale, stazione",
     "gli avvisi davanti a un segnale o a una fermata prendono il posto di quelli già scritti da un segnale o da una "
     "stazione precedente (non di quelli della stazione in cui il treno parte, che nessuno avvicina)",
     "2 avvisi del segnale al metro 3100 prendono il posto di quelli scritti dalla stazione della riga 6 (metro "
     "3000)"},
    {"abbattimento-una-cella-prima", l::lettura, "abbattimento",
     "un punto di cambio codice sta nella cella R(posizione / 50), una prima di quella di un segnale o di un "
     "cartello allo stesso metro",
     "il cambio codice al metro 1600 sta nella cella che inizia al metro 1550, una prima di quella di un segnale "
     "allo stesso metro"},
    {"abbattimento-senza-codice", l::piazzamento, "abbattimento",
     "un cambio codice con valore 0 o negativo è un punto senza codice: il valore non si memorizza",
     "il valore -3 non è memorizzato: con 0 o meno il punto è senza codice"},
    // The stations.
    {"colonna-azzerata", l::stazioni, "stazione",
     "la colonna 5 si azzera con una zona sotto i 600 m e nella prima stazione; la colonna 6 per i tipi da 5 a 8 e "
     "nella prima stazione",
     "la colonna 6 (1) è memorizzata come 0: nella prima stazione non vale"},
    {"fermata-oltre-fine", l::stazioni, "stazione",
     "il punto di fermata sta alla fine della zona: una zona che finisce oltre la fine della linea vi mette la "
     "fermata",
     "il punto di fermata cade al metro 29150, oltre la fine della linea (29000 m)"},
    {"avvisi-fermata-mancanti", l::stazioni, "stazione",
     "gli avvisi di una fermata che cadrebbero entro il metro 100 non si scrivono (detto solo per una stazione la "
     "cui zona non comprende il metro 0, dove il treno parte)",
     "la fermata è così vicina all'inizio della linea che 1 dei suoi 4 avvisi non è scritto"},
    // The signal-code pass.
    {"codice-abbassato", l::post_passaggio, "abbattimento",
     "un cambio codice davanti a un segnale prima di un cartello d'avviso, senza una cella libera accanto, "
     "scende a 180",
     "il cambio codice 270 è memorizzato come 180: sta davanti al segnale della riga 6 (metro 1600), prima "
     "dell'avviso del rallentamento della riga 8 (metro 3000), e accanto non c'è una cella libera"},
    // Numbers as people type them.
    {"punto-migliaia", l::lettura, "",
     "il punto di un numero è quello dei decimali, non delle migliaia: \"13.400\" si legge 13 (con un punto "
     "solo; con più punti il numero non si legge e la lettura si ferma)",
     "\"13.400\" è stato letto come 13: il punto è quello dei decimali, non separa le migliaia; per 13400 scrivi "
     "13400"},
    {"virgola-decimale", l::lettura, "",
     "la virgola separa i valori, anche in \"80,5\": sono due valori, 80 e 5 (detto quando la riga ha più valori "
     "di quanti la chiave ne vuole e gli altri sono separati da una virgola e uno spazio)",
     "\"80,5\" ha la virgola dei decimali: la virgola separa i valori, e 80 e 5 sono stati letti come due valori"},
    {"forma-chilometrica", l::lettura, "",
     "un metro scritto come progressiva, \"12+200\", non è un numero: la lettura si ferma (errore 25)",
     "\"12+200\" è una progressiva in chilometri e metri: qui va il metro della linea, scrivi 12200"},
    {"punto-e-virgola", l::lettura, "",
     "il punto e virgola non separa i valori: una riga separata da punti e virgola è un campo solo, preso per "
     "una chiave se ne contiene una, e i suoi valori sono cercati nelle righe che seguono",
     "i valori sono separati da punti e virgola: il lettore li separa solo con le virgole"},
    {"lineetta", l::lettura, "",
     "la lineetta (–, —) che un programma di videoscrittura fa di \"--\" non è il trattino: una riga che comincia "
     "con lineette non è un commento, e \"–5\" non è un numero (la lettura si ferma, errore 25)",
     "la riga comincia con una lineetta, non con il trattino \"-\": per il lettore la riga non è più un commento"},
    {"spazio-non-separabile", l::lettura, "",
     "lo spazio non separabile non è uno spazio per il lettore: \"13 400\" scritto con esso non è un numero (la "
     "lettura si ferma, errore 25)",
     "\"13 400\" ha uno spazio non separabile, che per il lettore non è uno spazio e non separa le migliaia: "
     "scrivi 13400"},
    {"unita-staccata", l::lettura, "",
     "un numero finisce al primo spazio: un'unità staccata da esso in mezzo alla riga è letta come il valore che "
     "segue, e non è un numero (la lettura si ferma, errore 25)",
     "\"km/h\" è un'unità di misura: il numero prima di lei finisce allo spazio, e l'unità è letta come il valore "
     "che segue"},
    {"unita-dopo-spazio", l::lettura, "",
     "un'unità staccata dall'ultimo numero della riga è letta come la chiave della riga dopo e saltata: il numero "
     "è letto come scritto",
     "\"km/h\" dopo 90 è un'unità di misura: il valore 90 è stato letto, e l'unità è stata saltata come una "
     "chiave sconosciuta"},
    {"virgolette-tipografiche", l::lettura, "cartello_indicatore, stazione",
     "solo le virgolette diritte (\") racchiudono un nome: quelle tipografiche (“ ”) restano nel nome memorizzato",
     "le virgolette tipografiche non racchiudono il nome: restano nel nome memorizzato, “SAN MARCO”"},
    {"bom-utf8", l::lettura, "",
     "i tre byte con cui comincia un file salvato in UTF-8 con BOM sono saltati, ma il resto del file si legge in "
     "Windows-1252",
     "il file comincia con il BOM, tre byte invisibili che dicono \"UTF-8\": il lettore li salta, ma legge il file "
     "in Windows-1252"},
    {"testo-utf16", l::lettura, "",
     "in un file salvato in UTF-16 il lettore non trova nulla: né la sezione [generale] né una chiave",
     "il file è salvato in UTF-16 (\"Unicode\"): il lettore legge Windows-1252 e non vi trova nulla di ciò che vi "
     "è scritto"},
    // Values no adhesion line has, and items that contradict each other.
    {"velocita-implausibile", l::plausibilita, "velocita, rallentamento",
     "una velocità oltre i 400 km/h: nessuna ferrovia ad aderenza la raggiunge",
     "900 km/h dal metro 3000: nessuna ferrovia ad aderenza supera i 400 km/h"},
    {"velocita-zero", l::plausibilita, "velocita",
     "un limite di velocità di 0 km/h ferma il treno, che non può proseguire",
     "0 km/h dal metro 3000: il treno vi si ferma e non può proseguire"},
    {"pendenza-isolata", l::plausibilita, "pendenza",
     "una pendenza di 40 ‰ o più, in salita o in discesa, su una linea le cui altre pendenze restano tutte sotto "
     "i 25 ‰",
     "la pendenza 45 ‰ è molto più ripida di tutte le altre della linea, che restano sotto i 25 ‰"},
    {"aderenza-oltre-100", l::plausibilita, "aderenza",
     "un'aderenza oltre 100, l'aderenza piena; oltre 255 si memorizza il resto della divisione per 256",
     "l'aderenza 300 è oltre 100, l'aderenza piena: nessuna rotaia ne dà di più; si memorizza in un byte, come 44"},
    {"rallentamento-scambiato", l::plausibilita, "rallentamento",
     "un rallentamento con una velocità oltre i 400 km/h e una lunghezza che sarebbe una velocità (da 1 a 400): "
     "i due valori scambiati",
     "il rallentamento ha velocità 600 km/h e lunghezza 30 m: sembrano scambiate"},
    {"rallentamenti-sovrapposti", l::plausibilita, "rallentamento",
     "due rallentamenti che coprono gli stessi metri (ciascuno dal suo inizio per la sua lunghezza)",
     "il rallentamento dal metro 3000 al metro 3500 si sovrappone a quello della riga 12 (dal metro 2800 al metro "
     "3200)"},
    {"montagne-sovrapposte", l::plausibilita, "montagna",
     "due tratti di montagna che coprono gli stessi metri",
     "il tratto di montagna dal metro 1200 al metro 2000 si sovrappone a quello della riga 9 (dal metro 1000 al "
     "metro 1500)"},
    {"curva-fine-come-lunghezza", l::plausibilita, "curvad5, curvas5",
     "una curva la cui lunghezza è maggiore del suo inizio e la porta oltre l'inizio della curva seguente, mentre "
     "come fine le lascerebbe posto: le curve coperte non entrano nel tracciato",
     "la lunghezza 1200 sembra la fine della curva: come lunghezza la curva arriva al metro 2200 e copre la curva "
     "della riga 6; se finisce al metro 1200, scrivi 200"},
    {"stazioni-omonime", l::plausibilita, "stazione",
     "due stazioni con lo stesso nome",
     "c'è già una stazione BORGO NUOVO, alla riga 9"},
    {"cartello-contro-profilo", l::plausibilita, "indicatori_vmax, velocita",
     "i cartelli di velocità massima di cui nessuna velocità è in vigore nel profilo delle velocità da 200 m "
     "prima di essi a 1000 m dopo",
     "i cartelli al metro 5000 danno 60 km/h, ma il profilo delle velocità vi dà 90 km/h (riga 8 del file del "
     "servizio)"},
    {"ultima-riga-ignorata", l::lettura, "",
     "una riga senza virgole con cui il file finisce viene ignorata per intero: la lettura si ferma alla fine del file "
     "prima di guardarne la chiave",
     "\"pendenza 2000 5\" è l'ultima riga del file e non ha virgole: la riga è stata ignorata"},
}};

}  // namespace

std::span<const regola_silenziosa> tabella_regole() { return kRegole; }

const regola_silenziosa* regola_di_id(std::string_view id) {
  for (const regola_silenziosa& r : kRegole)
    if (r.id == id) return &r;
  return nullptr;
}

std::string_view nome_luogo(luogo_regola l) {
  switch (l) {
    case luogo_regola::lettura:
      return "la lettura dei testi";
    case luogo_regola::progressive:
      return "l'ordine dei riferimenti chilometrici";
    case luogo_regola::piazzamento:
      return "il piazzamento degli oggetti sulla griglia";
    case luogo_regola::stazioni:
      return "le stazioni";
    case luogo_regola::post_passaggio:
      return "i punti di cambio codice intorno ai rallentamenti";
    case luogo_regola::plausibilita:
      return "i valori e gli oggetti che nessuna linea ha";
  }
  return "";
}

namespace {

std::string con_unita(int64_t v, std::string_view unita) {
  return std::to_string(v) + (unita.empty() ? "" : " " + std::string(unita));
}

}  // namespace

std::optional<avviso_regola> avviso_memorizzato(std::string_view chiave, int indice, std::string_view testo,
                                                int64_t scritto) {
  const voce_chiave* v = chiave_per_nome(chiave);
  const campo_chiave* c = v == nullptr ? nullptr : campo_di(*v, indice);
  if (c == nullptr) return std::nullopt;
  const std::optional<int64_t> m = valore_memorizzato(*c, scritto);
  if (!m) return std::nullopt;
  const std::string come = std::string(testo) + (c->unita.empty() ? "" : " " + std::string(c->unita));
  const std::string memo = con_unita(*m, c->unita);
  switch (c->regola) {
    case memorizzazione::cella:
      return avviso_regola{"posizione-alla-cella", "la posizione " + come + " è memorizzata come " + memo +
                                                       ", l'inizio della sua cella di 50 m"};
    case memorizzazione::cella_profilo:
      return avviso_regola{"posizione-alla-cella",
                           "la posizione " + come + " è memorizzata come " + memo + ", il confine di 50 m più vicino"};
    case memorizzazione::cella_prima:
      return avviso_regola{"abbattimento-una-cella-prima",
                           "il cambio codice al metro " + std::string(testo) + " sta nella cella che inizia al metro " +
                               std::to_string(*m) + ", una prima di quella di un segnale allo stesso metro"};
    case memorizzazione::passi_di_5:
      return avviso_regola{"velocita-a-passi", come + " è memorizzato come " + memo +
                                                   ": le velocità si memorizzano a passi di 5 km/h"};
    case memorizzazione::tempo_segnale:
      return std::nullopt;  // said with sx, by avviso_tempo_segnale
    case memorizzazione::pendenza:
      return std::nullopt;  // the reader says it as it reads the gradient
    case memorizzazione::byte_basso:
    case memorizzazione::sedici_bit:
      return avviso_regola{"valore-avvolto", "il valore " + come + " (" + std::string(c->esteso) +
                                                 ") non sta nella sua colonna: vi diventa " + memo};
    case memorizzazione::come_scritto:
      break;
  }
  return std::nullopt;
}

std::optional<avviso_regola> avviso_tempo_segnale(int64_t sx, int64_t tempo) {
  if (tempo == 0) return std::nullopt;
  if (sx != 2)
    return avviso_regola{"tempo-ignorato", "il tempo " + std::to_string(tempo) +
                                               " s non è memorizzato: vale solo con sx = 2, qui sx è " +
                                               std::to_string(sx)};
  if (tempo >= 1 && tempo <= 100)
    return avviso_regola{"tempo-alzato", "il tempo " + std::to_string(tempo) + " s è memorizzato come 101 s"};
  const int64_t byte = static_cast<uint8_t>(static_cast<uint64_t>(tempo));
  if (byte != tempo)
    return avviso_regola{"valore-avvolto", "il tempo " + std::to_string(tempo) +
                                               " s non sta nel suo byte (da 0 a 255): è memorizzato come " +
                                               std::to_string(byte) + " s"};
  return std::nullopt;
}

std::optional<avviso_regola> avviso_rallentamento_senza_avviso(int64_t x, int64_t f_ta) {
  if (x > 1500) return std::nullopt;
  std::string m = "il rallentamento al metro " + std::to_string(x) +
                  " è troppo vicino all'inizio della linea per il suo cartello d'avviso (oltre il metro 1500)";
  if (f_ta != 0) m += "; anche il blocco prima dell'avviso chiesto da f_ta " + std::to_string(f_ta) + " non c'è";
  return avviso_regola{"rallentamento-senza-avviso", m};
}

std::optional<avviso_regola> avviso_rallentamento_senza_fine(int64_t x, int64_t l) {
  const int64_t s = cella_di_metro(x);
  const int64_t e = cella_di_metro(x + l);
  if (s != e) return std::nullopt;
  return avviso_regola{"rallentamento-senza-fine",
                       "la fine del rallentamento (metro " + std::to_string(x + l) +
                           ") cade nella cella del suo inizio (" + std::to_string(x) +
                           "): il rallentamento resta senza fine"};
}

std::optional<avviso_regola> avviso_curva(int64_t p, int64_t d, int64_t raggiunto, int riga_precedente) {
  if (d <= 0)
    return avviso_regola{"lunghezza-non-positiva",
                         "la lunghezza " + std::to_string(d) + " non è positiva: la curva non gira il tracciato"};
  // A curve turns from the metre after its start; the plan's next metre
  // beyond that is a start moved forward.
  if (raggiunto <= p + 1) return std::nullopt;
  // Before any curve the plan holds only its two fixed start metres.
  if (riga_precedente == 0) return std::nullopt;
  const std::string da = riga_precedente > 0 ? "la curva della riga " + std::to_string(riga_precedente)
                                             : "il tracciato";
  // The plan holds metre `raggiunto - 1` already: traced up to there.
  const int64_t finito = raggiunto - 1;
  if (p + d < raggiunto)
    return avviso_regola{"curva-sovrapposta", "la curva non entra nel tracciato: " + da + " finisce al metro " +
                                                  std::to_string(finito) + ", oltre la sua fine al metro " +
                                                  std::to_string(p + d)};
  return avviso_regola{"curva-sovrapposta", "la curva comincia al metro " + std::to_string(finito) +
                                                ", non al metro " + std::to_string(p) + ": " + da +
                                                " finisce al metro " + std::to_string(finito)};
}

std::optional<avviso_regola> avviso_profilo_non_da_zero(std::string_view chiave, int64_t p) {
  if (arrotonda_intero(celle_di_metri(static_cast<double>(p))) <= 0) return std::nullopt;
  if (chiave == "velocita")
    return avviso_regola{"profilo-non-da-zero", "il profilo delle velocità comincia al metro " + std::to_string(p) +
                                                    ": fin lì il treno ha 0 km/h"};
  return avviso_regola{"profilo-non-da-zero", "il profilo dell'aderenza comincia al metro " + std::to_string(p) +
                                                  ": fin lì l'aderenza è 0"};
}

std::optional<avviso_regola> avviso_ripetizione_spenta(int64_t inizio, int64_t fine, int64_t codici) {
  if (fine != 0 || inizio == 0) return std::nullopt;
  return avviso_regola{"ripetizione-spenta", "la fine 0 spegne la ripetizione dei segnali dal metro " +
                                                 std::to_string(inizio) + ": il numero di codici " +
                                                 std::to_string(codici) + " è memorizzato come 0"};
}

std::optional<avviso_regola> avviso_progressiva_piu_cento(int64_t progressiva, int64_t terzo) {
  if (terzo != 1) return std::nullopt;
  return avviso_regola{"progressiva-piu-cento", "la progressiva " + std::to_string(progressiva) +
                                                    " è memorizzata come " + std::to_string(progressiva + 100) +
                                                    ": il terzo valore 1 aggiunge 100 m"};
}

std::optional<avviso_regola> avviso_abbattimento_senza_codice(int64_t valore) {
  if (valore >= 0) return std::nullopt;
  return avviso_regola{"abbattimento-senza-codice", "il valore " + std::to_string(valore) +
                                                        " non è memorizzato: con 0 o meno il punto è senza codice"};
}

std::optional<avviso_regola> avviso_montagna_rovesciata(int64_t inizio, int64_t fine) {
  const int64_t prima = arrotonda_intero(celle_di_metri(static_cast<double>(inizio)));
  const int64_t ultima = arrotonda_intero(celle_di_metri(static_cast<double>(fine)) - 1);
  if (prima <= ultima) return std::nullopt;
  return avviso_regola{"montagna-rovesciata", "il tratto di montagna dal metro " + std::to_string(inizio) +
                                                  " al metro " + std::to_string(fine) +
                                                  " non copre nessuna cella: non scrive nulla"};
}

namespace {

// "3", "3 e 4", "3, 4 e 5".
std::string elenco_righe(const std::vector<int>& righe) {
  std::string out;
  for (size_t i = 0; i < righe.size(); ++i) {
    if (i > 0) out += i + 1 == righe.size() ? " e " : ", ";
    out += std::to_string(righe[i]);
  }
  return out;
}

}  // namespace

std::optional<avviso_regola> avviso_montagna_tipo_3(int64_t tipo, int64_t inizio, int64_t fine_precedente,
                                                    int riga_precedente) {
  const int64_t genere = tipo > 10 ? tipo - 10 : tipo;
  const int64_t distanza = inizio - fine_precedente;
  if (genere == 3 || distanza > 150) return std::nullopt;
  const std::string precedente =
      riga_precedente > 0 ? " (riga " + std::to_string(riga_precedente) + ")" : std::string();
  const std::string dove = distanza >= 0 ? "comincia " + std::to_string(distanza) + " m dopo la fine del precedente"
                                         : "comincia prima della fine del precedente, al metro " +
                                               std::to_string(fine_precedente);
  return avviso_regola{"montagna-tipo-3", "il tipo " + std::to_string(tipo) + " è memorizzato come 3" +
                                              (tipo > 10 ? std::string(", con i suoi segni") : std::string()) +
                                              ": il tratto " + dove + precedente};
}

std::optional<avviso_riferimento> avviso_progressive(std::span<const riferimento_letto> letti, bool azzerati) {
  const riferimento_letto* primo_scritto = nullptr;  // the first line with a value other than 0
  int64_t somma = 0;
  bool metri_a_zero = true;
  for (const riferimento_letto& r : letti) {
    somma += r.metro;
    metri_a_zero = metri_a_zero && r.metro == 0;
    const bool scritto = r.metro != 0 || r.progressiva != 0 || r.terzo != 0;
    if (scritto && r.riga > 0 && (primo_scritto == nullptr || r.riga < primo_scritto->riga)) primo_scritto = &r;
  }
  if (primo_scritto == nullptr) return std::nullopt;  // nothing but zeros: nothing is lost
  const size_t quale_primo = static_cast<size_t>(primo_scritto - letti.data());
  if (azzerati && somma != 0) {
    int64_t massimo = INT64_MIN;
    for (const riferimento_letto& r : letti) massimo = std::max(massimo, r.metro);
    std::vector<int> righe;
    size_t ultimo = quale_primo;
    for (size_t i = 0; i < letti.size(); ++i)
      if (letti[i].metro == massimo) {
        righe.push_back(letti[i].riga);
        if (letti[i].riga >= letti[ultimo].riga) ultimo = i;
      }
    std::sort(righe.begin(), righe.end());
    // A reference never written counts with its metre 0.
    const auto non_scritti = std::count(righe.begin(), righe.end(), 0);
    std::erase(righe, 0);
    std::string chi;
    if (!righe.empty())
      chi = (righe.size() == 1 ? "il riferimento chilometrico della riga " : "i riferimenti chilometrici delle righe ") +
            elenco_righe(righe);
    if (non_scritti > 0)
      chi += chi.empty() ? "i riferimenti chilometrici non scritti"
                         : (non_scritti == 1 ? " e uno non scritto" : " e due non scritti");
    return avviso_riferimento{ultimo, {"progressive-azzerate", chi + " hanno in comune il metro più alto, " +
                                                                   std::to_string(massimo) +
                                                                   ": non si possono ordinare e tutti i "
                                                                   "riferimenti sono azzerati"}};
  }
  if (azzerati)
    return avviso_riferimento{quale_primo,
                              {"progressive-azzerate",
                               std::string(metri_a_zero ? "i metri dei riferimenti chilometrici sono tutti 0"
                                                        : "i metri dei riferimenti chilometrici sommano a 0") +
                                   " e nessuno ha una progressiva maggiore di 0: non si possono ordinare e tutti i "
                                   "riferimenti sono azzerati"}};
  if (somma == 0 && !metri_a_zero)
    return avviso_riferimento{quale_primo, {"progressive-somma-zero",
                                            "i metri dei riferimenti chilometrici sommano a 0: non si ordinano per "
                                            "metro ma per progressiva"}};
  return std::nullopt;
}

std::optional<avviso_regola> avviso_colonna_azzerata(int colonna, int64_t scritto, int64_t k, int64_t tipo,
                                                     int64_t zona) {
  if (scritto == 0) return std::nullopt;
  std::string perche;
  if (colonna == 5 && zona < 600) perche = "con una zona di " + std::to_string(zona) + " m, sotto i 600, non vale";
  else if (colonna == 6 && tipo_stazione::zona_dietro(tipo)) perche = "per le stazioni di tipo da 5 a 8 non vale";
  else if (k == 1) perche = "nella prima stazione non vale";
  else return std::nullopt;
  if (colonna == 6 && k == 1 && !tipo_stazione::zona_dietro(tipo)) perche += ", ma la zona resta allungata di 50 m";
  return avviso_regola{"colonna-azzerata", "la colonna " + std::to_string(colonna) + " (" + std::to_string(scritto) +
                                               ") è memorizzata come 0: " + perche};
}

std::optional<avviso_regola> avviso_fermata_oltre_fine(int64_t fermata, int64_t lunghezza) {
  if (fermata <= lunghezza) return std::nullopt;
  return avviso_regola{"fermata-oltre-fine", "il punto di fermata cade al metro " + std::to_string(fermata) +
                                                 ", oltre la fine della linea (" + std::to_string(lunghezza) + " m)"};
}

std::optional<avviso_regola> avviso_fermata_senza_avvisi(int mancanti) {
  if (mancanti <= 0) return std::nullopt;
  return avviso_regola{"avvisi-fermata-mancanti",
                       "la fermata è così vicina all'inizio della linea che " + std::to_string(mancanti) +
                           " dei suoi 4 avvisi " + (mancanti == 1 ? "non è scritto" : "non sono scritti")};
}

avviso_regola avviso_avvisi_sovrascritti(std::string_view chi, int quanti, std::string_view di_chi) {
  if (quanti == 1)
    return {"avvisi-sovrascritti",
            "l'avviso " + std::string(chi) + " prende il posto di quello scritto " + std::string(di_chi)};
  return {"avvisi-sovrascritti", std::to_string(quanti) + " avvisi " + std::string(chi) +
                                     " prendono il posto di quelli scritti " + std::string(di_chi)};
}

std::optional<avviso_regola> avviso_codice_abbassato(int64_t valore, int64_t abbassato, std::string_view segnale,
                                                     std::string_view rallentamento) {
  if (valore == abbassato) return std::nullopt;
  return avviso_regola{"codice-abbassato", "il cambio codice " + std::to_string(valore) + " è memorizzato come " +
                                               std::to_string(abbassato) + ": sta davanti al segnale " +
                                               std::string(segnale) + ", prima dell'avviso del rallentamento " +
                                               std::string(rallentamento) + ", e accanto non c'è una cella libera"};
}

}  // namespace binario
