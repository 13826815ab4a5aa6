/*
 * Writes output files through a fixed buffer that goes out on 64 KB file boundaries, and replaces
 * targets by way of uniquely named temporaries beside them. sostituzione_insieme::prepara creates
 * a temporary, runs the producer on a Scrittore over it, then flushes and closes it. completa
 * renames the prepared temporaries over their targets, and the destructor removes any still
 * listed. nome_temporaneo and bersaglio_del_temporaneo map between targets and temporary names,
 * which rimuovi_temporanei_lasciati uses to find leftovers.
 */
#include "base/scrittura.h"

#include <algorithm>
#include <cerrno>
#include <random>

namespace binario {

Status Scrittore::svuota() {
  if (status_.is_ok() && usato_ != 0) status_ = file_.append(std::string_view(buffer_.get(), usato_));
  // scritti_ advances even after a failure, so posizione() keeps counting the bytes meant for the
  // file.
  scritti_ += usato_;
  usato_ = 0;
  return status_;
}

void Scrittore::scarica() {
  // With nothing written yet and 70000 bytes buffered, 65536 go out and 4464 move to the front of
  // the buffer.
  const size_t intere = fino_al_blocco(scritti_, usato_);
  if (status_.is_ok() && intere != 0) status_ = file_.append(std::string_view(buffer_.get(), intere));
  scritti_ += intere;
  std::memmove(buffer_.get(), buffer_.get() + intere, usato_ - intere);
  usato_ -= intere;
}

void ScrittoreAPosizione::scrivi(size_t n) {
  Status& s = principale_.status_;
  // Failures land in the main writer's status, so the first error of either stream is the one
  // reported.
  if (s.is_ok() && n != 0) s = principale_.file_.write_at(inizio_, std::string_view(buffer_.get(), n));
  inizio_ += n;
  std::memmove(buffer_.get(), buffer_.get() + n, usato_ - n);
  usato_ -= n;
}

void Scrittore::put_oltre(const char* p, size_t n) {
  // Each pass fills the buffer to kCapacita, which lies past a block boundary, so scarica frees at
  // least kMassimoRiservato bytes and the loop ends.
  while (usato_ + n > kCapacita) {
    const size_t parte = kCapacita - usato_;
    std::memcpy(buffer_.get() + usato_, p, parte);
    usato_ = kCapacita;
    p += parte;
    n -= parte;
    scarica();
  }
  std::memcpy(buffer_.get() + usato_, p, n);
  usato_ += n;
}

namespace {

constexpr std::string_view kFineTemporaneo = ".tmp";
constexpr size_t kLunghezzaCasuale = 6;
// A name taken every time means something is wrong with the directory; the
// last refusal is then reported.
constexpr int kTentativi = 100;

size_t inizio_nome(const std::string& path) {
  const size_t sep = path.find_last_of("/\\");
  return sep == std::string::npos ? 0 : sep + 1;
}

std::string parte_casuale() {
  static constexpr char kCifre[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  static thread_local std::mt19937_64 generatore{std::random_device{}()};
  // sizeof counts the terminating null, so subtracting 2 gives 35, the index of the last letter or
  // digit.
  std::uniform_int_distribution<size_t> d(0, sizeof kCifre - 2);
  std::string s(kLunghezzaCasuale, ' ');
  for (char& c : s) c = kCifre[d(generatore)];
  return s;
}

}  // namespace

std::string nome_temporaneo(const std::string& path, std::string_view casuale) {
  const size_t n = inizio_nome(path);
  // "dir/out.bin" with "ab12cd" gives "dir/.out.bin.ab12cd.tmp".
  return path.substr(0, n) + "." + path.substr(n) + "." + std::string(casuale) + std::string(kFineTemporaneo);
}

std::string bersaglio_del_temporaneo(const std::string& path) {
  const size_t n = inizio_nome(path);
  const size_t coda = 1 + kLunghezzaCasuale + kFineTemporaneo.size();
  // coda is the dot, the random part and ".tmp", 11 bytes; the name must also hold the leading dot
  // and one byte of target. For ".out.bin.ab12cd.tmp" the dot at index 8 matches and "out.bin" is
  // returned.
  if (path.size() < n + 1 + coda + 1 || path[n] != '.' || path.compare(path.size() - kFineTemporaneo.size(),
                                                                     kFineTemporaneo.size(), kFineTemporaneo) != 0 ||
      path[path.size() - coda] != '.')
    return path;
  return path.substr(0, n) + path.substr(n + 1, path.size() - coda - n - 1);
}

namespace {

// The temporary is gone once the failure is reported: name the file the
// step was writing.
Status per_bersaglio(const Status& s, const std::string& path) {
  return Status::io(s.numero(), s.descrizione(), path);
}

}  // namespace

Status sostituisci_file(FileSystem& fs, const std::string& path,
                        const std::function<void(Scrittore&)>& produci) {
  sostituzione_insieme insieme(fs);
  if (Status s = insieme.prepara(path, produci); !s.is_ok()) return s;
  return insieme.completa();
}

sostituzione_insieme::~sostituzione_insieme() {
  for (const preparato& p : pronti_) fs_.remove_file(p.temporaneo);
}

Status sostituzione_insieme::prepara(const std::string& path, const std::function<void(Scrittore&)>& produci) {
  if (fs_.is_read_only(path)) return Status::io(kErroreAccesso, "Path/File access error", path);
  std::string temp;
  std::unique_ptr<WritableFile> file;
  Status s;
  // Only a taken name is retried; any other failure stops the loop at once, and after kTentativi
  // taken names s still holds that refusal.
  for (int i = 0; i < kTentativi; ++i) {
    temp = nome_temporaneo(path, parte_casuale());
    s = fs_.new_writable_file(temp, &file);
    if (s.numero() != kErroreFileEsistente) break;
  }
  if (!s.is_ok()) {
    // Only a create that failed for another reason than the name being taken
    // may have left its own empty file behind.
    if (s.numero() != kErroreFileEsistente && fs_.exists(temp)) fs_.remove_file(temp);
    return per_bersaglio(s, path);
  }
  try {
    Scrittore w(*file);
    produci(w);
    s = w.svuota();
  } catch (...) {
    // Nothing half written may stay behind, whatever stopped the writer.
    file->close();
    file.reset();
    fs_.remove_file(temp);
    throw;
  }
  if (s.is_ok()) s = file->flush();
  // close runs even when flushing failed, and the earlier failure is the one kept.
  Status chiusura = file->close();
  if (s.is_ok()) s = chiusura;
  file.reset();
  if (!s.is_ok()) {
    fs_.remove_file(temp);
    return per_bersaglio(s, path);
  }
  pronti_.push_back({std::move(temp), path});
  return Status::ok();
}

Status sostituzione_insieme::completa() {
  // The one refusal that can be known before: renaming over a directory.
  for (const preparato& p : pronti_)
    if (fs_.is_directory(p.bersaglio)) return status_da_errno(EISDIR, p.bersaglio);
  Status s;
  size_t fatti = 0;
  for (; fatti < pronti_.size() && s.is_ok(); ++fatti) s = fs_.rename_file(pronti_[fatti].temporaneo, pronti_[fatti].bersaglio);
  // Those renamed are no longer temporaries; the rest go in the destructor.
  if (s.is_ok()) pronti_.clear();
  else pronti_.erase(pronti_.begin(), pronti_.begin() + static_cast<std::ptrdiff_t>(fatti - 1));
  return s;
}

void rimuovi_temporanei_lasciati(FileSystem& fs, const std::vector<std::string>& bersagli) {
  std::string cartella_letta;
  std::vector<std::string> presenti;
  for (const std::string& b : bersagli) {
    const size_t n = inizio_nome(b);
    // The separator stays part of the folder, which is then never empty.
    const std::string cartella = b.substr(0, n);
    // Consecutive targets in one folder reuse its listing; an empty or failed listing is read
    // again.
    if (cartella != cartella_letta || presenti.empty()) {
      cartella_letta = cartella;
      if (!fs.list_directory(n == 0 ? "." : b.substr(0, n - 1), &presenti).is_ok()) presenti.clear();
    }
    for (const std::string& nome : presenti) {
      const std::string per = bersaglio_del_temporaneo(nome);
      // Only temporaries whose derived target equals this target's name are removed, each joined
      // back to the folder kept with its separator.
      if (per != nome && per == b.substr(n)) fs.remove_file(cartella + nome);
    }
  }
}

}  // namespace binario
