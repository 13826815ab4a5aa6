#include "tools/diagnostica/identita.h"

#include <algorithm>
#include <utility>

#include "base/nomi_file.h"
#include "base/testo.h"

namespace binario {

std::optional<std::string> motivo_nome_rifiutato(std::string_view valore) {
  if (valore.empty()) return "è vuoto";
  if (valore.find("..") != std::string_view::npos) return "contiene \"..\"";
  for (char c : valore) {
    if (c == '/' || c == '\\') return "contiene un separatore di percorso";
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return "contiene un carattere di controllo";
  }
  return converti_cp1252(valore).rifiuto;
}

std::optional<std::string> motivo_coppia_rifiutata(const std::string& linea, const std::string& treno) {
  if (auto nome = nome_in_conflitto(linea, treno))
    return "due file avrebbero lo stesso nome, " + *nome + ": uno cancellerebbe l'altro";
  for (const std::string& nome : nomi_scenario(linea, treno))
    if (nome.size() > kMassimoNomeFile)
      return "il nome di file " + nome + " sarebbe di " + std::to_string(nome.size()) + " byte, oltre il massimo di " +
             std::to_string(kMassimoNomeFile);
  return std::nullopt;
}

std::vector<coppia_testi> coppie_nei_nomi(std::vector<std::string> nomi) {
  static constexpr std::string_view kLinea = "_linea.txt";
  static constexpr std::string_view kServizio = "-.txt";
  std::sort(nomi.begin(), nomi.end());
  std::vector<coppia_testi> coppie;
  for (const std::string& l : nomi) {
    if (l.size() <= kLinea.size() || !l.ends_with(kLinea)) continue;
    const std::string linea = l.substr(0, l.size() - kLinea.size());
    if (motivo_nome_rifiutato(linea)) continue;
    const std::string prima = linea + "_";
    for (const std::string& s : nomi) {
      if (s.size() <= prima.size() + kServizio.size() || !s.starts_with(prima) || !s.ends_with(kServizio)) continue;
      std::string treno = s.substr(prima.size(), s.size() - prima.size() - kServizio.size());
      if (motivo_nome_rifiutato(treno) || motivo_coppia_rifiutata(linea, treno)) continue;
      coppie.push_back({linea, std::move(treno)});
    }
  }
  return coppie;
}

namespace {

bool uguali_senza_maiuscole(std::string_view a, std::string_view b) {
  const auto m = [](char x) { return (x >= 'A' && x <= 'Z') ? static_cast<char>(x - 'A' + 'a') : x; };
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (m(a[i]) != m(b[i])) return false;
  return true;
}

std::string rinomina(const std::string& da, const std::string& a) { return "rinomina " + da + " in " + a; }

}  // namespace

std::optional<std::string> nome_mancante_vicino(const std::string& cercato, const std::vector<std::string>& presenti,
                                                const std::string& linea) {
  for (const std::string& p : presenti)
    if (uguali_senza_maiuscole(p, cercato)) return "c'è " + p + ", scritto con altre maiuscole: " + rinomina(p, cercato);
  static constexpr std::string_view kServizio = "-.txt";
  if (!cercato.ends_with(kServizio)) return std::nullopt;
  const std::string senza_trattino = cercato.substr(0, cercato.size() - kServizio.size()) + ".txt";
  for (const std::string& p : presenti)
    if (uguali_senza_maiuscole(p, senza_trattino))
      return "c'è " + p + ", senza il trattino prima di .txt: " + rinomina(p, cercato);
  const std::string prima = linea + "_";
  for (const std::string& p : presenti) {
    if (p.size() <= prima.size() + kServizio.size() || !p.starts_with(prima) || !p.ends_with(kServizio)) continue;
    const std::string treno = p.substr(prima.size(), p.size() - prima.size() - kServizio.size());
    return "c'è " + p + ", il servizio del treno " + treno + ": compila quello con --treno " + treno +
           ", oppure " + rinomina(p, cercato);
  }
  return std::nullopt;
}

std::string identita_cp1252(std::string_view valore) { return converti_cp1252(valore).byte; }

}  // namespace binario
