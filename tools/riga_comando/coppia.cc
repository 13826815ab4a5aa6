// The line and the train an author left out of the command line, taken from
// the texts in the folder.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "base/console.h"
#include "tools/diagnostica/identita.h"
#include "tools/riga_comando/comando.h"

namespace binario {

namespace {

// Enough for any folder of texts; a folder of thousands of files is not one.
constexpr size_t kMassimoNomiLetti = 10000;

std::vector<std::string> nomi_in(const std::string& cartella) {
  std::vector<std::string> nomi;
  std::error_code ec;
  for (const auto& voce : std::filesystem::directory_iterator(percorso_utf8(cartella), ec)) {
    nomi.push_back(testo_utf8(voce.path().filename()));
    if (nomi.size() >= kMassimoNomiLetti) break;
  }
  return nomi;
}

std::string come_darle(const std::vector<coppia_testi>& coppie) {
  std::string out;
  for (const coppia_testi& c : coppie)
    out += "\n  --linea " + c.linea + " --treno " + c.treno + "   (" + c.linea + "_linea.txt, " + c.linea + "_" +
           c.treno + "-.txt)";
  return out;
}

// A line text alone, and beside it a text that is most likely its service
// saved under a slightly wrong name: what to rename.
std::string servizio_mal_nominato(const std::vector<std::string>& nomi, const std::string& linea,
                                  const std::string& treno) {
  const std::string prima = linea + "_";
  for (const std::string& n : nomi) {
    if (n == linea + "_linea.txt" || n.size() <= prima.size() + 4 || !n.starts_with(prima)) continue;
    const std::string resto = n.substr(prima.size());
    const size_t punto = resto.rfind('.');
    if (punto == std::string::npos || punto == 0) continue;
    std::string t = resto.substr(0, punto);
    if (t.ends_with('-')) t.pop_back();
    if (!treno.empty() && t != treno) continue;
    const std::string giusto = prima + t + "-.txt";
    if (n != giusto && !motivo_nome_rifiutato(t)) return "; c'è " + n + ": se è il servizio, rinomina " + n + " in " + giusto;
  }
  return "";
}

}  // namespace

std::optional<std::string> completa_coppia(const std::string& cartella, std::string& linea, std::string& treno) {
  if (!linea.empty() && !treno.empty()) return std::nullopt;
  const std::vector<std::string> nomi = nomi_in(cartella);
  std::vector<coppia_testi> coppie;
  for (coppia_testi& c : coppie_nei_nomi(nomi))
    if ((linea.empty() || c.linea == linea) && (treno.empty() || c.treno == treno)) coppie.push_back(std::move(c));
  if (coppie.size() == 1) {
    linea = coppie.front().linea;
    treno = coppie.front().treno;
    return std::nullopt;
  }
  if (coppie.size() > 1)
    return "in " + cartella + " ci sono " + std::to_string(coppie.size()) +
           " coppie di testi: scegline una con --linea e --treno:" + come_darle(coppie);
  std::string cercati = (linea.empty() ? "NOME" : linea) + "_linea.txt e " + (linea.empty() ? "NOME" : linea) + "_" +
                        (treno.empty() ? "TRENO" : treno) + "-.txt";
  std::vector<std::string> linee;
  static constexpr std::string_view kLinea = "_linea.txt";
  for (const std::string& n : nomi)
    if (n.size() > kLinea.size() && n.ends_with(kLinea))
      if (std::string l = n.substr(0, n.size() - kLinea.size()); linea.empty() || l == linea) linee.push_back(l);
  if (linee.size() == 1) {
    const std::string& l = linee.front();
    if (const std::string rinomina = servizio_mal_nominato(nomi, l, treno); !rinomina.empty())
      return "in " + cartella + " c'è " + l + "_linea.txt ma non il suo servizio " + l + "_" +
             (treno.empty() ? "TRENO" : treno) + "-.txt" + rinomina;
  }
  return "in " + cartella + " non c'è una coppia di testi " + cercati +
         " (il servizio con il trattino prima di .txt): \"binario export --linea NOME --treno TRENO\" ne scrive un "
         "modello da cui partire, oppure indica la cartella con --cartella";
}

}  // namespace binario
