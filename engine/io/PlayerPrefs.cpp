/*
 * Keeps preferences in an in-memory map and copies it to and from an SQLite file. Open connects,
 * checks the file and loads its rows into the map; getters and setters then touch only the map,
 * and Save writes the whole map back. The Mode in the shared Store records how Open ended and
 * decides whether Save writes, retries the connection or refuses. Files judged corrupt are renamed
 * and replaced by an empty store, while lock and I/O errors leave the file where it is. Failures
 * go through DataFolder::ReportProblem, which keeps repeats quiet.
 */
#include "engine/io/PlayerPrefs.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"

namespace Engine {
namespace {

// `f` has no declared type on purpose: REAL affinity would store integral
// values as integers and turn -0.0 into 0, so a float would not come back
// bit for bit. Values still go in as REAL.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, i INTEGER, f, s TEXT)";

// An empty optional means the slot was never set, which differs from a stored 0 or empty string;
// the getters return their default only in the first case.
struct Slots {
  std::optional<int> i;
  std::optional<float> f;
  std::optional<std::string> s;
};

// Set by Open and Close; Save changes it only from RetryOpen to Connected.
enum class Mode {
  MemoryOnly,  // never opened, or closed
  Connected,   // db is open
  RetryOpen,   // the file could not be created; Save tries again
  Refused,     // an existing file could not be read: saving would overwrite it
};

struct Store {
  std::unordered_map<std::string, Slots> values;
  sqlite3* db = nullptr;
  std::string path;
  Mode mode = Mode::MemoryOnly;
  // True while a failure has been reported and no save has succeeded since; Save uses it to know
  // when to call ProblemCleared.
  bool saveFailing = false;

  void Disconnect() {
    if (db) sqlite3_close_v2(db);
    db = nullptr;
  }
  // Closes the connection at program exit without saving, so changes since the last Save are lost
  // unless the caller saved them.
  ~Store() { Disconnect(); }
};

Store& S() {
  static Store store;
  return store;
}

// Extended result codes keep the primary code in their low byte: 267 & 0xff is 11, SQLITE_CORRUPT.
// Comparing the full value would miss such variants.
bool IsCorruption(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Call this before any other SQLite call on `db`, because sqlite3_errmsg describes the latest one.
// With no handle, the generic text for `rc` is used.
std::string Reason(sqlite3* db, int rc) {
  std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  int primary = rc & 0xff;
  bool fromOs = primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR || primary == SQLITE_FULL ||
                primary == SQLITE_READONLY || primary == SQLITE_PERM;
  // For errors that come from the operating system, the errno text says more than SQLite's own,
  // for example a full disk or a denied permission.
  if (db && fromOs) {
    if (int sys = sqlite3_system_errno(db)) reason += std::string(" (") + std::strerror(sys) + ")";
  }
  return reason;
}

std::string ParentDir(const std::string& path) {
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

// A failed step of talking to the database, with what to do about it.
struct Failure {
  // Decides what Open does next: true lets it move the file aside, false makes it leave the file
  // in place.
  bool corrupt = false;
  std::string reason;
};

std::optional<Failure> Exec(sqlite3* db, const char* sql) {
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return std::nullopt;
  return Failure{IsCorruption(rc), Reason(db, rc)};
}

// Sets `out` only on success. On failure it closes the handle itself, so the caller has nothing to
// release.
std::optional<Failure> Connect(const std::string& path, sqlite3** out) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    Failure failure{IsCorruption(rc), Reason(db, rc)};
    // SQLite usually hands back a handle even when opening fails, and it must still be closed;
    // closing null is harmless.
    sqlite3_close_v2(db);
    return failure;
  }
  sqlite3_extended_result_codes(db, 1);
  // Wait up to 500 ms for another connection's lock before giving up with a busy error.
  sqlite3_busy_timeout(db, 500);
  // A rollback journal, synced before the file is touched, survives a killed
  // process or a power cut, needs no shared-memory sidecar, and still lets a
  // store in a read-only folder be read.
  std::optional<Failure> failure = Exec(db, "PRAGMA journal_mode=DELETE");
  if (!failure) failure = Exec(db, "PRAGMA synchronous=FULL");
  if (failure) {
    sqlite3_close_v2(db);
    return failure;
  }
  *out = db;
  return std::nullopt;
}

// Runs a query and hands each row to `row`; a false return from it stops early.
template <typename RowFn>
std::optional<Failure> Query(sqlite3* db, const char* sql, RowFn&& row) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return Failure{IsCorruption(rc), Reason(db, rc)};
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (!row(stmt)) {
      // An early stop by the callback is not an error, so it is made to look like the normal end.
      rc = SQLITE_DONE;
      break;
    }
  }
  std::optional<Failure> failure;
  // Build the message before sqlite3_finalize, while the error still belongs to this step.
  if (rc != SQLITE_DONE) failure = Failure{IsCorruption(rc), Reason(db, rc)};
  sqlite3_finalize(stmt);
  return failure;
}

