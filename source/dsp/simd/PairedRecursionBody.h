// The recursive loops of the engine with two filters of a channel pair side
// by side in one 256-bit vector (lanes 0 and 1 the first, 2 and 3 the
// second). Included (without include guard) by the source files of the
// instruction sets that have such vectors, inside a namespace of their own;
// built for AVX-512 the same code gets twice as many registers.
//
// Each lane runs exactly the operations of the per-sample stage, in order.

//==============================================================================
// The band tracker with two sections (or two envelope followers) of a channel
// pair in one vector: lanes 0 and 1 the first, lanes 2 and 3 the second.

__m256d spread (const double first, const double second)
{
    // setr lists lanes from the lowest up, so both channels of the first filter share one
    // coefficient in lanes 0 and 1.
    return _mm256_setr_pd (first, first, second, second);
}
__m256d join (__m128d low, __m128d high)
{
    // The cast leaves the upper half undefined; the insert then fills it, so no undefined lane
    // gets out.
    return _mm256_insertf128_pd (_mm256_castpd128_pd256 (low), high, 1);
}
__m128d lowHalf (__m256d v)
{
    return _mm256_castpd256_pd128 (v);
}
__m128d highHalf (__m256d v)
{
    return _mm256_extractf128_pd (v, 1);
}

// Two different biquads, each run on both channels, in transposed direct form II. The constructor
// copies the delay state into registers and process() changes only those copies, so the caller's
// lanes stay stale until storeTo() is called.
struct SectionPair
{
    __m256d b0, b1, b2, a1, a2, z1, z2;

    SectionPair (const BiquadCoefficients& p, SectionLanes& first, const BiquadCoefficients& q, SectionLanes& second)
        : b0 (spread (p.b0, q.b0)),
          b1 (spread (p.b1, q.b1)),
          b2 (spread (p.b2, q.b2)),
          a1 (spread (p.a1, q.a1)),
          a2 (spread (p.a2, q.a2)),
          z1 (join (_mm_loadu_pd (first.z1), _mm_loadu_pd (second.z1))),
          z2 (join (_mm_loadu_pd (first.z2), _mm_loadu_pd (second.z2)))
    {
    }

    __m256d process (__m256d x)
    {
        const __m256d y = _mm256_add_pd (_mm256_mul_pd (x, b0), z1);
        // The order matters: y needs the old z1, and this line needs the old z2, so z2 is updated
        // last. From cleared state, an input of 1 gives y = b0, z1 = b1 - b0 * a1 and z2 = b2 - b0
        // * a2.
        z1 = _mm256_add_pd (_mm256_sub_pd (_mm256_mul_pd (x, b1), _mm256_mul_pd (y, a1)), z2);
        z2 = _mm256_sub_pd (_mm256_mul_pd (x, b2), _mm256_mul_pd (y, a2));
        return y;
    }

    void storeTo (SectionLanes& first, SectionLanes& second) const
    {
        _mm_storeu_pd (first.z1, lowHalf (z1));
        _mm_storeu_pd (second.z1, highHalf (z1));
        _mm_storeu_pd (first.z2, lowHalf (z2));
        _mm_storeu_pd (second.z2, highHalf (z2));
    }
};

// The same recursion as SectionPair for one filter, used where a stage has no partner to share a
// wide vector with.
struct Section
{
    __m128d b0, b1, b2, a1, a2, z1, z2;

    Section (const BiquadCoefficients& c, SectionLanes& s)
        : b0 (_mm_set1_pd (c.b0)),
          b1 (_mm_set1_pd (c.b1)),
          b2 (_mm_set1_pd (c.b2)),
          a1 (_mm_set1_pd (c.a1)),
          a2 (_mm_set1_pd (c.a2)),
          z1 (_mm_loadu_pd (s.z1)),
          z2 (_mm_loadu_pd (s.z2))
    {
    }

    __m128d process (__m128d x)
    {
        const __m128d y = _mm_add_pd (_mm_mul_pd (x, b0), z1);
        z1 = _mm_add_pd (_mm_sub_pd (_mm_mul_pd (x, b1), _mm_mul_pd (y, a1)), z2);
        z2 = _mm_sub_pd (_mm_mul_pd (x, b2), _mm_mul_pd (y, a2));
        return y;
    }

