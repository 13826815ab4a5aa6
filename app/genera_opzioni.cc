#include "app/genera_opzioni.h"

#include <algorithm>

#include "base/versione.h"

namespace binario {

const descrizione_genera& genera_descritto() {
  static const descrizione_genera d{
      "genera",
      "scrive i dati dello scenario incorporato per il simulatore",
      {"Senza argomenti scrive nella propria cartella l'intero scenario incorporato: la linea Valmera-Lusa "
       "(29000 m, 13 stazioni) percorsa dal treno 019. Scrive i due testi di descrizione e i tre documenti per "
       "il macchinista, compila i testi nei tre file binari che il simulatore legge, cancella i testi di "
       "descrizione e termina.",
       "Con un display mostra una piccola finestra con \"Attendere\" mentre lavora; senza display scrive "
       "\"Attendere\" e ogni messaggio sullo standard error. Per compilare scenari propri si usa binario(1)."},
      {{"--aiuto", "Stampa questo aiuto ed esce senza scrivere nulla", "--help"},
       {"--versione", "Stampa la versione ed esce senza scrivere nulla", "--version"}},
      {{"0", "esecuzione completa"},
       {"2", "un passo è fallito (il suo numero di errore e la descrizione vanno sullo standard error), la "
             "cartella era tenuta troppo a lungo da un'altra esecuzione, la memoria è finita, o un argomento "
             "non è stato riconosciuto"},
       {"3", "un controllo finale dell'intestazione compilata è fallito (errore 1250 o 1251): nessun file "
             "binario è scritto"}},
      {"I file vanno nella cartella che contiene il programma, non in quella di lavoro: "
       "Valmera-Lusa_019_note.txt, Valmera-Lusa_019_rallentamenti.txt, Valmera-Lusa_019_scheda_treno.txt, "
       "Valmera-Lusa_linea.dat, Valmera-Lusa_019.sim e Valmera-Lusa_019.dat.",
       "Installato, il programma sta in libexec/binario sotto il prefisso d'installazione (/usr/libexec/binario "
       "dal pacchetto Debian), accanto al modulo della finestra, e bin/genera vi rimanda: i file vanno lì, e "
       "scriverli richiede i permessi di quella cartella. Per averli altrove si copia genera (con "
       "libbinario_finestra_fltk.so, per la finestra) in una cartella propria e lo si avvia da lì, oppure "
       "si usano binario export e binario compile."}};
  return d;
}

std::string uso_genera() {
  std::string s = "uso: genera [";
  const auto& opzioni = genera_descritto().opzioni;
  for (size_t i = 0; i < opzioni.size(); ++i) s += std::string(i ? " | " : "") + opzioni[i].nome;
  return s + "]";
}

std::string aiuto_genera() {
  const descrizione_genera& d = genera_descritto();
  const auto nomi = [](const voce_aiuto& v) { return std::string(v.nome) + (v.alias ? std::string(", ") + v.alias : ""); };
  size_t larga = 0;
  for (const voce_aiuto& v : d.opzioni) larga = std::max(larga, nomi(v).size());
  const auto elenco = [&](const std::vector<voce_aiuto>& voci) {
    std::string s;
    for (const voce_aiuto& v : voci)
      s += "  " + nomi(v) + std::string(larga + 2 - std::min(larga, nomi(v).size()), ' ') + v.descrizione + "\n";
    return s;
  };
  std::string s = uso_genera() + "\n\n";
  for (const char* p : d.descrizione) s += std::string(p) + "\n\n";
  s += "Opzioni:\n" + elenco(d.opzioni) + "\nStato di uscita:\n" + elenco(d.uscite) + "\nFile:\n";
  for (const char* p : d.file) s += "  " + std::string(p) + "\n";
  return s;
}

std::optional<risposta_opzioni> leggi_opzioni_genera(int argc, const char* const* argv) {
  if (argc <= 1) return std::nullopt;
  const std::string primo = argv[1];
  const auto chiede = [&](const voce_aiuto& v) { return argc == 2 && (primo == v.nome || (v.alias && primo == v.alias)); };
  const auto& opzioni = genera_descritto().opzioni;
  if (chiede(opzioni[0])) return risposta_opzioni{0, aiuto_genera(), ""};
  if (chiede(opzioni[1])) return risposta_opzioni{0, std::string("genera ") + versione() + "\n", ""};
  return risposta_opzioni{2, "", "genera: argomento non riconosciuto: " + primo + "\n" + uso_genera() + "\n"};
}

}  // namespace binario
