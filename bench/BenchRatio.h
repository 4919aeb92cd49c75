// Measuring a piece of the engine against its physical floor in the same run:
// each benchmark iteration times one batch of the engine's work and then one
// batch of the floor's equal work, so that both see the same machine state.
// The benchmark's own time is the engine's; the counter "ratio" is engine time
// over floor time and "target" the ratio the engine must stay under. Run with
// --benchmark_repetitions and read the medians.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace bench {

class RatioTimer {
  public:
    RatioTimer(benchmark::State& state, double target) : state_(state), target_(target) {}
    ~RatioTimer() {
        state_.counters["ratio"] = floor_ > 0 ? subject_ / floor_ : 0.0;
        state_.counters["target"] = target_;
    }

    // Times subject(), then floor(); the iteration's time is the subject's.
    template <typename Subject, typename Floor>
    void Run(Subject&& subject, Floor&& floor) {
        const auto t0 = Clock::now();
        subject();
        const auto t1 = Clock::now();
        floor();
        const auto t2 = Clock::now();
        const double s = std::chrono::duration<double>(t1 - t0).count();
        subject_ += s;
        floor_ += std::chrono::duration<double>(t2 - t1).count();
        state_.SetIterationTime(s);
    }

  private:
    using Clock = std::chrono::steady_clock;
    benchmark::State& state_;
    double target_;
    double subject_ = 0;
    double floor_ = 0;
};

}  // namespace bench
