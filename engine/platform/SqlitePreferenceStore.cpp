/*
 * Keeps the player's values in memory and mirrors changes into an SQLite table. Reads are served
 * from _values, filled by Load when the file opens. A change updates _values, is queued in
 * _pending and goes to Flush, at once or when the outermost batch ends; a failed write keeps the
 * queue for the next Flush. Without an open database _db is null and the store works in memory
 * only. The constructor tells a damaged file, which it tries to move aside, from a sound one that
 * cannot be written, which is read and left in place.
 */
#include "engine/platform/SqlitePreferenceStore.h"

#include "engine/core/Log.h"

#include <cstdio>
#include <ctime>
#include <limits>
#include <sqlite3.h>
#include <system_error>

namespace Engine {
namespace {

// Another instance of the game may hold the write lock for a moment; waiting this long beats failing the write.
constexpr int BUSY_TIMEOUT_MS = 100;

// The value column has no declared type, so SQLite stores integers, floats and texts as bound,
// without converting them; kind tells which alternative of PreferenceValue a row holds.
constexpr const char* CREATE_TABLE = "CREATE TABLE IF NOT EXISTS preferences("
                                     "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";
constexpr const char* UPSERT = "INSERT INTO preferences(key, kind, value) VALUES(?1, ?2, ?3) "
                               "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* DELETE_ONE = "DELETE FROM preferences WHERE key = ?1";

std::string ErrorOf(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

bool Exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    error = message ? message : ErrorOf(db);
    sqlite3_free(message);
    return false;
}

/// Runs a statement that answers with one text (a pragma), into `answer`.
bool QueryText(sqlite3* db, const char* sql, std::string& answer, std::string& error) {
    answer.clear();
    char* message = nullptr;
    const auto first = [](void* out, int columns, char** values, char**) {
        auto& text = *static_cast<std::string*>(out);
        // Only the first non-empty text is kept: quick_check may answer with many rows, and one is
        // enough to report.
        if (text.empty() && columns > 0 && values[0])
            text = values[0];
        return 0;
    };
    if (sqlite3_exec(db, sql, first, &answer, &message) == SQLITE_OK)
        return true;
    error = message ? message : ErrorOf(db);
    sqlite3_free(message);
    return false;
}

std::string Stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

/// Renames `file` (and the journal files beside it) to a free "FILE.broken-STAMP" name.
bool MoveAside(const std::filesystem::path& file, std::filesystem::path& aside, std::string& error) {
    const std::string base = file.string() + ".broken-" + Stamp();
    std::error_code ec;
    aside = base;
    // Tries the base name, then base-2, base-3 and so on, since a rename could replace an existing
    // file.
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++n)
        aside = base + "-" + std::to_string(n);
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    // An old write-ahead journal next to a fresh file would be replayed into it.
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::filesystem::path journal = file.string() + suffix;
        if (std::filesystem::exists(std::filesystem::symlink_status(journal, ec))) {
            std::filesystem::rename(journal, aside.string() + suffix, ec);
            if (ec)
                std::filesystem::remove(journal, ec);
        }
    }
    return true;
}

