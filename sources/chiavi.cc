#include "sources/chiavi.h"

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#include "base/arrotonda.h"
#include "base/griglia.h"
#include "sources/campi.h"

namespace binario {

namespace {

using c = campo_chiave;
using r = memorizzazione;
constexpr int64_t kLong = 2147483647;
constexpr int64_t kInteger = 32767;
constexpr int64_t kMetri = 1000000;  // the longest line the reader takes

// Where nothing in the compile gives a value a meaning, the author hears so:
// the value reaches the simulator as written, within the range it is kept in.
constexpr std::string_view kCosiCome = "passa al simulatore così com'è scritto";

constexpr std::array<c, 1> kLunghezza = {{
    {"lunghezza della linea", "m", "intero", 0, kMetri, "lunghezza della linea",
     "dal metro 0 alla fine della linea; la griglia dei 50 m si estende 7000 m oltre", 1, kMetri,
     "come scritta; sopra 1000000 la lettura si ferma (errore 1)"},
}};
constexpr std::array<c, 3> kProgressiva = {{
    {"inizio", "m", "intero, multiplo di 50", -kLong - 1, kLong, "metro della linea",
     "il metro della linea a cui il riferimento si aggancia; i tre riferimenti si ordinano da questo valore, il "
     "maggiore per primo",
     0, kMetri, "come scritto, multiplo di 50 (altrimenti errore 2); il riferimento cambia posto con gli altri"},
    {"fine", "m", "intero, multiplo di 50", -kLong - 1, kLong, "progressiva in quel metro",
     "la progressiva chilometrica, in metri, in quel metro della linea", 0, kLong,
     "come scritta, multiplo di 50 (altrimenti errore 2); con il terzo valore 1 si memorizza 100 m in più"},
    {"chilometri", "", "intero", -kLong - 1, kLong, "scatto della progressiva",
     "1 aggiunge 100 m alla progressiva; ogni altro valore passa al simulatore così com'è scritto", 0, 1,
     "come scritto"},
}};
constexpr std::array<c, 1> kSfondo = {{
    {"valore", "", "intero", -kLong - 1, kLong, "valore dello sfondo", kCosiCome, -kLong - 1, kLong, "come scritto"},
}};
constexpr std::array<c, 2> kRipetizione = {{
    {"inizio", "m", "intero, multiplo di 50", -kLong - 1, kLong, "inizio del tratto",
     "il metro da cui i segnali si ripetono in cabina", 0, kMetri, "come scritto, multiplo di 50 (altrimenti errore 3)"},
    {"fine", "m", "intero, multiplo di 50", -kLong - 1, kLong, "fine del tratto",
     "il metro in cui la ripetizione finisce; 0 spegne la ripetizione", 0, kMetri,
     "come scritta, multiplo di 50 (altrimenti errore 4); con 0 anche il numero di codici diventa 0"},
}};
constexpr std::array<c, 2> kCurva = {{
    {"inizio", "m", "intero", 0, kMetri, "inizio della curva",
     "il metro in cui la curva comincia; fin lì il tracciato va diritto", 0, kMetri,
     "nel tracciato, metro per metro; una curva che comincia prima della fine della precedente comincia dove "
     "quella finisce"},
    {"lunghezza", "m", "intero", 0, kMetri, "lunghezza della curva", "quanti metri dura la curva", 1, kMetri,
     "nel tracciato, metro per metro; 0 o meno non curva nulla"},
}};
constexpr std::array<c, 2> kPendenza = {{
    {"posizione", "m", "intero", 0, kLong, "inizio della pendenza",
     "il metro da cui vale la pendenza, fino alla riga seguente", 0, kMetri,
     "al confine di 50 m più vicino, R(posizione / 50) celle", r::cella_profilo},
    {"pendenza", "‰", "intero", -100, 155, "pendenza",
     "in millesimi, positiva in salita e negativa in discesa", -100, 155,
     "in un byte, come pendenza + 100: fuori da -100..155 il valore si avvolge", r::pendenza},
}};
constexpr std::array<c, 3> kMontagna = {{
    {"inizio", "m", "intero", 0, kLong, "inizio del tratto", "il primo metro del tratto di paesaggio", 0, kMetri,
     "dalla cella R(inizio / 50)"},
    {"fine", "m", "intero", 0, kLong, "fine del tratto", "l'ultimo metro del tratto di paesaggio", 0, kMetri,
     "fino alla cella R(fine / 50 - 1); un tratto che finisce prima di cominciare non scrive nulla"},
    {"tipo", "", "intero", 0, 265, "tipo di paesaggio",
     "il tipo; oltre 10 è il tipo meno 10, con un segno ogni quattro celle", 0, 265,
     "il tipo, meno 10 se è oltre 10, in un byte; un tratto che comincia 150 m o meno dopo la fine del "
     "precedente diventa di tipo 3"},
}};
constexpr std::string_view kVelocitaCartello = "una velocità del cartello; il primo cartello vale venti volte il secondo";
constexpr std::array<c, 9> kIndicatori = {{
    {"posizione", "m", "intero", 0, kLong, "posizione dei cartelli", "il metro dei due cartelli", 0, kMetri,
     "all'inizio della sua cella di 50 m, R(posizione / 50 + 1)", r::cella},
    {"vas", "km/h", "intero", 0, kInteger, "prima velocità del primo cartello", kVelocitaCartello, 0, 1635,
     "come vas × 20 + vad / 5, arrotondato, in 16 bit"},
    {"vbs", "km/h", "intero", 0, kInteger, "seconda velocità del primo cartello", kVelocitaCartello, 0, 1635,
     "come vbs × 20 + vbd / 5, arrotondato, in 16 bit"},
    {"vcs", "km/h", "intero", 0, kInteger, "terza velocità del primo cartello", kVelocitaCartello, 0, 1635,
     "come vcs × 20 + vcd / 5, arrotondato, in 16 bit"},
    {"strisces", "", "intero", -kLong - 1, kLong, "strisce del primo cartello",
     "il numero di strisce; si memorizza con quello del secondo cartello come strisces × 10 + strisced", 0, 3276,
     "come strisces × 10 + strisced, in 16 bit"},
    {"vad", "km/h", "intero", 0, kInteger, "prima velocità del secondo cartello", kVelocitaCartello, 0, 95,
     "a passi di 5 km/h, arrotondata", r::passi_di_5},
    {"vbd", "km/h", "intero", 0, kInteger, "seconda velocità del secondo cartello", kVelocitaCartello, 0, 95,
     "a passi di 5 km/h, arrotondata", r::passi_di_5},
    {"vcd", "km/h", "intero", 0, kInteger, "terza velocità del secondo cartello", kVelocitaCartello, 0, 95,
     "a passi di 5 km/h, arrotondata", r::passi_di_5},
    {"strisced", "", "intero", -kLong - 1, kLong, "strisce del secondo cartello",
     "il numero di strisce, sommato alle decine del primo cartello", 0, 9, "come strisces × 10 + strisced, in 16 bit"},
}};
constexpr std::array<c, 2> kCartello = {{
    {"posizione", "m", "intero", 0, kLong, "posizione del cartello", "il metro del cartello", 0, kMetri,
     "all'inizio della sua cella di 50 m, R(posizione / 50 + 1)", r::cella},
    {"testo", "", "testo tra virgolette", 0, 65535, "testo del cartello",
     "le tre righe del cartello, ciascuna tra parentesi; gli spazi restano sul cartello", 0, 0,
     "così com'è scritto, fino a fine riga"},
}};
constexpr std::array<c, 1> kVetture = {{
    {"valore", "", "intero", -kLong - 1, kLong, "numero di vetture", "quante vetture ha il treno", 1, kLong,
     "come scritto"},
}};
constexpr std::array<c, 1> kMassa = {{
    {"valore", "%", "intero", -kLong - 1, kLong, "massa frenata", "la percentuale di massa frenata del treno", 0, 200,
     "come scritta"},
}};
constexpr std::array<c, 1> kSabbia = {{
    {"valore", "", "intero", -kInteger - 1, kInteger, "sabbia a bordo", kCosiCome, -kInteger - 1, kInteger,
     "come scritta"},
}};
constexpr std::array<c, 3> kOrologio = {{
    {"ore", "h", "intero", 0, kInteger, "ora", "l'ora d'inizio della corsa", 0, 23, "come scritta"},
    {"minuti", "min", "intero", 0, 59, "minuti", "i minuti dell'ora d'inizio", 0, 59, "come scritti"},
    {"secondi", "s", "intero", 0, 59, "secondi", "i secondi dell'ora d'inizio", 0, 59, "come scritti"},
}};
constexpr std::array<c, 2> kAderenza = {{
    {"posizione", "m", "intero", 0, kLong, "inizio del tratto",
     "il metro da cui vale l'aderenza, fino alla riga seguente; prima della prima riga vale 0", 0, kMetri,
     "al confine di 50 m più vicino, R(posizione / 50) celle", r::cella_profilo},
    {"valore", "", "intero", 0, 255, "aderenza", kCosiCome, 0, 255, "in un byte: oltre 255 si avvolge",
     r::byte_basso},
}};
constexpr std::array<c, 2> kVelocita = {{
    {"posizione", "m", "intero", 0, kLong, "inizio del tratto",
     "il metro da cui vale la velocità massima, fino alla riga seguente; prima della prima riga il treno ha 0 km/h",
     0, kMetri, "al confine di 50 m più vicino, R(posizione / 50) celle", r::cella_profilo},
    {"velocità", "km/h", "intero", 0, 1277, "velocità massima", "la velocità massima della linea in quel tratto", 0,
     1275, "a passi di 5 km/h, arrotondata (73 diventa 75)", r::passi_di_5},
}};
constexpr std::string_view kColonna = "passa al simulatore così com'è scritta, nella scheda della stazione";
constexpr std::array<c, 17> kStazione = {{
    {"posizione", "m", "intero, multiplo di 50", 0, kLong, "posizione della stazione",
     "il metro del fabbricato; la zona della stazione si calcola da qui", 0, kMetri,
     "come scritta, multiplo di 50 (altrimenti errore 8)"},
    {"tipo", "", "intero da un byte", 0, 255, "tipo di stazione",
     "da 5 a 8 la zona va indietro dalla posizione; da 25 in su il treno non si ferma (nessun punto di fermata)", 0,
     255, "come scritto"},
    {"lunghezza della zona", "m", "intero, multiplo di 100", 0, kLong, "lunghezza della zona",
     "la lunghezza della zona di stazione; non si memorizza, decide dove la zona comincia e finisce", 0, kMetri,
     "non memorizzata: dà inizio e fine della zona; multiplo di 100 (altrimenti errore 9)"},
    {"colonna 4", "", "intero da un byte", 0, 255, "colonna 4", kColonna, 0, 255, "come scritta"},
    {"colonna 5", "", "intero da un byte", 0, 255, "colonna 5", kColonna, 0, 255,
     "azzerata con una zona sotto i 600 m e nella prima stazione"},
    {"colonna 6", "", "intero da un byte", 0, 255, "zona allungata",
     "diversa da 0 allunga di 50 m la fine di una zona ordinaria", 0, 255,
     "azzerata per i tipi da 5 a 8 e nella prima stazione"},
    {"colonna 7", "", "intero", -kInteger - 1, kInteger, "colonna 7", kColonna, -kInteger - 1, kInteger, "come scritta"},
    {"colonna 8", "", "intero", -kInteger - 1, kInteger, "colonna 8", kColonna, -kInteger - 1, kInteger, "come scritta"},
    {"colonna 9", "", "intero da un byte", 0, 255, "colonna 9", kColonna, 0, 255, "come scritta"},
    {"colonna 10", "", "intero", -kInteger - 1, kInteger, "colonna 10", kColonna, -kInteger - 1, kInteger,
     "come scritta"},
    {"colonna 11", "", "intero", -kInteger - 1, kInteger, "colonna 11", kColonna, -kInteger - 1, kInteger,
     "come scritta"},
    {"colonna 12", "", "intero", -kInteger - 1, kInteger, "colonna 12", kColonna, -kInteger - 1, kInteger,
     "come scritta"},
    {"colonna 13", "", "intero da un byte", 0, 255, "colonna 13", kColonna, 0, 255, "come scritta"},
    {"ore", "h", "intero", 0, kInteger, "ora d'orario", "l'ora dell'orario della stazione", 0, 23,
     "insieme ai minuti e ai secondi, in secondi dalla mezzanotte"},
    {"minuti", "min", "intero", 0, 59, "minuti d'orario", "i minuti dell'orario", 0, 59,
     "insieme all'ora, in secondi dalla mezzanotte"},
    {"secondi", "s", "intero", 0, 59, "secondi d'orario", "i secondi dell'orario", 0, 59,
     "insieme all'ora, in secondi dalla mezzanotte"},
    {"nome", "", "testo", 0, 65535, "nome della stazione", "il nome mostrato, in maiuscole", 0, 0,
     "così com'è scritto, fino a fine riga"},
}};
constexpr std::array<c, 6> kRallentamento = {{
    {"inizio", "m", "intero", 0, kLong, "inizio del rallentamento",
     "il metro da cui vale la velocità ridotta; il cartello d'avviso sta 1200 m prima, solo oltre il metro 1500", 0,
     kMetri, "all'inizio della sua cella di 50 m, R(inizio / 50 + 1)", r::cella},
    {"velocità", "km/h", "intero", 0, kInteger, "velocità del rallentamento",
     "la velocità da tenere; sotto 110 km/h il tratto riceve i punti di cambio codice", 0, kInteger,
     "come scritta, in 16 bit", r::sedici_bit},
    {"lunghezza", "m", "intero", 0, kLong, "lunghezza del rallentamento",
     "quanti metri dura; la fine cade nella cella di inizio + lunghezza", 50, kMetri,
     "come cella di fine; se cade nella cella d'inizio il rallentamento resta senza fine"},
    {"f_tt", "", "intero", -kInteger - 1, kInteger, "valore d'inizio e di fine",
     "memorizzato nelle celle d'inizio e di fine; passa al simulatore così com'è scritto", -kInteger - 1, kInteger,
     "in 16 bit", r::sedici_bit},
    {"f_ta", "", "intero", -kLong - 1, kLong, "blocco prima dell'avviso",
     "diverso da 0 chiede le quattro celle prima del cartello d'avviso (0: nessun blocco prima dell'avviso)", 0, 1,
     "non memorizzato; vale solo oltre il metro 1500"},
    {"d_v", "", "intero", -kInteger - 1, kInteger, "valore delle celle del rallentamento",
     "diverso da 0, memorizzato in tutte le celle del rallentamento; passa al simulatore così com'è scritto",
     -kInteger - 1, kInteger, "in 16 bit; 0 non scrive nulla", r::sedici_bit},
}};
constexpr std::string_view kAspetto =
    "una cifra dell'aspetto del segnale; passa al simulatore così com'è scritta, combinata con le altre";
constexpr std::array<c, 11> kSegnale = {{
    {"posizione", "m", "intero", 0, kLong, "posizione del segnale", "il metro del segnale", 0, kMetri,
     "all'inizio della sua cella di 50 m, R(posizione / 50 + 1) (1610 diventa 1600)", r::cella},
    {"sx", "", "intero", -kLong - 1, kLong, "tipo a sinistra",
     "2 fa valere il tempo; con dx dà il codice dei quattro avvisi prima del segnale", 0, 7,
     "come rapp × 10 + sx × 3 + dx, in 16 bit"},
    {"s1", "", "intero", -kLong - 1, kLong, "primo aspetto a sinistra", kAspetto, 0, 3276, "come s1 × 10 + d1, in 16 bit"},
    {"s2", "", "intero", -kLong - 1, kLong, "secondo aspetto a sinistra", kAspetto, 0, 3276,
     "come s2 × 10 + d2, in 16 bit"},
    {"s3", "", "intero", -kLong - 1, kLong, "terzo aspetto a sinistra", kAspetto, 0, 3276, "come s3 × 10 + d3, in 16 bit"},
    {"rapp", "", "intero", -kLong - 1, kLong, "rappresentazione", kAspetto, 0, 3276,
     "come rapp × 10 + sx × 3 + dx, in 16 bit"},
    {"dx", "", "intero", -kLong - 1, kLong, "tipo a destra", kAspetto, 0, 2, "come rapp × 10 + sx × 3 + dx, in 16 bit"},
    {"d1", "", "intero", -kLong - 1, kLong, "primo aspetto a destra", kAspetto, 0, 9, "come s1 × 10 + d1, in 16 bit"},
    {"d2", "", "intero", -kLong - 1, kLong, "secondo aspetto a destra", kAspetto, 0, 9, "come s2 × 10 + d2, in 16 bit"},
    {"d3", "", "intero", -kLong - 1, kLong, "terzo aspetto a destra", kAspetto, 0, 9, "come s3 × 10 + d3, in 16 bit"},
    {"tempo", "s", "intero", 0, 255, "tempo del segnale", "vale solo con sx = 2; da 1 a 100 sale a 101", 0, 255,
     "da 1 a 100 diventa 101; in un byte; con sx diverso da 2 si memorizza 0", r::tempo_segnale},
}};
constexpr std::array<c, 2> kAbbattimento = {{
    {"posizione", "m", "intero", 0, kLong, "posizione del cambio codice", "il metro del punto di cambio codice", 0,
     kMetri, "nella cella R(posizione / 50), una prima di quella di un segnale allo stesso metro", r::cella_prima},
    {"valore", "", "intero", 0, 65535, "codice",
     "il codice che il punto impone; 0 o meno: un punto senza codice (valore (0: senza codice))", 0, 65535,
     "i suoi 16 bit bassi; 0 o meno non si memorizza"},
}};

constexpr testo_descrizione L = testo_descrizione::linea;
constexpr testo_descrizione S = testo_descrizione::servizio;

const std::array<voce_chiave, 24> kChiavi = {{
    {"lunghezza percorso", L, "[generale]", "la lunghezza della linea", kLunghezza, "la lunghezza della linea"},
    {"progressiva chilometrica uno", L, "[generale]", "il primo riferimento chilometrico", kProgressiva, "il primo riferimento chilometrico"},
    {"progressiva chilometrica due", L, "[generale]", "il secondo riferimento chilometrico", kProgressiva, "il secondo riferimento chilometrico"},
    {"progressiva chilometrica tre", L, "[generale]", "il terzo riferimento chilometrico", kProgressiva, "il terzo riferimento chilometrico"},
    {"sfondo uno", L, "[generale]", "il primo valore dello sfondo", kSfondo, "il primo valore dello sfondo"},
    {"sfondo due", L, "[generale]", "il secondo valore dello sfondo", kSfondo, "il secondo valore dello sfondo"},
    {"sfondo tre", L, "[generale]", "il terzo valore dello sfondo", kSfondo, "il terzo valore dello sfondo"},
    {"ripetizione segnali 4 codici", L, "[generale]",
     "il tratto con la ripetizione dei segnali in cabina; la chiave dice 4 o 9 codici", kRipetizione, "la ripetizione dei segnali"},
    {"curvad5", L, "[curve]",
     "una curva: \"d\" a destra, \"s\" a sinistra, poi la curvatura da 1 (larga) a 6 (stretta)", kCurva, "la curva"},
    {"pendenza", L, "[pendenze]", "la pendenza dalla posizione in avanti, in millesimi", kPendenza, "la pendenza"},
    {"montagna", L, "[montagne]", "un tratto di montagna nel paesaggio (tipo oltre 10: con segni)", kMontagna, "il tratto di montagna"},
    {"indicatori_vmax", L, "[cartelli]", "gli indicatori di velocità massima", kIndicatori, "gli indicatori di velocità massima"},
    {"cartello_indicatore", L, "[indicazioni]", "un cartello indicatore con il suo testo", kCartello, "il cartello indicatore"},
    {"numero vetture", S, "[generale]", "le vetture del treno", kVetture, "il numero di vetture"},
    {"percentuale massa frenata", S, "[generale]", "la percentuale di massa frenata", kMassa, "la percentuale di massa frenata"},
    {"sabbia", S, "[generale]", "la sabbia a bordo", kSabbia, "la sabbia"},
    {"orologio", S, "[generale]", "l'ora d'inizio della corsa", kOrologio, "l'ora d'inizio della corsa"},
    {"aderenza", S, "[aderenze]", "l'aderenza dalla posizione in avanti", kAderenza, "l'aderenza"},
    {"velocita", S, "[vel_limite]", "la velocità massima dalla posizione in avanti", kVelocita, "il limite di velocità"},
    {"stazione", S, "[stazioni]", "una stazione o una fermata, con l'orario e il nome", kStazione, "la stazione"},
    {"rallentamento", S, "[rallentamenti]", "un rallentamento con il suo avviso", kRallentamento, "il rallentamento"},
    {"segnale", S, "[segnali]", "un segnale con i suoi aspetti", kSegnale, "il segnale"},
    {"abbattimento", S, "[codici]", "un punto di cambio codice", kAbbattimento, "il punto di cambio codice"},
    {"curvas5", L, "[curve]", "una curva a sinistra (vedi curvad5)", kCurva, "la curva"},
}};

constexpr std::array<std::string_view, 7> kSezioniLinea = {"[generale]", "[curve]",       "[pendenze]", "[montagne]",
                                                           "[cartelli]",  "[indicazioni]", "[fine]"};
constexpr std::array<std::string_view, 8> kSezioniServizio = {
    "[generale]", "[aderenze]", "[vel_limite]", "[stazioni]", "[rallentamenti]", "[segnali]", "[codici]", "[fine]"};

// The words the reader looks for in a first field, in the reader's order.
struct termini {
  std::string_view a, b;
  bool esatto;
  std::string_view chiave;
};
constexpr std::array<termini, 23> kTermini = {{
    {"lunghezza", "percorso", false, "lunghezza percorso"},
    {"progressiva", "tre", true, "progressiva chilometrica tre"},
    {"progressiva", "due", true, "progressiva chilometrica due"},
    {"progressiva", "uno", true, "progressiva chilometrica uno"},
    {"sfondo", "uno", true, "sfondo uno"},
    {"sfondo", "due", true, "sfondo due"},
    {"sfondo", "tre", true, "sfondo tre"},
    {"ripetizione", "segnali", true, "ripetizione segnali 4 codici"},
    {"pendenza", "", false, "pendenza"},
    {"curva", "", false, "curvad5"},
    {"montagna", "", false, "montagna"},
    {"indicatori_v", "", false, "indicatori_vmax"},
    {"cartello", "indicat", false, "cartello_indicatore"},
    {"frenata", "massa", false, "percentuale massa frenata"},
    {"vetture", "", false, "numero vetture"},
    {"velocit", "", false, "velocita"},
    {"aderenza", "", false, "aderenza"},
    {"orologio", "", false, "orologio"},
    {"sabbia", "", false, "sabbia"},
    {"segnale", "", false, "segnale"},
    {"rallentamento", "", false, "rallentamento"},
    {"abbattimento", "", false, "abbattimento"},
    {"stazione", "", false, "stazione"},
}};

std::string_view spoglia(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

constexpr char minuscola(char x) { return (x >= 'A' && x <= 'Z') ? static_cast<char>(x - 'A' + 'a') : x; }

bool uguali(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (minuscola(a[i]) != minuscola(b[i])) return false;
  return true;
}

}  // namespace

std::span<const voce_chiave> tabella_chiavi() { return kChiavi; }

std::span<const std::string_view> sezioni_di(testo_descrizione t) {
  if (t == testo_descrizione::linea) return kSezioniLinea;
  return kSezioniServizio;
}

const voce_chiave* chiave_per_nome(std::string_view nome) {
  nome = spoglia(nome);
  for (const voce_chiave& v : kChiavi)
    if (uguali(v.chiave, nome)) return &v;
  return nullptr;
}

namespace {

// The entry each of the reader's terms stands for, looked up once: the
// reader asks for every key line of a text, a million-metre line has
// thousands of them, and the lookup by name compares every key.
const std::array<const voce_chiave*, kTermini.size()>& voci_dei_termini() {
  static const std::array<const voce_chiave*, kTermini.size()> voci = [] {
    std::array<const voce_chiave*, kTermini.size()> v{};
    for (size_t i = 0; i < kTermini.size(); ++i) v[i] = chiave_per_nome(kTermini[i].chiave);
    return v;
  }();
  return voci;
}

// The letters a text holds, a bit each, either form alike. A field that
// lacks one of a term's letters cannot contain the term: most terms are
// ruled out so, without a search.
constexpr uint32_t lettere(std::string_view s) {
  uint32_t m = 0;
  for (char x : s) {
    const char l = minuscola(x);
    if (l >= 'a' && l <= 'z') m |= uint32_t{1} << (l - 'a');
  }
  return m;
}

constexpr std::array<uint32_t, kTermini.size()> kLettereDeiTermini = [] {
  std::array<uint32_t, kTermini.size()> m{};
  for (size_t i = 0; i < kTermini.size(); ++i) m[i] = lettere(kTermini[i].a) | lettere(kTermini[i].b);
  return m;
}();

// The fewest different letters a term holds: a field with fewer holds no
// term, and a flood of short junk is ruled out by a count.
constexpr int kMenoLettere = [] {
  int n = 32;
  for (const uint32_t m : kLettereDeiTermini) n = std::min(n, std::popcount(m));
  return n;
}();

}  // namespace

const voce_chiave* chiave_di_campo(std::string_view campo, testo_descrizione t) {
  const uint32_t nel_campo = lettere(campo);
  uint32_t oltre = nel_campo;  // its letters past the first kMenoLettere - 1
  for (int k = 1; k < kMenoLettere; ++k) oltre &= oltre - 1;
  if (oltre == 0) return nullptr;
  const auto& voci = voci_dei_termini();
  for (size_t i = 0; i < kTermini.size(); ++i) {
    if ((kLettereDeiTermini[i] & nel_campo) != kLettereDeiTermini[i]) continue;
    const termini& k = kTermini[i];
    const voce_chiave* v = voci[i];
    if (v == nullptr || v->testo != t) continue;
    const confronto modo = k.esatto ? confronto::esatto : confronto::qualsiasi_maiuscola;
    if (contiene(campo, k.a, modo) && contiene(campo, k.b, modo)) return v;
  }
  return nullptr;
}

std::string chiave_letta(std::string_view campo, const voce_chiave& v) {
  if (v.sezione == "[curve]") {
    // The reader looks for the curvatures in order: the first found counts.
    std::string k = contiene(campo, "s", confronto::qualsiasi_maiuscola) ? "curvas" : "curvad";
    for (char cifra = '1'; cifra <= '6'; ++cifra)
      if (campo.find(cifra) != std::string_view::npos) return k + cifra;
    return k;
  }
  if (v.chiave.starts_with("ripetizione segnali")) {
    if (campo.find('4') != std::string_view::npos) return "ripetizione segnali 4 codici";
    if (campo.find('9') != std::string_view::npos) return "ripetizione segnali 9 codici";
    return "ripetizione segnali";
  }
  return std::string(v.chiave);
}

const campo_chiave* campo_di(const voce_chiave& v, int indice) {
  if (indice < 1 || static_cast<size_t>(indice) > v.campi.size()) return nullptr;
  return &v.campi[static_cast<size_t>(indice - 1)];
}

size_t distanza(std::string_view a, std::string_view b) {
  // Words compared are short; a longer one is no slip of a key.
  if (b.size() > 64 || a.size() > 64) return std::max(a.size(), b.size());
  std::array<size_t, 65> riga{};
  for (size_t j = 0; j <= b.size(); ++j) riga[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonale = riga[0];
    riga[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t sopra = riga[j];
      const size_t costo = minuscola(a[i - 1]) == minuscola(b[j - 1]) ? 0 : 1;
      riga[j] = std::min({riga[j] + 1, riga[j - 1] + 1, diagonale + costo});
      diagonale = sopra;
    }
  }
  return riga[b.size()];
}

std::optional<std::string> piu_vicino(std::string_view parola, std::span<const std::string> candidati) {
  parola = spoglia(parola);
  // Beyond a third of the word it is another word, not a slip.
  const size_t soglia = std::max<size_t>(1, parola.size() / 3);
  std::optional<std::string> meglio;
  size_t d_meglio = soglia + 1;
  for (const std::string& c : candidati) {
    if (parola.size() > 64 || c.size() > 64) continue;
    const size_t d = distanza(parola, c);
    if (d < d_meglio) {
      d_meglio = d;
      meglio = c;
    }
  }
  return meglio;
}

std::string intervallo_di(const campo_chiave& c) {
  if (c.tipo.find("testo") != std::string_view::npos) return "";
  return "da " + std::to_string(c.minimo) + " a " + std::to_string(c.massimo);
}

std::string intervallo_valido(const campo_chiave& c) {
  if (c.tipo.find("testo") != std::string_view::npos) return "";
  // The limits of a 32-bit field say nothing to an author.
  if (c.valido_massimo >= kLong) return c.valido_minimo <= -kLong - 1 ? "qualsiasi intero" : "da " + std::to_string(c.valido_minimo) + " in su";
  return "da " + std::to_string(c.valido_minimo) + " a " + std::to_string(c.valido_massimo);
}

std::string nome_per_autore(const campo_chiave& c) {
  if (c.esteso.empty() || uguali(c.esteso, c.nome)) return std::string(c.nome);
  return std::string(c.esteso) + " (" + std::string(c.nome) + ")";
}

std::optional<int64_t> valore_memorizzato(const campo_chiave& c, int64_t scritto) {
  // Values beyond what the reader holds never reach the compile.
  if (scritto < -kLong - 1 || scritto > kLong) return std::nullopt;
  const double x = static_cast<double>(scritto);
  int64_t v = scritto;
  switch (c.regola) {
    case memorizzazione::come_scritto:
      return std::nullopt;
    case memorizzazione::cella:
      v = metro_di_cella(cella_di_metro(scritto));
      break;
    case memorizzazione::cella_prima:
      v = (arrotonda_intero(celle_di_metri(x)) - 1) * kMetriCella;
      break;
    case memorizzazione::cella_profilo:
      v = arrotonda_intero(celle_di_metri(x)) * kMetriCella;
      break;
    case memorizzazione::passi_di_5:
      v = arrotonda_intero(x / 5) * 5;
      break;
    case memorizzazione::tempo_segnale:
      v = (scritto >= 1 && scritto <= 100) ? 101 : scritto;
      v = static_cast<uint8_t>(static_cast<uint64_t>(v));
      break;
    case memorizzazione::byte_basso:
      v = static_cast<uint8_t>(static_cast<uint64_t>(scritto));
      break;
    case memorizzazione::sedici_bit:
      v = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(scritto)));
      break;
    case memorizzazione::pendenza:
      v = int64_t{static_cast<uint8_t>(static_cast<uint64_t>(scritto + 100))} - 100;
      break;
  }
  if (v == scritto) return std::nullopt;
  return v;
}

