// Speed of the hand analysis: the win test on random and on winning hands, and the show-hand
// check on the slowest hand of one suit. Each figure is printed beside its limit.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "table/rules/show_hand.h"
#include "table/rules/win_test.h"

namespace {

using mj::HandCounts;

constexpr int kHands = 4096;  // a set larger than the caches hold hot in one go

std::vector<int> Kinds() {
    std::vector<int> kinds;
    for (int v = 0; v < mj::CNT_STRING_MAX_MAJIANG; ++v) {
        if (mj::NamesTile(v) && v != mj::ANYTHING_MAJIANG) kinds.push_back(v);
    }
    return kinds;
}

// Fourteen tiles dealt from a shuffled set of four of each kind.
std::vector<HandCounts> RandomHands() {
    std::vector<int> wall;
    for (int v : Kinds()) wall.insert(wall.end(), 4, v);
    std::mt19937 rng(1);
    std::vector<HandCounts> hands;
    while (hands.size() < kHands) {
        std::shuffle(wall.begin(), wall.end(), rng);
        HandCounts h{};
        for (int i = 0; i < mj::MAX_HAND_CARD_MAJIANG; ++i) ++h[wall[i]];
        hands.push_back(h);
    }
    return hands;
}

// Four groups and a pair at random, at most four of a kind.
std::vector<HandCounts> WinningHands() {
    const std::vector<int> kinds = Kinds();
    std::mt19937 rng(2);
    auto pick = [&] { return kinds[std::uniform_int_distribution<std::size_t>(0, kinds.size() - 1)(rng)]; };
    std::vector<HandCounts> hands;
    while (hands.size() < kHands) {
        HandCounts h{};
        for (int g = 0; g < 4; ++g) {
            const int v = pick();
            const int first = v < 21 ? 10 : v < 32 ? 21 : 32;
            if (v >= 10 && v - first <= 6 && rng() % 2 == 0) {
                ++h[v], ++h[v + 1], ++h[v + 2];
            } else {
                h[v] += 3;
            }
        }
        h[pick()] += 2;
        if (std::all_of(h.begin(), h.end(), [](int n) { return n <= 4; }) && mj::hu23333(h))
            hands.push_back(h);
    }
    return hands;
}

void WinTest(benchmark::State& state, const std::vector<HandCounts>& hands, double limitNs) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(mj::hu23333(hands[i]));
        i = (i + 1) % hands.size();
    }
    state.counters["limit_ns"] = limitNs;
}

void BM_WinTestRandomHands(benchmark::State& state) {
    static const std::vector<HandCounts> hands = RandomHands();
    WinTest(state, hands, 35);
}
BENCHMARK(BM_WinTestRandomHands);

void BM_WinTestWinningHands(benchmark::State& state) {
    static const std::vector<HandCounts> hands = WinningHands();
    WinTest(state, hands, 60);
}
BENCHMARK(BM_WinTestWinningHands);

// The one-suit hand of 14 on which the show-hand check takes longest (each timed a few times,
// the fastest run counting).
HandCounts SlowestOneSuitHand() {
    HandCounts slowest{};
    double slowestNs = 0;
    std::array<int, 9> c{};
    auto rec = [&](auto& self, int kind, int left) -> void {
        if (kind == 9) {
            if (left != 0) return;
            HandCounts h{};
            for (int i = 0; i < 9; ++i) h[mj::YITIAO_MAJIANG + i] = static_cast<std::int8_t>(c[i]);
            double best = 1e18;
            for (int run = 0; run < 3; ++run) {
                const auto start = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(mj::Checkliangdao(h, false));
                best = std::min(
                    best, std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
                              .count());
            }
            if (best > slowestNs) slowestNs = best, slowest = h;
            return;
        }
        for (int n = 0; n <= std::min(4, left); ++n) {
            c[kind] = n;
            self(self, kind + 1, left - n);
        }
    };
    rec(rec, 0, mj::MAX_HAND_CARD_MAJIANG);
    std::fprintf(stderr, "slowest one-suit hand for the show-hand check, counts of bamboo 1 to 9:");
    for (int i = 0; i < 9; ++i) std::fprintf(stderr, " %d", slowest[mj::YITIAO_MAJIANG + i]);
    std::fprintf(stderr, "\n");
    return slowest;
}

void BM_CheckliangdaoSlowestOneSuitHand(benchmark::State& state) {
    static const HandCounts hand = SlowestOneSuitHand();
    for (auto _ : state) benchmark::DoNotOptimize(mj::Checkliangdao(hand, false));
    state.counters["limit_us"] = 50;
}
BENCHMARK(BM_CheckliangdaoSlowestOneSuitHand)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