    void storeTo (SectionLanes& s) const
    {
        _mm_storeu_pd (s.z1, z1);
        _mm_storeu_pd (s.z2, z2);
    }
};

// Mean-square followers for two signals: the squared input passes through two one-pole smoothers
// in series, both with coefficient c. As with the sections, the state lives in registers until
// storeTo().
struct FollowerPair
{
    __m256d ms1, ms2;

    FollowerPair (const MeanSquareLanes& first, const MeanSquareLanes& second)
        : ms1 (join (_mm_loadu_pd (first.ms1), _mm_loadu_pd (second.ms1))),
          ms2 (join (_mm_loadu_pd (first.ms2), _mm_loadu_pd (second.ms2)))
    {
    }

    __m256d step (__m256d x, __m256d c)
    {
        ms1 = _mm256_add_pd (ms1, _mm256_mul_pd (_mm256_sub_pd (_mm256_mul_pd (x, x), ms1), c));
        // Uses the ms1 just updated, not the one from the previous step. From zero with c = 0.5
        // and x = 2, ms1 becomes 2 and ms2 becomes 1; swapping the lines would give 0 for ms2.
        ms2 = _mm256_add_pd (ms2, _mm256_mul_pd (_mm256_sub_pd (ms1, ms2), c));
        return ms2;
    }

    void storeTo (MeanSquareLanes& first, MeanSquareLanes& second) const
    {
        _mm_storeu_pd (first.ms1, lowHalf (ms1));
        _mm_storeu_pd (second.ms1, highHalf (ms1));
        _mm_storeu_pd (first.ms2, lowHalf (ms2));
        _mm_storeu_pd (second.ms2, highHalf (ms2));
    }
};

// Runs the filters over numSteps steps of two channels each. The input goes through two cascaded
// split sections; one branch is the low band, the other passes upperLp and is split again into mid
// and high. State is loaded once before the loop and stored once after it, so numSteps of 0 leaves
// it unchanged.
void trackBands (BandTrackerState& s, const double* input, int numSteps, bool antiImd, const BandTrackerOutput& out)
{
    const __m256d c = _mm256_set1_pd (s.envelopeCoeff);
    SectionPair split1 (s.low180, s.lowLp1, s.high180, s.splitHp1);
    SectionPair split2 (s.low180, s.lowLp2, s.high180, s.splitHp2);
    // Only the upper branch has this stage, so it runs in a 128-bit vector between the two wide
    // splits.
    Section upperLp (s.low2800, s.upperLp);
    SectionPair bands1 (s.low800, s.midLp1, s.high800, s.highHp1);
    SectionPair bands2 (s.low800, s.midLp2, s.high800, s.highHp2);

    if (antiImd)
    {
        FollowerPair referenceAndLow (s.reference, s.lowBand), midAndHigh (s.midBand, s.highBand);
        for (int t = 0; t < numSteps; ++t)
        {
            const int e = 2 * t;
            const __m128d x = _mm_loadu_pd (input + e);
            // Both halves get the same input, the low half for the low-band filters and the high
            // half for the branch above the split. split1 must run before split2, which filters
            // its output.
            const __m256d lowAndSplit = split2.process (split1.process (join (x, x)));
            const __m128d low = lowHalf (lowAndSplit);
            const __m128d upper = upperLp.process (highHalf (lowAndSplit));
            const __m256d midAndHighBand = bands2.process (bands1.process (join (upper, upper)));

            // The reference follower measures the unsplit input, while its partner measures the
            // low band, so this step has to wait for the split.
            const __m256d msReferenceAndLow = referenceAndLow.step (join (x, low), c);
            const __m256d msMidAndHigh = midAndHigh.step (midAndHighBand, c);

            _mm_storeu_pd (out.referenceMeanSquare + e, lowHalf (msReferenceAndLow));
            _mm_storeu_pd (out.band[0] + e, low);
            _mm_storeu_pd (out.band[1] + e, lowHalf (midAndHighBand));
            _mm_storeu_pd (out.band[2] + e, highHalf (midAndHighBand));
            _mm_storeu_pd (out.meanSquare[0] + e, highHalf (msReferenceAndLow));
            _mm_storeu_pd (out.meanSquare[1] + e, lowHalf (msMidAndHigh));
            _mm_storeu_pd (out.meanSquare[2] + e, highHalf (msMidAndHigh));
        }
        referenceAndLow.storeTo (s.reference, s.lowBand);
        midAndHigh.storeTo (s.midBand, s.highBand);
    }
    else
    {
        // With antiImd off, both followers see the same full input and coefficient, so their
        // results can differ only through the state they started from. The three band followers
        // are not advanced, and out.band and meanSquare[1] and [2] are not written.
        FollowerPair referenceAndFull (s.reference, s.fullBand);
        for (int t = 0; t < numSteps; ++t)
        {
            const int e = 2 * t;
            const __m128d x = _mm_loadu_pd (input + e);
            const __m256d xx = join (x, x);
            const __m256d lowAndSplit = split2.process (split1.process (xx));
            const __m128d upper = upperLp.process (highHalf (lowAndSplit));
            // The result is dropped on purpose: the call advances the filter state stored after
            // the loop. Without it, the band filters would resume from old state when antiImd is
            // switched on.
            bands2.process (bands1.process (join (upper, upper)));

            const __m256d ms = referenceAndFull.step (xx, c);
            _mm_storeu_pd (out.referenceMeanSquare + e, lowHalf (ms));
            _mm_storeu_pd (out.meanSquare[0] + e, highHalf (ms));
        }
        referenceAndFull.storeTo (s.reference, s.fullBand);
    }

    split1.storeTo (s.lowLp1, s.splitHp1);
    split2.storeTo (s.lowLp2, s.splitHp2);
    upperLp.storeTo (s.upperLp);
    bands1.storeTo (s.midLp1, s.highHp1);
    bands2.storeTo (s.midLp2, s.highHp2);
}

