// Costs on the message path: writing a signal, dispatching it through a scope's map, splitting a
// TCP stream into frames, and the reused ping buffer.
#include <benchmark/benchmark.h>

#include "online/scopes/SignalInvocationMap.h"
#include "online/scopes/SignalWriter.h"
#include "online/shared/SignalIds.h"
#include "online/transport/TcpMessaging.h"

using namespace NetworkScopes;

// Each benchmark prepares its fixed input before the timed loop and repeats one step of the
// message path inside it. The signal writer here is built anew on each pass, so its creation is
// part of the measured cost, unlike the ping benchmark, which keeps one buffer across passes.
static void BM_WriteSignal(benchmark::State& state) {
    for (auto _ : state) {
        auto w = SignalWriter::CreateWithChannelAndSignalID(ScopeChannel(-32767), Multiplayer::Shared::SignalIds::Authenticate);
        w.Write(std::int32_t{123456});
        w.Write("an-access-token-of-some-length");
        w.Write("1.0");
        benchmark::DoNotOptimize(w.Data().data());
    }
}
BENCHMARK(BM_WriteSignal);

static void BM_DispatchSignal(benchmark::State& state) {
    SignalInvocationMap map("BenchScope");
    std::int64_t sum = 0;
    // Ids are spread out as multiples of 7919, from 0 to 39 * 7919 = 308841; the signal sent below
    // uses 20 * 7919 = 158380, so it matches a registered handler.
    for (int id = 0; id < 40; ++id)
        map.Register(id * 7919, "Op", [&sum](SignalReader& r) { sum += r.ReadInt32() + r.ReadInt32(); });
    auto w = SignalWriter::CreateWithChannelAndSignalID(ScopeChannel(3), 20 * 7919);
    w.Write(std::int32_t{2});
    w.Write(std::int32_t{300});
    const auto bytes = w.ToArraySegment();
    for (auto _ : state) {
        // A new reader per pass lets the handler find both integers again; each dispatch adds 2 +
        // 300 = 302 to the sum.
        SignalReader r(bytes, 1);
        map.InvokeSignal(r);
    }
    // Using the sum keeps the handler's additions from being optimized away.
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_DispatchSignal);

static void BM_FrameDecoder(benchmark::State& state) {
    std::vector<std::uint8_t> stream;
    const std::vector<std::uint8_t> payload(static_cast<std::size_t>(state.range(0)), 0x42);
    // Encoding stays outside the timing: 100 frames are joined end to end, so one Feed call has to
    // find every frame boundary itself.
    for (int i = 0; i < 100; ++i) {
        auto f = Tcp::EncodeFrame(payload);
        stream.insert(stream.end(), f.begin(), f.end());
    }
    std::size_t messages = 0;
    for (auto _ : state) {
        // A new decoder per pass carries no state over from the previous one; its construction is
        // timed too.
        Tcp::FrameDecoder d(16384);
        d.Feed(stream, [&](std::span<const std::uint8_t>) { ++messages; });
    }
    // Items are the messages delivered to the callback, not loop passes, so the rate reads as
    // messages per second.
    state.SetItemsProcessed(static_cast<std::int64_t>(messages));
}
BENCHMARK(BM_FrameDecoder)->Arg(16)->Arg(1024);

static void BM_PingIntoReusedBuffer(benchmark::State& state) {
    Core::MsgPackWriter buffer;
    buffer.Reserve(10);
    for (auto _ : state) {
        // Emptying the buffer before each ping keeps it from growing from pass to pass.
        buffer.Clear();
        SignalWriter ping(buffer);
        ping.WriteScopeChannel(ScopeChannel::Ping);
        // Reading the clock is part of the measured cost.
        ping.Write(DateTime::UtcNow());
        benchmark::DoNotOptimize(ping.Data().data());
    }
}
BENCHMARK(BM_PingIntoReusedBuffer);
