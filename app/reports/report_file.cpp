#include "app/reports/report_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace tavrel::reports {
namespace {

constexpr size_t kWriteBufferSize = 8 * 1024;

Error os_error(int code) { return Error{std::generic_category().message(code)}; }

// A name beside `path` that does not grow with it, so a report name near
// the file-name limit is not refused because of its temporary twin.
Result<std::string> temporary_name(const std::string& path) {
  unsigned char bytes[8];
  if (getrandom(bytes, sizeof bytes, 0) != sizeof bytes) return os_error(errno);
  std::string name = path.substr(0, path.find_last_of('/') + 1) + ".report-";
  for (unsigned char b : bytes) {
    name.push_back("0123456789abcdef"[b >> 4]);
    name.push_back("0123456789abcdef"[b & 15]);
  }
  return name + ".tmp";
}

// O_EXCL so another file of that name is never written through; 0666 so
// the kernel applies the umask, as creating the report directly would.
Result<int> create_temporary(std::string& name, const std::string& path) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    auto candidate = temporary_name(path);
    if (!candidate) return candidate.failure();
    name = std::move(candidate).value();
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) return os_error(errno);
  }
  return os_error(EEXIST);
}

// The stream writes through here so that the first failed write is kept
// with its errno: the writers go on after one (qpdf as long as part of a
// chunk got into the buffer, cairo until the document is finished), and
// what they report, if anything, is not the system's reason.
struct Destination {
  int fd;
  int first_error = 0;
};

ssize_t write_to(void* cookie, const char* data, size_t size) {
  auto* destination = static_cast<Destination*>(cookie);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(destination->fd, data + done, size - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      if (destination->first_error == 0) destination->first_error = n < 0 ? errno : EIO;
      // What did land is counted, so the stream's error flag is what tells.
      return static_cast<ssize_t>(done);
    }
  }
  return static_cast<ssize_t>(done);
}

// A failed write outranks the writer's own verdict, which at best echoes it.
Status write_and_sync(std::FILE* file, const Destination& destination, const std::function<Status(std::FILE*)>& write) {
  Status written = write(file);
  if (written) std::fflush(file);
  if (destination.first_error != 0) return os_error(destination.first_error);
  if (!written) return written;
  // Only a failed write sets it, and that one was kept; never pass it by.
  if (std::ferror(file)) return os_error(EIO);
  if (fsync(destination.fd) != 0) return os_error(errno);
  return Done{};
}

}  // namespace

namespace {

// C0 and C1 controls, DEL, and the bidirectional marks, embeddings,
// overrides and isolates (U+061C, U+200E-F, U+202A-E, U+2066-9), in UTF-8.
bool control_or_bidi_at(std::string_view s, size_t i) {
  const auto byte = [&](size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0; };
  const unsigned char c = byte(i);
  if (c < 0x20 || c == 0x7f) return true;
  if (c == 0xc2) return byte(i + 1) >= 0x80 && byte(i + 1) <= 0x9f;
  if (c == 0xd8) return byte(i + 1) == 0x9c;
  if (c == 0xe2 && byte(i + 1) == 0x80)
    return byte(i + 2) == 0x8e || byte(i + 2) == 0x8f || (byte(i + 2) >= 0xaa && byte(i + 2) <= 0xae);
  if (c == 0xe2 && byte(i + 1) == 0x81) return byte(i + 2) >= 0xa6 && byte(i + 2) <= 0xa9;
  return false;
}

}  // namespace

bool names_a_plain_file(std::string_view session_id) {
  if (session_id.empty() || session_id == "." || session_id == ".." || session_id.find('/') != std::string_view::npos)
    return false;
  for (size_t i = 0; i < session_id.size(); ++i)
    if (control_or_bidi_at(session_id, i)) return false;
  return true;
}

Status replace_file(const std::string& path, const std::function<Status(std::FILE*)>& write) {
  std::string temporary;
  Result<int> fd = create_temporary(temporary, path);
  if (!fd) return fd.failure();
  Destination destination{fd.value()};
  std::FILE* file = fopencookie(&destination, "wb", {nullptr, write_to, nullptr, nullptr});
  if (!file) {
    const int error = errno;
    close(fd.value());
    unlink(temporary.c_str());
    return os_error(error);
  }
  char buffer[kWriteBufferSize];
  std::setvbuf(file, buffer, _IOFBF, sizeof buffer);

  Status status = write_and_sync(file, destination, write);
  // Nothing is left unwritten once the sync succeeded; after a failure,
  // what fclose still writes goes into the file that is then removed.
  std::fclose(file);
  if (close(destination.fd) != 0 && status) status = os_error(errno);
  if (status && std::rename(temporary.c_str(), path.c_str()) != 0) status = os_error(errno);
  if (!status) unlink(temporary.c_str());
  return status;
}

}  // namespace tavrel::reports