/// Whether an open failed on what the file holds, as opposed to on being allowed to write it.
bool IsDamage(int code) {
    // Extended codes carry the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
    // 0xff is 11, SQLITE_CORRUPT.
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

/// `file` as an SQLite URI with the given query, e.g. "file:/a/b.db?immutable=1".
std::string FileUri(const std::filesystem::path& file, const char* query) {
    std::string uri = "file:";
    for (const unsigned char c : file.string()) {
        // These characters would change how the URI is read: '?' starts the query, '#' the
        // fragment and '%' an escape. The path "/a#1.db" becomes "file:/a%231.db".
        if (c == '?' || c == '#' || c == '%' || c < 0x20) {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?" + query;
}

constexpr const char* NOT_KEPT = "; this run's progress lasts only until the game quits";

} // namespace

SqlitePreferenceStore::SqlitePreferenceStore(std::filesystem::path file) : _file(std::move(file)) {
    std::error_code ec;
    if (_file.has_parent_path())
        std::filesystem::create_directories(_file.parent_path(), ec);

    std::string error;
    const int code = Open(error);
    if (code == SQLITE_OK)
        return;
    const std::string name = _file.string();
    if (!std::filesystem::exists(std::filesystem::symlink_status(_file, ec))) {
        Log::Error("Preference store: progress cannot be kept in " + name + " (" + error + ")" + NOT_KEPT);
        return;
    }
    // A directory at the path is no store to preserve in place, so it takes the move-aside way
    // even when the error is not a damage code.
    if (!IsDamage(code) && !std::filesystem::is_directory(_file, ec)) {
        if (code == SQLITE_READONLY_DIRECTORY)
            error = "its folder is read-only";
        // A sound store that cannot be written stays as it is: moving it aside would hide the player's progress.
        std::string readError;
        if (LoadReadOnly(readError))
            Log::Error("Preference store: progress cannot be kept in " + name + " (" + error + "); its " +
                       std::to_string(_values.size()) + " values are read, and left as they are" + NOT_KEPT);
        else
            Log::Error("Preference store: progress cannot be kept in " + name + " (" + error +
                       ") and it cannot be read either (" + readError + "); it is left as it is" + NOT_KEPT);
        return;
    }
    std::filesystem::path aside;
    std::string moveError;
    if (!MoveAside(_file, aside, moveError)) {
        Log::Error("Preference store: " + name + " could not be read (" + error + ") nor moved aside (" + moveError +
                   "); this run's values are kept in memory only");
        return;
    }
    std::string again;
    if (Open(again)) {
        Log::Error("Preference store: " + name + " could not be read (" + error + "); moved it to " + aside.string() +
                   " and started with an empty store");
        return;
    }
    Log::Error("Preference store: " + name + " could not be read (" + error + "); moved it to " + aside.string() +
               " but could not create a new store (" + again + "); this run's values are kept in memory only");
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    // Save flushes even when a batch is still open, so held values are tried before the handle
    // goes.
    if (_db)
        Save();
    Close();
}

// Opens the file, readies the statements and loads the values; gives SQLITE_OK or the code by
// which the constructor chooses its recovery. After a failure the handle is closed and _db is
// null.
int SqlitePreferenceStore::Open(std::string& error) {
    Close();
    if (const int rc = sqlite3_open_v2(_file.c_str(), &_db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        rc != SQLITE_OK) {
        error = ErrorOf(_db);
        Close();
        return rc;
    }
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_timeout(_db, BUSY_TIMEOUT_MS);
    // SQLite falls back to reading a write-protected file; switching its journal would then make files beside it.
    if (sqlite3_db_readonly(_db, "main") == 1) {
        error = "the file is read-only";
        Close();
        return SQLITE_READONLY;
    }

    // A file that is not a database first shows here, at the first read of its header. In a write-ahead journal,
    // FULL syncs at each commit, so that a committed write also outlives a power cut, not only a killed process.
    std::string mode, check;
    bool ok = QueryText(_db, "PRAGMA journal_mode=WAL", mode, error) && Exec(_db, "PRAGMA synchronous=FULL", error) &&
              QueryText(_db, "PRAGMA quick_check", check, error);
    int code = ok ? SQLITE_OK : sqlite3_extended_errcode(_db);
    // quick_check can run without an SQL error on a damaged file and name the problem in its
    // answer; SQLITE_CORRUPT makes IsDamage true, so the constructor goes on to move the file
    // aside.
    if (ok && check != "ok") {
        error = "damaged: " + check;
        code = SQLITE_CORRUPT;
        ok = false;
    }
    ok = ok && Exec(_db, CREATE_TABLE, error);
    ok = ok && sqlite3_prepare_v3(_db, UPSERT, -1, SQLITE_PREPARE_PERSISTENT, &_upsert, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_prepare_v3(_db, DELETE_ONE, -1, SQLITE_PREPARE_PERSISTENT, &_delete, nullptr) == SQLITE_OK;
    if (ok) {
        ok = Load(error);
    } else if (error.empty()) {
        error = ErrorOf(_db);
    }
    if (!ok) {
        if (code == SQLITE_OK)
            code = _db ? sqlite3_extended_errcode(_db) : SQLITE_NOMEM;
        Close();
        return code == SQLITE_OK ? SQLITE_ERROR : code;
    }
    if (mode != "wal")
        Log::Warning("Preference store: " + _file.string() + " keeps a '" + mode +
                     "' journal; this file system does not allow a write-ahead one");
    return SQLITE_OK;
}

// Fills _values from a file that cannot be written. The handle is closed again in either case, so
// later changes stay in memory.
bool SqlitePreferenceStore::LoadReadOnly(std::string& error) {
    // An immutable open reads the main file alone and creates nothing beside it; values still in a write-ahead
    // journal need a plain read-only open, which SQLite may refuse in a folder it cannot write.
    std::error_code ec;
    // file_size gives the largest value on error, so a missing journal would pass the size test
    // without the check of ec.
    const bool journal = std::filesystem::file_size(_file.string() + "-wal", ec) > 0 && !ec;
    const char* tries[] = {journal ? "mode=ro" : "immutable=1", "immutable=1"};
    for (const char* query : tries) {
        Close();
        if (sqlite3_open_v2(FileUri(_file, query).c_str(), &_db,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK &&
            Load(error)) {
            Close();
            return true;
        }
        if (error.empty())
            error = ErrorOf(_db);
    }
    Close();
    _values.clear();
    return false;
}

void SqlitePreferenceStore::Close() {
    // Finalizing null does nothing, so Close may run at any stage of a half-done Open and more
    // than once. The statements go first, as they belong to the connection.
    sqlite3_finalize(_upsert);
    sqlite3_finalize(_delete);
    _upsert = _delete = nullptr;
    if (_db)
        sqlite3_close_v2(_db);
    _db = nullptr;
}

// Reads the whole table into a local map and moves it in only after the last row, so a failed read
// leaves _values as it was. Rows with an unfit kind, type or range are counted and skipped, but
// stay in the table.
bool SqlitePreferenceStore::Load(std::string& error) {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(_db, "SELECT key, kind, value FROM preferences", -1, &select, nullptr) != SQLITE_OK) {
        error = ErrorOf(_db);
        return false;
    }
    ValueMap values;
    int ignored = 0;
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        // sqlite3_column_text comes before sqlite3_column_bytes, so that the length is that of the
        // UTF-8 text; using the length keeps NUL bytes inside a key.
        std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(select, 0)));
        const int kind = sqlite3_column_int(select, 1);
        const int type = sqlite3_column_type(select, 2);
        if (kind == 0 && type == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(select, 2);
            // 2147483647 is kept; 2147483648 does not fit and falls through to the ignored count
            // instead of wrapping.
            if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
                values.insert_or_assign(std::move(key), PreferenceValue(static_cast<int32_t>(v)));
                continue;
            }
        } else if (kind == 1 && (type == SQLITE_FLOAT || type == SQLITE_INTEGER || type == SQLITE_NULL)) {
            // SQLite stores a NaN as NULL.
            const float v = type == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                : static_cast<float>(sqlite3_column_double(select, 2));
            values.insert_or_assign(std::move(key), PreferenceValue(v));
            continue;
        } else if (kind == 2 && type == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
            values.insert_or_assign(std::move(key), PreferenceValue(std::string(
                                                        text, static_cast<size_t>(sqlite3_column_bytes(select, 2)))));
            continue;
        }
        ++ignored;
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) {
        error = ErrorOf(_db);
        return false;
    }
    if (ignored > 0)
        Log::Warning("Preference store: ignored " + std::to_string(ignored) + " entries of " + _file.string() +
                     " that hold no integer, float or text");
    _values = std::move(values);
    return true;
}

