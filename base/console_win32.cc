#ifdef _WIN32

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <iostream>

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
}

ingresso_utf8::~ingresso_utf8() {
  // What is still buffered was written for the UTF-8 page.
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
