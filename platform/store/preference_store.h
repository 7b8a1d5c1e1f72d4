#pragma once
// The durable key/value store the program keeps between launches. One process-wide SQLite
// database in WAL mode; every Set is its own committed transaction, so a crash loses nothing.
#include <string>
#include <string_view>

namespace ah {

class PreferenceStore {
public:
    /// Opens `<directory>/preferences.db`, creating the directory if missing. A damaged file (not
    /// a database, failing its integrity check, or holding a foreign schema) is renamed to
    /// `preferences.db.damaged-<unix seconds>` with its -wal/-shm files, logged at error level,
    /// and replaced by a fresh store. Returns false only when no file store could be opened; the
    /// store then keeps working in memory. Closes a store opened before.
    static bool Open(const std::string& directory);
    /// Checkpoints and closes the file store; later calls work on a fresh in-memory store.
    static void Close();
    /// True while a file store is open (false in the in-memory fallback).
    static bool IsOpen();
    /// Path of the open database file, empty when working in memory.
    static std::string Path();

    /// The int stored under `key`, or `def` when the key is absent or holds a text.
    static int GetInt(std::string_view key, int def = 0);
    /// Stores an int under `key` (replacing whatever it held) and commits at once.
    static void SetInt(std::string_view key, int value);
    /// The text stored under `key`, or `def` when the key is absent or holds an int.
    static std::string GetString(std::string_view key, std::string_view def = "");
    /// Stores a text under `key` (replacing whatever it held) and commits at once.
    static void SetString(std::string_view key, std::string_view value);
    /// True when `key` holds a value of either type.
    static bool HasKey(std::string_view key);
    /// Checkpoints the write-ahead log into the database file.
    static void Save();
    /// Removes every key. For tests only: the program never deletes a key.
    static void DeleteAll();
};

}  // namespace ah