// Uses the byte count instead of the terminator, so text with embedded NUL bytes comes back whole.
// NULL becomes an empty string.
std::string ColumnText(sqlite3_stmt* stmt, int col) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, col)))
              : std::string();
}

// Checks the file is a sound store of ours and reads it. Anything that shows
// the file is not one (damage, a foreign file, someone else's tables) counts
// as corrupt; the rest (locks, I/O) is the environment's fault.
std::optional<Failure> Load(sqlite3* db, const std::string& path,
                            std::unordered_map<std::string, Slots>* out) {
  // Each problem comes back as a row (the first names the database); a few
  // on one line are enough to tell what happened.
  std::string check;
  // Counts rows only to place separators: the first line is added bare and later ones after "; ".
  // A sound file yields the single row "ok", which is what the test below expects.
  int problems = 0;
  if (auto f = Query(db, "PRAGMA quick_check(4)", [&](sqlite3_stmt* st) {
        std::string line = ColumnText(st, 0);
        std::replace(line.begin(), line.end(), '\n', ' ');
        check += (problems++ ? "; " : "") + line;
        return true;
      }))
    return f;
  if (check != "ok") return Failure{true, "integrity check failed: " + check};

  int ourTable = 0, otherTables = 0;
  if (auto f =
          Query(db, "SELECT name FROM sqlite_master WHERE type='table'", [&](sqlite3_stmt* st) {
            (ColumnText(st, 0) == "prefs" ? ourTable : otherTables)++;
            return true;
          }))
    return f;
  // A database with no tables is a new or empty file and gets ours. One with only other tables
  // belongs to something else and must not be written to. Extra tables beside prefs are tolerated.
  if (!ourTable) {
    if (otherTables) return Failure{true, "it is an SQLite database without a prefs table"};
    return Exec(db, kCreateTable);
  }

  // Names are joined in table order, so a missing, added or reordered column changes the text and
  // the file is rejected.
  std::string columns;
  if (auto f = Query(db, "SELECT name FROM pragma_table_info('prefs')", [&](sqlite3_stmt* st) {
        columns += (columns.empty() ? "" : ",") + ColumnText(st, 0);
        return true;
      }))
    return f;
  if (columns != "key,i,f,s")
    return Failure{true, "its prefs table has columns (" + columns + "), expected (key,i,f,s)"};

  // One odd value does not condemn the file: it is counted and left out, and the other slots of
  // its row still load.
  std::size_t skipped = 0;
  auto failure = Query(db, "SELECT key, i, f, s FROM prefs", [&](sqlite3_stmt* st) {
    if (sqlite3_column_type(st, 0) != SQLITE_TEXT) {
      ++skipped;
      return true;
    }
    Slots slots;
    switch (sqlite3_column_type(st, 1)) {
      case SQLITE_NULL: break;
      case SQLITE_INTEGER: {
        // SQLite integers have 64 bits. A stored 3000000000 does not fit a 32-bit int, so it is
        // skipped instead of being cut down to a wrong number.
        sqlite3_int64 v = sqlite3_column_int64(st, 1);
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
          slots.i = static_cast<int>(v);
        else
          ++skipped;
        break;
      }
      default: ++skipped;
    }
    switch (sqlite3_column_type(st, 2)) {
      case SQLITE_NULL: break;
      case SQLITE_FLOAT:
      // Integers are accepted too, since the untyped column keeps whatever kind of number was put
      // in.
      case SQLITE_INTEGER: slots.f = static_cast<float>(sqlite3_column_double(st, 2)); break;
      default: ++skipped;
    }
    switch (sqlite3_column_type(st, 3)) {
      case SQLITE_NULL: break;
      case SQLITE_TEXT: slots.s = ColumnText(st, 3); break;
      default: ++skipped;
    }
    // A row with no usable slot gets no entry; otherwise HasKey would report a key that has no
    // value.
    if (slots.i || slots.f || slots.s) (*out)[ColumnText(st, 0)] = std::move(slots);
    return true;
  });
  if (failure) return failure;
  if (skipped)
    Debug::LogWarning("PlayerPrefs: ignored " + std::to_string(skipped) +
                      " value(s) of an unexpected type in " + path +
                      "; they will be dropped on the next Save");
  return std::nullopt;
}

