/*
 * Exercises the document store against real files in a temporary folder made by each test.
 * Documents go in as JSON objects through a collection handle and come back by id or ordered by a
 * field; the file beneath is then reopened, backed up or damaged. Refused names, documents that
 * are not objects and an existing backup target are expected as Io::DatabaseError, while an
 * unreadable file is replaced and logged.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/Log.h"
#include "io/DocumentDatabase.h"
#include "io/Files.h"

namespace {

namespace fs = std::filesystem;

TEST(DocumentDatabase, InsertFindOrderAndDelete) {
    IoTest::TempDir dir;
    Io::DocumentDatabase db(dir / "events.db");
    auto events = db.GetCollection("DiagnosticEvent");
    events.EnsureIndex("time");
    std::vector<std::string> ids;
    // Out of order and with 10 twice: ids[1] and ids[3] tie, which shows how equal keys are
    // ordered.
    for (int t : {30, 10, 20, 10}) ids.push_back(events.Insert({{"time", t}, {"message", "m" + std::to_string(t)}}));
    EXPECT_EQ(events.Count(), 4);
    EXPECT_EQ(ids[0].size(), 24u);
    EXPECT_NE(ids[1], ids[3]);

    auto found = events.FindById(ids[2]);
    ASSERT_TRUE(found);
    EXPECT_EQ((*found)["time"], 20);
    EXPECT_EQ((*found)["_id"], ids[2]);
    EXPECT_FALSE(events.FindById("nope"));

    // Ascending by time, equal times in insertion order; descending reverses both.
    EXPECT_EQ(events.FindIdsOrdered("time", false), (std::vector<std::string>{ids[1], ids[3], ids[2], ids[0]}));
    // The limit applies after sorting: descending gives 30, 20, 10, 10, and the first two are
    // ids[0] and ids[2].
    EXPECT_EQ(events.FindIdsOrdered("time", true, 2), (std::vector<std::string>{ids[0], ids[2]}));
    auto recent = events.FindOrdered("time", true, 1);
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent[0]["message"], "m30");

    // Moving 30 to 5 puts ids[0] ahead of both tens, so the order must follow the updated value.
    EXPECT_TRUE(events.Update(ids[0], {{"time", 5}}));
    EXPECT_EQ(events.FindIdsOrdered("time", false, 1), std::vector<std::string>{ids[0]});
    // An unknown id is skipped and not counted: three ids given, two deleted.
    EXPECT_EQ(events.DeleteMany({ids[0], ids[1], "unknown"}), 2);
    EXPECT_EQ(events.Count(), 2);
}

TEST(DocumentDatabase, DataSurvivesReopenAndBackupIsComplete) {
    IoTest::TempDir dir;
    {
        Io::DocumentDatabase db(dir / "events.db");
        auto c = db.GetCollection("DiagnosticEvent");
        c.Insert({{"time", 1}, {"message", "it's \"quoted\"; DROP TABLE x"}});
        db.Checkpoint();
        db.BackupTo(dir / "diag-events.db");
        // A backup refuses to overwrite an existing file.
        EXPECT_THROW(db.BackupTo(dir / "diag-events.db"), Io::DatabaseError);
    }
    for (const char* name : {"events.db", "diag-events.db"}) {
        Io::DocumentDatabase db(dir / name);
        auto docs = db.GetCollection("DiagnosticEvent").FindOrdered("time", false);
        ASSERT_EQ(docs.size(), 1u) << name;
        EXPECT_EQ(docs[0]["message"], "it's \"quoted\"; DROP TABLE x");
    }
}

TEST(DocumentDatabase, NamesMustBeIdentifiers) {
    IoTest::TempDir dir;
    Io::DocumentDatabase db(dir / "x.db");
    for (const char* bad : {"", "a b", "x\"; DROP TABLE y; --", "1abc"})
        EXPECT_THROW(db.GetCollection(bad), Io::DatabaseError) << bad;
    auto c = db.GetCollection("Things");
    EXPECT_THROW(c.FindOrdered("time') --", false), Io::DatabaseError);
    EXPECT_THROW(c.Insert(nlohmann::json::array({1, 2})), Io::DatabaseError);
}

TEST(DocumentDatabase, FileThatIsNotADatabaseIsSetAsideAndRecreated) {
    IoTest::TempDir dir;
    const auto file = dir / "events.db";
    Io::Files::WriteAllText(file, std::string(4096, 'z'));
    // Installed before the database opens, so that messages logged during opening are captured.
    Core::LogCapture capture;
    Io::DocumentDatabase db(file);
    auto c = db.GetCollection("DiagnosticEvent");
    c.Insert({{"time", 1}});
    EXPECT_EQ(c.Count(), 1);
    EXPECT_TRUE(fs::exists(dir / "events.db.corrupt"));
    EXPECT_TRUE(capture.Contains("events.db.corrupt"));
}

}  // namespace
