#pragma once
// The keys of the two description texts, with their sections and fields:
// the names diagnostics give a field, `binario explain KEY`, the reference
// page in docs/ and an editor's completion all come from here. The reader
// matches keys its own way (sources/reader.cc); this table describes them.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace binario {

enum class testo_descrizione { linea, servizio };

// How the compile turns a written value into what the binary files keep,
// in the author's units, for a field whose stored value can differ.
enum class memorizzazione : uint8_t {
  come_scritto,
  cella,           // a feature's metre: the start of its 50 m cell, R(p / 50 + 1)
  cella_profilo,   // a profile's metre: R(p / 50) cells of 50 m
  cella_prima,     // a code-change mark: cell R(p / 50), one before a feature's
  passi_di_5,      // km/h kept in steps of 5: R(v / 5)
  tempo_segnale,   // 1 to 100 raised to 101, then its low 8 bits
  byte_basso,      // its low 8 bits
  sedici_bit,      // its low 16 bits, signed
  pendenza,        // (g + 100) modulo 256, less 100
};

struct campo_chiave {
  std::string_view nome;   // as the code and the template's snippets name it ("sx")
  std::string_view unita;  // "m", "km/h", ... or empty
  std::string_view tipo;   // "intero", "intero da un byte", "testo"
  // What the reader can hold: beyond these the reading fails (code 25).
  int64_t minimo;
  int64_t massimo;
  // For the author, in Italian: a plain name, what the value does, the values
  // that mean something to the compile and the simulator (or, where nothing
  // fixes its meaning, those that reach the simulator unchanged), and what
  // the binary files keep of it.
  std::string_view esteso = {};
  std::string_view significato = {};
  int64_t valido_minimo = 0;
  int64_t valido_massimo = 0;
  std::string_view memorizzato = {};
  memorizzazione regola = memorizzazione::come_scritto;
};

struct voce_chiave {
  std::string_view chiave;    // as the exported template writes it
  testo_descrizione testo;
  std::string_view sezione;   // "[generale]", "[curve]", ...
  std::string_view descrizione;
  std::span<const campo_chiave> campi;  // the values after the key, in order
  // What a line of the key puts in the binary files, as a summary names it
  // when the line is lost ("la stazione", "gli indicatori di velocità massima").
  std::string_view oggetto = {};
};

std::span<const voce_chiave> tabella_chiavi();

// The sections of one text, in the order the template writes them.
std::span<const std::string_view> sezioni_di(testo_descrizione t);

// The entry whose key the first field names, as the reader would take it
// (the first that matches, ignoring case); nothing when none does.
const voce_chiave* chiave_di_campo(std::string_view campo, testo_descrizione t);

// The key the reader takes a first field `campo` for, `v` being its entry:
// a curve turns to the side and by the curvature the field's own letters and
// digits give ("curva destra 5" holds an "s": "curvas5"), a signal
// repetition has the codes its digits give; any other key is its entry's.
std::string chiave_letta(std::string_view campo, const voce_chiave& v);

// The entry spelt exactly as `nome` (case and blanks aside), in either text.
const voce_chiave* chiave_per_nome(std::string_view nome);

// The values a field takes, in words ("da 0 a 255"); empty for a text.
std::string intervallo_di(const campo_chiave& c);

// The values that mean something, in words ("da 0 a 1277"); empty for a text.
std::string intervallo_valido(const campo_chiave& c);

// The plain name of a field, "nome (nome nel codice)" when they differ.
std::string nome_per_autore(const campo_chiave& c);

// What the binary files keep of the value `scritto` written in field `c`,
// in the author's units, when it differs from what was written; nothing
// when it is kept as written. A signal's time is kept only with sx = 2.
std::optional<int64_t> valore_memorizzato(const campo_chiave& c, int64_t scritto);

// The field named `nome` of `v`: its code name or its plain name, ignoring
// case; its index (1 the first value) in `indice`.
const campo_chiave* campo_per_nome(const voce_chiave& v, std::string_view nome, int& indice);

// The field `indice` (1 the first value) of `v`, when it has one.
const campo_chiave* campo_di(const voce_chiave& v, int indice);

// Bytes to turn `a` into `b` (insertions, deletions, substitutions), ignoring case.
size_t distanza(std::string_view a, std::string_view b);

// The candidate closest to `parola`, when one is close enough to be a slip.
std::optional<std::string> piu_vicino(std::string_view parola, std::span<const std::string> candidati);

// The key of text `t` closest to a field that matched none, when the field
// is near enough to it to be a slip; never the field itself, nor a key with
// other digits than the field's (a curve's number is the author's).
std::optional<std::string> chiave_vicina(std::string_view campo, testo_descrizione t);

}  // namespace binario
