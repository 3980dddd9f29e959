#include "engine/io/DataFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/ProductInfo.h"

namespace fs = std::filesystem;

namespace Engine {
namespace {

// An empty `cached` means the path must be worked out again; `created` is tracked apart from it,
// so a failed creation is retried without choosing a new path.
struct FolderState {
  std::string override;
  std::string cached;
  bool created = false;
  // Silences only the creation message in Path, while problemReported is shared by everything that
  // calls ReportProblem.
  bool creationFailureLogged = false;
  bool problemReported = false;
};

FolderState& State() {
  static FolderState state;
  return state;
}

// Any program that holds this folder answers Application::persistentDataPath()
// with it: linking the folder in links this in too.
struct NamedToApplication {
  NamedToApplication() { Application::SetPersistentDataPathSource(&DataFolder::Path); }
} namedToApplication;

std::string Errno(int err) { return std::strerror(err); }

// An empty HOME counts as unset. The result is empty when the passwd lookup gives nothing either,
// and DefaultFolder then falls back to the temporary directory.
std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  // A service launched without HOME still has a passwd entry.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  return {};
}

std::string DefaultFolder() {
  const std::string& name = ProductInfo::Current().dataFolderName;
  // The XDG rules say a relative value must be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
    return (fs::path(xdg) / name).string();
  std::string home = HomeDirectory();
  if (!home.empty()) return (fs::path(home) / ".local" / "share" / name).string();
  std::error_code ec;
  fs::path fallback = fs::temp_directory_path(ec);
  if (ec) fallback = "/tmp";
  fallback /= name;
  Debug::LogWarning("DataFolder: neither XDG_DATA_HOME nor HOME is set; using " +
                    fallback.string());
  return fallback.string();
}

// Compares whole path components, not characters: /data/game2 is not inside /data/game, although
// the string starts the same. The root itself counts as inside.
bool IsInside(const fs::path& root, const fs::path& p) {
  auto [r, q] = std::mismatch(root.begin(), root.end(), p.begin(), p.end());
  (void)q;
  return r == root.end();
}

// Returns false so that StaysInside can refuse and log in one statement.
bool Refuse(const std::string& name, const std::string& why) {
  Debug::LogError("DataFolder: refusing file name \"" + name + "\": " + why +
                  "; nothing was read or written. Name a file inside the data folder (" +
                  DataFolder::Path() + ") by a relative path without \"..\".");
  return false;
}

// Walks the name one component at a time so every symlink that already exists
// on the way, dangling ones included, is judged by where it really leads.
bool StaysInside(const std::string& name, const fs::path& root, const fs::path& rel) {
  // `root` must already be canonical, because the symlink targets compared with it below are.
  fs::path current = root;
  for (const fs::path& part : rel) {
    if (part == ".") continue;
    current /= part;
    std::error_code ec;
    fs::file_status link = fs::symlink_status(current, ec);
    if (ec || !fs::exists(link)) return true;  // the rest does not exist yet: nothing to follow
    if (!fs::is_symlink(link)) continue;
    // canonical follows the whole chain of links, so a link to a link is judged by its final
    // target. It fails when that target is missing; writing through such a link could create a
    // file at an unchecked place.
    fs::path target = fs::canonical(current, ec);
    if (ec) return Refuse(name, current.string() + " is a symlink to a missing target");
    if (!IsInside(root, target))
      return Refuse(name,
                    current.string() + " leads outside the data folder to " + target.string());
    // Go on from the real location, so the next component is looked up where the link leads. With
    // saves -> root/a, the name saves/x is next checked as root/a/x.
    current = target;
  }
  return true;
}

// Leaves `error` untouched on success; WriteFileAtomic relies on that and takes an empty string to
// mean the sync went through.
void FsyncDirectory(const fs::path& dir, std::string* error) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = "cannot open directory " + dir.string() + " to sync it: " + Errno(errno);
    return;
  }
  // Some file systems cannot sync a directory; the rename itself has happened.
  if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP && error)
    *error = "cannot sync directory " + dir.string() + ": " + Errno(errno);
  ::close(fd);
}

