#include "core/random.h"

namespace core {

Random::Random(uint64_t s) : gen_(s) {}

void Random::seed(uint64_t s) { gen_.seed(s); }

int64_t Random::range(int64_t lo, int64_t hi) {
    if (hi <= lo) return lo;
    // Rejection sampling on the raw 64-bit stream: the same on every standard library,
    // unlike std::uniform_int_distribution, so seeded runs repeat across platforms.
    const uint64_t span = static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo) + 1;
    if (span == 0) return static_cast<int64_t>(gen_());  // the full 64-bit range
    const uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    uint64_t v;
    do {
        v = gen_();
    } while (v >= limit);
    return lo + static_cast<int64_t>(v % span);
}

double Random::unit() { return static_cast<double>(gen_() >> 11) * (1.0 / 9007199254740992.0); }

Random& rng() {
    static Random r;
    return r;
}

void seedFromEntropy() {
    std::random_device rd;
    rng().seed((static_cast<uint64_t>(rd()) << 32) ^ rd());
}

}  // namespace core
