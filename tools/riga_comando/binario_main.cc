// binario: the scenario author's tool (export, compile, dump).
#include <iostream>

#include "base/console.h"
#include "tools/riga_comando/cli.h"

int main(int argc, char** argv) {
  binario::ingresso_utf8 ingresso(argc, argv);
  return binario::esegui_binario(ingresso.argc(), ingresso.argv(), std::cout, std::cerr);
}
