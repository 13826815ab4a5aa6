#pragma once
// Columns between the lines the server holds (UTF-8) and the protocol's
// positions, counted in UTF-16 units or, when the client takes them, in
// UTF-8 bytes. A Windows-1252 text is one UTF-16 unit per byte; a character
// beyond the BMP, which only an editor's buffer can hold, is two.

#include <optional>
#include <string>
#include <vector>

namespace binario {

// `indice` counts characters (one per Windows-1252 byte of the compiled text).
int colonna_protocollo(const std::string& riga_utf8, int indice, bool utf8);
int indice_da_colonna(const std::string& riga_utf8, int colonna, bool utf8);

namespace lsp {

// Byte offset in `riga` of the character number `indice`.
size_t byte_di(const std::string& riga, int indice);
// Characters in the first `byte` bytes of `riga`.
int caratteri_fino_a(const std::string& riga, size_t byte);
// Protocol column of a byte offset of `riga`, and back.
int colonna_di_byte(const std::string& riga, size_t byte, bool utf8);
size_t byte_di_colonna(const std::string& riga, int colonna, bool utf8);

// Byte offset in `testo` of a protocol position; nothing past its last
// line. A column past the end of its line stands at that end.
std::optional<size_t> byte_nel_testo(const std::string& testo, int riga, int colonna, bool utf8);

// The lines of a text, without their ends (LF or CR LF).
std::vector<std::string> righe_di(const std::string& testo);
// The compile reads CR LF lines; an editor may hold LF alone.
std::string con_crlf(const std::string& testo);

}  // namespace lsp
}  // namespace binario