//==============================================================================
// The harmonic sums with the 2nd and 4th (or 3rd and 5th) orders of a channel
// pair in one vector.

__m256d loadJoined (const double* first, const double* second, int e)
{
    return join (_mm_loadu_pd (first + e), _mm_loadu_pd (second + e));
}

// One-pole DC blockers for two signals. Only the change in the input is fed in, scaled by gain, so
// with a constant input the output just decays by the factor a each step.
struct DcBlockerPair
{
    __m256d a, gain, prevIn, prevOut;

    DcBlockerPair (const HarmonicSumState& s, const DcBlockerLanes& first, const DcBlockerLanes& second)
        : a (_mm256_set1_pd (s.dcPole)),
          gain (_mm256_set1_pd (s.dcInputGain)),
          prevIn (join (_mm_loadu_pd (first.prevIn), _mm_loadu_pd (second.prevIn))),
          prevOut (join (_mm_loadu_pd (first.prevOut), _mm_loadu_pd (second.prevOut)))
    {
    }

    __m256d step (__m256d in)
    {
        // With a = 0.5 and gain = 1 from cleared state, a constant input of 1 gives 1, 0.5, 0.25
        // and so on. prevIn and prevOut must be replaced only after this line has read them.
        const __m256d y = _mm256_add_pd (_mm256_mul_pd (prevOut, a), _mm256_mul_pd (_mm256_sub_pd (in, prevIn), gain));
        prevIn = in;
        prevOut = y;
        return y;
    }

    void storeTo (DcBlockerLanes& first, DcBlockerLanes& second) const
    {
        _mm_storeu_pd (first.prevIn, lowHalf (prevIn));
        _mm_storeu_pd (second.prevIn, highHalf (prevIn));
        _mm_storeu_pd (first.prevOut, lowHalf (prevOut));
        _mm_storeu_pd (second.prevOut, highHalf (prevOut));
    }
};

struct SmootherPair
{
    __m256d c, smoothed;

