/*
 * Stores JSON documents in SQLite, one table per collection with an id column and the document as
 * text. GetCollection checks the name and creates the table; the collection then works through the
 * database's connection, so the database must outlive it. Values reach SQL as bound parameters,
 * while table and field names, which cannot be bound, are spliced in after an identifier check.
 * SQLite errors surface as DatabaseError. The connection is opened without SQLite's own mutex and
 * nothing here locks, so threads must not use it at the same time.
 */
#include "io/DocumentDatabase.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <random>

#include "core/Log.h"

namespace Io {

namespace fs = std::filesystem;

namespace {

const Core::Logger kDocumentDatabaseLog("[Database] ");

// Owns one prepared statement and finalizes it on scope exit, also when an exception passes
// through. Parameters count from 1 and result columns from 0.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK)
            throw DatabaseError(std::string("SQL prepare failed: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void Bind(int i, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary such as document.dump() may
        // be passed.
        Check(sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
    }
    void Bind(int i, std::int64_t v) { Check(sqlite3_bind_int64(stmt_, i, v)); }
    // True while a row is available.
    bool Step() {
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw DatabaseError(std::string("SQL step failed: ") + sqlite3_errmsg(db_));
    }
    // A statement that has been stepped must be reset before it is bound again, and a reset alone
    // would keep the old bindings.
    void Reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    std::string Text(int col) const {
        auto* p = sqlite3_column_text(stmt_, col);
        // The byte count is asked for after the text, so it refers to the UTF-8 form; using it
        // keeps embedded zero bytes. NULL becomes an empty string.
        return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col)))
                 : std::string();
    }
    std::int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }

private:
    void Check(int rc) {
        if (rc != SQLITE_OK) throw DatabaseError(std::string("SQL bind failed: ") + sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Does no escaping: it relies on the name having passed IsIdentifier, which admits no quotes.
std::string Quoted(const std::string& identifier) { return "\"" + identifier + "\""; }

void RequireIdentifier(const std::string& name, const char* what) {
    if (!DocumentDatabase::IsIdentifier(name)) throw DatabaseError(std::string("Invalid ") + what + " name: " + name);
}

// Field "score" gives json_extract(doc, '$.score'). Only top-level fields can be named, since a
// dot fails the identifier check.
std::string FieldPath(const std::string& field) {
    RequireIdentifier(field, "field");
    return "json_extract(doc, '$." + field + "')";
}

// Equal field values are ordered by rowid in the same direction, so the descending order is the
// exact reverse of the ascending one. Documents without the field yield NULL, which SQLite sorts
// first ascending and last descending. A negative limit means no limit.
std::string OrderedQuery(const std::string& column, const std::string& table, const std::string& field, bool descending) {
    const char* dir = descending ? " DESC" : " ASC";
    return "SELECT " + column + " FROM " + Quoted(table) + " ORDER BY " + FieldPath(field) + dir + ", rowid" + dir +
           " LIMIT ?1";
}

}  // namespace

// Accepts 1 to 64 ASCII letters, digits and underscores, not starting with a digit: "score2"
// passes, "2score" does not. The SQL built from names depends on this check, so widening it
// affects the quoting too.
bool DocumentDatabase::IsIdentifier(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool ok = c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (i > 0 && c >= '0' && c <= '9');
        if (!ok) return false;
    }
    return true;
}

