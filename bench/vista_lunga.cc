// vista_lunga [--metri N | --incorporato] [--giri K] [--uguale PAGINA] CARTELLA
// The page of a generated line of N metres (1,000,000 unless given), or of
// the built-in scenario: writes the two description texts into CARTELLA,
// then K times (5 unless given) builds the page as `binario view` does
// (compile in memory, model, HTML, safe replacement of
// CARTELLA/<line>_<train>.html), and prints the time of each and the page's
// size. With --uguale, every page built must be PAGINA byte for byte (a page
// kept from an earlier build: work on the speed must not change the page);
// a difference ends the run with status 4. The texts stay, for `binario
// view` to be timed on them from the command line too.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "base/filesystem.h"
#include "base/scrittura.h"
#include "bench/linea_lunga.h"
#include "tools/pagina/vista.h"
#include "tools/riga_comando/esporta.h"

int main(int argc, char** argv) {
  using namespace binario;
  int32_t metri = banco::kMetriMassimi;
  bool incorporato = false;
  int giri = 5;
  std::string cartella;
  std::optional<std::string> uguale;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--metri" && i + 1 < argc) metri = static_cast<int32_t>(std::strtol(argv[++i], nullptr, 10));
    else if (a == "--incorporato") incorporato = true;
    else if (a == "--giri" && i + 1 < argc) giri = static_cast<int>(std::strtol(argv[++i], nullptr, 10));
    else if (a == "--uguale" && i + 1 < argc) uguale = argv[++i];
    else if (!a.empty() && a[0] != '-' && cartella.empty()) cartella = a;
    else {
      std::fprintf(stderr, "usage: vista_lunga [--metri N | --incorporato] [--giri K] [--uguale PAGINA] CARTELLA\n");
      return 2;
    }
  }
  if (cartella.empty()) return 2;
  FileSystem& disco = file_system_posix();
  std::string atteso;
  if (uguale && !disco.read_file(*uguale, &atteso).is_ok()) {
    std::fprintf(stderr, "vista_lunga: %s cannot be read\n", uguale->c_str());
    return 2;
  }
  richiesta_compilazione r{cartella, "Valmera-Lusa", "019", true};
  if (incorporato) {
    if (esporta(disco, cartella, false).guasto) return 3;
  } else {
    auto form = banco::nuovo_form(disco, cartella);
    if (!banco::scrivi_testi(*form, banco::genera_linea_lunga(metri)).is_ok()) return 3;
    r = {cartella, form->nome_linea, form->numero_treno, true};
  }
  const std::string uscita = cartella + "/" + r.linea + "_" + r.treno + ".html";
  const std::string nome = incorporato ? "built-in line" : std::to_string(metri) + " m";
  for (int g = 0; g < giri; ++g) {
    const auto t0 = std::chrono::steady_clock::now();
    const nlohmann::ordered_json modello = modello_da_testi(disco, r);
    const auto t1 = std::chrono::steady_clock::now();
    const std::string pagina = pagina_vista(modello, false);
    if (!sostituisci_file(disco, uscita, [&](Scrittore& w) { w.bytes(pagina); }).is_ok()) return 3;
    const auto t2 = std::chrono::steady_clock::now();
    const auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::printf("%s: %.1f ms in all (model %.1f ms, page and file %.1f ms), %zu bytes, %zu errors\n", nome.c_str(),
                ms(t2 - t0), ms(t1 - t0), ms(t2 - t1), pagina.size(), modello["diagnostica"]["errors"].size());
    if (uguale && pagina != atteso) {
      const auto diversi = std::mismatch(pagina.begin(), pagina.end(), atteso.begin(), atteso.end());
      std::fprintf(stderr, "vista_lunga: the page differs from %s from byte %td\n", uguale->c_str(),
                   diversi.first - pagina.begin());
      return 4;
    }
  }
  if (uguale) std::printf("every page identical to %s\n", uguale->c_str());
  return 0;
}
