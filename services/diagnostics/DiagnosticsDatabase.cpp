/*
 * Stores diagnostic entries as rows of one SQLite table and reads them back as objects of the kind
 * they were stored as. Queries and changes first go through Open(), which connects and creates the
 * table on demand; when table work fails, Fail() chooses between starting a new file, switching
 * off and merely logging. The connection pointer, disabled_ and recovered_ carry that state from
 * call to call. Reading hands out a cursor that owns its statement and turns rows into entries one
 * by one, so it can outlive the call that made it.
 */
#include "services/diagnostics/DiagnosticsDatabase.h"

#include <sqlite3.h>

#include <chrono>
#include <system_error>

#include "core/Log.h"
#include "io/AppPaths.h"

namespace Services {

namespace {
const Core::Logger kDiagnosticsDatabaseLog("[Diagnostics] ");

// Nanoseconds since the Unix epoch: the system clock's own resolution, so times read back equal.
std::int64_t ToStoredTime(Core::UtcTime t) {
    // A signed 64-bit count of nanoseconds reaches from about 1677 to 2262; times outside that
    // range do not fit the column.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}
Core::UtcTime FromStoredTime(std::int64_t ns) {
    return Core::UtcTime(std::chrono::duration_cast<Core::UtcTime::duration>(std::chrono::nanoseconds(ns)));
}

// Owns a prepared statement for one scope. The outcome of preparing goes out through rc, which
// callers test before using s; on failure s stays null, and finalizing null does nothing.
struct Statement {
    sqlite3_stmt* s = nullptr;
    Statement(sqlite3* db, const char* sql, int& rc) { rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Statement() { sqlite3_finalize(s); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
};

// SQLITE_TRANSIENT makes SQLite copy the text at once, so a temporary string may be passed. The
// explicit length keeps embedded zero bytes, and an empty string is stored as empty text, not
// NULL.
void BindText(sqlite3_stmt* s, int index, const std::string& text) {
    sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// NULL and empty text both come back as an empty string; a caller that must tell them apart checks
// the column type first. The text is fetched before its byte count, so the count belongs to the
// UTF-8 form.
std::string ColumnText(sqlite3_stmt* s, int column) {
    auto* text = sqlite3_column_text(s, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(s, column)))
                : std::string();
}

// Gives no id unless the column is a blob of exactly 12 bytes, so the fixed-size copy below cannot
// run past the data.
std::optional<ObjectId> ColumnId(sqlite3_stmt* s, int column) {
    if (sqlite3_column_type(s, column) != SQLITE_BLOB || sqlite3_column_bytes(s, column) != 12) return std::nullopt;
    ObjectId id;
    auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, column));
    std::copy(data, data + 12, id.bytes.begin());
    return id;
}

// ReadRow() addresses these columns by position, 0 for id up to 8 for value, so the order here and
// the indexes there must change together. The trailing space lets a caller append its ORDER BY
// clause directly.
constexpr const char* SelectColumns =
    "SELECT id, kind, time, timeSinceStartup, category, message, source, key, value FROM DiagnosticEvent ";

// Picks the class from the stored kind, fills the columns that class uses, then the three fields
// common to all kinds. The names compared here must equal what KindName() gave Insert(), or stored
// rows become unreadable.
std::unique_ptr<DiagnosticEvent> ReadRow(sqlite3_stmt* s) {
    std::string kind = ColumnText(s, 1);
    std::unique_ptr<DiagnosticEvent> entry;
    if (kind == "ErrorEvent") {
        auto e = std::make_unique<ErrorEvent>();
        e->category = ColumnText(s, 4);
        e->message = ColumnText(s, 5);
        e->source = static_cast<ErrorEvent::ErrorSource>(sqlite3_column_int(s, 6));
        entry = std::move(e);
    } else if (kind == "KeyValueDiagnosticEvent") {
        auto e = std::make_unique<KeyValueDiagnosticEvent>();
        e->key = ColumnText(s, 7);
        e->value = ColumnText(s, 8);
        // The type is checked because ColumnText() would turn NULL into an empty string, and an
        // absent message would come back as a present but empty one.
        if (sqlite3_column_type(s, 5) != SQLITE_NULL) e->message = ColumnText(s, 5);
        entry = std::move(e);
    } else if (kind == "StringDiagnosticEvent") {
        auto e = std::make_unique<StringDiagnosticEvent>();
        e->message = ColumnText(s, 5);
        entry = std::move(e);
    } else if (kind == "DiagnosticEvent") {
        entry = std::make_unique<DiagnosticEvent>();
    } else {
        return nullptr;  // a kind this build does not know
    }
    // A row with an unusable id is still returned, only without an id.
    entry->id = ColumnId(s, 0);
    entry->time = FromStoredTime(sqlite3_column_int64(s, 2));
    entry->timeSinceStartup = static_cast<float>(sqlite3_column_double(s, 3));
    return entry;
}

// Extended result codes keep the primary code in their low byte: 267 (SQLITE_CORRUPT_VTAB) & 0xFF
// is 11, SQLITE_CORRUPT, so variants of damage are recognised too.
bool IsDamaged(int code) { return (code & 0xFF) == SQLITE_CORRUPT || (code & 0xFF) == SQLITE_NOTADB; }
}  // namespace

DiagnosticEventCursor::~DiagnosticEventCursor() { sqlite3_finalize(statement_); }

DiagnosticEventCursor::DiagnosticEventCursor(DiagnosticEventCursor&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)) {}

DiagnosticEventCursor& DiagnosticEventCursor::operator=(DiagnosticEventCursor&& other) noexcept {
    // Without this test a self-move would finalize the statement and then keep the dangling
    // pointer.
    if (this != &other) {
        sqlite3_finalize(statement_);
        statement_ = std::exchange(other.statement_, nullptr);
    }
    return *this;
}

// Steps until a row yields an entry, passing over unknown kinds. At the end or on an error the
// statement is finalized and cleared, so further calls return null without touching SQLite. Read
// errors are logged here and do not reach DiagnosticsDatabase::Fail().
std::unique_ptr<DiagnosticEvent> DiagnosticEventCursor::Next() {
    while (statement_) {
        int rc = sqlite3_step(statement_);
        if (rc == SQLITE_ROW) {
            if (auto entry = ReadRow(statement_)) return entry;
            kDiagnosticsDatabaseLog.Warning("Skipped an entry of an unknown kind");
            continue;
        }
        if (rc != SQLITE_DONE) kDiagnosticsDatabaseLog.Warning(std::string("Reading entries failed: ") + sqlite3_errstr(rc));
        sqlite3_finalize(statement_);
        statement_ = nullptr;
    }
    return nullptr;
}

// Uses up the cursor: entries already taken with Next() are not included, and a second call
// returns an empty list. After a read failure the list holds what was read before it.
std::vector<std::unique_ptr<DiagnosticEvent>> DiagnosticEventCursor::ReadAll() {
    std::vector<std::unique_ptr<DiagnosticEvent>> all;
    while (auto e = Next()) all.push_back(std::move(e));
    return all;
}

std::filesystem::path DiagnosticsDatabase::DefaultFile() { return Io::AppPaths::Current().persistentData / FileName; }

DiagnosticsDatabase::DiagnosticsDatabase(std::filesystem::path file) : file_(std::move(file)) {}

DiagnosticsDatabase::~DiagnosticsDatabase() { Close(); }

// sqlite3_close_v2 accepts statements that are still open and frees the connection once the last
// is finalized. That matters because Fail() can close while a caller's Statement or a cursor is
// alive. disabled_ is left alone, so a later call may reopen the file.
void DiagnosticsDatabase::Close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool DiagnosticsDatabase::IsAvailable() { return Open(); }

bool DiagnosticsDatabase::Open() {
    if (db_) return true;
    if (disabled_) return false;
    if (OpenFile() && CreateSchema()) return true;
    // OpenFile() or CreateSchema() may report failure although Fail() has meanwhile put a fresh
    // connection in place, so the pointer decides, not their result.
    return db_ != nullptr;
}

bool DiagnosticsDatabase::OpenFile() {
    std::error_code ec;
    // An error here is ignored because a missing folder makes the open below fail, and that is
    // reported.
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        Fail(rc, "Opening the diagnostics database failed");
        return false;
    }
    // Waits up to 200 ms for a lock held by another connection before giving up with SQLITE_BUSY.
    sqlite3_busy_timeout(db_, 200);
    // Cheap inserts on the path of user actions; the upload asks for a checkpoint or a snapshot.
    rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    // SQLite reads the file lazily, so a file that is not a database normally shows up at this
    // first statement and not at the open above.
    if (rc != SQLITE_OK) {
        Fail(rc, "Opening the diagnostics database failed");
        return false;
    }
    return true;
}

