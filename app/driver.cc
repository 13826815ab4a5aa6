// The compile driver: reader, post-pass, final checks, output files.
#include "app/driver.h"

#include <optional>
#include <string>
#include <utility>

#include "compile/codes.h"
#include "compile/output.h"
#include "base/griglia.h"
#include "compile/postpass.h"
#include "sources/reader.h"
#include "sources/regole.h"

namespace binario {

namespace {

// "della riga 14 (metro 1500)", or the metre alone for an item of no line.
std::string dell_oggetto(const stato_compilazione& s, int64_t cella) {
  const std::optional<occupante> o = s.occupante_di(cella);
  if (!o) return "al metro " + std::to_string(metro_di_cella(cella));
  return (o->riga > 0 ? "della riga " + std::to_string(o->riga) + " " : std::string()) + "(metro " +
         std::to_string(o->metro) + ")";
}

// The author's code-change marks the post-pass lowered, said at their lines.
void avvisa_abbassamenti(stato_compilazione& s) {
  for (const diagnostica_compilazione::abbassamento& a : s.abbassamenti) {
    const std::optional<occupante> marca = s.occupante_di(a.cella);
    if (!marca || marca->riga <= 0) continue;  // a mark of the post-pass itself
    const std::optional<avviso_regola> r =
        avviso_codice_abbassato(a.valore, s.griglia_celle[static_cast<size_t>(a.cella)].valore_a,
                                dell_oggetto(s, a.segnale), dell_oggetto(s, a.avviso));
    if (!r) continue;
    avviso_registrato v{marca->origine, marca->riga, "", 0, 0, r->id, r->messaggio};
    v.valore = 2;
    for (const auto& [cella, nota] : {std::pair{a.segnale, "il segnale"}, std::pair{a.avviso, "il rallentamento"}})
      if (const std::optional<occupante> o = s.occupante_di(cella); o && o->riga > 0)
        v.correlati.push_back({o->origine, o->riga, nota});
    s.registra_avviso(std::move(v));
  }
}

}  // namespace

Status memorizza_percorso(stato_compilazione& s, int32_t j) {
  s.prepara_compilazione(j);
  memorizza_dati(s);
  // Without a grid (the reader stopped before "lunghezza percorso") there is
  // nothing to check or write: no binary file is written and existing ones
  // stay as they are.
  if (!s.griglia_creata()) return Status::ok();
  post_pass(s);
  avvisa_abbassamenti(s);
  if (int32_t fatale = controlli_finali(s); fatale != 0) return Status::fatale(fatale);
  return scrivi_file_binari(s);
}

}  // namespace binario