// Local time in a form fit for file names, such as 20250309-141502.
std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
  return buffer;
}

// lstat does not follow links, so a dangling symlink also counts as a taken name.
bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Renames the file (and any journal beside it, which would otherwise be played
// back into the fresh store) to a name no other file has.
bool MoveAside(const std::string& path, std::string* aside, std::string* error) {
  std::string base = path + ".corrupt-" + Timestamp();
  *aside = base;
  // Two moves within one second would collide, so later names get a number: base, base-2, base-3,
  // up to base-999.
  for (int n = 2; Exists(*aside) && n < 1000; ++n) *aside = base + "-" + std::to_string(n);
  // The main file goes first. If that fails, the companions stay beside it and the store is left
  // as it was.
  if (::rename(path.c_str(), aside->c_str()) != 0) {
    *error = std::strerror(errno);
    return false;
  }
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    // The companions get the same new base name, so SQLite can still pair them with the moved file
    // if someone opens it for recovery.
    std::string from = path + suffix;
    if (Exists(from) && ::rename(from.c_str(), (*aside + suffix).c_str()) != 0)
      Debug::LogWarning("PlayerPrefs: could not move " + from + " aside: " + std::strerror(errno));
  }
  return true;
}

// A missing file and one of zero bytes both count as no data, which tells Open that there is
// nothing a later save could destroy.
bool HasData(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

// Called after a successful load, so the player learns early that saving will fail. The folder is
// tested first because SQLite has to create its rollback journal beside the file, even when the
// file itself is writable.
void WarnIfReadOnly(const std::string& path) {
  std::string dir = ParentDir(path);
  if (::access(dir.c_str(), W_OK) != 0) {
    DataFolder::ReportProblem("PlayerPrefs: folder " + dir + " is not writable (" +
                              std::strerror(errno) + "); preferences were read from " + path +
                              " but changes will not be saved. " + DataFolder::WhatToDo());
  } else if (::access(path.c_str(), W_OK) != 0) {
    DataFolder::ReportProblem("PlayerPrefs: " + path + " is not writable (" + std::strerror(errno) +
                              "); changes to preferences will not be saved. Make the file "
                              "writable, or delete it to start with default preferences.");
  }
}

// A save that fails keeps failing the same way (a full disk, a read-only
// folder) and the game saves after every level: the first failure is told,
// the rest only once a save has gone through in between.
void SaveFailed(const std::string& message) {
  S().saveFailing = true;
  DataFolder::ReportProblem(message);
}

// Looks up without inserting, unlike operator[], so reading an unknown key does not make HasKey
// true. The pointer is good until that key is erased or the map is cleared.
const Slots* Find(const std::string& key) {
  auto& values = S().values;
  auto it = values.find(key);
  return it == values.end() ? nullptr : &it->second;
}

}  // namespace

// Creates the entry if needed and changes memory only; nothing reaches the file until Save.
void PlayerPrefs::SetInt(const std::string& key, int value) { S().values[key].i = value; }

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  const Slots* slots = Find(key);
  return slots && slots->i ? *slots->i : defaultValue;
}

// The refusal comes before the map is touched, so a NaN for a new key does not create an empty
// entry. Infinities are accepted.
void PlayerPrefs::SetFloat(const std::string& key, float value) {
  if (std::isnan(value)) {
    Debug::LogWarning("PlayerPrefs.SetFloat: NaN cannot be stored; \"" + key + "\" left unchanged");
    return;
  }
  S().values[key].f = value;
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  const Slots* slots = Find(key);
  return slots && slots->f ? *slots->f : defaultValue;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  S().values[key].s = value;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  const Slots* slots = Find(key);
  return slots && slots->s ? *slots->s : defaultValue;
}

