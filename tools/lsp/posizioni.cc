/*
 * Converts between character indices, byte offsets and protocol columns on UTF-8 lines. A
 * character is a lead byte plus the continuation bytes (10xxxxxx) after it. UTF-16 columns count
 * two units for a lead byte of 0xF0 or above and one otherwise, while UTF-8 columns are plain byte
 * offsets. The binario functions chain these, going from index to byte to column and back.
 */
#include "tools/lsp/posizioni.h"

#include <algorithm>

namespace binario {
namespace lsp {

namespace {

bool continuazione(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// UTF-16 units of the character whose first byte is `c`: beyond the BMP
// (four UTF-8 bytes) a surrogate pair.
int unita_utf16(char c) { return static_cast<unsigned char>(c) >= 0xF0 ? 2 : 1; }

}  // namespace

size_t byte_di(const std::string& riga, int indice) {
  size_t b = 0;
  // Each step passes one lead byte and its continuation bytes, stopping at the line's end: in
  // "aéb" (bytes 61 C3 A9 62), index 2 gives byte 3.
  for (int n = 0; n < indice && b < riga.size(); ++n) {
    ++b;
    while (b < riga.size() && continuazione(riga[b])) ++b;
  }
  return b;
}

int caratteri_fino_a(const std::string& riga, size_t byte) {
  int n = 0;
  for (size_t b = 0; b < std::min(byte, riga.size()); ++b)
    if (!continuazione(riga[b])) ++n;
  return n;
}

int colonna_di_byte(const std::string& riga, size_t byte, bool utf8) {
  byte = std::min(byte, riga.size());
  if (utf8) return static_cast<int>(byte);
  int unita = 0;
  for (size_t b = 0; b < byte; ++b)
    if (!continuazione(riga[b])) unita += unita_utf16(riga[b]);
  return unita;
}

size_t byte_di_colonna(const std::string& riga, int colonna, bool utf8) {
  if (colonna <= 0) return 0;
  if (utf8) {
    // A UTF-8 column that falls inside a character moves forward to the next character's start.
    size_t b = std::min(static_cast<size_t>(colonna), riga.size());
    while (b < riga.size() && continuazione(riga[b])) ++b;
    return b;
  }
  int unita = 0;
  size_t b = 0;
  // A column between a surrogate pair's two units passes the whole character: column 1 on a line
  // opening with a four-byte character gives byte 4.
  while (b < riga.size() && unita < colonna) {
    unita += unita_utf16(riga[b]);
    ++b;
    while (b < riga.size() && continuazione(riga[b])) ++b;
  }
  return b;
}

std::optional<size_t> byte_nel_testo(const std::string& testo, int riga, int colonna, bool utf8) {
  if (riga < 0 || colonna < 0) return std::nullopt;
  size_t inizio = 0;
  for (int r = 0; r < riga; ++r) {
    const size_t a_capo = testo.find('\n', inizio);
    if (a_capo == std::string::npos) return std::nullopt;
    inizio = a_capo + 1;
  }
  size_t fine = testo.find('\n', inizio);
  if (fine == std::string::npos) fine = testo.size();
  // The CR of a CR LF end is dropped, so a column past the line stops before it.
  if (fine > inizio && testo[fine - 1] == '\r') --fine;
  return inizio + byte_di_colonna(testo.substr(inizio, fine - inizio), colonna, utf8);
}

std::vector<std::string> righe_di(const std::string& testo) {
  std::vector<std::string> righe;
  size_t inizio = 0;
  while (true) {
    size_t fine = testo.find('\n', inizio);
    std::string riga = testo.substr(inizio, fine == std::string::npos ? std::string::npos : fine - inizio);
    if (!riga.empty() && riga.back() == '\r') riga.pop_back();
    righe.push_back(std::move(riga));
    // A trailing LF yields a final empty line, and an empty text yields one empty line.
    if (fine == std::string::npos) break;
    inizio = fine + 1;
  }
  return righe;
}

std::string con_crlf(const std::string& testo) {
  std::string out;
  out.reserve(testo.size() + testo.size() / 16);
  for (size_t i = 0; i < testo.size(); ++i) {
    // An LF already after a CR is left alone, so converting twice adds no extra CR.
    if (testo[i] == '\n' && (i == 0 || testo[i - 1] != '\r')) out += '\r';
    out += testo[i];
  }
  return out;
}

}  // namespace lsp

int colonna_protocollo(const std::string& riga_utf8, int indice, bool utf8) {
  return lsp::colonna_di_byte(riga_utf8, lsp::byte_di(riga_utf8, indice), utf8);
}

int indice_da_colonna(const std::string& riga_utf8, int colonna, bool utf8) {
  return lsp::caratteri_fino_a(riga_utf8, lsp::byte_di_colonna(riga_utf8, colonna, utf8));
}

}  // namespace binario
