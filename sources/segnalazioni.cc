#include "sources/segnalazioni.h"

#include <array>
#include <cstddef>

namespace binario {

namespace {

using enum segnalazione;

constexpr std::array<voce_segnalazione, static_cast<size_t>(numero)> kSegnalazioni{{
    {file_mancante, "file-mancante",
     "il file del servizio (NOME_TRENO-.txt, con il trattino) non c'è accanto al file della linea",
     "crea il file o rinominalo come lo vuole la linea: \"binario export\" ne scrive un modello"},
    {file_illeggibile, "file-illeggibile", "un testo c'è ma non si è potuto leggere (permessi, disco, dimensione)",
     "controlla che il file si possa aprire e che non superi la dimensione massima"},
    {servizio_mancante, "servizio-mancante",
     "l'editor ha aperto un file della linea senza il file del servizio accanto: non c'è un treno da compilare",
     "crea NOME_TRENO-.txt nella stessa cartella"},
    {file_vuoto, "file-vuoto", "il testo non contiene nulla: la compilazione non ne legge alcun valore",
     "riparti dal modello di \"binario export\""},
    {senza_chiavi, "senza-chiavi", "nessuna riga del testo comincia con una chiave: non ne viene letto nulla",
     "controlla che il file sia quello giusto e che le righe comincino con chiavi come \"pendenza\""},
    {testo_utf8, "testo-utf8",
     "il testo è salvato in UTF-8, ma la compilazione lo legge in Windows-1252: le lettere accentate diventano "
     "due caratteri ciascuna nei nomi",
     "salva il file in Windows-1252 (\"Occidentale\"), o scrivi i nomi senza accenti"},
    {sezione_sconosciuta, "sezione-sconosciuta",
     "un'intestazione tra parentesi quadre non è una sezione del testo: le sue righe restano nella sezione "
     "precedente",
     "scrivi una delle sezioni del modello, per esempio [pendenze]"},
    {chiave_di_altro_file, "chiave-di-altro-file",
     "la chiave appartiene all'altro testo (della linea o del servizio): qui la riga è ignorata",
     "sposta la riga nel file a cui appartiene"},
    {chiave_ignorata, "chiave-ignorata", "il primo campo della riga non è una chiave: la riga è ignorata",
     "scrivi la chiave come la scrive il modello"},
    {valore_in_piu, "valore-in-piu",
     "la riga ha un valore in più, che è letto come la chiave di una riga nuova e ignorato",
     "togli il valore di troppo: \"binario explain CHIAVE\" dice quanti valori vuole"},
    {valori_mancanti, "valori-mancanti", "la riga ha meno valori di quanti ne vuole la sua chiave",
     "aggiungi i valori mancanti: \"binario explain CHIAVE\" li elenca"},
    {non_numerico, "non-numerico", "un valore che deve essere un numero non si legge come tale",
     "scrivi il numero con le sole cifre, senza punti delle migliaia né virgole"},
    {unita_dopo_numero, "unita-dopo-numero",
     "dopo il numero c'è altro, di solito un'unità (\"80 km/h\"): conta solo il numero",
     "scrivi solo il numero: l'unità è quella del valore"},
    {orario_con_due_punti, "orario-con-due-punti",
     "un orario è scritto con i due punti (12:30) in un solo valore",
     "scrivi ore, minuti e secondi in tre valori separati da virgole"},
    {fuori_intervallo, "fuori-intervallo", "il valore è fuori dall'intervallo che la sua colonna ammette",
     "scrivi un valore dentro l'intervallo che \"binario explain CHIAVE.VALORE\" indica"},
    {orario_indietro, "orario-indietro", "l'orario di una stazione viene prima di quello della precedente",
     "controlla gli orari delle due stazioni"},
    {oltre_fine_linea, "oltre-fine-linea",
     "l'elemento sta oltre la lunghezza della linea: il simulatore non lo incontra mai",
     "spostalo dentro la linea o allunga la lunghezza del percorso"},
    {arresto_per_errore_precedente, "arresto-per-errore-precedente",
     "un errore trovato prima ferma la lettura a questa riga, la prima che posa un segnale o un rallentamento",
     "correggi l'errore indicato nella nota"},
    {codice_sconosciuto, "codice-sconosciuto", "la compilazione ha registrato un codice che non ha descrizione",
     "segnala il caso a chi mantiene Binario, con i due testi"},
    {controllo_finale, "controllo-finale",
     "un controllo finale (1250 o 1251) è fallito: nessun file binario è scritto",
     "\"binario explain 1250\" o \"binario explain 1251\" dicono quale elemento sposta"},
    {senza_nome, "senza-nome", "una diagnostica senza nome proprio nel SARIF",
     "segnala il caso a chi mantiene Binario"},
    {orario_non_rispettabile, "orario-non-rispettabile",
     "con --orario: tra due stazioni l'orario chiede meno del tempo minimo che il treno impiega rispettando i "
     "limiti, o l'orario torna indietro",
     "scrivi per la stazione più avanti un'ora non prima di quella detta (binario orario dà la tabella)"},
    {margine_scarso, "margine-scarso",
     "con --orario: l'orario tra due stazioni lascia sul tempo minimo meno del 3 % di margine, che si tiene per "
     "recuperare i ritardi",
     "scrivi per la stazione più avanti un'ora non prima di quella detta"},
}};

constexpr bool in_ordine() {
  for (size_t i = 0; i < kSegnalazioni.size(); ++i)
    if (static_cast<size_t>(kSegnalazioni[i].quale) != i || kSegnalazioni[i].id.empty()) return false;
  return true;
}
static_assert(in_ordine(), "one entry per segnalazione, in the order of the enumeration");

}  // namespace

std::span<const voce_segnalazione> tabella_segnalazioni() { return kSegnalazioni; }

std::string_view nome_segnalazione(segnalazione s) { return kSegnalazioni[static_cast<size_t>(s)].id; }

const voce_segnalazione* segnalazione_di_id(std::string_view id) {
  for (const voce_segnalazione& v : kSegnalazioni)
    if (v.id == id) return &v;
  return nullptr;
}

}  // namespace binario
