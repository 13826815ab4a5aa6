#include "tools/lsp/hover.h"

#include <cmath>

#include "base/arrotonda.h"
#include "base/griglia.h"
#include "tools/lsp/posizioni.h"
#include "tools/lsp/riga.h"

namespace binario::lsp {

namespace {

// What the compile makes of a station row: its zone and the cell of its stop.
std::string stazione_compilata(const std::vector<campo_riga>& valori) {
  const double p = numero_di(valori, 1), t = numero_di(valori, 2), z = numero_di(valori, 3), c6 = numero_di(valori, 6);
  if (std::isnan(p) || std::isnan(t) || std::isnan(z)) return "";
  double inizio = 0, fine = 0;
  if (t == 5 || t == 6) {
    inizio = p - z;
    fine = p + 150;
  } else if (t == 7 || t == 8) {
    inizio = p - z;
    fine = p + z;
  } else {
    inizio = arrotonda(p - z / 2);
    fine = arrotonda(p + z / 2 + (!std::isnan(c6) && c6 != 0 ? kMetriCella : 0));
  }
  std::string s = "zona " + intero(inizio) + " .. " + intero(fine) + " m";
  if (t < 25) s += "; fermata alla cella " + intero(arrotonda(celle_di_metri(fine) - 1)) + " (tipo 10)";
  else s += "; nessuna fermata (tipo da 25 in su)";
  return s;
}

std::string valore_compilato(const voce_chiave& k, const std::vector<campo_riga>& valori) {
  const double p = numero_di(valori, 1);
  if (std::isnan(p) || k.campi.empty() || k.campi.front().unita != "m") return "";
  std::string s = "metro " + intero(p) + ", km " + chilometro(p) + " dall'origine";
  const std::string_view chiave = k.chiave;
  if (chiave == "segnale") s += "; cella " + intero(cella_di(p)) + ", tipo 1 (segnale)";
  if (chiave == "cartello_indicatore") s += "; cella " + intero(cella_di(p)) + ", tipo 14 (cartello indicatore)";
  if (chiave == "abbattimento") s += "; cella " + intero(arrotonda(celle_di_metri(p))) + ", tipo 12 o 13 (cambio codice)";
  if (chiave == "rallentamento") {
    const double l = numero_di(valori, 3);
    s += "; inizio alla cella " + intero(cella_di(p)) + " (tipo 3)";
    if (!std::isnan(l)) s += ", fine alla cella " + intero(cella_di(p + l)) + " (tipo 2)";
    if (p > 1500) s += ", avviso alla cella " + intero(cella_di(p - 1200)) + " (tipo 4)";
  }
  if (chiave == "pendenza" || chiave == "velocita" || chiave == "aderenza")
    s += "; in vigore dalla cella " + intero(arrotonda(celle_di_metri(p)));
  if (chiave == "stazione") {
    const std::string st = stazione_compilata(valori);
    if (!st.empty()) s += "; " + st;
  }
  return s;
}

}  // namespace

std::string tabella_campi(const voce_chiave& k, bool markdown) {
  // A list, not a table: the Markdown of several editors' hovers shows a
  // table's pipes as they are.
  const std::string forte = markdown ? "**" : "";
  std::string t = forte + std::string(k.chiave) + forte + " (" + std::string(k.sezione) + "): " + std::string(k.descrizione) + "\n";
  for (size_t i = 0; i < k.campi.size(); ++i) t += "\n" + std::to_string(i + 1) + ". " + spiega_campo(k.campi[i]);
  return t;
}

json hover(const documenti& d, const capacita_client& c, const posizione_documento& p) {
  const std::optional<riga_sotto> sotto = riga_alla_posizione(d, c, p);
  if (!sotto) return nullptr;
  const int r = p.dove.riga;
  const std::string& riga = sotto->testo;
  const voce_chiave* k = sotto->chiave;
  const size_t byte = sotto->byte;
  const auto valori = valori_di(riga, *k);
  size_t n = 0;
  while (n + 1 < valori.size() && byte > valori[n].a) ++n;
  const bool markdown = c.markdown_hover;
  const std::string forte = markdown ? "**" : "", codice = markdown ? "`" : "";
  std::string md;
  if (n == 0) {
    md = tabella_campi(*k, markdown);
  } else {
    const campo_chiave* f = campo_di(*k, static_cast<int>(n));
    md = f != nullptr ? forte + nome_per_autore(*f) + forte : "campo in più";
    if (f != nullptr && !unita_campo(*f).empty()) md += " (" + unita_campo(*f) + ")";
    md += " = " + codice + senza_spazi(valori[n].testo) + codice + " in una riga " + forte + std::string(k->chiave) + forte;
    if (f != nullptr) {
      md += "\n\n" + std::string(f->significato);
      if (const std::string v = valori_campo(*f); !v.empty()) md += "; valori " + v;
      if (const auto memo = memorizzato_di(*k, valori, n)) md += "\n\nmemorizzato come " + std::to_string(*memo);
    }
    const std::string compilato = valore_compilato(*k, valori);
    if (!compilato.empty()) md += "\n\n" + compilato;
  }
  const campo_riga& v = valori[n];
  return {{"contents", {{"kind", markdown ? "markdown" : "plaintext"}, {"value", md}}},
          {"range", su_riga(r, colonna_di_byte(riga, v.da, c.utf8), colonna_di_byte(riga, v.a, c.utf8))}};
}

}  // namespace binario::lsp
