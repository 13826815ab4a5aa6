#ifdef _WIN32

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <iostream>
#include <streambuf>
#include <string>

#include "base/console.h"
#include "base/utf16_win32.h"

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

namespace binario {
namespace {

bool e_console(HANDLE h) {
  DWORD modo = 0;
  return h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &modo) != 0;
}

// Colour sequences are text to a console until it is told otherwise; an old
// one that refuses the mode gets no colour at all.
bool modo_terminale(HANDLE h) {
  DWORD modo = 0;
  if (h == nullptr || h == INVALID_HANDLE_VALUE || !GetConsoleMode(h, &modo)) return false;
  if (modo & ENABLE_VIRTUAL_TERMINAL_PROCESSING) return true;
  return SetConsoleMode(h, modo | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

// Where an incomplete UTF-8 sequence begins at the end of `s` (its size when
// none does): those bytes wait for the rest of their character.
size_t fine_completa(const std::string& s) {
  for (size_t indietro = 1; indietro <= 3 && indietro <= s.size(); ++indietro) {
    const unsigned char c = static_cast<unsigned char>(s[s.size() - indietro]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const size_t lunghezza = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return lunghezza > indietro ? s.size() - indietro : s.size();
  }
  return s.size();
}

// A stream written to a console as UTF-16: the console shows every character
// whatever its code page, which the bytes of a file would not get.
class console_utf16 final : public std::streambuf {
 public:
  explicit console_utf16(HANDLE h) : h_(h) {}

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      attesa_.push_back(traits_type::to_char_type(c));
      if (c == '\n') scrivi();
    }
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    attesa_.append(s, static_cast<size_t>(n));
    if (attesa_.find('\n') != std::string::npos) scrivi();
    return n;
  }
  int sync() override {
    scrivi();
    return 0;
  }

 private:
  void scrivi() {
    const size_t fine = fine_completa(attesa_);
    const std::wstring w = utf16(attesa_.substr(0, fine));
    DWORD scritti = 0;
    if (!w.empty()) WriteConsoleW(h_, w.data(), static_cast<DWORD>(w.size()), &scritti, nullptr);
    attesa_.erase(0, fine);
  }

  HANDLE h_;
  std::string attesa_;
};

// Each standard stream that is a console, written through its own buffer
// while the program runs.
struct flusso_console {
  std::ostream& flusso;
  DWORD quale;
  console_utf16* buffer = nullptr;
  std::streambuf* prima = nullptr;
};
flusso_console flussi_console[] = {{std::cout, STD_OUTPUT_HANDLE}, {std::cerr, STD_ERROR_HANDLE}};

}  // namespace

ingresso_utf8::ingresso_utf8(int argc, char** argv) {
  int n = 0;
  LPWSTR* larghi = CommandLineToArgvW(GetCommandLineW(), &n);
  if (larghi != nullptr) {
    for (int i = 0; i < n; ++i) argomenti_.push_back(utf8(larghi[i]));
    LocalFree(larghi);
  } else {
    argomenti_.assign(argv, argv + argc);
  }
  for (std::string& a : argomenti_) puntatori_.push_back(a.data());
  puntatori_.push_back(nullptr);
  // The bytes written stay UTF-8, as into a file; the console is the one
  // that learns to read them, for this run only.
  if (e_console(GetStdHandle(STD_OUTPUT_HANDLE)) || e_console(GetStdHandle(STD_ERROR_HANDLE))) {
    const UINT pagina = GetConsoleOutputCP();
    if (pagina != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) pagina_uscita_ = pagina;
  }
  // The C++ streams go to the console as UTF-16, which needs no code page.
  for (flusso_console& f : flussi_console) {
    const HANDLE h = GetStdHandle(f.quale);
    if (!e_console(h)) continue;
    f.buffer = new console_utf16(h);
    f.prima = f.flusso.rdbuf(f.buffer);
  }
}

ingresso_utf8::~ingresso_utf8() {
  // What is still buffered was written for the UTF-8 page.
  for (flusso_console& f : flussi_console) {
    if (f.buffer == nullptr) continue;
    f.flusso.flush();
    f.flusso.rdbuf(f.prima);
    delete f.buffer;
    f.buffer = nullptr;
  }
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  if (pagina_uscita_ != 0) SetConsoleOutputCP(pagina_uscita_);
}

bool terminale_a_colori(int descrittore) {
  return modo_terminale(GetStdHandle(descrittore == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE));
}

}  // namespace binario

#endif  // _WIN32
