// Arbitrary bytes as the two description texts, compiled in memory; the
// binaries that come out are turned back into texts and those compiled
// again. A compile without an error code must come back byte for byte; any
// other must be told honestly: the texts are said to give the binaries back
// exactly when their compile does. The input is the one of fuzz_compila
// (fuzz/ingresso.h), so the two targets share their corpus.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/run.h"
#include "decompile/decompila.h"
#include "fuzz/ingresso.h"

namespace binario {
namespace {

[[noreturn]] void violato(const std::string& cosa) {
  std::fprintf(stderr, "broken invariant: %s\n", cosa.c_str());
  std::fflush(stderr);
  std::abort();
}

void andata_e_ritorno(const ingresso_fuzz& in) {
  if (!in.servizio) return;
  int32_t codice = 0;
  const bool tracciato = in.j != 0;
  const std::optional<binari_scenario> b =
      compila_testi(kNomeLinea, kNumeroTreno, std::string(in.linea), std::string(*in.servizio), tracciato, &codice);
  // A compile stopped by a final check, or one that never made a grid,
  // leaves nothing to turn back.
  if (!b || b->griglia.empty()) return;
  const esito_decompilazione e = decompila(kNomeLinea, kNumeroTreno, *b);
  const std::optional<binari_scenario> di_nuovo =
      compila_testi(kNomeLinea, kNumeroTreno, e.testo_linea, e.testo_servizio, tracciato);
  const bool uguali = di_nuovo == b;
  if (e.riprodotto() != uguali) violato(uguali ? "identical bytes reported as different" : "a difference not reported");
  if (codice == 0 && !uguali) {
    const campo_non_riprodotto& c = e.non_riprodotti.front();
    violato("a clean compile does not come back: " + c.record + " " + c.campo + " at byte " + std::to_string(c.byte) +
            ": " + c.atteso + " / " + c.ottenuto);
  }
}

}  // namespace
}  // namespace binario

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  binario::andata_e_ritorno(binario::scomponi(data, size));
  return 0;
}
