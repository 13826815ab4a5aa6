#pragma once
// The two description texts as data, whatever their origin: the built-in
// scenario (sources/scenario.h) or texts found again from binary files. The
// writers format them one way, in the layout of sources/contenuto.cc.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/testo.h"
#include "sources/scenario.h"

namespace binario {

struct cartello_descritto {
  int32_t posizione;  // metres
  std::string testo;  // the board's rows, as carried into the header
};

struct descrizione_linea {
  // Lines after "[generale]" that the reader skips (each holds a hyphen and
  // no comma), for what the text cannot say in keys.
  std::vector<std::string> commenti;
  int32_t lunghezza = 0;
  std::array<scenario::progressiva, 3> progressive{};  // uno, due, tre
  std::array<int32_t, 3> sfondi{};                     // uno, due, tre
  char codici_ripetizione = '4';                       // the digit in the key: '4' or '9'
  int32_t ripetizione_inizio = 0;
  int32_t ripetizione_fine = 0;
  std::vector<scenario::curva> curve;
  std::vector<scenario::pendenza> pendenze;
  std::vector<scenario::montagna> montagne;
  std::vector<scenario::indicatori_v_max> indicatori;
  std::vector<cartello_descritto> cartelli;
};

struct stazione_descritta {
  int32_t posizione, tipo, zona;
  std::array<int32_t, 10> colonne;  // the fourth to thirteenth values
  scenario::ora orario;
  std::string nome;
};

struct abbattimento_descritto {
  int32_t posizione;  // metres
  int32_t valore;     // 0: a mark without a code value
};

struct descrizione_servizio {
  std::vector<std::string> commenti;  // as for the line
  int32_t numero_vetture = 0;
  int32_t massa_frenata = 0;
  int32_t sabbia = 0;
  scenario::ora orologio{};
  std::vector<scenario::profilo> aderenze;
  std::vector<scenario::profilo> velocita;
  std::vector<stazione_descritta> stazioni;
  std::vector<scenario::rallentamento> rallentamenti;
  std::vector<scenario::segnale> segnali;
  std::vector<abbattimento_descritto> abbattimenti;
};

// The built-in scenario's content.
descrizione_linea linea_incorporata();
descrizione_servizio servizio_incorporato();

// The lines of the two texts, "[fine]" the last. A text found again may be
// longer than a writer's table of 1,001 lines.
std::vector<std::string> righe_descrizione(const descrizione_linea& d);
std::vector<std::string> righe_descrizione(const descrizione_servizio& d);

// A text as written: every line followed by CR LF.
std::string testo_da_righe(const std::vector<std::string>& righe);

}  // namespace binario
