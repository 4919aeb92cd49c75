// Measuring a piece of the engine against its physical floor in the same run:
// each benchmark iteration times one batch of the engine's work and one batch
// of the floor's equal work, so that both see the same machine state.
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

    // Times subject() and floor(), taking turns at going first so that
    // neither always finds the data warmed by the other; the iteration's
    // time is the subject's.
    template <typename Subject, typename Floor>
    void Run(Subject&& subject, Floor&& floor) {
        double s, f;
        if (subjectFirst_) {
            s = Time(subject);
            f = Time(floor);
        } else {
            f = Time(floor);
            s = Time(subject);
        }
        subjectFirst_ = !subjectFirst_;
        subject_ += s;
        floor_ += f;
        state_.SetIterationTime(s);
    }

  private:
    template <typename Work>
    static double Time(Work& work) {
        const auto start = Clock::now();
        work();
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    using Clock = std::chrono::steady_clock;
    benchmark::State& state_;
    double target_;
    double subject_ = 0;
    double floor_ = 0;
    bool subjectFirst_ = true;
};

}  // namespace bench
