#pragma once

#include "engine/platform/PreferenceStore.h"

#include <filesystem>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

/// The preference store kept in an SQLite file (WAL journal, synchronous=FULL): every write outside a batch is
/// committed and synced at once, and a batch's writes in one transaction when it ends, so that neither a killed
/// process nor a power cut loses a committed value or keeps half a batch; Save checkpoints the journal into the
/// file. The file is read whole when the store opens and reads are served from memory.
///
/// Faults never stop the game:
/// - a file that is not a valid store (or a damaged one) is renamed aside ("FILE.broken-YYYYMMDD-HHMMSS"), one
///   error names both files, and the store starts empty;
/// - a store that cannot be written (a read-only file or folder, a folder that cannot be made, a lock held by
///   another process) is read if it can be and left exactly as it is: one error names it, and this run's values
///   last in memory only;
/// - a write that fails (disk full, read-only folder, the file locked by another process) logs one error until a
///   write succeeds again; the value stays readable, and every later write or Save retries what is still
///   unwritten.
class SqlitePreferenceStore final : public PreferenceStore {
public:
    /// Opens or creates the store at `file`, creating its folder when missing.
    explicit SqlitePreferenceStore(std::filesystem::path file);
    /// Saves, then closes the file.
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    void Write(std::string_view key, PreferenceValue value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    bool Save() override;
    void BeginBatch() override { ++_batches; }
    void EndBatch() override;

    const std::filesystem::path& File() const { return _file; }
    /// False when the file cannot be written (nor a fresh one made): values then last only for this run.
    bool IsPersistent() const { return _db != nullptr; }
    /// Changes that did not reach the file yet (held by a batch, or after failed writes); they go with the batch's
    /// end, the next write or Save.
    size_t PendingChanges() const { return _pending.size() + (_clearAll ? 1 : 0); }

private:
    /// SQLITE_OK, or the result code of what failed.
    int Open(std::string& error);
    /// Reads the values of a store that cannot be written, without changing anything on disk.
    bool LoadReadOnly(std::string& error);
    void Close();
    bool Load(std::string& error);
    bool Flush();
    bool Apply(const std::string& key, const std::optional<PreferenceValue>& value);
    void ReportWriteFailure(const char* what);

    std::filesystem::path _file;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    /// Changes not yet committed, by key: a value to write, or nullopt to delete.
    std::map<std::string, std::optional<PreferenceValue>, std::less<>> _pending;
    bool _clearAll = false;
    bool _failing = false;
    int _batches = 0; ///< batches begun and not yet ended
};

} // namespace Engine
