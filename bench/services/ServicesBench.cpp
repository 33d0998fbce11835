// The costs on the path of user actions: one breadcrumb into a full diagnostics log, and writing a
// full analytics batch.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "services/analytics/PostHogJson.h"
#include "services/diagnostics/DiagnosticsService.h"

namespace {

void BM_AddEventAtCap(benchmark::State& state) {
    auto file = std::filesystem::temp_directory_path() / "zorva-bench-events.db";
    // The file name is fixed, so a database left behind by an interrupted run is removed before
    // this run opens and seeds it.
    std::filesystem::remove(file);
    {
        // The inner block ends the service first and then the database it was given, both before
        // the files are removed below.
        Services::DiagnosticsDatabase db(file);
        Services::DiagnosticsService service(db, 5000);
        // Seeding runs before the state loop and so is not timed. Its 5000 events equal the limit
        // handed to the service, so the first timed event already arrives at a full log.
        for (int i = 0; i < 5000; ++i) service.AddEvent("Seed", std::to_string(i), std::nullopt);
        for (auto _ : state) service.AddEvent("StorePurchase", "120", "Coin item");
    }
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
}
BENCHMARK(BM_AddEventAtCap)->Unit(benchmark::kMicrosecond);

void BM_WriteFullBatch(benchmark::State& state) {
    std::vector<Services::PostHogEvent> batch;
    // The batch is built once, outside the timed loop, so the figure covers writing 100 events and
    // not creating them.
    for (int i = 0; i < 100; ++i)
        batch.push_back({"MissionRewardClaimed", "12345",
                         Services::AnalyticsEventProperties{{"missionId", i}, {"rewardCoins", 50}, {"rewardGems", 0},
                                                            {"$lib", "zorva-posthog-cpp"}, {"$lib_version", "1.0.0"}},
                         Core::UtcNow()});
    for (auto _ : state) benchmark::DoNotOptimize(Services::PostHogJson::WritePayload("phc_key", batch));
}
BENCHMARK(BM_WriteFullBatch)->Unit(benchmark::kMicrosecond);

}  // namespace
