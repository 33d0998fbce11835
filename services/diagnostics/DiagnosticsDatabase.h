#pragma once
// The diagnostics database "events.db": one SQLite file holding the "DiagnosticEvent" collection
// (all four entry kinds, each row keeping its kind). Main thread only. A damaged file is set aside
// and recreated once; any other failure turns the database off for the run. No call throws.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/diagnostics/DiagnosticEvent.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Services {

class DiagnosticsDatabase;

// Entries read one at a time from an open query (newest first for GetRecentEvents).
class DiagnosticEventCursor {
public:
    DiagnosticEventCursor() = default;
    ~DiagnosticEventCursor();
    DiagnosticEventCursor(DiagnosticEventCursor&& other) noexcept;
    DiagnosticEventCursor& operator=(DiagnosticEventCursor&& other) noexcept;
    DiagnosticEventCursor(const DiagnosticEventCursor&) = delete;
    DiagnosticEventCursor& operator=(const DiagnosticEventCursor&) = delete;

    // The next entry, or null at the end (or after a read failure, which is logged).
    std::unique_ptr<DiagnosticEvent> Next();
    std::vector<std::unique_ptr<DiagnosticEvent>> ReadAll();

private:
    friend class DiagnosticsDatabase;
    explicit DiagnosticEventCursor(sqlite3_stmt* statement) : statement_(statement) {}
    sqlite3_stmt* statement_ = nullptr;
};

class DiagnosticsDatabase {
public:
    explicit DiagnosticsDatabase(std::filesystem::path file);
    ~DiagnosticsDatabase();
    DiagnosticsDatabase(const DiagnosticsDatabase&) = delete;
    DiagnosticsDatabase& operator=(const DiagnosticsDatabase&) = delete;

    static constexpr const char* CollectionName = "DiagnosticEvent";
    static constexpr const char* FileName = "events.db";
    // "events.db" in the persistent data folder (GameDb.GetDiagEventsDbPath).
    static std::filesystem::path DefaultFile();

    const std::filesystem::path& File() const { return file_; }
    // Opens on first use; false while the database is off for the run.
    bool IsAvailable();

    // The non-unique index on `time`.
    bool EnsureTimeIndex();
    std::optional<std::int64_t> Count();
    // Stores the entry and gives it a new id; false when it could not be stored.
    bool Insert(DiagnosticEvent& entry);
    // Ids of the `count` oldest entries by time (equal times in insertion order).
    std::vector<ObjectId> OldestIds(std::int64_t count);
    // Deletes the entries with these ids in one statement; the number deleted.
    std::int64_t DeleteMany(const std::vector<ObjectId>& ids);
    DiagnosticEventCursor Newest(std::int64_t limit);
    // Folds the write-ahead log into the main file.
    bool Checkpoint();
    // A consistent copy of the whole database in a new file (never a torn copy of the live file).
    bool SnapshotTo(const std::filesystem::path& target);
    void Close();

private:
    bool Open();
    bool OpenFile();
    bool CreateSchema();
    // Logs a failure; a damaged file is set aside and recreated once, other failures switch off.
    void Fail(int code, const char* what);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    bool disabled_ = false;
    bool recovered_ = false;
};

}  // namespace Services
