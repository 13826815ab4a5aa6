/*
 * Keeps every file as a string in one map from path to bytes, beside a set of paths marked
 * read-only; folders are not stored but inferred from the paths under them. A writable file holds
 * a reference to that map and its own path and looks the entry up at each write, so a file removed
 * or renamed while open makes its next write fail with an I/O error. new_writable_file creates the
 * entry empty, and append or write_at then grow it.
 */
#include "base/memfs.h"

namespace binario {

namespace {

class MemWritableFile final : public WritableFile {
 public:
  MemWritableFile(std::map<std::string, std::string>& files, std::string path)
      : files_(files), path_(std::move(path)) {}

  // The position moves only when the write succeeded, so after a failed append the next one starts
  // at the same offset.
  Status append(std::string_view data) override {
    Status s = write_at(posizione_, data);
    if (s.is_ok()) posizione_ += data.size();
    return s;
  }
  Status write_at(uint64_t offset, std::string_view data) override {
    auto it = files_.find(path_);
    if (it == files_.end()) return Status::io(kErroreIO, "Device I/O error", path_);
    std::string& f = it->second;
    // Checked as a subtraction so that offset plus size cannot wrap around.
    if (offset > f.max_size() - data.size()) return Status::io(kErroreIO, "Device I/O error", path_);
    const size_t da = static_cast<size_t>(offset);
    if (da == f.size()) {
      f.append(data);
      return Status::ok();
    }
    // A write starting past the end first grows the string, and resize pads the gap with zero
    // bytes: 3 bytes at offset 10 of a 4-byte file leave bytes 4 to 9 zero and a length of 13.
    if (f.size() < da + data.size()) f.resize(da + data.size());
    f.replace(da, data.size(), data);
    return Status::ok();
  }
  Status flush() override { return Status::ok(); }
  Status close() override { return Status::ok(); }

 private:
  std::map<std::string, std::string>& files_;
  std::string path_;
  uint64_t posizione_ = 0;
};

}  // namespace

bool MemFileSystem::exists(const std::string& path) { return files_.count(path) != 0; }

// Directories are the folders of the paths held: a path with files under it.
bool MemFileSystem::is_directory(const std::string& path) {
  const std::string dentro = path + "/";
  // The first key not less than "dir/" is the smallest path with that prefix if one exists, so a
  // single lookup decides.
  auto it = files_.lower_bound(dentro);
  return it != files_.end() && it->first.compare(0, dentro.size(), dentro) == 0;
}

Status MemFileSystem::list_directory(const std::string& cartella, std::vector<std::string>* nomi) {
  nomi->clear();
  const std::string dentro = cartella + "/";
  for (auto it = files_.lower_bound(dentro); it != files_.end() && it->first.compare(0, dentro.size(), dentro) == 0;
       ++it) {
    const std::string resto = it->first.substr(dentro.size());
    const std::string nome = resto.substr(0, resto.find('/'));
    // Entries under one subfolder are contiguous in the map's order, so comparing with the last
    // name pushed records each subfolder once.
    if (nomi->empty() || nomi->back() != nome) nomi->push_back(nome);
  }
  return Status::ok();
}

bool MemFileSystem::is_read_only(const std::string& path) {
  return exists(path) && read_only_.count(path) != 0;
}

Status MemFileSystem::read_file(const std::string& path, std::string* contents) {
  auto it = files_.find(path);
  if (it == files_.end()) return Status::io(kErroreFileNonTrovato, "File not found", path);
  *contents = it->second;
  return Status::ok();
}

Status MemFileSystem::new_writable_file(const std::string& path, std::unique_ptr<WritableFile>* file) {
  if (exists(path)) return Status::io(kErroreFileEsistente, "File already exists", path);
  files_[path].clear();
  *file = std::make_unique<MemWritableFile>(files_, path);
  return Status::ok();
}

Status MemFileSystem::rename_file(const std::string& from, const std::string& to) {
  auto it = files_.find(from);
  if (it == files_.end()) return Status::io(kErroreFileNonTrovato, "File not found", from);
  std::string data = std::move(it->second);
  files_.erase(it);
  files_[to] = std::move(data);
  read_only_.erase(to);
  return Status::ok();
}

Status MemFileSystem::remove_file(const std::string& path) {
  if (files_.erase(path) == 0) return Status::io(kErroreFileNonTrovato, "File not found", path);
  read_only_.erase(path);
  return Status::ok();
}

void MemFileSystem::set_read_only(const std::string& path, bool read_only) {
  if (read_only)
    read_only_.insert(path);
  else
    read_only_.erase(path);
}

std::unique_ptr<FileSystem> nuovo_file_system_in_memoria() { return std::make_unique<MemFileSystem>(); }

}  // namespace binario