// The length check matches the 12 bytes ColumnId() demands. A blob primary key leaves SQLite's
// implicit rowid in place, and OldestIds() and Newest() rely on it to order entries with equal
// times.
bool DiagnosticsDatabase::CreateSchema() {
    int rc = sqlite3_exec(db_,
                          "CREATE TABLE IF NOT EXISTS DiagnosticEvent ("
                          " id BLOB PRIMARY KEY CHECK(length(id) = 12),"
                          " kind TEXT NOT NULL,"
                          " time INTEGER NOT NULL,"
                          " timeSinceStartup REAL NOT NULL,"
                          " category TEXT, message TEXT, source INTEGER, key TEXT, value TEXT)",
                          nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Fail(rc, "Creating the diagnostics collection failed");
        return db_ != nullptr;
    }
    return true;
}

// May replace or close db_, so a caller must not go on using the old connection afterwards. Damage
// leads to one fresh start per object; damage after that, a file that cannot be opened or a
// missing connection switches the database off; other errors, such as a busy lock, are only logged
// and leave it open.
void DiagnosticsDatabase::Fail(int code, const char* what) {
    std::string message = std::string(what) + ": " + sqlite3_errstr(code);
    if (IsDamaged(code) && !recovered_) {
        // Set before reopening, because OpenFile() and CreateSchema() call Fail() themselves; a
        // second damage report then takes the switch-off branch instead of recursing.
        recovered_ = true;
        kDiagnosticsDatabaseLog.Warning(message + "; the damaged file is set aside and a new one started");
        Close();
        std::error_code ec;
        // The companions belong to the old file; left behind, the write-ahead log could be taken
        // for that of the new database.
        for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(file_.string() + suffix, ec);
        std::filesystem::rename(file_, file_.string() + ".corrupt", ec);
        // If the file cannot be renamed it is deleted, since reopening the same damaged file would
        // fail again.
        if (ec) std::filesystem::remove(file_, ec);
        if (OpenFile() && CreateSchema()) return;
        Close();
        disabled_ = true;
        return;
    }
    if (!db_ || IsDamaged(code) || code == SQLITE_CANTOPEN || code == SQLITE_NOTADB) {
        kDiagnosticsDatabaseLog.Warning(message + "; the diagnostics log is off for this run");
        Close();
        disabled_ = true;
        return;
    }
    kDiagnosticsDatabaseLog.Warning(message);
}

