#include "tools/diagnostica/rendi_testo.h"

#include "base/griglia.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/form1.h"
#include "compile/codici.h"
#include "tools/diagnostica/messaggi.h"
#include "tools/diagnostica/gruppi.h"

namespace binario {

namespace {

std::string nota_interruzione(const diagnostica& d, const std::string& percorso_linea) {
  if (d.file == percorso_linea && d.codice != codice::fuori_griglia)
    return "la lettura si è fermata a questo errore: le righe seguenti e il file del servizio non entrano nei file "
           "binari; quel che vi si trova ancora è segnato \"dopo l'arresto\"";
  return "la lettura del file si è fermata a questo errore: le righe seguenti non entrano nei file binari; quel che "
         "vi si trova ancora è segnato \"dopo l'arresto\"";
}

std::string plurale(size_t n, const char* uno, const char* molti, const char* nessuno) {
  if (n == 0) return nessuno;
  return std::to_string(n) + " " + (n == 1 ? uno : molti);
}

std::string luogo(const std::string& file, int riga, std::optional<int> colonna = std::nullopt) {
  if (file.empty()) return "binario";
  if (riga <= 0) return file;
  return file + ":" + std::to_string(riga) + (colonna ? ":" + std::to_string(*colonna) : "");
}

// A control byte in an echoed line would reach the terminal as a command.
std::string visibile(std::string_view testo) {
  std::string out;
  for (unsigned char ch : testo) {
    if ((ch < 0x20 && ch != '\t') || ch == 0x7F) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[ch >> 4];
      out += kHex[ch & 0xF];
    } else {
      out += static_cast<char>(ch);
    }
  }
  return out;
}

// The marker line under an echoed source line: blanks (tabs kept, so that
// it lines up) to the field, then a caret and tildes along it. The echo is
// UTF-8 of a Windows-1252 line, one character per source byte; an escaped
// control byte shows four wide.
std::string segno_sotto(const std::string& sorgente, int colonna, int fine_colonna) {
  std::string segno;
  size_t carattere = 0;  // index of the source byte being passed
  size_t lungo = 0;
  for (size_t i = 0; i < sorgente.size(); ++i) {
    const unsigned char ch = static_cast<unsigned char>(sorgente[i]);
    if ((ch & 0xC0) == 0x80) continue;  // a UTF-8 continuation: same character
    ++carattere;
    const size_t larghezza = ((ch < 0x20 && ch != '\t') || ch == 0x7F) ? 4 : 1;
    if (carattere < static_cast<size_t>(colonna)) {
      segno += ch == '\t' ? std::string(1, '\t') : std::string(larghezza, ' ');
    } else if (carattere < static_cast<size_t>(fine_colonna)) {
      lungo += larghezza;
    }
  }
  segno += '^';
  if (lungo > 1) segno += std::string(lungo - 1, '~');
  return segno;
}

// The code and the metre as the compile records them.
std::string posto_registrato(const diagnostica& d) {
  // The cell's own metre: the position the code records for a cell is one
  // cell further on.
  if (d.cella) return " alla cella " + std::to_string(*d.cella) + " (metro " + std::to_string(metro_di_cella(*d.cella)) + ")";
  if (d.posizione) return " al metro " + std::to_string(*d.posizione);
  return "";
}

// An error with no line of its own is placed by its metre alone.
std::string metro_senza_riga(const diagnostica& d) {
  if (d.riga > 0) return "";
  if (d.cella) return " al metro " + std::to_string(metro_di_cella(*d.cella));
  if (d.posizione) return " al metro " + std::to_string(*d.posizione);
  return "";
}

std::string_view id_fatale(int32_t codice) {
  const voce_codice* v = voce_di_codice(codice);
  return v != nullptr ? v->id : std::string_view();
}

// SGR sequences as GCC colours its diagnostics, or nothing at all.
class tinte {
 public:
  explicit tinte(bool attive) : attive_(attive) {}
  std::string luogo(const std::string& s) const { return tinta("01", s); }
  std::string errore(const std::string& s) const { return tinta("01;31", s); }
  std::string avviso(const std::string& s) const { return tinta("01;35", s); }
  std::string nota(const std::string& s) const { return tinta("01;36", s); }
  std::string segno(const std::string& s) const { return tinta("01;32", s); }
  std::string correzione(const std::string& s) const { return tinta("32", s); }

