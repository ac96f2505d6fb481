#pragma once

#include <cmath>
#include <cstdint>

namespace velloran
{

// xorshift64*: small, and the same numbers on every platform and compiler, so
// every run of a test, the soak or a benchmark sees the same values.
class XorshiftRandom
{
public:
    explicit XorshiftRandom (std::uint64_t seed)
        : state (seed != 0 ? seed : 0x9e3779b97f4a7c15ull) // zero would stay zero
    {
    }

    std::uint64_t next()
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 2685821657736338717ull;
    }

    double uniform() { return static_cast<double> (next() >> 11) * (1.0 / 9007199254740992.0); } // [0, 1)
    double range (double lo, double hi) { return lo + (hi - lo) * uniform(); }
    double logRange (double lo, double hi) { return lo * std::pow (hi / lo, uniform()); }
    int below (int n) { return static_cast<int> (uniform() * n); }
    bool chance (double p) { return uniform() < p; }
    bool flip() { return (next() >> 63) != 0; }

private:
    std::uint64_t state;
};

} // namespace velloran
