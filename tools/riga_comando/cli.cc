#include "tools/riga_comando/cli.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "base/console.h"
#include "base/versione.h"
#include "sources/chiavi.h"
#include "tools/riga_comando/comando.h"
#include "tools/riga_comando/italiano.h"

#include "tools/riga_comando/manuale.h"

namespace binario {

int uso(std::ostream& err, const std::string& messaggio) {
  err << "binario: " << messaggio << '\n';
  return kUscitaUso;
}

// The system's words for a failed path are in its own language; these are the
// ones an author meets.
std::string perche(const std::error_code& ec) {
  static const std::pair<std::errc, const char*> kCause[] = {
      {std::errc::no_such_file_or_directory, "non esiste"},
      {std::errc::not_a_directory, "una parte del percorso non è una cartella"},
      {std::errc::is_a_directory, "è una cartella, non un file"},
      {std::errc::permission_denied, "accesso negato"},
      {std::errc::operation_not_permitted, "accesso negato"},
      {std::errc::read_only_file_system, "il disco è di sola lettura"},
      {std::errc::filename_too_long, "il nome è troppo lungo"},
      {std::errc::too_many_symbolic_link_levels, "i collegamenti del percorso rimandano l'uno all'altro senza fine"},
      {std::errc::no_space_on_device, "il disco è pieno"},
      {std::errc::invalid_argument, "il nome contiene caratteri che il sistema non accetta"},
      {std::errc::illegal_byte_sequence, "il nome contiene caratteri che il sistema non sa rappresentare"},
  };
  for (const auto& [codice, parole] : kCause)
    if (ec == codice) return parole;
  return ec.message();
}

std::optional<std::string> non_una_cartella(const std::string& cartella) {
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(percorso_utf8(cartella), ec);
  if (std::filesystem::exists(st) && !std::filesystem::is_directory(st))
    return cartella + " non è una cartella";
  return std::nullopt;
}

bool colori_per(const std::string& scelta, const std::ostream& err) {
  if (scelta == "sempre" || scelta == "always") return true;
  if (scelta != "auto") return false;
  // Never into a pipe or a file, whatever the terminal the user sits at.
  if (&err != &std::cerr || !terminale_a_colori(2)) return false;
  const char* no_color = std::getenv("NO_COLOR");
  if (no_color != nullptr && *no_color != '\0') return false;
  const char* term = std::getenv("TERM");
  return term == nullptr || std::string_view(term) != "dumb";
}

std::vector<std::unique_ptr<comando>> comandi_binario() {
  std::vector<std::unique_ptr<comando>> c;
  c.push_back(comando_export());
  c.push_back(comando_compile(true));
  c.push_back(comando_compile(false));
  c.push_back(comando_explain());
  c.push_back(comando_dump());
  c.push_back(comando_decompila());
  c.push_back(comando_view());
  c.push_back(comando_orario());
  c.push_back(comando_serve());
  c.push_back(comando_lsp());
  return c;
}

riga_comando::riga_comando()
    : app(std::make_unique<CLI::App>(
          "Compila e controlla gli scenari del simulatore: esporta il modello incorporato, compila i "
          "testi di descrizione di un autore con diagnostiche riga per riga, decodifica i file binari.",
          "binario")),
      comandi(comandi_binario()) {
  in_italiano(*app);
  app->set_version_flag("--versione,--version", std::string("binario ") + versione(), "Stampa la versione ed esce");
  app->require_subcommand(1);
  for (const std::unique_ptr<comando>& c : comandi) {
    sotto.push_back(c->registra(*app));
    sotto.back()->group("Comandi");
    // A subcommand takes its help flag before its parent's option group.
    if (CLI::Option* aiuto = sotto.back()->get_help_ptr()) aiuto->group("Opzioni");
  }
}

riga_comando::~riga_comando() = default;

namespace {

// CLI11 names an unknown option but does not guess which was meant.
std::string opzione_vicina(const CLI::App& app, const std::vector<std::string>& argomenti) {
  std::vector<std::string> note;
  for (const CLI::App* sotto : app.get_subcommands({}))
    for (const CLI::Option* opt : sotto->get_options())
      for (const std::string& n : opt->get_lnames()) note.push_back("--" + n);
  for (const CLI::App* sotto : app.get_subcommands({})) note.push_back(sotto->get_name());
  for (const std::string& a : argomenti) {
    const std::string nome = a.substr(0, a.find('='));
    if (std::find(note.begin(), note.end(), nome) != note.end()) continue;
    if (auto vicina = piu_vicino(nome, note)) return "binario: \"" + nome + "\": forse intendevi \"" + *vicina + "\"?\n";
  }
  return "";
}

std::string descrivi_guasto(const std::filesystem::filesystem_error& e) {
  std::string m = "impossibile usare il percorso";
  if (!e.path1().empty()) m += " " + testo_utf8(e.path1());
  if (!e.path2().empty()) m += " (e " + testo_utf8(e.path2()) + ")";
  return m + ": " + perche(e.code());
}

int esegui_comando(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  riga_comando riga;
  CLI::App& app = *riga.app;
  const auto manuale = registra_manuale(app, out);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int stato = app.exit(e, out, err) == 0 ? kUscitaOk : kUscitaUso;
    if (stato != kUscitaOk) err << opzione_vicina(app, std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    return stato;
  }
  if (auto stato = manuale()) return *stato;
  const flussi f{std::cin, out, err};
  for (size_t i = 0; i < riga.comandi.size(); ++i)
    if (riga.sotto[i]->parsed()) return riga.comandi[i]->esegui(f);
  return kUscitaUso;  // require_subcommand(1) leaves none unchosen
}

}  // namespace

int esegui_binario(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  try {
    return esegui_comando(argc, argv, out, err);
  } catch (const std::bad_alloc&) {
    // Whatever ran out of memory, the tool ends with a word and a status a
    // script can test, not with an abort.
    return uso(err, "memoria esaurita: operazione interrotta");
  } catch (const std::filesystem::filesystem_error& e) {
    // A path the system refused where no check expected it: said with the
    // path, as every other failed file operation is.
    return uso(err, descrivi_guasto(e));
  } catch (const std::exception& e) {
    return uso(err, std::string("operazione interrotta da un errore imprevisto: ") + e.what());
  }
}

}  // namespace binario
