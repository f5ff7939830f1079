#pragma once
// The app's one source of chance. Everything that draws a random number goes through
// core::rng(), so a run started with --seed N draws the same numbers every time.
#include <cstdint>
#include <random>

namespace core {

class Random {
public:
    explicit Random(uint64_t seed = 0x5eed);
    void seed(uint64_t s);
    // Uniform whole number in the inclusive range [lo, hi]; lo > hi gives lo.
    int64_t range(int64_t lo, int64_t hi);
    // Uniform real number in [0, 1).
    double unit();

private:
    std::mt19937_64 gen_;
};

// The process-wide source. Seeded from the system's entropy at start-up unless the
// command line gives a seed.
Random& rng();

// Seeds rng() from std::random_device (used when no --seed is given).
void seedFromEntropy();

}  // namespace core
