/*
 * Checks how logged exceptions turn into analytics events. While a PostHogExceptionEventSender
 * exists it sits in the exception path of Core::Log, drops repeats and hands each new exception to
 * the callback, which here just stores it in reports. Its fingerprint is a hash of message and
 * stack text. An exception from another thread waits in the Loop until DrainPosted runs.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "core/Log.h"
#include "core/Loop.h"
#include "services/analytics/PostHogExceptionEventSender.h"

namespace ReportTest {
struct PaymentFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};
}  // namespace ReportTest

namespace {
using namespace Services;

struct Reported {
    std::string name;
    AnalyticsEventProperties properties;
};

class ExceptionReportTest : public ::testing::Test {
protected:
    // The sender asks the second lambda for the view path at report time, so a test may set
    // viewPath after construction. props arrives by reference and is copied into reports.
    ExceptionReportTest() : scope(loop) {
        sender = std::make_unique<PostHogExceptionEventSender>(
            [this](const std::string& name, AnalyticsEventProperties& props) { reports.push_back({name, props}); },
            loop, [this] { return viewPath; });
    }
    ~ExceptionReportTest() override { sender.reset(); }

    // The result points into r, so it lasts only while reports is unchanged. std::get throws when
    // a value has another type, and the test fails there.
    static const AnalyticsEventProperties& ExceptionObject(const Reported& r) {
        auto& list = std::get<AnalyticsValue::List>(r.properties.Find("$exception_list")->Value());
        return std::get<AnalyticsEventProperties>(list.at(0).Value());
    }
    static std::string Text(const AnalyticsValue* v) { return std::get<std::string>(v->Value()); }

    // Both calls come from one source line, so the stack text matches as well as the message; two
    // separate lines would have different stacks.
    void LogTwice(const std::exception& e) {
        for (int i = 0; i < 2; ++i) Core::Log::Exception(e, "Store");
    }

    // Order matters: members are built from the top and destroyed from the bottom, so the sender,
    // whose lambdas use reports and viewPath, comes last.
    Core::Loop loop;
    Core::LoopScope scope;
    Core::LogCapture capture;
    std::string viewPath;
    std::vector<Reported> reports;
    std::unique_ptr<PostHogExceptionEventSender> sender;
};

TEST(ExceptionFingerprint, FollowsTheHashOfMessageThenStackText) {
    // The hash starts at 23 and does h * 31 + unit: a gives 810, b 25208, c 781547, which is BECEB
    // in hex. The stack text carries on from there without a separator, so d gives 24228057, or
    // 171B0D9.
    EXPECT_EQ(PostHogExceptionEventSender::MakeFingerprint("abc", ""), "BECEB");
    EXPECT_EQ(PostHogExceptionEventSender::MakeFingerprint("abc", "d"), "171B0D9");
    // A long text wraps in 32 bits and a negative hash is written as eight digits.
    auto long1 = PostHogExceptionEventSender::MakeFingerprint(std::string(40, 'z'), "");
    EXPECT_LE(long1.size(), 8u);
    EXPECT_EQ(long1.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    // UTF-16 units: one unit for U+00E9, two for U+1F0A1.
    std::uint32_t h = 23u * 31u + 0xE9u;
    char expected[16];
    std::snprintf(expected, sizeof expected, "%X", h);
    EXPECT_EQ(PostHogExceptionEventSender::MakeFingerprint("\xC3\xA9", ""), expected);
    // U+1F0A1 is above 0xFFFF and splits into the surrogates 0xD83C and 0xDCA1, each hashed as a
    // step of its own.
    h = (23u * 31u + 0xD83Cu) * 31u + 0xDCA1u;
    std::snprintf(expected, sizeof expected, "%X", h);
    EXPECT_EQ(PostHogExceptionEventSender::MakeFingerprint("\xF0\x9F\x82\xA1", ""), expected);
}

TEST_F(ExceptionReportTest, TheSameExceptionLoggedTwiceIsReportedOnce) {
    ReportTest::PaymentFailed error("card declined");
    LogTwice(error);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].name, "$exception");
    // Every call still reached the previous handler.
    EXPECT_EQ(capture.Count(Core::LogLevel::Exception), 2u);
    const auto& ex = ExceptionObject(reports[0]);
    // The type is reported without its namespace ReportTest.
    EXPECT_EQ(Text(ex.Find("type")), "PaymentFailed");
    EXPECT_EQ(Text(ex.Find("value")), "card declined");
    std::vector<std::string> names;
    for (auto& [name, value] : reports[0].properties) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"$exception_list", "$exception_fingerprint", "$current_url"}));
    EXPECT_EQ(Text(reports[0].properties.Find("$current_url")), "");
}

TEST_F(ExceptionReportTest, FramesAreRawWithCustomPlatform) {
    viewPath = "MainMenuScene/StoreView";
    Core::Log::Exception(std::logic_error("bad state"));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(Text(reports[0].properties.Find("$current_url")), "MainMenuScene/StoreView");
    auto& trace = std::get<AnalyticsEventProperties>(ExceptionObject(reports[0]).Find("stacktrace")->Value());
    EXPECT_EQ(Text(trace.Find("type")), "raw");
    auto& frames = std::get<AnalyticsValue::List>(trace.Find("frames")->Value());
    ASSERT_FALSE(frames.empty());
    auto& frame = std::get<AnalyticsEventProperties>(frames[0].Value());
    std::vector<std::string> names;
    for (auto& [name, value] : frame) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"filename", "function", "lineno", "colno", "platform", "lang"}));
    EXPECT_EQ(*frame.Find("lineno"), AnalyticsValue(0));
    EXPECT_EQ(Text(frame.Find("platform")), "custom");
    EXPECT_EQ(Text(frame.Find("lang")), "c++");
}

TEST(ExceptionStackTrace, NoFramesGiveNull) {
    // Null, and not a raw trace with an empty frames list.
    EXPECT_EQ(PostHogExceptionEventSender::CreateStackTraceDictionary({}), AnalyticsValue());
}

TEST_F(ExceptionReportTest, PlainLinesAreNeverReported) {
    Core::Log::Error("something failed");
    Core::Log::Warning("careful");
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(capture.Contains("something failed"));
}

TEST_F(ExceptionReportTest, AnExceptionOnAWorkerIsReportedFromTheMainLoop) {
    // Joining first means the worker has finished logging, so the empty reports show a report that
    // waits for the loop and not one still on its way.
    std::thread([] { Core::Log::Exception(std::runtime_error("worker failed")); }).join();
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(capture.Contains("worker failed"));
    loop.DrainPosted();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(Text(ExceptionObject(reports[0]).Find("value")), "worker failed");
}

TEST_F(ExceptionReportTest, TheSetIsEmptiedAfterMoreThanAHundred) {
    EXPECT_TRUE(sender->RememberException("A"));
    EXPECT_FALSE(sender->RememberException("A"));
    // F99 is added while 100 are held, which is not yet more than a hundred, so nothing is emptied
    // here.
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(sender->RememberException(std::string("F").append(std::to_string(i))));
    // 101 held: the next one empties the set first, so "A" is new again after that.
    EXPECT_TRUE(sender->RememberException("B"));
    EXPECT_TRUE(sender->RememberException("A"));
}

TEST_F(ExceptionReportTest, TheHandlerIsRestoredWhenTheReporterGoes) {
    sender.reset();
    EXPECT_EQ(&Core::Log::CurrentHandler(), &Core::Log::DefaultHandler());
    Core::Log::Exception(std::runtime_error("after"));
    EXPECT_TRUE(reports.empty());
}

}  // namespace
