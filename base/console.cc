#include "base/console.h"

#ifndef _WIN32

#include <unistd.h>

namespace binario {

ingresso_utf8::ingresso_utf8(int argc, char** argv) : argomenti_(argv, argv + argc) {
  for (std::string& a : argomenti_) puntatori_.push_back(a.data());
  puntatori_.push_back(nullptr);
}

ingresso_utf8::~ingresso_utf8() = default;

bool terminale_a_colori(int descrittore) { return ::isatty(descrittore) != 0; }

}  // namespace binario

#endif  // !_WIN32