// Finding the entry is enough, because setters fill a slot as they create it and Load skips rows
// without one.
bool PlayerPrefs::HasKey(const std::string& key) { return Find(key) != nullptr; }

bool PlayerPrefs::HasInt(const std::string& key) {
  const Slots* slots = Find(key);
  return slots && slots->i;
}

bool PlayerPrefs::HasFloat(const std::string& key) {
  const Slots* slots = Find(key);
  return slots && slots->f;
}

bool PlayerPrefs::HasString(const std::string& key) {
  const Slots* slots = Find(key);
  return slots && slots->s;
}

// Removing an absent key does nothing. The row disappears from the file at the next Save, which
// writes only what the map still holds.
void PlayerPrefs::DeleteKey(const std::string& key) { S().values.erase(key); }

void PlayerPrefs::DeleteAll() { S().values.clear(); }

// Handles the mode first, then runs one chain in which each step is skipped once an earlier one
// has failed.
bool PlayerPrefs::Save() {
  Store& s = S();
  switch (s.mode) {
    case Mode::MemoryOnly:
      Debug::LogError("PlayerPrefs.Save: no store is open (call Open or OpenDefault first)");
      return false;
    case Mode::Refused:
      SaveFailed("PlayerPrefs: not saving to " + s.path +
                 ": the file there could not be read when it was opened and would be lost. "
                 "Check that the file is readable and restart the game.");
      return false;
    case Mode::RetryOpen:
      // Connects without loading, so values set since Open stay as they are. If it fails, the mode
      // remains RetryOpen and the next Save tries again.
      if (auto failure = Connect(s.path, &s.db)) {
        SaveFailed("PlayerPrefs: could not save preferences to " + s.path + ": " + failure->reason +
                   "; values are kept in memory until a save succeeds. " + DataFolder::WhatToDo());
        return false;
      }
      s.mode = Mode::Connected;
      break;
    case Mode::Connected: break;
  }

  // The whole map replaces the table in one transaction: a crash at any point
  // leaves either the previous save or this one.
  std::optional<Failure> failure = Exec(s.db, "BEGIN IMMEDIATE");
  // Needed after a retried open, where Load did not run and the new file has no table yet.
  if (!failure) failure = Exec(s.db, kCreateTable);
  if (!failure) failure = Exec(s.db, "DELETE FROM prefs");
  if (!failure) {
    sqlite3_stmt* insert = nullptr;
    int rc = sqlite3_prepare_v2(s.db, "INSERT INTO prefs(key, i, f, s) VALUES(?, ?, ?, ?)", -1,
                                &insert, nullptr);
    // SQLITE_STATIC makes SQLite use the strings in place instead of copying them. That holds
    // because the map is not modified during the loop and each row is stepped before the next is
    // bound.
    for (auto it = s.values.begin(); rc == SQLITE_OK && it != s.values.end(); ++it) {
      const auto& [key, slots] = *it;
      sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      if (slots.i)
        sqlite3_bind_int64(insert, 2, *slots.i);
      else
        sqlite3_bind_null(insert, 2);
      if (slots.f)
        sqlite3_bind_double(insert, 3, static_cast<double>(*slots.f));
      else
        sqlite3_bind_null(insert, 3);
      if (slots.s)
        sqlite3_bind_text(insert, 4, slots.s->data(), static_cast<int>(slots.s->size()),
                          SQLITE_STATIC);
      else
        sqlite3_bind_null(insert, 4);
      rc = sqlite3_step(insert);
      // A statement must be reset before it can be bound again. Reset returns SQLITE_OK after a
      // good step, which keeps the loop going; any other code ends it.
      rc = rc == SQLITE_DONE ? sqlite3_reset(insert) : rc;
    }
    // Take the message before finalizing. This also covers a failed prepare, where the loop did
    // not run and `insert` is null.
    if (rc != SQLITE_OK) failure = Failure{IsCorruption(rc), Reason(s.db, rc)};
    sqlite3_finalize(insert);
  }
  if (!failure) failure = Exec(s.db, "COMMIT");
  if (failure) {
    // Autocommit is on when no transaction is open, as when BEGIN failed or SQLite already rolled
    // back by itself. The reason was stored earlier, so the rollback cannot replace it in the
    // message.
    if (!sqlite3_get_autocommit(s.db)) Exec(s.db, "ROLLBACK");
    SaveFailed("PlayerPrefs: could not save preferences to " + s.path + ": " + failure->reason +
               "; values are kept in memory until a save succeeds. " + DataFolder::WhatToDo());
    return false;
  }
  // Only the first success after a failure clears the shared flag, so ordinary saves do not reopen
  // reports made by other code.
  if (s.saveFailing) {
    s.saveFailing = false;
    DataFolder::ProblemCleared();
  }
  return true;
}