// A writer killed between creating its temporary and renaming it leaves the
// temporary behind; without this, every crash during a save would add one
// more file to the folder. Only temporaries of `target` whose writer process
// is gone are removed: a live one may be in the middle of its own write.
void RemoveStaleTemporaries(const fs::path& target) {
  const std::string prefix = target.filename().string() + ".tmp-";
  std::error_code ec;
  fs::directory_iterator it(target.has_parent_path() ? target.parent_path() : fs::path("."), ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    // For target prefs.json, the entry prefs.json.tmp-4242-0 leaves "4242-0" here: the dash is at
    // 4 and the writer's pid is 4242. Names without digits before a dash are not ours and are left
    // alone.
    const std::string rest = name.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos ||
        !std::all_of(rest.begin(), rest.begin() + static_cast<long>(dash),
                     [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    const long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
    // Our own pid is skipped because another write in this process may still be using its
    // temporary.
    if (pid <= 0 || pid == ::getpid()) continue;
    // Signal 0 delivers nothing and only tests for the process. Success means it is alive, and
    // EPERM means it exists under another user, so only ESRCH allows the removal.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::error_code removeError;
    fs::remove(it->path(), removeError);
  }
}

}  // namespace

// Clearing both the path and the flags makes the next Path call choose, create and, if need be,
// report afresh. An empty `dir` brings back the default folder.
void DataFolder::SetOverride(const std::string& dir) {
  FolderState& s = State();
  s.override = dir;
  s.cached.clear();
  s.created = false;
  s.creationFailureLogged = false;
  s.problemReported = false;
}

void DataFolder::Reset() { State() = FolderState{}; }

// Returns the path even when the folder could not be created, so callers learn of the failure from
// their own open or write.
std::string DataFolder::Path() {
  FolderState& s = State();
  if (s.cached.empty()) {
    std::string chosen = s.override.empty() ? DefaultFolder() : s.override;
    // Making the path absolute once pins it: a relative override keeps its meaning if the working
    // directory changes later. If that fails, the chosen text is used as it is.
    std::error_code ec;
    fs::path absolute = fs::absolute(chosen, ec);
    s.cached = (ec ? fs::path(chosen) : absolute).lexically_normal().string();
    // "dir/" normalises to "dir/"; callers append "/name".
    while (s.cached.size() > 1 && s.cached.back() == '/') s.cached.pop_back();
  }
  if (!s.created) {
    std::error_code ec;
    fs::create_directories(s.cached, ec);
    if (!ec && fs::is_directory(s.cached, ec)) {
      s.created = true;
    } else if (!s.creationFailureLogged) {
      // Retried on later calls (the disk may come back), but said only once.
      s.creationFailureLogged = true;
      std::string reason = ec ? ec.message() : "exists and is not a directory";
      ReportProblem("DataFolder: cannot create data folder " + s.cached + ": " + reason +
                    "; the game runs with default preferences and saves nothing. " + WhatToDo());
    }
  }
  return s.cached;
}

std::optional<std::string> DataFolder::Resolve(const std::string& relativeName) {
  if (relativeName.empty()) {
    Refuse(relativeName, "the name is empty");
    return std::nullopt;
  }
  if (relativeName.find('\0') != std::string::npos) {
    Refuse(relativeName, "the name contains a NUL byte");
    return std::nullopt;
  }
  fs::path rel(relativeName);
  if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) {
    Refuse(relativeName, "the name is absolute");
    return std::nullopt;
  }
  // Checked before normalising, which would hide the climb: a/../b is refused even though it would
  // normalise to b.
  for (const fs::path& part : rel) {
    if (part == "..") {
      Refuse(relativeName, "the name climbs out with \"..\"");
      return std::nullopt;
    }
  }
  // Rejects names such as "." and "saves/", which normalise to a directory and leave no file name.
  fs::path normal = rel.lexically_normal();
  if (normal.empty() || normal == "." || !normal.has_filename()) {
    Refuse(relativeName, "the name does not name a file");
    return std::nullopt;
  }

  std::string folder = Path();
  std::error_code ec;
  // The data folder may itself be reached through a symlink. Comparing canonical targets with the
  // unresolved path would then refuse links that stay inside, so the check uses the resolved root
  // while the returned path keeps the folder as configured.
  fs::path root = fs::weakly_canonical(folder, ec);
  if (ec) root = folder;
  if (!StaysInside(relativeName, root, normal)) return std::nullopt;
  return (fs::path(folder) / normal).string();
}

bool DataFolder::WriteFileAtomic(const std::string& absolutePath, const std::string& bytes,
                                 std::string* error) {
  // The pid keeps temporaries of different processes apart, and the counter keeps apart those of
  // calls within this one.
  static std::atomic<unsigned> counter{0};
  const fs::path target(absolutePath);
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // The temporary sits beside the target because rename cannot replace a file across file systems.
  const std::string temp = absolutePath + ".tmp-" + std::to_string(::getpid()) + "-" +
                           std::to_string(counter.fetch_add(1));
  auto fail = [&](const std::string& what, int err) {
    if (error) *error = what + ": " + Errno(err);
    return false;
  };

  RemoveStaleTemporaries(target);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot create " + temp, errno);

  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    // A write that returns 0 sets no errno and would loop forever, so it is treated as an I/O
    // error.
    if (n <= 0) {
      int err = n < 0 ? errno : EIO;
      ::close(fd);
      ::unlink(temp.c_str());
      return fail("cannot write " + temp, err);
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  // The data must reach the disk before the rename; otherwise a power cut could leave the target's
  // name on a file with missing contents.
  if (::fsync(fd) != 0) {
    // Saved first because close and unlink may overwrite errno.
    int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return fail("cannot sync " + temp, err);
  }
  // Some file systems report a delayed write error only at close, so the old target is kept until
  // close has succeeded.
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    return fail("cannot close " + temp, err);
  }
  if (::rename(temp.c_str(), absolutePath.c_str()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    return fail("cannot replace " + absolutePath, err);
  }
  // Without this the rename may not survive a power cut, though the file would
  // still be whole: report it, the new contents are in place either way.
  std::string dirError;
  FsyncDirectory(dir, &dirError);
  if (!dirError.empty()) {
    if (error) *error = dirError;
    return false;
  }
  return true;
}

std::optional<std::string> DataFolder::ReadFile(const std::string& absolutePath, std::string* error,
                                                FileKind kind) {
  return ReadWholeFile(absolutePath, kind, error);
}

// The flag is set before logging and stays set until SetOverride, Reset or ProblemCleared, so a
// second, different message in between is dropped as well.
bool DataFolder::ReportProblem(const std::string& message) {
  FolderState& s = State();
  if (s.problemReported) return false;
  s.problemReported = true;
  Debug::LogError(message);
  return true;
}

void DataFolder::ProblemCleared() { State().problemReported = false; }

std::string DataFolder::WhatToDo() {
  return "Make sure the folder exists, is writable and its disk has free space, or choose "
         "another with --data-dir.";
}

}  // namespace Engine
