#include "app/messaggio_genera.h"

#include <iterator>

namespace binario {
namespace {

// genera writes beside itself: every remedy comes back to where it runs.
constexpr char kAltrove[] =
    "copia il programma in una cartella tua dove puoi scrivere (per esempio Documenti) e avvialo da lì: "
    "i file vengono scritti accanto al programma";

struct voce_errore {
  int numero;
  const char* cosa;    // what failed, before the folder or file
  bool nomina_file;    // the file itself, not only its folder, says what to fix
  const char* rimedio;
};

constexpr voce_errore kErrori[] = {
    {kErroreAccesso, "genera non può scrivere nella cartella", true,
     "la cartella è di sola lettura per questo utente, o il file è aperto in un altro programma; chiudilo, "
     "oppure "},
    {kErroreDiscoPieno, "il disco è pieno scrivendo nella cartella", false,
     "libera spazio sul disco e avvia di nuovo genera, oppure "},
    {kErroreNomeFile, "il percorso è troppo lungo per la cartella", false, ""},
    {kErroreFileEsistente, "un file con lo stesso nome è già nella cartella", true,
     "spostalo o rinominalo e avvia di nuovo genera, oppure "},
    {kErroreModoFile, "nella cartella c'è qualcosa che non è un file normale con il nome", true,
     "spostalo o rinominalo e avvia di nuovo genera, oppure "},
    {kErroreFileNonTrovato, "un file sparito durante il lavoro nella cartella", true,
     "controlla che la cartella esista ancora e avvia di nuovo genera, oppure "},
    {kErrorePermesso, "un'altra esecuzione di genera sta scrivendo nella cartella", false,
     "aspetta che finisca e avvia di nuovo genera, oppure "},
    {kErroreCartellaIgnota, "la cartella del programma non è nota: nessun file è stato scritto", false, ""},
    {kErroreMemoria, "memoria esaurita: il lavoro si è fermato", false,
     "chiudi altri programmi e avvia di nuovo genera"},
};

std::string cartella_di(const std::string& file) {
  const size_t sep = file.find_last_of("/\\");
  if (sep == std::string::npos) return file;
  return file.substr(0, sep == 0 ? 1 : sep);
}

std::string nome_di(const std::string& file) {
  const size_t sep = file.find_last_of("/\\");
  return sep == std::string::npos ? file : file.substr(sep + 1);
}

}  // namespace

std::string messaggio_genera(const Status& s) {
  const std::string numero = "Errore " + std::to_string(s.numero()) + ": ";
  if (s.numero() == kErroreAccesso && s.descrizione() == kCartellaAlNomeDelFile && !s.file().empty())
    return numero + "nella cartella " + cartella_di(s.file()) + " c'è una cartella di nome " + nome_di(s.file()) +
           ", dove genera deve scrivere un file. Cosa fare: spostala o rinominala e avvia di nuovo genera, oppure " +
           kAltrove + ".";
  for (const voce_errore& v : kErrori) {
    if (v.numero != s.numero()) continue;
    std::string m = numero + v.cosa;
    if (!s.file().empty()) {
      m += " " + cartella_di(s.file());
      if (v.nomina_file) m += " (file " + nome_di(s.file()) + ")";
    }
    // Out of memory has nothing to do with the folder.
    const bool altrove = v.numero != kErroreMemoria;
    return m + ". Cosa fare: " + v.rimedio + (altrove ? kAltrove : "") + ".";
  }
  // A failure of the device itself: the folder, and a retry.
  std::string m = numero + "il disco non ha letto o scritto come doveva";
  if (!s.file().empty()) m += " nella cartella " + cartella_di(s.file());
  return m + ". Cosa fare: avvia di nuovo genera; se si ripete, " + kAltrove + ".";
}

}  // namespace binario
