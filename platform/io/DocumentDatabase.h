#pragma once
// The embedded document database: one SQLite file; each collection is a table of JSON documents
// keyed by a 12-byte object id (24 hex digits, also stored in the document as "_id").
// Collection and field names are identifiers ([A-Za-z_][A-Za-z0-9_]*); values always go through
// bound parameters. Main thread only.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct sqlite3;

namespace Io {

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DocumentDatabase;

class DocumentCollection {
public:
    const std::string& Name() const { return name_; }
    // Stores the document (an object) under a new id, returned and also set as "_id".
    std::string Insert(nlohmann::json document);
    std::optional<nlohmann::json> FindById(const std::string& id) const;
    bool Update(const std::string& id, nlohmann::json document);
    std::int64_t Count() const;
    // Documents ordered by a top-level field (ties in insertion order), at most `limit` (negative: all).
    std::vector<nlohmann::json> FindOrdered(const std::string& field, bool descending, std::int64_t limit = -1) const;
    std::vector<std::string> FindIdsOrdered(const std::string& field, bool descending, std::int64_t limit = -1) const;
    // Returns how many were deleted.
    std::int64_t DeleteMany(const std::vector<std::string>& ids);
    void DeleteAll();
    // A non-unique index on a top-level field.
    void EnsureIndex(const std::string& field);

private:
    friend class DocumentDatabase;
    DocumentCollection(DocumentDatabase& db, std::string name) : db_(&db), name_(std::move(name)) {}
    DocumentDatabase* db_;
    std::string name_;
};

class DocumentDatabase {
public:
    // Opens or creates the file. A file that is not a database is set aside as "<name>.corrupt"
    // and a new one made once; other failures throw DatabaseError.
    explicit DocumentDatabase(const std::filesystem::path& file);
    ~DocumentDatabase();
    DocumentDatabase(const DocumentDatabase&) = delete;
    DocumentDatabase& operator=(const DocumentDatabase&) = delete;

    DocumentCollection GetCollection(const std::string& name);
    // Folds the write-ahead log into the main file so the file alone is complete.
    void Checkpoint();
    // A consistent copy of the whole database in a new file (which must not exist).
    void BackupTo(const std::filesystem::path& copy);
    const std::filesystem::path& File() const { return file_; }

    // 12 bytes: 4 of seconds (big-endian), 5 random per process, 3 of a counter; as 24 hex digits.
    static std::string NewObjectId();
    static bool IsIdentifier(const std::string& name);

private:
    friend class DocumentCollection;
    void OpenFile();
    void Execute(const std::string& sql);
    sqlite3* db_ = nullptr;
    std::filesystem::path file_;
};

}  // namespace Io
