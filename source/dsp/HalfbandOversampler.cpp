// The oversampler's loops with the two lanes of a channel pair in one SSE2
// vector (or two doubles where there is no SSE2).

#include "dsp/HalfbandOversampler.h"
#include "dsp/Filters.h"

namespace velloran::dsp
{
namespace
{
// One path with its states held in locals through a block.
template <int Length>
struct Path
{
    // Borrowed from the state, which must outlive this object.
    const double* coefficient;
    LanePair x1[Length], y1[Length];

    explicit Path (const double* coefficients, const AllpassLanes* lanes)
        : coefficient (coefficients)
    {
        for (int i = 0; i < Length; ++i)
        {
            x1[i] = loadLanes (lanes[i].x1);
            y1[i] = loadLanes (lanes[i].y1);
        }
    }

    VELLORAN_INLINE LanePair process (LanePair v)
    {
        for (int i = 0; i < Length; ++i)
        {
            // x1 and y1 are this section's previous input and output. From rest with c = 0.25, a
            // steady input of 1 gives 0.25, then (1 - 0.25) * 0.25 + 1 = 1.1875, and settles at 1.
            const LanePair y = (v - y1[i]) * coefficient[i] + x1[i];
            x1[i] = v;
            y1[i] = y;
            // The output feeds the next section, so x1 has to take the old v first.
            v = y;
        }
        return v;
    }

    void storeTo (AllpassLanes* lanes) const
    {
        for (int i = 0; i < Length; ++i)
        {
            storeLanes (lanes[i].x1, x1[i]);
            storeLanes (lanes[i].y1, y1[i]);
        }
    }
};

// Loads both paths when constructed and writes them back when destroyed. In between, the
// referenced state is out of date and must not be read or loaded a second time.
template <int N>
struct Halfband
{
    HalfbandLanes<N>& state;
    Path<N / 2> a { state.coefficientA, state.pathA }, b { state.coefficientB, state.pathB };

    ~Halfband()
    {
        a.storeTo (state.pathA);
        b.storeTo (state.pathB);
    }
};

template <int N, std::size_t M>
void prepareHalfband (HalfbandLanes<N>& h, const std::array<double, M>& coefficients)
{
    static_assert (N == int (M));
    // Wipes the history along with the coefficients, so preparing in mid-stream restarts the
    // filter from silence.
    h = {};
    for (int i = 0; i < N / 2; ++i)
    {
        // With N = 4, path A takes coefficients 0 and 2, path B takes 1 and 3.
        h.coefficientA[i] = coefficients[size_t (2 * i)];
        h.coefficientB[i] = coefficients[size_t (2 * i + 1)];
    }
}

// Resets the histories alone; the coefficients survive, so no new prepare is needed.
template <int N>
void clearHalfband (HalfbandLanes<N>& h)
{
    for (auto& stage : h.pathA)
        stage = {};
    for (auto& stage : h.pathB)
        stage = {};
}
}

void upsampleInLanePairs (HalfbandOversamplerState& s, const double* input, int numSamples, double* output)
{
    // These write their histories back at the end of the function.
    Halfband<10> first { s.upsampler1 };
    Halfband<4> second { s.upsampler2 };

    for (int i = 0; i < numSamples; ++i)
    {
        const LanePair x = loadLanes (input + 2 * i);
        const LanePair a = first.a.process (x);
        const LanePair b = first.b.process (x);
        // One host sample is two lanes in and four samples of two lanes out: sample 3 reads from
        // element 6 and writes from element 24.
        double* out = output + 8 * i;
        // a is the earlier 2x sample and b the later. The second stage must process them in that
        // order because its history runs in time.
        storeLanes (out, second.a.process (a));
        storeLanes (out + 2, second.b.process (a));
        storeLanes (out + 4, second.a.process (b));
        storeLanes (out + 6, second.b.process (b));
    }
}

void downsampleInLanePairs (HalfbandOversamplerState& s, const double* input, int numSamples, double* output)
{
    Halfband<4> second { s.downsampler2 };
    Halfband<10> first { s.downsampler1 };

    for (int i = 0; i < numSamples; ++i)
    {
        const double* in = input + 8 * i;
        // d0 has to be computed before d1, since both advance the same histories. The two paths
        // within a sum are independent. Each allpass path has gain 1 at 0 Hz, so halving the sum
        // keeps the level.
        const LanePair d0 = (second.a.process (loadLanes (in + 2)) + second.b.process (loadLanes (in))) * 0.5;
        const LanePair d1 = (second.a.process (loadLanes (in + 6)) + second.b.process (loadLanes (in + 4))) * 0.5;
        storeLanes (output + 2 * i, (first.a.process (d1) + first.b.process (d0)) * 0.5);
    }
}

void prepareOversampler (HalfbandOversamplerState& s)
{
    prepareHalfband (s.upsampler1, halfbandCoefficients10);
    prepareHalfband (s.upsampler2, halfbandCoefficients4);
    prepareHalfband (s.downsampler2, halfbandCoefficients4);
    prepareHalfband (s.downsampler1, halfbandCoefficients10);
}

void clearOversampler (HalfbandOversamplerState& s)
{
    clearHalfband (s.upsampler1);
    clearHalfband (s.upsampler2);
    clearHalfband (s.downsampler2);
    clearHalfband (s.downsampler1);
}

} // namespace velloran::dsp
