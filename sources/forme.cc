#include "sources/forme.h"

#include <array>

#include "base/testo.h"

namespace binario {

namespace {

bool cifra(char c) { return c >= '0' && c <= '9'; }

bool solo_cifre(std::string_view t) {
  if (t.empty()) return false;
  for (char c : t)
    if (!cifra(c)) return false;
  return true;
}

std::string_view senza_segno(std::string_view t) {
  if (!t.empty() && (t.front() == '-' || t.front() == '+')) t.remove_prefix(1);
  return t;
}

// "13.400", "1.234.567": one to three digits, then groups of a point and
// three digits. How many groups; 0 for any other form.
size_t gruppi_migliaia(std::string_view t) {
  t = senza_segno(t);
  const size_t punto = t.find('.');
  if (punto == std::string_view::npos || punto == 0 || punto > 3 || !solo_cifre(t.substr(0, punto))) return 0;
  size_t gruppi = 0;
  for (t.remove_prefix(punto); !t.empty(); t.remove_prefix(4), ++gruppi)
    if (t.size() < 4 || t[0] != '.' || !solo_cifre(t.substr(1, 3))) return 0;
  return gruppi;
}

std::string senza(std::string_view t, std::string_view togli) {
  std::string out;
  for (size_t i = 0; i < t.size();) {
    if (t.substr(i, togli.size()) == togli) {
      i += togli.size();
      continue;
    }
    out += t[i++];
  }
  return out;
}

std::string citato(std::string_view t) { return "\"" + utf8_da_cp1252(t) + "\""; }

// The dashes a word processor puts for "-" or "--", in Windows-1252 and in
// UTF-8 (en dash, em dash, minus sign).
constexpr std::array<std::string_view, 5> kLineette = {"\x96", "\x97", "\xE2\x80\x93", "\xE2\x80\x94", "\xE2\x88\x92"};

// "12+200": kilometres, a plus and three digits of metres.
std::optional<forma_letta> chilometrica(std::string_view t) {
  const size_t piu = t.find('+');
  if (piu == 0 || piu == std::string_view::npos || piu > 6 || t.size() != piu + 4) return std::nullopt;
  if (!solo_cifre(t.substr(0, piu)) || !solo_cifre(t.substr(piu + 1))) return std::nullopt;
  const std::string metri = std::to_string(std::stoll(std::string(t.substr(0, piu))) * 1000 +
                                           std::stoll(std::string(t.substr(piu + 1))));
  return forma_letta{"forma-chilometrica",
                     citato(t) + " è una progressiva in chilometri e metri: qui va il metro della linea, scrivi " + metri,
                     metri};
}

std::optional<forma_letta> lineetta(std::string_view t) {
  for (std::string_view l : kLineette) {
    if (!t.starts_with(l)) continue;
    const std::string_view resto = t.substr(l.size());
    if (resto.empty() || !cifra(resto.front())) return std::nullopt;
    const std::string meno = "-" + std::string(resto);
    return forma_letta{"lineetta",
                       citato(t) + " comincia con una lineetta, non con il segno meno: un programma di videoscrittura "
                                   "ha fatto una lineetta di \"-\" o di \"--\"; scrivi " + meno,
                       meno};
  }
  return std::nullopt;
}

std::optional<forma_letta> spazio_non_separabile(std::string_view t) {
  // Windows-1252 has it as one byte, UTF-8 as two.
  const std::string_view nbsp = t.find("\xC2\xA0") != std::string_view::npos ? "\xC2\xA0" : "\xA0";
  if (t.find(nbsp) == std::string_view::npos) return std::nullopt;
  const std::string resto = senza(t, nbsp);
  const std::string m = citato(t) + " ha uno spazio non separabile, che per il lettore non è uno spazio";
  if (solo_cifre(senza_segno(resto)))
    return forma_letta{"spazio-non-separabile", m + " e non separa le migliaia: scrivi " + resto, resto};
  return forma_letta{"spazio-non-separabile", m + ": scrivi solo il numero, separato dagli altri con una virgola", ""};
}

}  // namespace

bool e_unita(std::string_view t) {
  static constexpr std::array<std::string_view, 16> kUnita = {
      "m", "mt", "metri", "km", "km/h", "kmh", "kph", "s", "sec", "secondi", "%", "\x89", "\xE2\x80\xB0", "o/oo",
      "permille", "\xB0/\xB0\xB0"};
  for (std::string_view u : kUnita) {
    if (u.size() != t.size()) continue;
    bool uguale = true;
    for (size_t i = 0; i < u.size() && uguale; ++i)
      uguale = (t[i] >= 'A' && t[i] <= 'Z' ? static_cast<char>(t[i] - 'A' + 'a') : t[i]) == u[i];
    if (uguale) return true;
  }
  return false;
}

std::optional<forma_letta> forma_di_numero_letto(std::string_view t, int64_t letto) {
  if (gruppi_migliaia(t) != 1) return std::nullopt;
  const std::string intero = (t.starts_with('-') ? "-" : "") + senza(senza_segno(t), ".");
  return forma_letta{"punto-migliaia",
                     citato(t) + " è stato letto come " + std::to_string(letto) +
                         ": il punto è quello dei decimali, non separa le migliaia; per " + intero + " scrivi " + intero,
                     intero};
}

std::optional<forma_letta> forma_di_non_numero(std::string_view t) {
  if (gruppi_migliaia(t) > 1) {
    const std::string intero = (t.starts_with('-') ? "-" : "") + senza(senza_segno(t), ".");
    return forma_letta{"punto-migliaia",
                       citato(t) + " non è un numero: il punto non separa le migliaia; scrivi " + intero, intero};
  }
  if (auto f = chilometrica(t)) return f;
  if (auto f = lineetta(t)) return f;
  if (auto f = spazio_non_separabile(t)) return f;
  if (const size_t pv = t.find(';'); pv != std::string_view::npos) {
    std::string virgole;
    for (char c : t) virgole += c == ';' ? std::string(", ") : std::string(1, c);
    return forma_letta{"punto-e-virgola",
                       citato(t) + " ha un punto e virgola: i valori si separano con le virgole; scrivi " +
                           utf8_da_cp1252(virgole),
                       virgole};
  }
  if (e_unita(t))
    return forma_letta{"unita-staccata",
                       citato(t) + " è un'unità di misura: il numero prima di lei finisce allo spazio, e l'unità è "
                                   "letta come il valore che segue; togli l'unità",
                       ""};
  return std::nullopt;
}

}  // namespace binario