// With the index, the ordering by time and rowid in OldestIds() and Newest() needs no sort of the
// whole table. Repeating the call is harmless.
bool DiagnosticsDatabase::EnsureTimeIndex() {
    if (!Open()) return false;
    int rc = sqlite3_exec(db_, "CREATE INDEX IF NOT EXISTS DiagnosticEvent_time ON DiagnosticEvent(time)", nullptr,
                          nullptr, nullptr);
    if (rc != SQLITE_OK) Fail(rc, "Creating the time index failed");
    return rc == SQLITE_OK;
}

std::optional<std::int64_t> DiagnosticsDatabase::Count() {
    if (!Open()) return std::nullopt;
    int rc;
    Statement st(db_, "SELECT count(*) FROM DiagnosticEvent", rc);
    // count(*) yields a row even for an empty table, so anything but SQLITE_ROW is a failure; rc
    // then holds the code of whichever step failed.
    if (rc == SQLITE_OK && (rc = sqlite3_step(st.s)) == SQLITE_ROW) return sqlite3_column_int64(st.s, 0);
    Fail(rc, "Counting entries failed");
    return std::nullopt;
}

// An id already in the entry is ignored, so inserting the same object twice makes two rows. The
// entry is changed only after the row is stored.
bool DiagnosticsDatabase::Insert(DiagnosticEvent& entry) {
    if (!Open()) return false;
    int rc;
    Statement st(db_,
                 "INSERT INTO DiagnosticEvent (id, kind, time, timeSinceStartup, category, message, source, key, value)"
                 " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
                 rc);
    if (rc != SQLITE_OK) {
        Fail(rc, "Storing an entry failed");
        return false;
    }
    ObjectId id = ObjectId::NewObjectId();
    sqlite3_bind_blob(st.s, 1, id.bytes.data(), static_cast<int>(id.bytes.size()), SQLITE_TRANSIENT);
    BindText(st.s, 2, std::string(entry.KindName()));
    sqlite3_bind_int64(st.s, 3, ToStoredTime(entry.time));
    sqlite3_bind_double(st.s, 4, entry.timeSinceStartup);
    // Parameters count from 1 while result columns count from 0, so message is ?6 here and column
    // 5 in ReadRow(). Parameters left unbound are stored as NULL.
    if (auto* e = dynamic_cast<ErrorEvent*>(&entry)) {
        BindText(st.s, 5, e->category);
        BindText(st.s, 6, e->message);
        sqlite3_bind_int(st.s, 7, static_cast<int>(e->source));
    } else if (auto* kv = dynamic_cast<KeyValueDiagnosticEvent*>(&entry)) {
        if (kv->message) BindText(st.s, 6, *kv->message);
        BindText(st.s, 8, kv->key);
        BindText(st.s, 9, kv->value);
    } else if (auto* text = dynamic_cast<StringDiagnosticEvent*>(&entry)) {
        BindText(st.s, 6, text->message);
    }
    rc = sqlite3_step(st.s);
    if (rc != SQLITE_DONE) {
        Fail(rc, "Storing an entry failed");
        return false;
    }
    entry.id = id;
    return true;
}