void PlayerPrefs::Open(const std::string& filePath) {
  Close();
  Store& s = S();
  s.path = filePath;
  // Must be measured before Connect, which may create the file. It later separates a file worth
  // protecting from one that was not there.
  const bool hadData = HasData(filePath);

  std::optional<Failure> failure = Connect(filePath, &s.db);
  if (!failure) failure = Load(s.db, filePath, &s.values);
  if (!failure) {
    s.mode = Mode::Connected;
    WarnIfReadOnly(filePath);
    return;
  }
  // The handle must be closed before the file is renamed, and Load may have put some rows in the
  // map before it failed.
  s.Disconnect();
  s.values.clear();

  if (!failure->corrupt) {
    // SQLite falls back to opening a missing file read-only and reports
    // that one's error; the folder refusing the new file is the news.
    if (const std::string dir = ParentDir(filePath); !hadData && ::access(dir.c_str(), W_OK) != 0)
      failure->reason = "the folder " + dir + " cannot be written (" + std::strerror(errno) + ")";
    // An existing file that could not be read may hold good preferences, for example behind a
    // lock, so Save must not replace its contents. Without data there is nothing to lose and Save
    // may retry.
    s.mode = hadData ? Mode::Refused : Mode::RetryOpen;
    // Marks the failure as told, so the first save that goes through calls ProblemCleared.
    s.saveFailing = true;
    DataFolder::ReportProblem(
        "PlayerPrefs: cannot open preference store " + filePath + ": " + failure->reason +
        "; the game goes on with default preferences" +
        (hadData ? " and leaves the file untouched. Check that it can be read and written, "
                   "then restart the game."
                 : " and saves none of them. " + DataFolder::WhatToDo()));
    return;
  }

  std::string aside, moveError;
  if (!MoveAside(filePath, &aside, &moveError)) {
    // The damaged file is still at this path, so saving is refused for as long as this store is
    // open.
    s.mode = Mode::Refused;
    s.saveFailing = true;
    DataFolder::ReportProblem("PlayerPrefs: preference store " + filePath + " is unreadable (" +
                              failure->reason + ") and could not be moved aside to " + aside +
                              ": " + moveError +
                              "; the game goes on with default preferences and saves none of "
                              "them. " +
                              DataFolder::WhatToDo());
    return;
  }
  Debug::LogError("PlayerPrefs: preference store " + filePath + " is unreadable (" +
                  failure->reason + "); moved it to " + aside + " and started an empty store");

  // The path is free now, so this creates a new file and Load adds the table. It is tried once; a
  // second failure is reported instead of moving files again.
  failure = Connect(filePath, &s.db);
  if (!failure) failure = Load(s.db, filePath, &s.values);
  if (failure) {
    s.Disconnect();
    s.values.clear();
    // The mode depends on what is at the path now, not on hadData, which described the file just
    // moved away.
    s.mode = HasData(filePath) ? Mode::Refused : Mode::RetryOpen;
    s.saveFailing = true;
    DataFolder::ReportProblem("PlayerPrefs: cannot create a new preference store " + filePath +
                              ": " + failure->reason +
                              "; the game goes on with default preferences and saves none of "
                              "them. " +
                              DataFolder::WhatToDo());
    return;
  }
  s.mode = Mode::Connected;
}

// DataFolder::Path also tries to create the folder, which SQLite would not do for a missing
// directory.
void PlayerPrefs::OpenDefault() { Open(DataFolder::Path() + "/prefs.sqlite"); }

bool PlayerPrefs::IsOpen() { return S().db != nullptr; }

const std::string& PlayerPrefs::FilePath() { return S().path; }

// Returns the store to its starting state. Open calls it first, so values set before Open are
// dropped, not merged into the loaded file.
void PlayerPrefs::Close() {
  Store& s = S();
  s.Disconnect();
  s.values.clear();
  s.path.clear();
  s.mode = Mode::MemoryOnly;
  s.saveFailing = false;
}

}  // namespace Engine
