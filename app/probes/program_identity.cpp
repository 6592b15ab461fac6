#include "app/probes/program_identity.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "common/json/nesting.h"

namespace tavrel::probes {
namespace {

using Json = nlohmann::json;

// A package's manifest is small; anything bigger is not one.
constexpr size_t kMaxPackageJson = 1 << 20;
// An asar's table of contents lists every file of the app: large apps run
// to a few megabytes.
constexpr size_t kMaxAsarHeader = 32 << 20;
constexpr size_t kMaxNesting = 64;
// Distinct programs on one machine number in the hundreds; past this the
// cache starts afresh rather than grow without end.
constexpr size_t kMaxKnown = 20000;

class File {
 public:
  explicit File(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~File() {
    if (fd_ >= 0) ::close(fd_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  // Exactly `size` bytes at `offset`, or nothing.
  std::optional<std::string> read_at(uint64_t offset, size_t size) const {
    std::string bytes(size, '\0');
    size_t done = 0;
    while (done < size) {
      const ssize_t n = pread(fd_, bytes.data() + done, size - done, static_cast<off_t>(offset + done));
      if (n <= 0) return std::nullopt;
      done += static_cast<size_t>(n);
    }
    return bytes;
  }

 private:
  int fd_;
};

FileIdentity identity_of(const struct stat& s) {
  return {s.st_dev, s.st_ino, s.st_size, int64_t{s.st_ctim.tv_sec} * 1'000'000'000 + s.st_ctim.tv_nsec};
}

std::optional<Json> parse_bounded(const std::string& text) {
  if (text.size() > kMaxAsarHeader || json::nests_deeper_than(text, kMaxNesting)) return std::nullopt;
  Json parsed = Json::parse(text, nullptr, false);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

uint32_t little_endian_32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
  return v;
}

// An asar archive: a length-prefixed JSON table of contents, then the files'
// bytes, each at the offset the table gives from the table's end.
std::string package_json_in_asar(const std::string& path) {
  File archive(path);
  if (!archive.ok()) return {};
  auto prefix = archive.read_at(0, 16);
  if (!prefix || little_endian_32(*prefix, 0) != 4) return {};
  const uint32_t table_pickle = little_endian_32(*prefix, 4);
  const uint32_t table_length = little_endian_32(*prefix, 12);
  if (table_length > kMaxAsarHeader || table_length + 8u > table_pickle) return {};
  auto table_text = archive.read_at(16, table_length);
  if (!table_text) return {};
  auto table = parse_bounded(*table_text);
  if (!table || !table->is_object()) return {};
  const Json* entry = nullptr;
  if (auto files = table->find("files"); files != table->end() && files->is_object())
    if (auto found = files->find("package.json"); found != files->end() && found->is_object()) entry = &*found;
  if (!entry) return {};
  const auto size = entry->find("size");
  const auto offset = entry->find("offset");
  if (size == entry->end() || !size->is_number_unsigned() || size->get<uint64_t>() > kMaxPackageJson ||
      offset == entry->end() || !offset->is_string())
    return {};
  uint64_t at = 0;
  if (std::sscanf(offset->get<std::string>().c_str(), "%lu", &at) != 1) return {};
  return archive.read_at(8 + uint64_t{table_pickle} + at, size->get<size_t>()).value_or("");
}

std::string read_small_file(const std::string& path) {
  File file(path);
  struct stat s {};
  if (!file.ok() || fstat(file.fd(), &s) != 0 || !S_ISREG(s.st_mode) ||
      static_cast<size_t>(s.st_size) > kMaxPackageJson)
    return {};
  return file.read_at(0, static_cast<size_t>(s.st_size)).value_or("");
}

std::string to_hex(const unsigned char* bytes, size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (size_t i = 0; i < size; ++i) hex += {kDigits[bytes[i] >> 4], kDigits[bytes[i] & 15]};
  return hex;
}

// The hash of the file `path` opens, if it is still the file with `expected`.
std::string sha256_of(const std::string& path, const FileIdentity& expected) {
  File file(path);
  struct stat s {};
  if (!file.ok() || fstat(file.fd(), &s) != 0 || identity_of(s) != expected) return {};
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  std::array<unsigned char, 1 << 16> buffer;
  for (;;) {
    const ssize_t n = ::read(file.fd(), buffer.data(), buffer.size());
    if (n < 0) return {};
    if (n == 0) break;
    crypto_hash_sha256_update(&state, buffer.data(), static_cast<unsigned long long>(n));
  }
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&state, digest);
  return to_hex(digest, sizeof digest);
}

std::string folder_of(std::string executable) {
  constexpr std::string_view deleted = " (deleted)";
  if (executable.ends_with(deleted)) executable.resize(executable.size() - deleted.size());
  const size_t slash = executable.rfind('/');
  return slash == std::string::npos ? std::string{} : executable.substr(0, slash);
}

}  // namespace

std::string name_in_package_json(const std::string& text) {
  if (text.size() > kMaxPackageJson) return {};
  auto manifest = parse_bounded(text);
  if (!manifest || !manifest->is_object()) return {};
  for (const char* key : {"productName", "name"})
    if (auto v = manifest->find(key); v != manifest->end() && v->is_string() && !v->get<std::string>().empty())
      return v->get<std::string>();
  return {};
}

std::string packaged_app_name(const std::string& executable_folder) {
  if (executable_folder.empty()) return {};
  const std::string resources = executable_folder + "/resources";
  if (std::string name = name_in_package_json(package_json_in_asar(resources + "/app.asar")); !name.empty())
    return name;
  return name_in_package_json(read_small_file(resources + "/app/package.json"));
}

ProgramIdentities::ProgramIdentities() : hasher_([this] { work(); }) {
  // Safe to call again; picks libsodium's fastest implementation. Hashing
  // works without it, so a failure changes nothing.
  if (sodium_init() < 0) return;
}

ProgramIdentities::~ProgramIdentities() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  hasher_.join();
}

std::optional<ProgramIdentity> ProgramIdentities::identify(pid_t pid) {
  const std::string link = "/proc/" + std::to_string(pid) + "/exe";
  char target[4096];
  const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
  struct stat s {};
  // Kernel threads have no executable; others' processes may not be ours to read.
  if (length <= 0 || stat(link.c_str(), &s) != 0) return std::nullopt;
  ProgramIdentity identity{std::string(target, static_cast<size_t>(length)), {}, {}};
  const FileIdentity file = identity_of(s);
  std::lock_guard lock(mutex_);
  auto [known, added] = known_.try_emplace(file);
  if (added) {
    if (known_.size() > kMaxKnown) {
      known_.clear();
      known_.try_emplace(file);
    }
    queue_.emplace_back(file, link);
    wake_.notify_one();
  } else if (known->second.done) {
    identity.sha256 = known->second.sha256;
    identity.packaged_app = known->second.packaged_app;
  }
  return identity;
}

void ProgramIdentities::wait_until_idle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void ProgramIdentities::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    auto [file, link] = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    lock.unlock();
    char target[4096];
    const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    const std::string folder = length > 0 ? folder_of(std::string(target, static_cast<size_t>(length))) : "";
    Known result{sha256_of(link, file), packaged_app_name(folder), true};
    lock.lock();
    busy_ = false;
    if (auto known = known_.find(file); known != known_.end()) known->second = std::move(result);
    if (queue_.empty()) idle_.notify_all();
  }
}

}  // namespace tavrel::probes
