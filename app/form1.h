#pragma once
// The object of one run: the compile's state (base/stato.h) with the run's
// steps. The operations belong to their subsystems, each declared in its own
// header and taking the state by reference; the members below forward to
// them, so that the run, the tools and the tests speak to one object.

#include <cstdint>
#include <functional>

#include "base/stato.h"
#include "base/status.h"
#include "base/testo.h"
#include "compile/codes.h"
#include "app/driver.h"
#include "compile/ordering.h"
#include "compile/output.h"
#include "compile/placement.h"
#include "compile/postpass.h"
#include "documents/note.h"
#include "documents/rallentamenti.h"
#include "documents/scheda.h"
#include "sources/contenuto.h"
#include "sources/reader.h"

namespace binario {

class Form1 : public stato_compilazione {
 public:
  using stato_compilazione::stato_compilazione;

  // ---- The run (app/) -----------------------------------------------------
  // Steps 4 to 9 of the run; the first failure stops it.
  // `tra_i_passi` runs after each step that succeeds, before the next one.
  Status esegui_passi(const std::function<void()>& tra_i_passi = {});

  // ---- Built-in content (sources/contenuto.h) -----------------------------
  Status dati_linea() { return binario::dati_linea(*this); }
  Status dati_treno() { return binario::dati_treno(*this); }
  static tabella_righe righe_linea() { return binario::righe_linea(); }
  static tabella_righe righe_treno() { return binario::righe_treno(); }

  // ---- Reader (sources/reader.h) ------------------------------------------
  void memorizza_dati() { binario::memorizza_dati(*this); }

  // ---- Compile (compile/) -------------------------------------------------
  Status memorizza_percorso(int32_t j) { return binario::memorizza_percorso(*this, j); }
  void memo_montagna(int32_t inizio, int32_t fine, int32_t tipo) { binario::memo_montagna(*this, inizio, fine, tipo); }
  void memo_indicatori_v_max(int32_t posizione, int32_t vas, int32_t vbs, int32_t vcs, int32_t strisces,
                             int32_t vad, int32_t vbd, int32_t vcd, int32_t strisced) {
    binario::memo_indicatori_v_max(*this, posizione, vas, vbs, vcs, strisces, vad, vbd, vcd, strisced);
  }
  void memo_rallentamento(int32_t x, int32_t v, int32_t l, int32_t f_tt, int32_t f_ta, int32_t d_v) {
    binario::memo_rallentamento(*this, x, v, l, f_tt, f_ta, d_v);
  }
  void memo_segnale(int32_t posizione, int32_t sx, int32_t s1, int32_t s2, int32_t s3, int32_t rapp,
                    int32_t dx, int32_t d1, int32_t d2, int32_t d3, int32_t tempo) {
    binario::memo_segnale(*this, posizione, sx, s1, s2, s3, rapp, dx, d1, d2, d3, tempo);
  }
  void progressive_ordina() { binario::progressive_ordina(*this); }
  void post_pass() { binario::post_pass(*this); }
  int32_t controlli_finali() { return binario::controlli_finali(*this); }
  int32_t codice_gara_st() { return binario::codice_gara_st(*this); }
  int16_t codice_gara_og() { return binario::codice_gara_og(*this); }
  Status scrivi_file_binari() { return binario::scrivi_file_binari(*this); }

  // ---- Driver documents (documents/) --------------------------------------
  Status dati_note() { return binario::dati_note(*this); }
  Status dati_rallentamenti() { return binario::dati_rallentamenti(*this); }
  Status dati_scheda() { return binario::dati_scheda(*this); }
  static tabella_righe righe_note() { return binario::righe_note(); }
  static tabella_righe righe_rallentamenti() { return binario::righe_rallentamenti(); }
  static tabella_righe righe_scheda() { return binario::righe_scheda(); }
};

}  // namespace binario