std::vector<ObjectId> DiagnosticsDatabase::OldestIds(std::int64_t count) {
    std::vector<ObjectId> ids;
    // SQLite treats a negative LIMIT as no limit, so without this test a count of -1 would return
    // every id, ready to be deleted.
    if (count < 1 || !Open()) return ids;
    int rc;
    Statement st(db_, "SELECT id FROM DiagnosticEvent ORDER BY time ASC, rowid ASC LIMIT ?1", rc);
    if (rc != SQLITE_OK) {
        Fail(rc, "Finding the oldest entries failed");
        return ids;
    }
    sqlite3_bind_int64(st.s, 1, count);
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW)
        if (auto id = ColumnId(st.s, 0)) ids.push_back(*id);
    // Ids found before the failure are still returned.
    if (rc != SQLITE_DONE) Fail(rc, "Finding the oldest entries failed");
    return ids;
}

std::int64_t DiagnosticsDatabase::DeleteMany(const std::vector<ObjectId>& ids) {
    if (ids.empty() || !Open()) return 0;
    // One statement over a temporary id set, so any number of ids is one delete.
    int rc = sqlite3_exec(db_, "CREATE TEMP TABLE IF NOT EXISTS DeleteIds (id BLOB PRIMARY KEY); DELETE FROM DeleteIds;",
                          nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Fail(rc, "Deleting entries failed");
        return 0;
    }
    // Filling the id set and deleting the entries form one transaction, so a failure part-way
    // removes nothing.
    sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    {
        // OR IGNORE lets an id appear twice in the input: A, A, B leaves two rows in the set and
        // can delete at most two entries.
        Statement add(db_, "INSERT OR IGNORE INTO DeleteIds (id) VALUES (?1)", rc);
        for (std::size_t i = 0; rc == SQLITE_OK && i < ids.size(); ++i) {
            sqlite3_bind_blob(add.s, 1, ids[i].bytes.data(), 12, SQLITE_TRANSIENT);
            // The error code is fetched before sqlite3_reset(), which could change it; a failure
            // also ends the loop.
            rc = sqlite3_step(add.s) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db_);
            sqlite3_reset(add.s);
        }
    }
    std::int64_t deleted = 0;
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db_, "DELETE FROM DiagnosticEvent WHERE id IN (SELECT id FROM DeleteIds)", nullptr, nullptr,
                          nullptr);
        // Counts rows really removed, so ids with no matching entry add nothing. It must be read
        // before the later DELETE on DeleteIds replaces the number.
        if (rc == SQLITE_OK) deleted = sqlite3_changes64(db_);
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // Rolls back before Fail(), which may close this connection.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        Fail(rc, "Deleting entries failed");
        return 0;
    }
    // Only frees space; the next call empties the set again before filling it, so the result is
    // not checked.
    sqlite3_exec(db_, "DELETE FROM DeleteIds", nullptr, nullptr, nullptr);
    return deleted;
}