 private:
  std::string tinta(const char* sgr, const std::string& s) const {
    return attive_ ? "\033[" + std::string(sgr) + "m" + s + "\033[m" : s;
  }
  bool attive_;
};

void eco(std::string& out, int riga, const std::string& sorgente, const dettagli_diagnostica& d, const tinte& t) {
  if (riga <= 0 || sorgente.empty()) return;
  const std::string numero = std::to_string(riga);
  out += "    " + numero + " | " + visibile(sorgente) + "\n";
  if (!d.colonna) return;
  const std::string segno = segno_sotto(sorgente, *d.colonna, d.fine_colonna.value_or(*d.colonna + 1));
  const size_t caret = segno.find('^');
  out += "    " + std::string(numero.size(), ' ') + " | " + segno.substr(0, caret) + t.segno(segno.substr(caret)) + "\n";
}

// A note without a column of its own points at the start of its line: an
// editor's error list wants a column on every entry.
std::string luogo_nota(const std::string& file, int riga, std::optional<int> colonna) {
  return luogo(file, riga, riga > 0 ? std::optional<int>(colonna.value_or(1)) : std::nullopt);
}

void scrivi_note(std::string& out, const std::string& file, int riga, const dettagli_diagnostica& d, const tinte& t) {
  for (const nota_correlata& n : d.correlati)
    out += t.luogo(luogo_nota(n.file, n.riga, n.colonna)) + ": " + t.nota("nota:") + " " + n.messaggio + "\n";
  if (!d.suggerimento) return;
  // A suggestion that is itself a quoted text is shown as it is to be typed.
  const std::string s = visibile(*d.suggerimento);
  const std::string testo = "suggerimento: scrivi " + t.correzione(s.starts_with('"') ? s : "\"" + s + "\"") + "\n";
  if (file.empty() || riga <= 0) {
    out += "    " + testo;
    return;
  }
  out += t.luogo(luogo_nota(file, riga, d.colonna)) + ": " + testo;
}

// GCC's way of naming the check after its message: the word to give
// `binario explain`.
std::string con_id(const std::string& messaggio, const std::string& id) {
  return id.empty() ? messaggio : messaggio + " [" + id + "]";
}

std::string riepilogo(const esito_compilazione& esito, bool dettagli) {
  std::string out = "binario: ";
  if (esito.guasto) out += "compilazione interrotta da un errore di file; ";
  out += plurale(esito.errori.size(), "errore", "errori", "nessun errore") + ", " +
         plurale(esito.avvisi.size(), "avviso", "avvisi", "nessun avviso");
  if (esito.non_mostrati > 0)
    out += " (troppi: se ne mostrano al più " + std::to_string(kMassimoAvvisi) + " per tipo e per file; " +
           plurale(esito.non_mostrati, "altro non mostrato", "altri non mostrati", "") + ")";
  if (dettagli && esito.codice_errore != 0)
    out += "; codice_errore " + std::to_string(esito.codice_errore) + ", posizione_errore " +
           std::to_string(esito.posizione_errore);
  if (esito.file_scritti.empty()) {
    out += "; nessun file binario scritto";
  } else {
    out += "; scritti:";
    for (const std::string& f : esito.file_scritti) out += " " + f;
  }
  return out + "\n";
}

}  // namespace

std::string testo_diagnostica(const esito_compilazione& esito, const stile_testo& stile) {
  const tinte t(stile.colore);
  std::string out;
  if (!stile.solo_errori) {
    const std::vector<std::vector<size_t>> gruppi = gruppi_di_avvisi(esito.avvisi);
    for (const std::vector<size_t>& g : gruppi) {
      const avviso& a = esito.avvisi[g.front()];
      out += t.luogo(luogo(a.file, a.riga, a.colonna)) + ": " + t.avviso("avviso:") + " " +
             con_id(visibile(a.messaggio), a.id) + "\n";
      eco(out, a.riga, a.sorgente, a, t);
      scrivi_note(out, a.file, a.riga, a, t);
      for (size_t i = 1; i < g.size(); ++i) {
        const avviso& altro = esito.avvisi[g[i]];
        out += t.luogo(luogo_nota(altro.file, altro.riga, altro.colonna)) + ": " + t.nota("nota:") +
               " lo stesso qui: " + visibile(altro.messaggio) + "\n";
      }
    }
  }
  for (const diagnostica& d : esito.errori) {
    out += t.luogo(luogo(d.file, d.riga, d.riga > 0 ? d.colonna : std::nullopt)) + ": " +
           (stile.dettagli ? t.errore("errore " + std::to_string(d.codice)) + posto_registrato(d)
                           : t.errore("errore") + metro_senza_riga(d));
    out += ": " + con_id(visibile(d.messaggio), d.id);
    if (d.finale && stile.dettagli) out += " [resta in codice_errore]";
    if (d.dopo_arresto) out += " [trovato dopo l'arresto della lettura: i file binari non ne tengono conto]";
    out += "\n";
    eco(out, d.riga, d.sorgente, d, t);
    scrivi_note(out, d.file, d.riga, d, t);
    if (d.interrompe && d.riga > 0)
      out += t.luogo(luogo_nota(d.file, d.riga, d.colonna)) + ": " + t.nota("nota:") + " " +
             nota_interruzione(d, esito.file_linea) + "\n";
  }
  if (esito.fatale)
    out += "binario: " + t.errore(stile.dettagli ? "errore " + std::to_string(*esito.fatale) : "errore") + ": " +
           con_id(std::string(messaggio_errore(*esito.fatale)), std::string(id_fatale(*esito.fatale))) + "\n";
  if (esito.guasto) out += "binario: " + esito.guasto->testo() + "\n";
  for (const std::string& p : esito.persi) out += "binario: " + t.errore(p) + "\n";
  if (!stile.solo_errori) out += riepilogo(esito, stile.dettagli);
  return out;
}

std::string riga_riepilogo(const esito_compilazione& esito, bool dettagli) { return riepilogo(esito, dettagli); }

}  // namespace binario