const campo_chiave* campo_per_nome(const voce_chiave& v, std::string_view nome, int& indice) {
  nome = spoglia(nome);
  for (size_t i = 0; i < v.campi.size(); ++i) {
    const campo_chiave& k = v.campi[i];
    if (uguali(k.nome, nome) || uguali(k.esteso, nome)) {
      indice = static_cast<int>(i) + 1;
      return &k;
    }
  }
  return nullptr;
}

namespace {

// The digits of a word: in "curvad4" the 4 is the curvature the author
// chose, and no slip of the letters changes it.
std::string cifre(std::string_view s) {
  std::string out;
  for (char x : s)
    if (x >= '0' && x <= '9') out += x;
  return out;
}

}  // namespace

std::optional<std::string> chiave_vicina(std::string_view campo, testo_descrizione t) {
  campo = spoglia(campo);
  const std::string numero = cifre(campo);
  std::vector<std::string> nomi;
  for (const voce_chiave& k : tabella_chiavi()) {
    if (k.testo != t) continue;
    // The word itself is no correction of it (a key read where it does not
    // belong is another fault), nor is a change of a meaningful number.
    if (uguali(k.chiave, campo)) continue;
    if (!numero.empty() && !cifre(k.chiave).empty() && cifre(k.chiave) != numero) continue;
    nomi.emplace_back(k.chiave);
  }
  return piu_vicino(campo, nomi);
}

}  // namespace binario
