#include "tools/diagnostica/spiega.h"

#include <charconv>
#include <cstdint>
#include <vector>

#include "app/form1.h"
#include "base/testo.h"
#include "compile/codici.h"
#include "sources/campi.h"
#include "sources/chiavi.h"
#include "sources/regole.h"
#include "sources/segnalazioni.h"

namespace binario {

namespace {

std::string nome_testo(testo_descrizione t) {
  return t == testo_descrizione::linea ? "file della linea" : "file del servizio";
}

// "tempo del segnale (tempo, s)".
std::string nome_e_unita(const campo_chiave& c) {
  std::string out(c.esteso.empty() ? c.nome : c.esteso);
  std::string tra;
  if (!c.esteso.empty() && c.esteso != c.nome) tra = std::string(c.nome);
  if (!c.unita.empty()) tra += (tra.empty() ? "" : ", ") + std::string(c.unita);
  return tra.empty() ? out : out + " (" + tra + ")";
}

std::string di_codice(const voce_codice& v) {
  std::string out = "errore " + std::to_string(v.codice) + " (" + std::string(v.id) + ")";
  out += v.interrompe ? ": ferma la lettura del suo file\n" : ": la lettura continua\n";
  out += "  significa: " + std::string(v.messaggio) + "\n";
  out += "  causa:     " + std::string(v.causa) + "\n";
  out += "  esempio:   " + std::string(v.esempio) + "\n";
  out += "  correzione: " + std::string(v.correzione) + "\n";
  return out;
}

// The lines of one field, indented under its key.
std::string di_campo(const campo_chiave& c, size_t indice, std::string_view rientro) {
  std::string out = std::string(rientro) + "valore " + std::to_string(indice) + ": " + nome_e_unita(c) +
                    ", " + std::string(c.tipo) + "\n";
  out += std::string(rientro) + "  significa:    " + std::string(c.significato) + "\n";
  if (const std::string i = intervallo_valido(c); !i.empty())
    out += std::string(rientro) + "  valori validi: " + i + "\n";
  out += std::string(rientro) + "  memorizzato:  " + std::string(c.memorizzato) + "\n";
  return out;
}

std::string di_segnalazione(const voce_segnalazione& s) {
  std::string out = "diagnostica " + std::string(s.id) + "\n";
  out += "  significa:  " + std::string(s.significato) + "\n";
  out += "  correzione: " + std::string(s.correzione) + "\n";
  return out;
}

std::string intestazione_chiave(const voce_chiave& v) {
  return "chiave \"" + std::string(v.chiave) + "\" nella sezione " + std::string(v.sezione) + " del " +
         nome_testo(v.testo) + ": " + std::string(v.descrizione) + "\n";
}

std::string di_chiave(const voce_chiave& v) {
  std::string out = intestazione_chiave(v);
  for (size_t i = 0; i < v.campi.size(); ++i) out += di_campo(v.campi[i], i + 1, "  ");
  return out;
}

std::string di_regola(const regola_silenziosa& r) {
  std::string out = "avviso " + std::string(r.id) + ": " + std::string(r.regola) + "\n";
  out += "  dove:    " + std::string(nome_luogo(r.luogo)) + "\n";
  if (!r.chiavi.empty()) out += "  chiavi:  " + std::string(r.chiavi) + "\n";
  out += "  esempio: " + std::string(r.esempio) + "\n";
  return out;
}

bool stessa_lettera(char a, char b) {
  const auto m = [](char x) { return (x >= 'A' && x <= 'Z') ? static_cast<char>(x - 'A' + 'a') : x; };
  return m(a) == m(b);
}

bool comincia_con(std::string_view s, std::string_view prefisso) {
  if (prefisso.size() > s.size()) return false;
  for (size_t i = 0; i < prefisso.size(); ++i)
    if (!stessa_lettera(s[i], prefisso[i])) return false;
  return true;
}

// True when `parola` stands in `testo` as a word of its own.
bool contiene_parola(std::string_view testo, std::string_view parola) {
  for (size_t i = 0; i + parola.size() <= testo.size(); ++i) {
    if (!comincia_con(testo.substr(i), parola)) continue;
    const auto lettera = [](char x) { return (x >= 'a' && x <= 'z') || (x >= 'A' && x <= 'Z'); };
    const bool prima = i == 0 || !lettera(testo[i - 1]);
    const bool dopo = i + parola.size() == testo.size() || !lettera(testo[i + parola.size()]);
    if (prima && dopo) return true;
  }
  return false;
}

// A field named as the author says it rather than as the table does: every
// field whose name holds that word ("orario": ora, minuti e secondi).
std::optional<std::string> di_campi_detti(const voce_chiave& v, std::string_view parola) {
  std::string out;
  for (size_t i = 0; i < v.campi.size(); ++i)
    if (contiene_parola(v.campi[i].esteso, parola) || contiene_parola(v.campi[i].nome, parola))
      out += di_campo(v.campi[i], i + 1, "  ");
  if (out.empty()) return std::nullopt;
  return intestazione_chiave(v) + out;
}

// "segnale.tempo", "stazione.3": a key (or the start of one) and a field.
std::optional<std::string> di_campo_nominato(std::string_view parola) {
  const size_t punto = parola.rfind('.');
  if (punto == std::string_view::npos || punto == 0 || punto + 1 == parola.size()) return std::nullopt;
  const std::string_view chiave = parola.substr(0, punto);
  const std::string_view campo = parola.substr(punto + 1);
  const voce_chiave* v = chiave_per_nome(chiave);
  if (v == nullptr) {
    for (const voce_chiave& k : tabella_chiavi())
      if (comincia_con(k.chiave, chiave)) {
        if (v != nullptr) return std::nullopt;  // more than one key starts so
        v = &k;
      }
  }
  if (v == nullptr) return std::nullopt;
  int indice = 0;
  const campo_chiave* c = campo_per_nome(*v, campo, indice);
  if (c == nullptr) {
    int n = 0;
    const auto [fine, ec] = std::from_chars(campo.data(), campo.data() + campo.size(), n);
    if (ec != std::errc() || fine != campo.data() + campo.size()) return di_campi_detti(*v, campo);
    c = campo_di(*v, n);
    indice = n;
  }
  if (c == nullptr) return std::nullopt;
  return intestazione_chiave(*v) + di_campo(*c, static_cast<size_t>(indice), "  ");
}

// Every key that starts with `parola`; one explains itself, more are listed.
std::optional<std::string> di_prefisso(std::string_view parola) {
  std::vector<const voce_chiave*> trovate;
  for (const voce_chiave& k : tabella_chiavi())
    if (comincia_con(k.chiave, parola)) trovate.push_back(&k);
  if (trovate.empty()) return std::nullopt;
  if (trovate.size() == 1) return di_chiave(*trovate.front());
  std::string out = "\"" + std::string(parola) + "\" è l'inizio di " + std::to_string(trovate.size()) + " chiavi:\n";
  for (const voce_chiave* k : trovate)
    out += "  " + std::string(k->chiave) + ": " + std::string(k->descrizione) + "\n";
  return out;
}

std::string cella_tabella(std::string_view s) {
  std::string out;
  for (char x : s) out += x == '|' ? std::string("\\|") : std::string(1, x);
  return out;
}

// The first line of the template that holds key `v`, as the template writes
// it; nothing when the template has none.
std::optional<std::string> riga_del_modello(const voce_chiave& v) {
  static const tabella_righe linea = Form1::righe_linea();
  static const tabella_righe treno = Form1::righe_treno();
  const tabella_righe& righe = v.testo == testo_descrizione::linea ? linea : treno;
  for (const std::string& r : righe) {
    const std::string_view primo = spoglia_blank(std::string_view(r).substr(0, r.find(',')));
    if (primo.size() == v.chiave.size() && comincia_con(primo, v.chiave)) return utf8_da_cp1252(r);
  }
  return std::nullopt;
}

// Keys the template never writes, with a line as an author would.
std::string riga_di_esempio(const voce_chiave& v) {
  if (auto r = riga_del_modello(v)) return *r;
  if (v.chiave == "abbattimento") return "abbattimento,   12000,    3";
  std::string out(v.chiave);
  for (size_t i = 0; i < v.campi.size(); ++i) out += ",  0";
  return out;
}

}  // namespace

std::optional<std::string> spiega(std::string_view parola) {
  int32_t numero = 0;
  const auto [fine, ec] = std::from_chars(parola.data(), parola.data() + parola.size(), numero);
  if (ec == std::errc() && fine == parola.data() + parola.size()) {
    if (const voce_codice* v = voce_di_codice(numero)) return di_codice(*v);
    return std::nullopt;
  }
  if (const voce_codice* v = voce_di_id(parola)) return di_codice(*v);
  if (const regola_silenziosa* r = regola_di_id(parola)) return di_regola(*r);
  if (const voce_segnalazione* s = segnalazione_di_id(parola)) return di_segnalazione(*s);
  if (const voce_chiave* v = chiave_per_nome(parola)) return di_chiave(*v);
  if (auto c = di_campo_nominato(parola)) return c;
  if (parola.size() >= 2) return di_prefisso(parola);
  return std::nullopt;
}

std::optional<std::string> parola_vicina(std::string_view parola) {
  std::vector<std::string> tutte;
  for (const voce_codice& v : tabella_codici()) tutte.emplace_back(v.id);
  for (const regola_silenziosa& r : tabella_regole()) tutte.emplace_back(r.id);
  for (const voce_segnalazione& s : tabella_segnalazioni()) tutte.emplace_back(s.id);
  for (const voce_chiave& v : tabella_chiavi()) {
    tutte.emplace_back(v.chiave);
    // Only a word with a dot in it is taken for a field.
    if (parola.find('.') == std::string_view::npos) continue;
    for (const campo_chiave& c : v.campi) {
      tutte.push_back(std::string(v.chiave) + "." + std::string(c.nome));
      if (!c.esteso.empty()) tutte.push_back(std::string(v.chiave) + "." + std::string(c.esteso));
    }
  }
  return piu_vicino(parola, tutte);
}

std::vector<std::string> parole_spiegate() {
  std::vector<std::string> parole;
  for (const voce_codice& v : tabella_codici()) parole.emplace_back(v.id);
  for (const regola_silenziosa& r : tabella_regole()) parole.emplace_back(r.id);
  for (const voce_segnalazione& s : tabella_segnalazioni()) parole.emplace_back(s.id);
  for (const voce_chiave& v : tabella_chiavi())
    if (v.chiave.find(' ') == std::string_view::npos) parole.emplace_back(v.chiave);
  return parole;
}

std::string pagina_riferimento() {
  std::string out =
      "# Codici di errore\n\n"
      "Pagina generata da `binario explain --reference` (una prova la tiene uguale): non modificarla a mano. "
      "Le chiavi dei testi e i loro valori sono in [chiavi.md](chiavi.md), le regole che memorizzano qualcosa di "
      "diverso da ciò che è scritto in [regole.md](regole.md).\n\n"
      "## Codici\n\n"
      "| Codice | Nome | Ferma la lettura | Significato |\n|---|---|---|---|\n";
  for (const voce_codice& v : tabella_codici())
    out += "| " + std::to_string(v.codice) + " | `" + std::string(v.id) + "` | " + (v.interrompe ? "sì" : "no") +
           " | " + std::string(v.messaggio) + " |\n";
  out += "\n";
  for (const voce_codice& v : tabella_codici()) {
    out += "### " + std::to_string(v.codice) + " `" + std::string(v.id) + "`\n\n";
    out += "- causa: " + std::string(v.causa) + "\n";
    out += "- esempio: `" + std::string(v.esempio) + "`\n";
    out += "- correzione: `" + std::string(v.correzione) + "`\n\n";
  }
  return out;
}

std::string pagina_chiavi() {
  std::string out =
      "# Chiavi dei testi e i loro valori\n\n"
      "Pagina generata da `binario explain --reference chiavi` (una prova la tiene uguale): non modificarla a "
      "mano. Per ogni chiave: la sezione e il file in cui sta, una riga d'esempio dal modello che scrive "
      "`binario export`, e per ogni valore il nome, l'unità, il significato, i valori validi e ciò che "
      "si memorizza. `binario explain CHIAVE.VALORE` (per esempio `segnale.tempo`) spiega un valore solo. "
      "R(x) è l'arrotondamento all'intero più vicino, le metà verso il pari.\n\n";
  for (const voce_chiave& v : tabella_chiavi()) {
    out += "## `" + std::string(v.chiave) + "`\n\n";
    out += std::string(v.descrizione) + "; sezione " + std::string(v.sezione) + " del " + nome_testo(v.testo) +
           ".\n\n";
    out += "```\n" + riga_di_esempio(v) + "\n```\n\n";
    out += "| # | Nome | Nel codice | Unità | Significato | Valori validi | Memorizzato |\n"
           "|---|---|---|---|---|---|---|\n";
    for (size_t i = 0; i < v.campi.size(); ++i) {
      const campo_chiave& c = v.campi[i];
      out += "| " + std::to_string(i + 1) + " | " + cella_tabella(c.esteso) + " | `" + std::string(c.nome) + "` | " +
             std::string(c.unita) + " | " + cella_tabella(c.significato) + " | " + intervallo_valido(c) + " | " +
             cella_tabella(c.memorizzato) + " |\n";
    }
    out += "\n";
  }
  return out;
}

std::string pagina_regole() {
  std::string out =
      "# Ciò che la compilazione memorizza diversamente da come è scritto\n\n"
      "Pagina generata da `binario explain --reference regole` (una prova la tiene uguale): non modificarla a "
      "mano. Ogni regola ha un nome: l'avviso che la segnala alla sua riga porta quel nome, e `binario explain "
      "NOME` la spiega. Nessuna di queste regole cambia i file binari: gli avvisi dicono soltanto ciò che vi "
      "finisce.\n\n"
      "| Nome | Dove | Chiavi | Regola |\n|---|---|---|---|\n";
  for (const regola_silenziosa& r : tabella_regole())
    out += "| `" + std::string(r.id) + "` | " + std::string(nome_luogo(r.luogo)) + " | " + cella_tabella(r.chiavi) +
           " | " + cella_tabella(r.regola) + " |\n";
  out += "\n## Esempi\n\n";
  for (const regola_silenziosa& r : tabella_regole())
    out += "- `" + std::string(r.id) + "`: " + cella_tabella(r.esempio) + "\n";
  return out;
}

std::optional<std::string> pagina_di_nome(std::string_view nome) {
  if (nome.empty() || nome == "codici") return pagina_riferimento();
  if (nome == "chiavi") return pagina_chiavi();
  if (nome == "regole") return pagina_regole();
  return std::nullopt;
}

}  // namespace binario