DiagnosticEventCursor DiagnosticsDatabase::Newest(std::int64_t limit) {
    if (limit < 1 || !Open()) return {};
    // A bare pointer instead of Statement, because ownership passes to the returned cursor; the
    // error path has to finalize it by hand.
    sqlite3_stmt* s = nullptr;
    std::string sql = std::string(SelectColumns) + "ORDER BY time DESC, rowid DESC LIMIT ?1";
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(s);
        Fail(rc, "Reading entries failed");
        return {};
    }
    sqlite3_bind_int64(s, 1, limit);
    return DiagnosticEventCursor(s);
}

bool DiagnosticsDatabase::Checkpoint() {
    if (!Open()) return false;
    // TRUNCATE also cuts the log file to zero length, but needs other readers and writers out of
    // the way. If they stay past the busy timeout the call returns false and the database remains
    // usable.
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK) Fail(rc, "Checkpoint failed");
    return rc == SQLITE_OK;
}

// Failures here are logged without Fail(), since a bad target path says nothing about the live
// database and must not switch it off.
bool DiagnosticsDatabase::SnapshotTo(const std::filesystem::path& target) {
    if (!Open()) return false;
    std::error_code ec;
    std::filesystem::remove(target, ec);
    sqlite3* copy = nullptr;
    int rc = sqlite3_open_v2(target.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(copy, "main", db_, "main");
        if (backup) {
            // -1 copies all pages in a single step, leaving no gap in which a write could change
            // the source. Success is reported as SQLITE_DONE, hence the mapping to SQLITE_OK.
            rc = sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        } else {
            // SQLite records a failed sqlite3_backup_init() on the destination connection.
            rc = sqlite3_errcode(copy);
        }
    }
    // The copy is a plain rollback-journal file, so it stands alone without "-wal" companions.
    if (rc == SQLITE_OK) rc = sqlite3_exec(copy, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    // Needed even when opening failed, as SQLite usually hands back a handle then too; it also
    // precedes the removal of a half-made copy.
    sqlite3_close_v2(copy);
    if (rc != SQLITE_OK) {
        kDiagnosticsDatabaseLog.Warning(std::string("Making a copy of the diagnostics database failed: ") + sqlite3_errstr(rc));
        std::filesystem::remove(target, ec);
        return false;
    }
    return true;
}

}  // namespace Services