// Builds 12 bytes as 24 hex digits: 4 of time in seconds, 5 random ones fixed for the process, and
// 3 from a counter. The time comes first with its high byte leading, so ids from different seconds
// sort by age as text. The counter keeps ids within one second apart and wraps from 0xffffff to 0.
std::string DocumentDatabase::NewObjectId() {
    static const auto processBytes = [] {
        std::random_device rd;
        std::uint64_t v = (std::uint64_t(rd()) << 32) | rd();
        return v;
    }();
    static std::atomic<std::uint32_t> counter{[] {
        std::random_device rd;
        return static_cast<std::uint32_t>(rd());
    }()};
    const auto seconds = static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    const std::uint32_t count = counter.fetch_add(1) & 0xffffff;
    std::uint8_t b[12];
    for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(seconds >> (24 - 8 * i));
    for (int i = 0; i < 5; ++i) b[4 + i] = static_cast<std::uint8_t>(processBytes >> (8 * i));
    for (int i = 0; i < 3; ++i) b[9 + i] = static_cast<std::uint8_t>(count >> (16 - 8 * i));
    static const char* hex = "0123456789abcdef";
    std::string s;
    for (auto x : b) {
        s += hex[x >> 4];
        s += hex[x & 15];
    }
    return s;
}

DocumentDatabase::DocumentDatabase(const fs::path& file) : file_(file) {
    try {
        OpenFile();
    } catch (const DatabaseError& e) {
        // SQLite can hand out a handle even when opening fails, so it is closed here before the
        // file is moved.
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
        std::error_code ec;
        // With no file on disk there is nothing to set aside, so the first error goes to the
        // caller.
        if (!fs::exists(file_, ec)) throw;
        fs::path aside = file_;
        aside += ".corrupt";
        fs::rename(file_, aside, ec);
        // These side files belong to the file just moved; left in place, SQLite would find them
        // beside the new database.
        for (const char* suffix : {"-wal", "-shm"}) {
            fs::path side = file_;
            side += suffix;
            fs::remove(side, ec);
        }
        kDocumentDatabaseLog.Warning("Could not open " + file_.filename().string() + " (" + e.what() + "); kept it as " +
                       aside.filename().string());
        OpenFile();
    }
}

DocumentDatabase::~DocumentDatabase() {
    if (db_) sqlite3_close(db_);
}

void DocumentDatabase::OpenFile() {
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        throw DatabaseError("Cannot open database: " + why);
    }
    // Waits up to 2 seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(db_, 2000);
    // Reading the schema is what reveals a file that is not a database.
    Execute("PRAGMA journal_mode=WAL");
    // In WAL mode this syncs at checkpoints rather than at each commit: a power cut may lose the
    // latest commits but does not corrupt the database.
    Execute("PRAGMA synchronous=NORMAL");
    Execute("SELECT count(*) FROM sqlite_master");
}

void DocumentDatabase::Execute(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        // The message is SQLite's allocation, so it is copied first and then released with
        // sqlite3_free.
        std::string why = message ? message : sqlite3_errmsg(db_);
        sqlite3_free(message);
        throw DatabaseError("SQL failed: " + why);
    }
}

DocumentCollection DocumentDatabase::GetCollection(const std::string& name) {
    // The collection's methods splice this name into their SQL without checking it again.
    RequireIdentifier(name, "collection");
    Execute("CREATE TABLE IF NOT EXISTS " + Quoted(name) + " (id TEXT PRIMARY KEY, doc TEXT NOT NULL)");
    return DocumentCollection(*this, name);
}

// Moves the write-ahead log's content into the main file and cuts the log to zero length.
void DocumentDatabase::Checkpoint() { Execute("PRAGMA wal_checkpoint(TRUNCATE)"); }

void DocumentDatabase::BackupTo(const fs::path& copy) {
    std::error_code ec;
    if (fs::exists(copy, ec)) throw DatabaseError("Backup target exists: " + copy.string());
    // VACUUM INTO writes a compact, consistent snapshot that includes commits still in the
    // write-ahead log.
    Statement s(db_, "VACUUM INTO ?1");
    s.Bind(1, copy.string());
    s.Step();
}

// ---------------------------------------------------------------------------------------------

std::string DocumentCollection::Insert(nlohmann::json document) {
    if (!document.is_object()) throw DatabaseError("A document must be a JSON object");
    std::string id = DocumentDatabase::NewObjectId();
    // Replaces any "_id" the caller supplied, so the document and its id column agree.
    document["_id"] = id;
    Statement s(db_->db_, "INSERT INTO " + Quoted(name_) + " (id, doc) VALUES (?1, ?2)");
    s.Bind(1, id);
    s.Bind(2, document.dump());
    s.Step();
    return id;
}

