#pragma once
// The edges of a program: its arguments and its standard streams. Inside,
// every text and every path is UTF-8, whatever the system's own code page.

#include <filesystem>
#include <string>
#include <vector>

namespace binario {

// The command line as UTF-8, for main to pass on. On Windows it comes from
// the wide command line (the narrow one is in the ANSI code page, where an
// accent may be lost and an emoji always is); elsewhere the bytes are kept.
// While it lives, a Windows console shows UTF-8 and interprets colour
// sequences; its code page is given back when it ends.
class ingresso_utf8 {
 public:
  ingresso_utf8(int argc, char** argv);
  ~ingresso_utf8();
  ingresso_utf8(const ingresso_utf8&) = delete;
  ingresso_utf8& operator=(const ingresso_utf8&) = delete;

  int argc() const { return static_cast<int>(argomenti_.size()); }
  char** argv() { return puntatori_.data(); }

 private:
  std::vector<std::string> argomenti_;
  std::vector<char*> puntatori_;
#ifdef _WIN32
  unsigned pagina_uscita_ = 0;  // the console's own, 0 when none was changed
#endif
};

// Whether a standard stream (1 or 2) is a terminal that shows colour: on
// Windows, a console that took the virtual-terminal mode.
bool terminale_a_colori(int descrittore);

// A path from UTF-8 text, and back. A narrow std::string would go through the
// ANSI code page on Windows and throw on any character outside it.
inline std::filesystem::path percorso_utf8(const std::string& testo) {
  return std::filesystem::path(std::u8string(testo.begin(), testo.end()));
}
inline std::string testo_utf8(const std::filesystem::path& p) {
  const std::u8string u = p.u8string();
  return std::string(u.begin(), u.end());
}

}  // namespace binario