    SmootherPair (double coeff, const double* first, const double* second)
        : c (_mm256_set1_pd (coeff)),
          smoothed (join (_mm_loadu_pd (first), _mm_loadu_pd (second)))
    {
    }

    // Moves a fraction c of the way to the new sum and returns the updated value, not the previous
    // one.
    __m256d step (__m256d sum) { return smoothed = _mm256_add_pd (smoothed, _mm256_mul_pd (_mm256_sub_pd (sum, smoothed), c)); }

    void storeTo (double* first, double* second) const
    {
        _mm_storeu_pd (first, lowHalf (smoothed));
        _mm_storeu_pd (second, highHalf (smoothed));
    }
};

void storeHalves (double* first, double* second, int e, __m256d v)
{
    _mm_storeu_pd (first + e, lowHalf (v));
    _mm_storeu_pd (second + e, highHalf (v));
}
// Orders 2, 3, 4 and 5 occupy indices 0 to 3 of both smoothed and used, so the even pair takes 0
// and 2 and the odd pair 1 and 3. Only the even orders pass DC blockers; the odd ones are summed
// directly.
void sumHarmonics (HarmonicSumState& s, const HarmonicSumArrays& in, int numSteps, bool antiImd)
{
    SmootherPair evenOrders (s.smoothingCoeff, s.smoothed[0], s.smoothed[2]);
    SmootherPair oddOrders (s.smoothingCoeff, s.smoothed[1], s.smoothed[3]);

    if (antiImd)
    {
        // Blocker state 0 belongs to the full-band mode, so bands 0 to 2 use states 1 to 3. Each
        // mode leaves the other's blocker state untouched.
        DcBlockerPair low (s, s.second[1], s.fourth[1]), mid (s, s.second[2], s.fourth[2]), high (s, s.second[3], s.fourth[3]);
        for (int t = 0; t < numSteps; ++t)
        {
            const int e = 2 * t;
            // Band sums in the order low, mid, high.
            const __m256d even =
                _mm256_add_pd (_mm256_add_pd (low.step (loadJoined (in.raw2[0], in.raw4[0], e)), mid.step (loadJoined (in.raw2[1], in.raw4[1], e))),
                               high.step (loadJoined (in.raw2[2], in.raw4[2], e)));
            // Must keep the same low, mid, high grouping: floating-point addition is not
            // associative, so regrouping could change the last bits.
            const __m256d odd =
                _mm256_add_pd (_mm256_add_pd (loadJoined (in.h3[0], in.h5[0], e), loadJoined (in.h3[1], in.h5[1], e)), loadJoined (in.h3[2], in.h5[2], e));
            storeHalves (in.used[0], in.used[2], e, evenOrders.step (even));
            storeHalves (in.used[1], in.used[3], e, oddOrders.step (odd));
        }
        low.storeTo (s.second[1], s.fourth[1]);
        mid.storeTo (s.second[2], s.fourth[2]);
        high.storeTo (s.second[3], s.fourth[3]);
    }
    else
    {
        DcBlockerPair full (s, s.second[0], s.fourth[0]);
        for (int t = 0; t < numSteps; ++t)
        {
            const int e = 2 * t;
            const __m256d even = full.step (loadJoined (in.raw2[0], in.raw4[0], e));
            const __m256d odd = loadJoined (in.h3[0], in.h5[0], e);
            // The output below is the unsmoothed sum, but the smoothers still run so that they
            // hold the current level when antiImd is switched on, instead of starting from an old
            // value.
            evenOrders.step (even);
            oddOrders.step (odd);
            storeHalves (in.used[0], in.used[2], e, even);
            storeHalves (in.used[1], in.used[3], e, odd);
        }
        full.storeTo (s.second[0], s.fourth[0]);
    }

    evenOrders.storeTo (s.smoothed[0], s.smoothed[2]);
    oddOrders.storeTo (s.smoothed[1], s.smoothed[3]);
}

//==============================================================================
// The oversampler with paths A and B of a half-band filter in one vector.