// Updates memory first, so reads see the value even when the disk write fails. _pending holds one
// entry per key: 1, 2 and 3 written to one key in a batch become one upsert of 3.
void SqlitePreferenceStore::Write(std::string_view key, PreferenceValue value) {
    auto it = _values.find(key);
    if (it == _values.end())
        it = _values.emplace(std::string(key), value).first;
    else
        it->second = value;
    _pending.insert_or_assign(it->first, std::move(value));
    if (_batches == 0)
        Flush();
}

void SqlitePreferenceStore::DeleteKey(std::string_view key) {
    const auto it = _values.find(key);
    if (it == _values.end())
        return;
    // An empty optional stands for a deletion. It is queued before the erase, which destroys the
    // key that it->first refers to.
    _pending.insert_or_assign(it->first, std::nullopt);
    _values.erase(it);
    if (_batches == 0)
        Flush();
}

void SqlitePreferenceStore::DeleteAll() {
    _values.clear();
    // Queued changes are older than the clear and would be wiped by it; those queued later are
    // applied after it, since Flush deletes first.
    _pending.clear();
    _clearAll = true;
    if (_batches == 0)
        Flush();
}

void SqlitePreferenceStore::EndBatch() {
    // The counter is only lowered above zero: with two batches open the first end gives 1 and
    // writes nothing, the second gives 0 and flushes.
    if (_batches > 0 && --_batches == 0)
        Flush();
}

