// Frame intake: cutting small frames from the receive ring and decoding their bodies, back to
// back. The figure to watch is items_per_second against the limit printed with it.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "net/frame.h"
#include "net/frame_cutter.h"
#include "net/receive_ring.h"

namespace {

// Frames a second the intake must sustain.
constexpr double kLimitFramesPerSecond = 1'000'000;

// A small hall-style frame: an id, a count, a 32-byte name slot and a score.
std::vector<std::uint8_t> SmallFrame() {
    net::MessageData m;
    m.InitMessageHead(2, 7, 0x1234, 0x5678);
    (void)m.WriteDate(std::int32_t{42});
    (void)m.WriteDate(std::uint16_t{3});
    (void)m.WriteDate("player", 32);
    (void)m.WriteDate(std::int64_t{123456789});
    std::vector<std::uint8_t> wire(net::MessageData::HeadSize + m.MessageSize);
    (void)m.MessageHead2Byte(wire);
    std::copy_n(m.MessageValue.begin(), m.MessageSize, wire.begin() + net::MessageData::HeadSize);
    return wire;
}

void CutAndDecode(benchmark::State& state) {
    constexpr int kBatch = 256;
    const auto one = SmallFrame();
    std::vector<std::uint8_t> batch;
    for (int i = 0; i < kBatch; ++i) batch.insert(batch.end(), one.begin(), one.end());
    net::cirularqueue ring(net::cirularqueue::kSocketRingSize);
    net::MessageData frame;
    std::int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        (void)ring.Add2Queue(batch, 0, static_cast<int>(batch.size()));  // what the read loop does
        state.ResumeTiming();
        while (net::CutFrame(ring, frame) == net::CutStatus::Frame) {
            std::int64_t sum = frame.ReadInt32() + frame.ReadUInt16();
            std::string name = frame.ReadUTf8String(32);
            sum += frame.ReadInt64() + static_cast<std::int64_t>(name.size());
            benchmark::DoNotOptimize(sum);
            ++frames;
        }
    }
    state.SetItemsProcessed(frames);
}
BENCHMARK(CutAndDecode);

// The same, with the producer's copy into the ring counted too.
void FillCutAndDecode(benchmark::State& state) {
    const auto one = SmallFrame();
    net::cirularqueue ring(net::cirularqueue::kSocketRingSize);
    net::MessageData frame;
    for (auto _ : state) {
        (void)ring.Add2Queue(one, 0, static_cast<int>(one.size()));
        if (net::CutFrame(ring, frame) == net::CutStatus::Frame) {
            std::int64_t sum = frame.ReadInt32() + frame.ReadUInt16();
            std::string name = frame.ReadUTf8String(32);
            sum += frame.ReadInt64() + static_cast<std::int64_t>(name.size());
            benchmark::DoNotOptimize(sum);
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FillCutAndDecode);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("limit: frame intake at least %.0f frames/s (items_per_second)\n", kLimitFramesPerSecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
