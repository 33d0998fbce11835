/*
 * Runs the diagnostics store against real SQLite files in temporary folders. A DiagnosticsDatabase
 * opens the file, and a DiagnosticsService built on it adds entries, holds their number to a cap
 * and reads them back newest first, so expected lists run in reverse order of adding. Seed goes
 * around both classes and fills the file through the sqlite3 API. The last tests cover a damaged
 * file, a path that cannot be opened and a copy of a live database.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "TestSupport.h"
#include "core/Log.h"
#include "core/NSJson.h"
#include "services/diagnostics/DiagnosticsService.h"

namespace DiagTest {
enum class PurchaseError { ItemAlreadyOwned = 0, NotEnoughCoins = 1 };
NSJSON_ENUM(PurchaseError, ItemAlreadyOwned, NotEnoughCoins)
enum class PlainError { First = 0 };
}  // namespace DiagTest

namespace {
using namespace Services;
using ServicesTest::TempFolder;

// Writes `count` key-value entries straight into the file, oldest first, one second apart.
void Seed(const std::filesystem::path& file, int count) {
    { DiagnosticsDatabase db(file); ASSERT_TRUE(db.Count().has_value()); }
    // The block above has already closed its database, and opening it is what created the
    // DiagnosticEvent table that the INSERT below relies on.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, "INSERT INTO DiagnosticEvent (id, kind, time, timeSinceStartup, key, value) VALUES (?1, 'KeyValueDiagnosticEvent', ?2, 0, 'Seed', ?3)", -1, &st, nullptr);
    for (int i = 0; i < count; ++i) {
        auto id = ObjectId::NewObjectId();
        // SQLITE_TRANSIENT makes SQLite copy the bytes. Bindings survive sqlite3_reset, while id
        // and value die at the end of each pass.
        sqlite3_bind_blob(st, 1, id.bytes.data(), 12, SQLITE_TRANSIENT);
        // The times count nanoseconds, so i = 2 is stored as 1'700'000'002'000'000'000. The LL
        // suffix keeps the product in 64 bits; as an int it would overflow from i = 3.
        sqlite3_bind_int64(st, 2, 1'700'000'000'000'000'000LL + i * 1'000'000'000LL);
        auto value = std::to_string(i);
        sqlite3_bind_text(st, 3, value.c_str(), -1, SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_reset(st);
    }
    // The statement has to go first, because sqlite3_close refuses to close a connection that
    // still has one.
    sqlite3_finalize(st);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
}

// Returns the values of up to n oldest entries, oldest first, by walking the newest-first list
// backwards. The cast is unchecked, so the database may hold nothing but KeyValueDiagnosticEvent
// entries.
std::vector<std::string> OldestValues(DiagnosticsDatabase& db, int n) {
    std::vector<std::string> values;
    auto all = db.Newest(100000).ReadAll();
    for (auto it = all.rbegin(); it != all.rend() && static_cast<int>(values.size()) < n; ++it)
        values.push_back(static_cast<KeyValueDiagnosticEvent&>(**it).value);
    return values;
}

// Adding one entry to 5000 makes 5001, so only "0" is dropped and "1" is the oldest left. With
// 5003 seeded there are 5004, four go ("0" to "3") and "4" leads.
struct CapCase {
    int seeded;
    std::vector<std::string> oldestAfter;
};

class DiagnosticsCap : public ::testing::TestWithParam<CapCase> {};

TEST_P(DiagnosticsCap, KeepsExactlyTheCapDroppingTheOldest) {
    TempFolder folder;
    auto file = folder / "events.db";
    Seed(file, GetParam().seeded);
    DiagnosticsDatabase db(file);
    // The file may already hold more than the cap when the service takes it over; the first added
    // entry has to clear the whole excess, not just one row.
    DiagnosticsService service(db, DiagnosticsService::DefaultMaxEvents);
    service.AddEvent("Reward Claimed", "30", "Daily reward");
    EXPECT_EQ(service.GetEventCount(), 5000);
    EXPECT_EQ(service.LastCount(), 5000);
    EXPECT_EQ(OldestValues(db, 2), GetParam().oldestAfter);
    // Further entries drop one each and are counted without a new count.
    service.AddEvent("Missions", "2", std::nullopt);
    EXPECT_EQ(service.GetEventCount(), 5000);
}

void PrintTo(const CapCase& c, std::ostream* os) { *os << c.seeded << " seeded"; }

INSTANTIATE_TEST_SUITE_P(Seeds, DiagnosticsCap,
                         ::testing::Values(CapCase{5000, {"1", "2"}}, CapCase{5003, {"4", "5"}}),
                         [](const ::testing::TestParamInfo<CapCase>& info) { return "Seeded" + std::to_string(info.param.seeded); });

// One entry of each kind, the base class included, with content that storage could easily spoil:
// quotes, a line break, SQL text, an empty value beside a missing message, and a two-byte UTF-8
// character.
std::vector<std::unique_ptr<DiagnosticEvent>> AllKinds() {
    std::vector<std::unique_ptr<DiagnosticEvent>> entries;
    entries.push_back(std::make_unique<ErrorEvent>(ErrorEvent::Create("API Error", "Bad \"gateway\"\n", ErrorEvent::ErrorSource::APIClient)));
    entries.push_back(std::make_unique<KeyValueDiagnosticEvent>(KeyValueDiagnosticEvent::Create("GameInvite", "42", "Invite from 'x'; DROP TABLE DiagnosticEvent;--")));
    entries.push_back(std::make_unique<KeyValueDiagnosticEvent>(KeyValueDiagnosticEvent::Create("IsOfflineMode", "", std::nullopt)));
    entries.push_back(std::make_unique<StringDiagnosticEvent>(StringDiagnosticEvent::Create("plain \xD8\xB9 text")));
    entries.push_back(std::make_unique<DiagnosticEvent>());
    return entries;
}

TEST(DiagnosticsService, EveryKindReadsBackEqualNewestFirst) {
    TempFolder folder;
    DiagnosticsDatabase db(folder / "events.db");
    DiagnosticsService service(db, 5000);
    auto entries = AllKinds();
    for (auto& e : entries) service.AddEvent(*e, false);
    // AddEvent writes the new id back into the object it was given. Create leaves id empty, and
    // the comparison below needs both sides to carry the same one.
    for (auto& e : entries) ASSERT_TRUE(e->id.has_value());

    // Reopened from the file alone, in a new process's view.
    service.Checkpoint();
    DiagnosticsDatabase reopened(folder / "events.db");
    auto read = reopened.Newest(10).ReadAll();
    ASSERT_EQ(read.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Reading is newest first, so with five entries read[0] pairs with entries[4] and read[4]
        // with entries[0].
        const auto& expected = *entries[entries.size() - 1 - i];
        EXPECT_EQ(*read[i], expected) << read[i]->ToString() << " vs " << expected.ToString();
        EXPECT_EQ(read[i]->KindName(), expected.KindName());
    }
    EXPECT_TRUE(service.GetRecentEvents(0).ReadAll().empty());
    EXPECT_EQ(service.GetRecentEvents(2).ReadAll().size(), 2u);
}

TEST(DiagnosticsEvents, EqualityCoversKindAndEveryField) {
    auto a = KeyValueDiagnosticEvent::Create("Profile", "1", std::nullopt);
    auto b = a;
    EXPECT_EQ(a, b);
    b.message = "";
    EXPECT_FALSE(a == b);  // none and empty differ
    auto c = a;
    c.timeSinceStartup += 1;
    EXPECT_FALSE(a == c);
    // Both objects get the same times and have no id, so their kind is what makes them unequal,
    // even when compared through the base class.
    StringDiagnosticEvent s;
    s.time = a.time;
    s.timeSinceStartup = a.timeSinceStartup;
    DiagnosticEvent base;
    base.time = a.time;
    base.timeSinceStartup = a.timeSinceStartup;
    EXPECT_FALSE(base == s);
    auto clone = a.Clone();
    EXPECT_EQ(*clone, a);
}

TEST(DiagnosticsEvents, TextFormListsBaseFieldsFirst) {
    auto e = ErrorEvent::Create("API Error", "Oops", ErrorEvent::ErrorSource::GameClient);
    e.time = Core::FromUnixSeconds(0);
    e.timeSinceStartup = 1.5f;
    EXPECT_EQ(e.ToString(), "ErrorEvent { id = , time = 1970-01-01T00:00:00.0000000Z, timeSinceStartup = 1.500000, "
                            "category = API Error, message = Oops, source = GameClient }");
}

TEST(DiagnosticsService, ValidationErrorsAreIgnoredWhenAsked) {
    TempFolder folder;
    DiagnosticsDatabase db(folder / "events.db");
    DiagnosticsService service(db, 5000);
    // The second argument marks a validation error and the third asks to ignore such errors; an
    // entry is skipped only when both are true.
    service.AddErrorEvent("Name too short", true, true);
    EXPECT_EQ(service.GetEventCount(), 0);
    // LastCount is still empty although GetEventCount has just answered 0, so neither the ignored
    // entry nor the query set it.
    EXPECT_FALSE(service.LastCount().has_value());
    service.AddErrorEvent("Name too short", true, false);
    service.AddErrorEvent("Bad gateway", false, true);
    EXPECT_EQ(service.GetEventCount(), 2);
}

TEST(DiagnosticsService, TypedErrorsUseTheEnumTypeAndMemberName) {
    TempFolder folder;
    DiagnosticsDatabase db(folder / "events.db");
    DiagnosticsService service(db, 5000);
    service.AddErrorEvent(DiagTest::PurchaseError::NotEnoughCoins);
    // No member has the value 7, so the number stands in for the name and the message becomes
    // PurchaseError.7. PlainError has no registered names at all and gives PlainError.0.
    service.AddErrorEvent(static_cast<DiagTest::PurchaseError>(7));
    service.AddErrorEvent(DiagTest::PlainError::First);
    auto read = service.GetRecentEvents(3).ReadAll();
    ASSERT_EQ(read.size(), 3u);
    std::vector<std::string> messages;
    for (auto& e : read) {
        auto& error = dynamic_cast<ErrorEvent&>(*e);
        EXPECT_EQ(error.category, "API Error");
        EXPECT_EQ(error.source, ErrorEvent::ErrorSource::APIClient);
        messages.push_back(error.message);
    }
    EXPECT_EQ(messages, (std::vector<std::string>{"PlainError.0", "PurchaseError.7", "PurchaseError.NotEnoughCoins"}));
    auto kv = KeyValueDiagnosticEvent::Create(DiagTest::PurchaseError::ItemAlreadyOwned);
    EXPECT_EQ(kv.key, "PurchaseError");
    EXPECT_EQ(kv.value, "ItemAlreadyOwned");
    EXPECT_FALSE(kv.message.has_value());
}

// The shape of the web-API client's errors.
struct FakeValidation;
// Offers the calls the service makes on a web error: message() for the text and
// GetValidationError(), where null means an ordinary error.
struct FakeApiError {
    virtual ~FakeApiError() = default;
    std::string text;
    std::string message() const { return text; }
    virtual std::shared_ptr<const FakeApiError> GetValidationError() const { return nullptr; }
};
// shared_from_this works only on an object already owned by a shared_ptr, so the test has to
// create this with make_shared; a local one would throw std::bad_weak_ptr.
struct FakeValidation : FakeApiError, std::enable_shared_from_this<FakeValidation> {
    std::shared_ptr<const FakeApiError> GetValidationError() const override { return shared_from_this(); }
};
struct FakeEnumError : FakeApiError {
    std::string EnumText() const { return "PurchaseError.NotEnoughCoins"; }
};

TEST(DiagnosticsService, WebApiErrorsSkipOnlyRealValidationErrors) {
    TempFolder folder;
    DiagnosticsDatabase db(folder / "events.db");
    DiagnosticsService service(db, 5000);
    auto validation = std::make_shared<FakeValidation>();
    validation->text = "Validation error";
    service.AddErrorEvent(*validation, true);
    EXPECT_EQ(service.GetEventCount(), 0);
    FakeApiError plain;
    plain.text = "BadGateway";
    service.AddErrorEvent(plain, true);
    FakeEnumError typed;
    service.AddErrorEvent(typed);
    auto read = service.GetRecentEvents(5).ReadAll();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(dynamic_cast<ErrorEvent&>(*read[0]).message, "PurchaseError.NotEnoughCoins");
    EXPECT_EQ(dynamic_cast<ErrorEvent&>(*read[1]).message, "BadGateway");
}

TEST(DiagnosticsDatabase, DamagedFileIsSetAsideAndANewOneStarted) {
    TempFolder folder;
    auto file = folder / "events.db";
    { std::ofstream(file) << std::string(4096, 'x'); }
    Core::LogCapture capture;
    DiagnosticsDatabase db(file);
    DiagnosticsService service(db, 5000);
    service.AddEvent("Profile", "1", std::nullopt);
    EXPECT_EQ(service.GetEventCount(), 1);
    EXPECT_TRUE(std::filesystem::exists(folder / "events.db.corrupt"));
    EXPECT_TRUE(capture.Contains("[Diagnostics] "));
}

TEST(DiagnosticsDatabase, UnusableLocationNeverStopsTheCaller) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "events.db");  // a folder where the file should be
    Core::LogCapture capture;
    DiagnosticsDatabase db(folder / "events.db");
    DiagnosticsService service(db, 5000);
    EXPECT_NO_THROW(service.AddEvent("Profile", "1", std::nullopt));
    EXPECT_NO_THROW(service.Checkpoint());
    // -1 tells an unreadable store from an empty one, which counts as 0.
    EXPECT_EQ(service.GetEventCount(), -1);
    EXPECT_TRUE(service.GetRecentEvents(5).ReadAll().empty());
    EXPECT_FALSE(db.IsAvailable());
}

TEST(DiagnosticsDatabase, SnapshotIsACompleteStandaloneCopy) {
    TempFolder folder;
    DiagnosticsDatabase db(folder / "events.db");
    DiagnosticsService service(db, 5000);
    for (int i = 0; i < 20; ++i) service.AddEvent("Matchmaking", std::to_string(i), std::nullopt);
    ASSERT_TRUE(db.SnapshotTo(folder / "copy.db"));
    // Checked before the copy is opened: no write-ahead log beside it means copy.db alone holds
    // all 20 entries.
    EXPECT_FALSE(std::filesystem::exists(folder / "copy.db-wal"));
    DiagnosticsDatabase copy(folder / "copy.db");
    EXPECT_EQ(copy.Count(), 20);
}

}  // namespace