template <int N>
struct HalfbandPair
{
    // Sections per path, as the N coefficients are shared evenly between A and B: 5 for N = 10 and
    // 2 for N = 4.
    static constexpr int length = N / 2;
    HalfbandLanes<N>& state;
    __m256d c[length], x1[length], y1[length];

    explicit HalfbandPair (HalfbandLanes<N>& s)
        : state (s)
    {
        for (int i = 0; i < length; ++i)
        {
            c[i] = spread (s.coefficientA[i], s.coefficientB[i]);
            x1[i] = join (_mm_loadu_pd (s.pathA[i].x1), _mm_loadu_pd (s.pathB[i].x1));
            y1[i] = join (_mm_loadu_pd (s.pathA[i].y1), _mm_loadu_pd (s.pathB[i].y1));
        }
    }

    // Writes the state back when the object goes out of scope, so the HalfbandLanes it refers to
    // must outlive it and hold old values until then. Two live objects on one state would
    // overwrite each other's result.
    ~HalfbandPair()
    {
        for (int i = 0; i < length; ++i)
        {
            _mm_storeu_pd (state.pathA[i].x1, lowHalf (x1[i]));
            _mm_storeu_pd (state.pathB[i].x1, highHalf (x1[i]));
            _mm_storeu_pd (state.pathA[i].y1, lowHalf (y1[i]));
            _mm_storeu_pd (state.pathB[i].y1, highHalf (y1[i]));
        }
    }

    // Path A's input in the low half, path B's in the high half.
    __m256d process (__m256d v)
    {
        for (int i = 0; i < length; ++i)
        {
            // First-order allpass section, y = c * (v - previous y) + previous v. Its output
            // becomes the input of the next section, so the sections of a path run in series while
            // the two paths run side by side.
            const __m256d y = _mm256_add_pd (_mm256_mul_pd (_mm256_sub_pd (v, y1[i]), c[i]), x1[i]);
            x1[i] = v;
            y1[i] = y;
            v = y;
        }
        return v;
    }
};

// (path A + path B) * 0.5
__m128d average (__m256d paths)
{
    return _mm_mul_pd (_mm_add_pd (lowHalf (paths), highHalf (paths)), _mm_set1_pd (0.5));
}
// Each input step of two doubles becomes four steps, so output needs 8 * numSamples doubles.
// Without zero-stuffing, each stage doubles the rate by feeding one input to both paths and taking
// A's result as the earlier step and B's as the later.
void upsample (HalfbandOversamplerState& s, const double* input, int numSamples, double* output)
{
    HalfbandPair<10> first (s.upsampler1);
    HalfbandPair<4> second (s.upsampler2);

    for (int i = 0; i < numSamples; ++i)
    {
        const __m128d x = _mm_loadu_pd (input + 2 * i);
        const __m256d ab = first.process (join (x, x));
        const __m128d a = lowHalf (ab), b = highHalf (ab);
        _mm256_storeu_pd (output + 8 * i, second.process (join (a, a)));
        // Must come after the call for a: second is recursive and has to see its inputs in time
        // order. For i = 1 the two stores fill elements 8 to 11 and 12 to 15.
        _mm256_storeu_pd (output + 8 * i + 4, second.process (join (b, b)));
    }
}

// Mirrors upsample: the short filter halves the rate first, then the long one, turning eight
// doubles into two.
void downsample (HalfbandOversamplerState& s, const double* input, int numSamples, double* output)
{
    HalfbandPair<4> second (s.downsampler2);
    HalfbandPair<10> first (s.downsampler1);

    for (int i = 0; i < numSamples; ++i)
    {
        const double* in = input + 8 * i;
        // The later step of each pair goes to path A and the earlier to path B, the reverse of the
        // order in memory. d0 is computed before d1 because second carries state from one call to
        // the next.
        const __m128d d0 = average (second.process (join (_mm_loadu_pd (in + 2), _mm_loadu_pd (in))));
        const __m128d d1 = average (second.process (join (_mm_loadu_pd (in + 6), _mm_loadu_pd (in + 4))));
        _mm_storeu_pd (output + 2 * i, average (first.process (join (d1, d0))));
    }
}
