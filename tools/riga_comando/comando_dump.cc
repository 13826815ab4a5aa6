// `binario dump`: the decoder of the binary files.
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <system_error>

#include <CLI/CLI.hpp>

#include "base/filesystem.h"
#include "compile/decodifica.h"
#include "tools/pagina/dump.h"
#include "tools/pagina/vista.h"
#include "tools/riga_comando/comando.h"

namespace binario {

namespace {

class dump_cmd final : public comando {
 public:
  CLI::App* registra(CLI::App& app) override {
    CLI::App* c = app.add_subcommand("dump", "Decodifica un file binario, un record per riga");
    c->add_option("file", file_, "File .sim (voci), .dat (griglia) o _linea.dat (tracciato)")->required();
    c->add_option("--tipo,--kind", tipo_, "Tipo di file, se il nome non basta: voci, griglia o tracciato")
        ->check(CLI::IsMember({"voci", "griglia", "tracciato", "header", "grid", "plan"}));
    c->add_flag("--json", json_, "Stampa in JSON: la versione, il tipo di file e i record");
    c->add_flag("--non-vuote", non_vuote_, "Tralascia i record vuoti");
    c->add_flag("--riepilogo", riepilogo_,
                "Stazioni, segnali, rallentamenti, cartelli e profili in metri e km, una riga ciascuno "
                "(da ID_NUM.sim e ID_NUM.dat)");
    return c;
  }

  int esegui(const flussi& f) override {
    std::ostream& err = f.err;
    std::optional<tipo_file> tipo;
    if (tipo_ == "voci" || tipo_ == "header") tipo = tipo_file::voci;
    if (tipo_ == "griglia" || tipo_ == "grid") tipo = tipo_file::griglia;
    if (tipo_ == "tracciato" || tipo_ == "plan") tipo = tipo_file::tracciato;
    if (!tipo) tipo = tipo_da_nome(file_);
    if (!tipo) return uso(err, file_ + ": tipo di file sconosciuto dal nome: indica --tipo voci, griglia o tracciato");
    if (riepilogo_) return riepilogo(*tipo, f);
    // Read as a stream, record by record: a plan of tens of megabytes is never
    // held whole, nor its dump.
    const std::filesystem::path percorso(std::u8string(file_.begin(), file_.end()));
    std::error_code ec;
    // Checked before the streams open: opening a FIFO would wait for a writer
    // for ever. The file layer names the refusal as every other command does.
    const std::filesystem::file_status stato = std::filesystem::status(percorso, ec);
    if (std::filesystem::exists(stato) && !std::filesystem::is_regular_file(stato))
      return uso(err, status_non_regolare(file_).to_string());
    const auto byte = std::filesystem::file_size(percorso, ec);
    std::ifstream in(percorso, std::ios::binary), in_y(percorso, std::ios::binary);
    if (ec || !in || !in_y) {
      std::string dati;
      Status s = file_system_posix().read_file(file_, &dati);
      if (!s.is_ok()) return uso(err, s.to_string());
      return uso(err, file_ + ": non è un file leggibile");
    }
    try {
      scrivi_dump(in, in_y, static_cast<size_t>(byte), *tipo, json_, f.out, non_vuote_);
    } catch (const errore_decodifica& e) {
      return uso(err, file_ + ": byte " + std::to_string(e.offset()) + ": " + e.what());
    }
    return kUscitaOk;
  }

 private:
  // The summary reads the header and the grid of one train, ID_NUM.sim and
  // ID_NUM.dat side by side, whichever of the two is named; the plan is not
  // needed and never read.
  int riepilogo(tipo_file tipo, const flussi& f) const {
    const std::filesystem::path percorso(std::u8string(file_.begin(), file_.end()));
    const auto testo = [](const std::u8string& s) { return std::string(s.begin(), s.end()); };
    const std::string nome = testo(percorso.filename().u8string());
    const size_t punto = nome.rfind('.');
    const size_t trattino = nome.rfind('_', punto);
    if (tipo == tipo_file::tracciato || punto == std::string::npos || trattino == std::string::npos || trattino == 0)
      return uso(f.err, file_ + ": --riepilogo vuole il file ID_NUM.sim o ID_NUM.dat di un treno");
    richiesta_compilazione r;
    r.cartella = testo(percorso.parent_path().u8string());
    if (r.cartella.empty()) r.cartella = ".";
    r.linea = nome.substr(0, trattino);
    r.treno = nome.substr(trattino + 1, punto - trattino - 1);
    r.tracciato = false;
    modello_binari letto;
    try {
      letto = modello_da_binari(file_system_posix(), r);
    } catch (const std::runtime_error& e) {
      // Only what no check foresees ends up here.
      return uso(f.err, e.what());
    }
    if (letto.guasto) return uso(f.err, letto.guasto->testo());
    if (json_)
      f.out << letto.modello.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    else
      scrivi_riepilogo(letto.modello, f.out);
    return kUscitaOk;
  }

  std::string file_;
  std::string tipo_;
  bool json_ = false;
  bool non_vuote_ = false;
  bool riepilogo_ = false;
};

}  // namespace

std::unique_ptr<comando> comando_dump() { return std::make_unique<dump_cmd>(); }

}  // namespace binario
