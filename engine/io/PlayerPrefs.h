// The platform's key-value preference store: small settings and progress kept
// in memory and flushed to one SQLite file by Save(), all or nothing.
#pragma once

#include <string>

namespace Engine {

// Each key has three independent slots (integer, float, string); setting one
// leaves the others alone. Until Open() succeeds the store lives in memory
// only. Main-thread use.
class PlayerPrefs {
 public:
  static void SetInt(const std::string& key, int value);
  static int GetInt(const std::string& key, int defaultValue = 0);
  // NaN cannot be stored (SQLite keeps it as NULL), so it is refused.
  static void SetFloat(const std::string& key, float value);
  static float GetFloat(const std::string& key, float defaultValue = 0.f);
  static void SetString(const std::string& key, const std::string& value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");

  static bool HasKey(const std::string& key);  // any slot
  static bool HasInt(const std::string& key);
  static bool HasFloat(const std::string& key);
  static bool HasString(const std::string& key);

  static void DeleteKey(const std::string& key);  // all three slots
  static void DeleteAll();

  // Writes every value in one transaction. On failure logs the file and the
  // reason, keeps the values in memory and returns false.
  static bool Save();

  // Closes the current store without saving, then loads `filePath` (created
  // when missing). An unreadable file is renamed to <file>.corrupt-<time> and
  // an empty store starts in its place; a folder that cannot be written leaves
  // the store working in memory, with Save() failing.
  static void Open(const std::string& filePath);
  static void OpenDefault();  // prefs.sqlite in DataFolder::Path()
  static bool IsOpen();       // a database file is open (false while running in memory)
  // What Open was given, even if it failed; empty after Close.
  static const std::string& FilePath();
  // Forgets unsaved values; later calls work in memory only.
  static void Close();
};

}  // namespace Engine
