#include "tools/lsp/completamento.h"

#include "tools/lsp/hover.h"
#include "tools/lsp/posizioni.h"
#include "tools/lsp/riga.h"

namespace binario::lsp {

namespace {

std::string snippet(const voce_chiave& k) {
  std::string s(k.chiave);
  for (size_t i = 0; i < k.campi.size(); ++i) s += ",${" + std::to_string(i + 1) + ":" + nome_campo(k.campi[i]) + "}";
  return s;
}

}  // namespace

json completamento(const documenti& d, const capacita_client& c, const posizione_documento& p) {
  const auto testo = d.testo_utf8(p.uri);
  const auto percorso = percorso_di(p.uri);
  json voci = json::array();
  if (!testo || !percorso || !tipo_di(*percorso)) return voci;
  const testo_descrizione tipo = *tipo_di(*percorso);
  const auto righe = righe_di(*testo);
  const int r = p.dove.riga;
  const std::string riga = r >= 0 && r < static_cast<int>(righe.size()) ? righe[r] : "";
  // Past the first comma the author is typing values, not a key.
  if (riga.substr(0, byte_di_colonna(riga, p.dove.carattere, c.utf8)).find(',') != std::string::npos) return voci;
  const std::string sezione = sezione_a(righe, r - 1);
  for (const voce_chiave& k : tabella_chiavi()) {
    if (k.testo != tipo || (!sezione.empty() && k.sezione != sezione)) continue;
    std::string dettaglio;
    for (const campo_chiave& f : k.campi) dettaglio += (dettaglio.empty() ? "" : ", ") + std::string(f.nome);
    // Without snippets the placeholders would land in the text as they
    // are, an error at once: the key alone, and signature help for the rest.
    voci.push_back({{"label", k.chiave},
                    {"kind", static_cast<int>(tipo_completamento::parola_chiave)},
                    {"detail", dettaglio},
                    {"documentation",
                     {{"kind", c.markdown_completamento ? "markdown" : "plaintext"}, {"value", tabella_campi(k, c.markdown_completamento)}}},
                    {"insertTextFormat", static_cast<int>(c.snippet ? formato_inserimento::snippet : formato_inserimento::testo)},
                    {"insertText", c.snippet ? snippet(k) : std::string(k.chiave) + ","}});
  }
  for (std::string_view s : sezioni_di(tipo))
    voci.push_back({{"label", s}, {"kind", static_cast<int>(tipo_completamento::modulo)}, {"insertText", s}});
  return voci;
}

}  // namespace binario::lsp