std::optional<nlohmann::json> DocumentCollection::FindById(const std::string& id) const {
    Statement s(db_->db_, "SELECT doc FROM " + Quoted(name_) + " WHERE id = ?1");
    s.Bind(1, id);
    if (!s.Step()) return std::nullopt;
    try {
        return nlohmann::json::parse(s.Text(0));
    } catch (const nlohmann::json::exception& e) {
        throw DatabaseError("Stored document " + id + " is damaged: " + e.what());
    }
}

// Replaces the whole document rather than merging fields. Returns false when the id is not stored;
// a match counts as a change even if the text is the same.
bool DocumentCollection::Update(const std::string& id, nlohmann::json document) {
    if (!document.is_object()) throw DatabaseError("A document must be a JSON object");
    document["_id"] = id;
    Statement s(db_->db_, "UPDATE " + Quoted(name_) + " SET doc = ?2 WHERE id = ?1");
    s.Bind(1, id);
    s.Bind(2, document.dump());
    s.Step();
    return sqlite3_changes(db_->db_) > 0;
}

std::int64_t DocumentCollection::Count() const {
    Statement s(db_->db_, "SELECT count(*) FROM " + Quoted(name_));
    // count(*) gives one row even for an empty table, so the result of Step needs no check.
    s.Step();
    return s.Int(0);
}

std::vector<nlohmann::json> DocumentCollection::FindOrdered(const std::string& field, bool descending,
                                                            std::int64_t limit) const {
    Statement s(db_->db_, OrderedQuery("doc", name_, field, descending));
    s.Bind(1, limit);
    std::vector<nlohmann::json> out;
    while (s.Step()) {
        auto doc = nlohmann::json::parse(s.Text(0), nullptr, false);
        if (doc.is_discarded()) {
            kDocumentDatabaseLog.Warning("Skipped a damaged document in " + name_);
            continue;
        }
        out.push_back(std::move(doc));
    }
    return out;
}

std::vector<std::string> DocumentCollection::FindIdsOrdered(const std::string& field, bool descending,
                                                            std::int64_t limit) const {
    Statement s(db_->db_, OrderedQuery("id", name_, field, descending));
    s.Bind(1, limit);
    std::vector<std::string> out;
    while (s.Step()) out.push_back(s.Text(0));
    return out;
}

// Deletes all the ids or none, in one transaction, and returns how many rows went. Unknown and
// repeated ids add nothing: {a, a, x} with only a stored gives 1.
std::int64_t DocumentCollection::DeleteMany(const std::vector<std::string>& ids) {
    if (ids.empty()) return 0;
    // Stands outside the try because a failed BEGIN leaves no transaction of ours to roll back.
    db_->Execute("BEGIN");
    std::int64_t deleted = 0;
    try {
        Statement s(db_->db_, "DELETE FROM " + Quoted(name_) + " WHERE id = ?1");
        for (const auto& id : ids) {
            s.Bind(1, id);
            s.Step();
            deleted += sqlite3_changes(db_->db_);
            s.Reset();
        }
        db_->Execute("COMMIT");
    } catch (...) {
        // Calls SQLite directly and ignores the result, so a failing rollback cannot replace the
        // exception being rethrown. The statement is already finalized by now.
        sqlite3_exec(db_->db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return deleted;
}

// Empties the table but keeps it and its indexes.
void DocumentCollection::DeleteAll() { db_->Execute("DELETE FROM " + Quoted(name_)); }

// Indexes the same FieldPath expression that OrderedQuery sorts by; SQLite can use the index only
// while the two match.
void DocumentCollection::EnsureIndex(const std::string& field) {
    db_->Execute("CREATE INDEX IF NOT EXISTS " + Quoted(name_ + "_" + field) + " ON " + Quoted(name_) + " (" +
                 FieldPath(field) + ")");
}

}  // namespace Io
