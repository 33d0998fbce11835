#pragma once
// A prepared SQLite statement with bound values (never text pasted into SQL).
#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace Peers::Backend {

// The database itself failed (locked beyond the busy timeout, full, unreadable): the server's fault,
// never the request's, so it is answered as a server error.
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            throw StorageError(std::string("SQL prepare failed: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& Bind(int i, const std::string& v) {
        sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int i, std::int64_t v) {
        sqlite3_bind_int64(stmt_, i, v);
        return *this;
    }
    Statement& Bind(int i, std::int32_t v) { return Bind(i, std::int64_t{v}); }
    Statement& BindReal(int i, double v) {
        sqlite3_bind_double(stmt_, i, v);
        return *this;
    }
    Statement& BindNull(int i) {
        sqlite3_bind_null(stmt_, i);
        return *this;
    }
    bool Step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw StorageError(std::string("SQL step failed: ") + sqlite3_errstr(rc));
    }
    // A write that may break a constraint: SQLITE_DONE or SQLITE_CONSTRAINT, any other failure throws.
    int StepDone() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW || (rc & 0xff) == SQLITE_CONSTRAINT) return rc;
        throw StorageError(std::string("SQL step failed: ") + sqlite3_errstr(rc));
    }
    double Double(int c) { return sqlite3_column_double(stmt_, c); }
    bool IsNull(int c) { return sqlite3_column_type(stmt_, c) == SQLITE_NULL; }
    std::int64_t Int(int c) { return sqlite3_column_int64(stmt_, c); }
    std::optional<std::string> Text(int c) {
        if (sqlite3_column_type(stmt_, c) == SQLITE_NULL) return std::nullopt;
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, c)));
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

void ExecSql(sqlite3* db, const char* sql);

}  // namespace Peers::Backend