bool SqlitePreferenceStore::Apply(const std::string& key, const std::optional<PreferenceValue>& value) {
    sqlite3_stmt* statement = value ? _upsert : _delete;
    // SQLITE_STATIC makes no copy, so key and value must stay unchanged until the bindings are
    // cleared below.
    sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (value) {
        // The variant's index is the stored kind, which Load compares with 0, 1 and 2; reordering
        // PreferenceValue would misread existing stores.
        sqlite3_bind_int(statement, 2, static_cast<int>(value->index()));
        if (const int32_t* i = std::get_if<int32_t>(&*value))
            sqlite3_bind_int(statement, 3, *i);
        else if (const float* f = std::get_if<float>(&*value))
            sqlite3_bind_double(statement, 3, static_cast<double>(*f));
        else {
            const std::string& text = std::get<std::string>(*value);
            sqlite3_bind_text64(statement, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
    }
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return done;
}

bool SqlitePreferenceStore::Flush() {
    // In memory-only mode the queue is dropped so that it does not grow, while _values keeps
    // everything.
    if (!_db) {
        _pending.clear();
        _clearAll = false;
        return false;
    }
    if (_pending.empty() && !_clearAll)
        return true;

    std::string error;
    bool ok;
    if (!_clearAll && _pending.size() == 1) {
        ok = Apply(_pending.begin()->first, _pending.begin()->second);
        if (!ok)
            error = ErrorOf(_db);
    } else {
        // IMMEDIATE takes the write lock at the start, so a competing writer shows up here and not
        // halfway through. The clear precedes the queued changes, which came after it.
        ok = Exec(_db, "BEGIN IMMEDIATE", error) && (!_clearAll || Exec(_db, "DELETE FROM preferences", error));
        for (auto it = _pending.begin(); ok && it != _pending.end(); ++it)
            if (!Apply(it->first, it->second)) {
                error = ErrorOf(_db);
                ok = false;
            }
        ok = ok && Exec(_db, "COMMIT", error);
        // Some errors make SQLite roll back by itself; autocommit is 0 only while the transaction
        // is still open. Left open, it would make the next BEGIN fail.
        if (!ok && sqlite3_get_autocommit(_db) == 0) {
            std::string ignored;
            Exec(_db, "ROLLBACK", ignored);
        }
    }
    // _pending and _clearAll stay as they are, so the next Flush tries the same changes again.
    if (!ok) {
        ReportWriteFailure(error.c_str());
        return false;
    }
    _pending.clear();
    _clearAll = false;
    if (_failing) {
        _failing = false;
        Log::Info("Preference store: writes reach " + _file.string() + " again");
    }
    return true;
}

bool SqlitePreferenceStore::Save() {
    if (!_db)
        return false;
    if (!Flush())
        return false;
    // Copies the write-ahead journal into the main file and cuts it to zero length; without such a
    // journal the call does nothing.
    if (sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK) {
        ReportWriteFailure(sqlite3_errmsg(_db));
        return false;
    }
    return true;
}

void SqlitePreferenceStore::ReportWriteFailure(const char* what) {
    // Logs only the first of a run of failures; Flush clears the flag once it has written
    // something.
    if (_failing)
        return;
    _failing = true;
    Log::Error("Preference store: could not write to " + _file.string() + " (" + what +
               "); the values stay readable in this run and are written with the next change or save");
}

} // namespace Engine
