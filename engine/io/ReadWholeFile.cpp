/*
 * Reads a regular file into a string while holding it to a byte limit. The overload that takes a
 * FileKind looks up limit and label in kLimits and passes them to the other, which checks the type
 * and reported size on the open descriptor and then counts the bytes as they arrive. Failures
 * share one exit, Refused, which stores the message and returns an empty optional, while
 * ReadDescriptor closes the file on every path.
 */
#include "engine/io/ReadWholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Engine {
namespace {

constexpr std::uint64_t kKiB = 1024;
constexpr std::uint64_t kMiB = 1024 * kKiB;

// Each limit is hundreds of times the largest file of its kind that ships
// (a 14 KB level, a 39 KB template, a 760 KB font, an 80 KB sound) and still
// a small fraction of a phone's memory. The order follows FileKind.
constexpr FileLimit kLimits[] = {
    {"asset files", 64 * kMiB},
    {"scene files", 16 * kMiB},
    {"template files", 16 * kMiB},
    {"build lists", 1 * kMiB},
    {"data assets", 4 * kMiB},
    {"animation clips", 16 * kMiB},
    {"animator controllers", 4 * kMiB},
    {"mesh files", 64 * kMiB},
    {"material files", 1 * kMiB},
    {"physics settings files", 1 * kMiB},
    {"textures", 64 * kMiB},
    {"fonts", 32 * kMiB},
    {"sound files", 64 * kMiB},
    {"music scores", 4 * kMiB},
    {"input recordings", 64 * kMiB},
    {"data folder files", 64 * kMiB},
    {"settings files", 4 * kMiB},
    {"CSV files", 16 * kMiB},
    {"saved textures", 32 * kMiB},
};
// This counts the rows but cannot see their order. A new kind goes before SavedTexture, with its
// row at the same position.
static_assert(sizeof kLimits / sizeof kLimits[0] ==
                  static_cast<std::size_t>(FileKind::SavedTexture) + 1,
              "one limit per file kind");

class ReadDescriptor {
 public:
  explicit ReadDescriptor(int fd) : fd_(fd) {}
  ~ReadDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  ReadDescriptor(const ReadDescriptor&) = delete;
  ReadDescriptor& operator=(const ReadDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::optional<std::string> Refused(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return std::nullopt;
}

}  // namespace

const FileLimit& LimitFor(FileKind kind) { return kLimits[static_cast<std::size_t>(kind)]; }

// 524288 gives "512 KiB", while 1536 is not a whole number of KiB and stays "1536 bytes", so no
// limit is shown rounded.
std::string FormatByteSize(std::uint64_t bytes) {
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::uint64_t maxBytes,
                                         const std::string& kindLabel, std::string* error) {
  const auto tooLarge = [&] {
    return Refused(
        error, path + ": larger than the " + FormatByteSize(maxBytes) + " limit for " + kindLabel);
  };
  // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come;
  // regular files ignore the flag.
  ReadDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) return Refused(error, path + ": cannot be read (" + std::strerror(errno) + ")");
  struct stat st {};
  // Asking the descriptor, not the path, keeps the check on the very file being read even if the
  // path is replaced meanwhile.
  if (::fstat(fd.get(), &st) != 0)
    return Refused(error, path + ": cannot be read (" + std::strerror(errno) + ")");
  if (!S_ISREG(st.st_mode)) return Refused(error, path + ": not a regular file");
  if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > maxBytes) return tooLarge();

  std::string out;
  // Only a first guess at the capacity: a file that reports size 0 still grows through append.
  out.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Refused(error, path + ": cannot be read (" + std::strerror(errno) + ")");
    if (n == 0) break;
    // out.size() never exceeds maxBytes here, so the unsigned subtraction cannot wrap. With a
    // limit of 100 and 90 bytes held, 10 more pass and 11 are refused.
    if (static_cast<std::uint64_t>(n) > maxBytes - out.size()) return tooLarge();
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

std::optional<std::string> ReadWholeFile(const std::string& path, FileKind kind,
                                         std::string* error) {
  const FileLimit& limit = LimitFor(kind);
  return ReadWholeFile(path, limit.maxBytes, limit.label, error);
}

}  // namespace Engine
