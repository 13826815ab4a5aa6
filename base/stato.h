#pragma once
// The state of one compile: the scenario identity, the compiled tables, the
// counters of the reading and of the post-pass, and the diagnostics, with the
// recorders every subsystem writes through. It sits under the subsystems:
// the reader (sources/), the compile (compile/) and the driver documents
// (documents/) each take it by reference and declare their operations in
// their own headers. app/form1.h wraps it as the run's object.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/filesystem.h"
#include "base/records.h"

namespace binario {


// Which text a compile error or warning concerns.
enum class origine_errore { nessuna, descrizione_linea, descrizione_servizio, post_pass, controlli_finali };

// A field of a source line, for the column an error points at.
struct campo_sorgente {
  int riga = 0;          // the source line the field stands on
  int colonna = 0;       // 1-based byte column of its first character
  int fine_colonna = 0;  // 1-based byte column just past it
  int indice = 0;        // its place on its key line: 0 the key, 1 the first value
  std::string testo;     // as written, blanks around it dropped
};

// What already holds a grid cell: a conflict names it.
struct occupante {
  origine_errore origine = origine_errore::nessuna;
  int riga = 0;                 // 0 = not from a source line (say, a post-pass mark)
  int32_t metro = 0;            // the first number of that line
  std::string_view genere;      // "segnale", "inizio del rallentamento", ...
};

// One compile error as it was recorded; `codice_errore` keeps only the last.
struct errore_registrato {
  int32_t codice = 0;
  std::optional<int32_t> posizione;  // the metre given with the code, when it has one
  origine_errore origine = origine_errore::nessuna;
  int riga = 0;                      // source line of the key line being handled, 0 = none
  std::optional<int32_t> cella;      // post-pass errors: the cell concerned
  // Recorded where the error is found, for the tools.
  std::optional<campo_sorgente> campo;  // the field at fault
  std::optional<occupante> altro;       // the other item of a conflict
  // Post-pass errors: the cells a mark could have taken, nearest first, each
  // with the item holding it when one was noted.
  struct cella_occupata {
    int64_t cella = 0;
    std::optional<occupante> chi;
  };
  std::vector<cella_occupata> celle_occupate;
  std::optional<occupante> segnale;  // the signal the mark was for, when it was for one
  std::string motivo;                   // the precise reason, when the code alone is too vague
  std::string id_motivo;                // its stable short name
  bool interrompe = false;              // the reading of its file ends here
  // The code was left by this earlier error (an index into `errori`)
  // and stopped the reading at this line.
  std::optional<size_t> causa;
};

// A line the reader passed over that an author most likely got wrong.
struct avviso_registrato {
  origine_errore origine = origine_errore::nessuna;
  int riga = 0;
  std::string campo;  // the first field as read
  int colonna = 0;    // 1-based byte column of that field, 0 = unknown
  int fine_colonna = 0;
  std::string id;         // empty for a first field that matched no key
  std::string messaggio;  // set when `id` is
  // With `colonna` 0, the value of the line (1 the first) the tools point
  // at: a warning found after the reading no longer has the line's fields.
  int valore = 0;
  // The other items the warning names, each at its line.
  struct correlato {
    origine_errore origine = origine_errore::nessuna;
    int riga = 0;
    std::string nota;
  };
  std::vector<correlato> correlati = {};
};

// The state of one compile, by concern. Each group is reset as a whole by
// assigning it a fresh value, so a field added to a group is reset with it.

// The most diagnostics of one kind (its id) in one file that are kept and
// shown: a flood of one mistake neither hides the others nor takes gigabytes
// to say so.
inline constexpr size_t kMassimoAvvisi = 1000;

// Who the scenario is and where its files go; given to the constructor and
// never reset.
// Windows-1252 bytes, as the records and the competition codes take them.
struct identita_scenario {
  std::string nome_linea;
  std::string numero_treno;
  std::string cartella_programma;
  char separatore = '/';
};

// What the compile produces: the simulator's tables.
struct tabelle_compilate {
  std::vector<cella> griglia_celle;  // empty until the reader creates it
  tabella_voci voci{};
  tabella_tracciato tracciato;
  int32_t lunghezza_estesa = 0;
  int32_t numero_celle = 0;
  std::array<int32_t, 81> montagne_inizio{};
  std::array<int32_t, 81> montagne_fine{};
  int32_t numero_montagne = 0;
};

// Where the reader has got to in each of its tables and profiles.
struct contatori_lettura {
  std::string riga_corrente;
  int32_t indice_cartelli = 80;
  int32_t cella_pendenza = 0;
  int32_t pendenza_corrente = 0;
  int32_t metro_tracciato = 2;
  double curvatura = 0;
  int32_t cella_velocita = 0;
  int32_t velocita_corrente = 0;
  int32_t cella_aderenza = 0;
  int32_t aderenza_corrente = 0;
  int32_t indice_stazione = 1;
  int32_t lunghezza_zona = 0;
};

struct contatori_post_pass {
  int32_t contatore = 0;
  int32_t indice_ricerca = 0;
  int32_t indice_cella = 0;
  int32_t indice_interno = 0;
};

// What went wrong, for the simulator (codice_errore) and for tools.
struct diagnostica_compilazione {
  int32_t codice_errore = 0;
  std::vector<errore_registrato> errori;
  std::vector<avviso_registrato> avvisi;
  // Warnings past kMassimoAvvisi lines of their kind in their file, counted
  // (a line once, whatever its fields) and not kept.
  size_t avvisi_tralasciati = 0;
  // Lines kept so far by file and kind. A field matching no key has no id
  // yet: a number (a value in excess) and a word are told apart, so that a
  // flood of one leaves room for the other. The kinds are a few dozen at
  // most and a flood asks for the same one line after line: a short list,
  // looked through, is quicker than a tree.
  struct tipo_avviso {
    origine_errore origine = origine_errore::nessuna;
    std::string id;
    bool numero = false;
    size_t tenuti = 0;
  };
  std::vector<tipo_avviso> avvisi_per_tipo;
  // The line of the last warning, whether it was kept and how many of its
  // fields: the fields of one line are one warning, which names at most
  // kMassimoAvvisi of them.
  std::pair<origine_errore, int> riga_ultimo_avviso{origine_errore::nessuna, 0};
  bool ultimo_avviso_tenuto = false;
  size_t campi_ultimo_avviso = 0;
  origine_errore origine_corrente = origine_errore::nessuna;
  int riga_sorgente = 0;            // line of the key line being read
  bool lettura_interrotta = false;  // a reader error ended the reading early
  // Who placed the element of each occupied grid cell, by cell, so that a
  // conflict can name the other item; the compiled bytes never read it. Only
  // the cells that hold something are kept: a long line has twenty thousand
  // cells and a few thousand elements.
  std::unordered_map<int64_t, occupante> occupanti;
  // Who wrote the approach code of a cell, by cell, so that a later writer
  // that replaces it can say whose it was; like `occupanti`, never compiled.
  std::unordered_map<int64_t, occupante> autori_avvisi;
  // Code-change marks the post-pass lowered: the cell, its value before, the
  // signal's cell and the cell of the slowdown's warning board.
  struct abbassamento {
    int64_t cella = 0;
    int32_t valore = 0;
    int64_t segnale = 0;
    int64_t avviso = 0;
  };
  std::vector<abbassamento> abbassamenti;
  // How many errors were recorded when the current placement call began.
  size_t errori_alla_posa = 0;
  // The field a "progressiva chilometrica" got wrong, by slot 81 to 83: error
  // 2 is found only at the end of the service text.
  std::array<std::optional<campo_sorgente>, 3> campi_progressive{};
};

// The state of one compile, every group together, with the file system its
// files go through. It has no window and no console: what the run shows goes
// through the platform layer (base/platform.h).
class stato_compilazione : public identita_scenario,
                           public tabelle_compilate,
                           public contatori_lettura,
                           public contatori_post_pass,
                           public diagnostica_compilazione {
 public:
  stato_compilazione(FileSystem& fs, identita_scenario identita);
  // Names set afterwards, as tests do.
  stato_compilazione(FileSystem& fs, std::string cartella_programma, char separatore = '/');

  FileSystem& fs;

  // cartella_programma, the separator, then `nome` (Windows-1252) in UTF-8.
  std::string percorso(const std::string& nome) const;

  // Compile option: the plan is computed and written when not 0.
  int32_t scrivi_tracciato = 0;
  // The metre of the last error, when its code gives one. It is not reset
  // with the diagnostics: a code without a metre leaves it as it was.
  int32_t posizione_errore = 0;
  int32_t risposta_messaggio = 0;

  bool griglia_creata() const { return !griglia_celle.empty(); }
  // The cell `i`; a cell that does not exist throws guasto_imprevisto.
  cella& cella_at(int64_t i);

  // The resets, one a group.
  void azzera_tabelle() { static_cast<tabelle_compilate&>(*this) = tabelle_compilate{}; }
  void azzera_contatori_lettura() { static_cast<contatori_lettura&>(*this) = contatori_lettura{}; }
  void azzera_contatori_post_pass() { static_cast<contatori_post_pass&>(*this) = contatori_post_pass{}; }
  void azzera_diagnostica() { static_cast<diagnostica_compilazione&>(*this) = diagnostica_compilazione{}; }
  // Nothing of an earlier compile may pass for this one's: every group but
  // the identity starts afresh, with option `j`.
  void prepara_compilazione(int32_t j);

  // Notes that cell `i` now holds an element of kind `genere` placed by the
  // current source line, whose first number is `metro`.
  void occupa(int64_t i, int32_t metro, std::string_view genere);
  // The item holding cell `i`, when one was noted.
  std::optional<occupante> occupante_di(int64_t i) const;

  // Keeps a warning, or counts it past kMassimoAvvisi of its kind.
  void registra_avviso(avviso_registrato a);
  // The count of registra_avviso alone: true when a warning with these
  // fields is to be kept, so that a flood past the limit is counted without
  // building each warning it drops.
  bool conta_avviso(origine_errore origine, int riga, std::string_view id, std::string_view campo);

  // Sets codice_errore and records the error, with the current origin and
  // source line and no position.
  void imposta_errore(int32_t codice);
  // Sets posizione_errore and gives it to the last recorded error.
  void imposta_posizione(int32_t posizione);
};

}  // namespace binario
