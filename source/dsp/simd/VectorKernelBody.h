// The vector kernels, written once for any vector width. Included (without
// include guard) by one source file per instruction set, inside a namespace
// of its own that defines `Vec`: a vector of Vec::width doubles with + - * /,
// comparisons giving a Vec::Mask, select, sqrtOf, maxOf, minOf (the same
// semantics as std::max and std::min), and lanesBeyond (lanes whose magnitude
// is not within a knee, as a bit set).
//
// Each element sees exactly the operations of the nonlinear stage, built from
// the pieces in NonlinearStage.h, in the same order as the per-sample form the
// engine's tests run (tests/dsp/PerSampleStage.h).

inline Vec parameterAt (const ParameterLane& p, int element)
{
    if (p.elementsPerValue == 1)
        return Vec::load (p.values + element);
    return Vec (p.values[element / p.elementsPerValue]);
}

// Identity up to the knee; libm's tanh shoulder, element by element, beyond it.
inline Vec softKnee (Vec x, double knee, double width)
{
    const unsigned beyond = lanesBeyond (x, knee);
    if (beyond == 0)
        return x;

    alignas (64) double lanes[Vec::width];
    x.store (lanes);
    for (int lane = 0; lane < Vec::width; ++lane)
        if ((beyond >> lane) & 1u)
            lanes[lane] = softKneeElement (lanes[lane], knee, width);
    return Vec::load (lanes);
}

inline Vec envelopeOf (Vec meanSquare)
{
    return maxOf (sqrtOf (maxOf (meanSquare, Vec (0.0)) * Vec (2.0)), Vec (1.0e-6));
}

void envelopeFromMeanSquare (const double* meanSquare, double* envelope, int elements)
{
    for (int e = 0; e < elements; e += Vec::width)
        envelopeOf (Vec::load (meanSquare + e)).store (envelope + e);
}

void shapeBandHarmonics (const BandShapingArguments& a)
{
    const Vec zero (0.0), one (1.0), three (3.0), four (4.0), five (5.0), eight (8.0), sixteen (16.0), twenty (20.0);
    const Vec threshold (1.0e-7);

    for (int e = 0; e < a.elements; e += Vec::width)
    {
        const Vec env = envelopeOf (Vec::load (a.meanSquare + e));

        // A band weaker than a quarter of the reference is attenuated by its share squared.
        const Vec share = minOf (env / Vec::load (a.referenceEnvelope + e) * four, one);
        const Vec level = env / (env + Vec (1.0e-4)) * env * share * share;

        const Vec u = softKnee (Vec::load (a.band + e) / env, 0.992, 0.06);
        const Vec u2 = u * u;
        const Vec u3 = u * u2;

        const Vec w2 = parameterAt (a.w2, e);
        const Vec w3 = parameterAt (a.w3, e);
        const Vec w4 = parameterAt (a.w4, e);
        const Vec w5 = parameterAt (a.w5, e);

        select (w2 > threshold, (u2 + u2) * w2 * level, zero).store (a.raw2 + e);
        select (w4 > threshold, (u2 * eight * u2 - u2 * eight) * w4 * level, zero).store (a.raw4 + e);
        select (w3 > threshold, (u * three - u3 * four) * w3 * level, zero).store (a.h3 + e);
        select (w5 > threshold, level * ((u * five + (u3 * sixteen * u2 - u3 * twenty)) * w5), zero).store (a.h5 + e);
    }
}

void plateCeilingAndMix (const PlateMixArguments& a)
{
    constexpr double knee = 0.97;
    constexpr double width = 1.0 - knee;

    for (int e = 0; e < a.elements; e += Vec::width)
    {
        const Vec x = Vec::load (a.dry + e);
        const Vec sum = Vec::load (a.harmonics[0] + e) + Vec::load (a.harmonics[1] + e) + Vec::load (a.harmonics[2] + e) + Vec::load (a.harmonics[3] + e) + x;
        const Vec limited = softKnee (sum * parameterAt (a.normalisation, e), knee, width);
        ((limited - x) * parameterAt (a.mix, e) + x).store (a.output + e);
    }
}
