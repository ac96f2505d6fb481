// Velloran reference engine: literal scalar model, double precision throughout.
// Every expression keeps the evaluation order and grouping of the defined
// algorithm; products written a x b x c are evaluated left to right.
#include "ReferenceEngine.h"

#include <algorithm>
#include <cmath>

namespace velloran::reference
{

namespace
{

constexpr double pi = 3.14159265358979323846;

float limitFloat (float v, float lo, float hi)
{
    if (v < lo)
        return lo;
    if (v > hi)
        return hi;
    return v;
}

// Used on values that may not have passed through clampParams, since the static functions below
// take a parameter record straight from the caller.
double limitUnit (double v)
{
    if (v < 0.0)
        return 0.0;
    if (v > 1.0)
        return 1.0;
    return v;
}

// The order matters: Halfband deals the entries alternately to its two paths, so these ten become
// five allpass stages per path.
const std::vector<double>& tenCoefficients()
{
    static const std::vector<double> c { 0.02687258172659,  0.102119797507627, 0.211864579866344, 0.338965308200052, 0.468227653246424,
                                         0.589412494996908, 0.697778130519937, 0.793131252885561, 0.878509052872407, 0.959212529557421 };
    return c;
}

// The shorter set, two stages per path, serves the inner step between two and four times the base
// rate, where the transition band may be wider.
const std::vector<double>& fourCoefficients()
{
    static const std::vector<double> c { 0.046348300464798, 0.183358170316112, 0.411986516014008, 0.757790030715234 };
    return c;
}

// Cookbook Butterworth (Q = 1/sqrt 2) low-pass or high-pass at corner f, limited to 0.45 rate.
void designButterworth (Engine::Biquad& section, double f, double rate, bool highPass)
{
    // The cap keeps the corner below half the sample rate. At a rate of 1000 Hz, a requested 800
    // Hz becomes 450 Hz.
    const double fc = std::min (0.45 * rate, f);
    const double w0 = 2.0 * pi * fc / rate;
    const double s = std::sin (w0);
    const double c = std::cos (w0);
    const double alpha = s / std::sqrt (2.0);
    // Dividing every coefficient by 1 + alpha makes the leading feedback coefficient 1, which
    // Biquad::process takes for granted.
    const double k = 1.0 / (1.0 + alpha);

    if (highPass)
    {
        // The three feedforward terms sum to zero, so a constant input is removed completely.
        section.b0 = ((1.0 + c) * 0.5) * k;
        section.b1 = -(1.0 + c) * k;
        section.b2 = section.b0;
    }
    else
    {
        // Here they sum to 2(1 - c)k, the same as 1 + a1 + a2, so the gain at zero frequency is 1.
        section.b0 = ((1.0 - c) * 0.5) * k;
        section.b1 = (1.0 - c) * k;
        section.b2 = section.b0;
    }
    section.a1 = (-2.0 * c) * k;
    section.a2 = (1.0 - alpha) * k;
}

// Clears memory only; the blocker coefficients stay, so a band can be cleared without a new
// design.
void clearBand (Engine::BandGenerator& band)
{
    band.h2BlockPrevIn = 0.0;
    band.h2BlockPrevOut = 0.0;
    band.h4BlockPrevIn = 0.0;
    band.h4BlockPrevOut = 0.0;
    band.envelopeMs1 = 0.0;
    band.envelopeMs2 = 0.0;
}

void setBlockers (Engine::BandGenerator& band, double pole)
{
    band.h2BlockCoeff = pole;
    band.h4BlockCoeff = pole;
}

} // namespace

// ---------------------------------------------------------------------------
// Parameters and voicings

const std::vector<Voicing>& factoryVoicings()
{
    // The rows are positional: reordering the fields of Params would silently change every
    // voicing. Each percentage in a description follows from its row through harmonicReadout; the
    // fifth has 0.43 x 0.43 x 0.36 = 0.0666, quoted as 6.7%.
    static const std::vector<Voicing> voicings {
        { "300B - Single-Ended Triode",
          "Single-ended triode stage: silky 2nd-harmonic warmth (~4.4% THD)",
          { 0.38f, 0.85f, 0.06f, 0.05f, 0.0f, 1.0f, 0.0f, 0.35f, true, true, true, false, true } },
        { "EL34 - Single-Ended Pentode",
          "Single-ended pentode stage: balanced 2nd & 3rd presence (~5.2% THD)",
          { 0.44f, 0.45f, 0.70f, 0.15f, 0.10f, 1.0f, 0.0f, 0.30f, true, true, true, false, true } },
        { "KT88 - Push-Pull Tetrode",
          "Push-pull beam tetrode stage: tight odd harmonics (~4.3% THD)",
          { 0.42f, 0.08f, 0.80f, 0.04f, 0.20f, 1.0f, 0.0f, 0.25f, true, true, true, false, true } },
        { "12AX7 - Dual-Triode Preamp",
          "Dual-triode preamp stage: clean audiophile glow (~2.3% THD)",
          { 0.30f, 0.70f, 0.18f, 0.05f, 0.0f, 1.0f, 0.0f, 0.25f, true, true, true, false, true } },
        { "2A3 - Direct-Heated Triode",
          "Direct-heated triode stage: isolated 2nd-order even harmonic (~6.7% THD)",
          { 0.43f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, false, true, true, false, true } },
        { "6L6GC - Push-Pull Beam Tetrode",
          "Push-pull beam tetrode stage: isolated 3rd-order odd harmonic (~5.3% THD)",
          { 0.42f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, false, true, true, false, true } },
        { "6SN7GT - Dual-Triode Line Stage",
          "Dual-triode line stage: ultra-subtle studio cohesion (~0.9% THD)",
          { 0.24f, 0.40f, 0.35f, 0.05f, 0.05f, 0.90f, 0.0f, 0.15f, true, true, true, false, true } },
    };
    return voicings;
}

void harmonicWeights (const Params& p, double& w2, double& w3, double& w4, double& w5)
{
    // Only drive is limited here; the harmonic amounts are used as given. With drive 0.5 and h2 1,
    // w2 is 0.25 x 0.36 = 0.09.
    const double d = limitUnit (static_cast<double> (p.drive));
    const double g = d * d;
    w2 = static_cast<double> (p.h2) * g * 0.36;
    w3 = static_cast<double> (p.h3) * g * 0.30;
    w4 = static_cast<double> (p.h4) * g * 0.22;
    w5 = static_cast<double> (p.h5) * g * 0.18;
}

Params clampParams (const Params& in)
{
    Params p = in; // whole record first, then limit the stored copy
    p.drive = limitFloat (p.drive, 0.0f, 1.0f);
    p.h2 = limitFloat (p.h2, 0.0f, 1.0f);
    p.h3 = limitFloat (p.h3, 0.0f, 1.0f);
    p.h4 = limitFloat (p.h4, 0.0f, 1.0f);
    p.h5 = limitFloat (p.h5, 0.0f, 1.0f);
    p.mix = limitFloat (p.mix, 0.0f, 1.0f);
    p.outputGainDb = limitFloat (p.outputGainDb, -12.0f, 12.0f);
    p.warmth = limitFloat (p.warmth, 0.0f, 1.0f);
    return p;
}

// ---------------------------------------------------------------------------
// Soft limiters

double softUnitBound (double x)
{
    // Values up to 0.992 pass unchanged. Above that the tanh starts with slope 1, so the curve has
    // no corner, and it levels off at 1.052.
    const double ax = std::fabs (x);
    if (ax <= 0.992)
        return x;
    const double s = x >= 0.0 ? 1.0 : -1.0;
    return s * (0.992 + 0.06 * std::tanh ((ax - 0.992) / 0.06));
}

double softPlateCeiling (double x)
{
    // The subtraction is deliberate: a literal 0.03 has other low bits and would change results.
    // With this width the curve levels off at 1.0.
    const double w = 1.0 - 0.97; // 0.030000000000000027
    const double ax = std::fabs (x);
    if (ax <= 0.97)
        return x;
    const double s = x >= 0.0 ? 1.0 : -1.0;
    return s * (0.97 + w * std::tanh ((ax - 0.97) / w));
}

// ---------------------------------------------------------------------------
// Static curve and readout

double transferCurve (double xIn, const Params& p)
{
    // A curve without memory: the input is limited to -1..1, because the polynomials below grow
    // quickly outside that range.
    double x = xIn;
    if (x < -1.0)
        x = -1.0;
    if (x > 1.0)
        x = 1.0;

    // This follows the limiting, so even with the power off an input of 1.5 returns 1.
    if (p.powerOff)
        return x;

    double w2, w3, w4, w5;
    harmonicWeights (p, w2, w3, w4, w5);

    const double x2 = x * x;
    const double x3 = x * x2;
    const double x4 = x2 * x2;
    const double x5 = x2 * x3;

    // For a full-scale cosine these polynomials yield single harmonics: 2x^2 is the second plus a
    // constant, 3x - 4x^3 the inverted third, 8x^4 - 8x^2 the fourth minus a constant, and the
    // last the fifth. None has a constant term, so zero input gives zero output.
    double s = (x2 + x2) * w2 + (3.0 * x + (-4.0) * x3) * w3;
    s = (8.0 * x4 + (-8.0) * x2) * w4 + s;
    s = (5.0 * x + (16.0 * x5 + (-20.0) * x3)) * w5 + s;

    // Scales by the root of the summed powers, with the fundamental counted as 1. The first
    // voicing has weights of about 0.0442, 0.0026 and 0.0016, giving roughly 0.999.
    const double n = p.autoGain ? 1.0 / std::sqrt ((((w2 * w2 + w3 * w3) + w4 * w4) + w5 * w5) + 1.0) : 1.0;

    double y = (s + x) * n;
    // The ceiling acts before the mix, so the dry share is not bent by it.
    y = softPlateCeiling (y);

    const double m = limitUnit (static_cast<double> (p.mix));
    return (y - x) * m + x;
}

Readout harmonicReadout (const Params& p)
{
    if (p.powerOff)
        return Readout { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };

    const double d = limitUnit (static_cast<double> (p.drive));
    const double g = d * d;
    // Harmonic levels scale with mix, but normalisation is left out, so switching autoGain does
    // not move the readout.
    const double m = limitUnit (static_cast<double> (p.mix));

    const double l2 = static_cast<double> (p.h2) * g * 0.36 * m;
    const double l3 = static_cast<double> (p.h3) * g * 0.30 * m;
    const double l4 = static_cast<double> (p.h4) * g * 0.22 * m;
    const double l5 = static_cast<double> (p.h5) * g * 0.18 * m;

    // Root of the summed squares, as a percentage of a unit fundamental. The first voicing's
    // 0.0442, 0.0026 and 0.0016 give about 4.43.
    const double thd = 100.0 * std::sqrt (((l2 * l2 + l3 * l3) + l4 * l4) + l5 * l5);

    return Readout { static_cast<float> (l2), static_cast<float> (l3), static_cast<float> (l4), static_cast<float> (l5), static_cast<float> (thd) };
}

// ---------------------------------------------------------------------------
// Filter building blocks

double Engine::Biquad::process (double x)
{
    // transposed direct form II
    const double y = b0 * x + z1;
    // z1 takes in the old z2, so it must be updated before z2 is overwritten.
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
}

// Passes the input through once z1 and z2 are zero; the states are not touched here, so whatever
// they hold still leaks into the next two outputs.
void Engine::Biquad::setIdentity()
{
    b0 = 1.0;
    b1 = 0.0;
    b2 = 0.0;
    a1 = 0.0;
    a2 = 0.0;
}

double Engine::Allpass::process (double x)
{
    // A first-order allpass: it changes phase and leaves the level at every frequency alone. The
    // halfband response arises only when the outputs of two such chains are combined.
    const double y = coefficient * (x - y1) + x1;
    x1 = x;
    y1 = y;
    return y;
}

Engine::Halfband::Halfband (const std::vector<double>& coefficients)
{
    // Even entries go to path A and odd ones to path B, in order, which is the split the
    // coefficient tables are written for.
    for (std::size_t i = 0; i < coefficients.size(); ++i)
    {
        Allpass stage;
        stage.coefficient = coefficients[i];
        if (i % 2 == 0)
            pathA.push_back (stage);
        else
            pathB.push_back (stage);
    }
}

// Each call advances the memory of path A alone, so the caller must feed both paths in step, once
// for each sample of the lower rate.
double Engine::Halfband::runA (double x)
{
    double v = x;
    for (auto& stage : pathA)
        v = stage.process (v);
    return v;
}

double Engine::Halfband::runB (double x)
{
    double v = x;
    for (auto& stage : pathB)
        v = stage.process (v);
    return v;
}

void Engine::Halfband::clear()
{
    for (auto& stage : pathA)
    {
        stage.x1 = 0.0;
        stage.y1 = 0.0;
    }
    for (auto& stage : pathB)
    {
        stage.x1 = 0.0;
        stage.y1 = 0.0;
    }
}

// The members mirror each other: the ten-coefficient filters work between the base rate and twice
// it, the four-coefficient ones between twice and four times.
Engine::Channel::Channel()
    : up1 (tenCoefficients()),
      up2 (fourCoefficients()),
      down2 (fourCoefficients()),
      down1 (tenCoefficients())
{
}

// ---------------------------------------------------------------------------
// Rate state design

void Engine::RateState::clear()
{
    // Covers all the memory of this rate, including the shared harmonic smoothers, and leaves
    // every coefficient as designed.
    envelopeMs1 = 0.0;
    envelopeMs2 = 0.0;
    clearBand (fullBand);
    clearBand (lowBand);
    clearBand (midBand);
    clearBand (highBand);
    for (Biquad* b : { &lowLp1, &lowLp2, &splitHp1, &splitHp2, &upperLp, &midLp1, &midLp2, &highHp1, &highHp2 })
    {
        b->z1 = 0.0;
        b->z2 = 0.0;
    }
    for (auto& h : smoothedHarmonics)
        h = 0.0;
}

void Engine::RateState::design (double rate)
{
    if (rate > 0.0)
    {
        // DC blockers: 10 Hz one-pole high-pass (lower only below 200 Hz rates)
        const double d = std::exp (std::min (0.05 * rate, 10.0) * (-2.0 * pi) / rate);
        // At 48000 Hz the pole is exp(-2 pi x 10 / 48000), about 0.9987. All four band generators
        // share it, whichever of them is in use.
        setBlockers (fullBand, d);
        setBlockers (lowBand, d);
        setBlockers (midBand, d);
        setBlockers (highBand, d);

        // Equal sections in pairs give steep slopes: low below 180 Hz, mid 180 to 800 Hz and high
        // above 800 Hz. The single 2800 Hz low-pass limits what reaches mid and high, so the top
        // of the spectrum generates little.
        designButterworth (lowLp1, 180.0, rate, false);
        designButterworth (lowLp2, 180.0, rate, false);
        designButterworth (splitHp1, 180.0, rate, true);
        designButterworth (splitHp2, 180.0, rate, true);
        designButterworth (upperLp, 2800.0, rate, false);
        designButterworth (midLp1, 800.0, rate, false);
        designButterworth (midLp2, 800.0, rate, false);
        designButterworth (highHp1, 800.0, rate, true);
        designButterworth (highHp2, 800.0, rate, true);
    }
    else
    {
        // Without a usable rate no corner can be computed, so the blockers get a fixed pole and
        // the filters pass their input through.
        setBlockers (fullBand, 0.995);
        setBlockers (lowBand, 0.995);
        setBlockers (midBand, 0.995);
        setBlockers (highBand, 0.995);
        for (Biquad* b : { &lowLp1, &lowLp2, &splitHp1, &splitHp2, &upperLp, &midLp1, &midLp2, &highHp1, &highHp2 })
            b->setIdentity();
    }
    // A new design starts from silence, because history gathered under other coefficients would
    // cause a transient.
    clear();
}

// ---------------------------------------------------------------------------
// Nonlinear stage

void Engine::synthesizeBand (double x, double referenceEnvelope, double c, BandGenerator& band, double w2, double w3, double w4, double w5, double& h2,
                             double& h3, double& h4, double& h5)
{
    // band envelope, two one-pole stages on the squared signal
    band.envelopeMs1 += (x * x - band.envelopeMs1) * c;
    // The second stage reads the first one's value from this same sample, so swapping the two
    // lines would add a sample of delay.
    band.envelopeMs2 += (band.envelopeMs1 - band.envelopeMs2) * c;

    // A sine of amplitude A has a mean square of A^2 / 2, so doubling before the root recovers the
    // amplitude: 0.5 gives 0.125 and then 0.5 again.
    double env = std::sqrt (2.0 * std::max (band.envelopeMs2, 0.0));
    // The floor keeps the division x / env finite in silence.
    env = std::max (env, 1e-6);

    // A band at a quarter of the overall envelope or more counts fully; below that its harmonics
    // fall by the square. With 0.1 against 0.8 the share is 0.5, so the level is quartered.
    const double share = std::min (env / referenceEnvelope * 4.0, 1.0);
    // The first factor fades out very quiet signals: at an envelope of 0.0001 it is one half, and
    // at 0.1 almost 1.
    const double level = env / (env + 1e-4) * env * share * share;

    // Dividing by the envelope brings a steady sine to about unit amplitude, where the polynomials
    // give pure harmonics at any input level. At an onset x outruns the envelope, and the bound
    // keeps the powers from exploding.
    const double u = softUnitBound (x / env);
    const double u2 = u * u;
    const double u3 = u * u2;

    // A negligible weight feeds zero to the blocker instead of skipping it, so its remaining
    // output dies away.
    const double raw2 = w2 > 1e-7 ? (u2 + u2) * w2 * level : 0.0;
    const double raw4 = w4 > 1e-7 ? w4 * (8.0 * u2 * u2 - 8.0 * u2) * level : 0.0;

    // DC blocker on the 2nd harmonic
    {
        const double a = band.h2BlockCoeff;
        // 2u^2 has a mean of 1 for a unit sine, which would shift the output by a constant. The
        // factor (1 + a) / 2 gives this high-pass unit gain at half the sample rate.
        const double y = a * band.h2BlockPrevOut + (raw2 - band.h2BlockPrevIn) * ((1.0 + a) * 0.5);
        band.h2BlockPrevIn = raw2;
        band.h2BlockPrevOut = y;
        h2 = y;
    }

    // 3rd harmonic, inverted polarity (-T3)
    h3 = w3 > 1e-7 ? w3 * (3.0 * u - 4.0 * u3) * level : 0.0;

    // DC blocker on the 4th harmonic
    {
        // The fourth-harmonic term has a mean of -1 for a unit sine, so it needs a blocker with
        // its own memory.
        const double a = band.h4BlockCoeff;
        const double y = a * band.h4BlockPrevOut + (raw4 - band.h4BlockPrevIn) * ((1.0 + a) * 0.5);
        band.h4BlockPrevIn = raw4;
        band.h4BlockPrevOut = y;
        h4 = y;
    }

    // Odd powers of a symmetric signal have no mean, so the fifth, like the third, needs no
    // blocker.
    h5 = w5 > 1e-7 ? level * (w5 * (5.0 * u + (16.0 * u3 * u2 - 20.0 * u3))) : 0.0;
}

Engine::StageResult Engine::nonlinearSample (double x, RateState& st, double envelopeCoeff, double harmonicSmoothingCoeff, double w2, double w3, double w4,
                                             double w5, double normalisation, double mix, bool antiImd)
{
    // reference envelope
    st.envelopeMs1 += (x * x - st.envelopeMs1) * envelopeCoeff;
    st.envelopeMs2 += (st.envelopeMs1 - st.envelopeMs2) * envelopeCoeff;

    // band split, always running
    const double low = st.lowLp2.process (st.lowLp1.process (x));
    // Everything above 180 Hz passes through here first, and both upper bands are then cut from
    // this one result.
    const double split = st.splitHp2.process (st.splitHp1.process (x));
    const double upper = st.upperLp.process (split);
    const double mid = st.midLp2.process (st.midLp1.process (upper));
    const double high = st.highHp2.process (st.highHp1.process (upper));

    double referenceEnvelope = std::sqrt (2.0 * std::max (st.envelopeMs2, 0.0));
    // Divides the band envelope in synthesizeBand, hence a floor above zero.
    referenceEnvelope = std::max (referenceEnvelope, 1e-6);

    double used[4];
    // Powers of a sum create sum and difference tones. Generating harmonics per band keeps a bass
    // note and a treble note from multiplying each other.
    if (antiImd)
    {
        double lo[4], mi[4], hi[4];
        // Each band follows its own envelope and keeps its own blockers, but all three are weighed
        // against the same full-range reference.
        synthesizeBand (low, referenceEnvelope, envelopeCoeff, st.lowBand, w2, w3, w4, w5, lo[0], lo[1], lo[2], lo[3]);
        synthesizeBand (mid, referenceEnvelope, envelopeCoeff, st.midBand, w2, w3, w4, w5, mi[0], mi[1], mi[2], mi[3]);
        synthesizeBand (high, referenceEnvelope, envelopeCoeff, st.highBand, w2, w3, w4, w5, hi[0], hi[1], hi[2], hi[3]);
        for (int k = 0; k < 4; ++k)
        {
            const double sum = (lo[k] + mi[k]) + hi[k];
            // A one-pole low-pass near 4200 Hz rounds off the summed harmonics; the dry signal
            // does not pass through it.
            st.smoothedHarmonics[k] += (sum - st.smoothedHarmonics[k]) * harmonicSmoothingCoeff;
            used[k] = st.smoothedHarmonics[k];
        }
    }
    else
    {
        double raw[4];
        synthesizeBand (x, referenceEnvelope, envelopeCoeff, st.fullBand, w2, w3, w4, w5, raw[0], raw[1], raw[2], raw[3]);
        for (int k = 0; k < 4; ++k)
        {
            // The smoothers follow the direct harmonics although these are used unsmoothed, so
            // turning antiImd on continues from current values and not from old ones.
            st.smoothedHarmonics[k] += (raw[k] - st.smoothedHarmonics[k]) * harmonicSmoothingCoeff;
            used[k] = raw[k];
        }
    }

    // The harmonics ride on the unfiltered input, not on the sum of the bands, so the band filters
    // never colour the fundamental.
    const double wet = ((((used[0] + used[1]) + used[2]) + used[3]) + x) * normalisation;
    const double limited = softPlateCeiling (wet);

    StageResult r;
    // With mix at 0 this returns x exactly.
    r.output = (limited - x) * mix + x;
    const double m = normalisation * mix;
    // The dry share 1 - mix plus the normalised wet share. With mix 0.9 and normalisation 0.98
    // that is 0.1 + 0.882 = 0.982. The parts add up to the output as long as the ceiling is not
    // reached.
    r.fundamental = (1.0 - mix + m) * x;
    r.h2 = m * used[0];
    r.h3 = m * used[1];
    r.h4 = m * used[2];
    r.h5 = m * used[3];
    return r;
}

// ---------------------------------------------------------------------------
// Engine

void Engine::setParameters (const Params& p)
{
    // Nothing is recomputed here; the next process call reads the stored copy as its targets and
    // glides towards them.
    params = clampParams (p);
}

void Engine::prepare (double newSampleRate, int /*maxBlockSize*/, int newNumChannels)
{
    // Everything below divides by the rate, so a rate that is not positive falls back to 48000.
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 48000.0;
    numChannels = newNumChannels >= 2 ? newNumChannels : 1;
    channels.resize (static_cast<std::size_t> (numChannels));

    const double fs = sampleRate;
    // One-pole step for a 15 ms time constant. At 48000 Hz that is 720 samples, a step of about
    // 0.00139 per sample.
    parameterSmoothingCoeff = 1.0 - std::exp (-1.0 / (0.015 * fs));
    envelopeCoeffBase = 1.0 - std::exp (-1.0 / (0.065 * fs));
    // Four times as many samples per second need a smaller step to keep the same 65 ms.
    envelopeCoeffOversampled = 1.0 - std::exp (-1.0 / (0.065 * 4.0 * fs));
    harmonicSmoothingCoeffBase = 1.0 - std::exp (std::min (0.45 * fs, 4200.0) * (-2.0 * pi) / fs);
    harmonicSmoothingCoeffOversampled = 1.0 - std::exp (std::min (0.45 * 4.0 * fs, 4200.0) * (-2.0 * pi) / (4.0 * fs));

    for (auto& ch : channels)
    {
        ch.base.design (fs);
        // Both rate states are designed whichever is in use, so oversampling can be switched
        // without another prepare.
        ch.over.design (4.0 * fs);
        ch.up1.clear();
        ch.up2.clear();
        ch.down2.clear();
        ch.down1.clear();
        for (Biquad* b : { &ch.eqHighPass, &ch.eqLowShelf, &ch.eqHighShelf })
        {
            b->z1 = 0.0;
            b->z2 = 0.0;
        }
        // the 20 Hz rumble filter is the same at every amount; it runs all the time
        designButterworth (ch.eqHighPass, 20.0, fs, true);
    }

    // No real amount is negative, so this value makes the next designEq run instead of taking its
    // early return.
    lastEqAmount = -1.0;
    snapSmoothers = true;
    // 0.2 s and 0.1 s, rounded half up without a libm call
    eqFadeLength = std::max (1, static_cast<int> (std::min (0.2 * fs, 1.0e7) + 0.5));
    // 48000 Hz gives 4800 samples of warm-up and a fade of 9600. The upper cap keeps the
    // conversion within int, and the lower one prevents a fade of zero length.
    eqWarmUpLength = std::max (1, static_cast<int> (std::min (0.1 * fs, 1.0e7) + 0.5));
    rumbleFadePosition = 0;
    eqFadePosition = 0;
    eqRunningFor = 0;

    // The same amount that process derives as its EQ target, so the shelves are ready before the
    // first sample.
    double amount = params.powerOff ? 0.0 : static_cast<double> (params.mix);
    amount = params.tubeEq ? amount * static_cast<double> (params.warmth) : 0.0;
    designEq (amount);
}

// Forgets the audio but keeps every coefficient and the parameters. The fades and smoothers jump
// to their targets at the next process call.
void Engine::reset()
{
    for (auto& ch : channels)
    {
        ch.up1.clear();
        ch.up2.clear();
        ch.down2.clear();
        ch.down1.clear();
        ch.base.clear();
        ch.over.clear();
        for (Biquad* b : { &ch.eqHighPass, &ch.eqLowShelf, &ch.eqHighShelf })
        {
            b->z1 = 0.0;
            b->z2 = 0.0;
        }
    }
    snapSmoothers = true;
}

void Engine::designEq (double amount)
{
    // The comparison is with the last designed amount, not the last requested one, so a slow glide
    // still triggers a design once it has moved 0.0001 in total.
    if (std::fabs (amount - lastEqAmount) < 0.0001)
        return;
    lastEqAmount = amount;

    // The same threshold at which process fades the EQ out, so the shelves are already flat while
    // the rest of that fade runs.
    if (amount <= 0.0001)
    {
        for (auto& ch : channels)
        {
            ch.eqLowShelf.setIdentity();
            ch.eqHighShelf.setIdentity();
        }
        return;
    }

    // Warmth raises the bass and lowers the treble equally: an amount of 0.35 gives +1.225 dB and
    // -1.225 dB.
    const double lowGainDb = 3.5 * amount;
    const double highGainDb = -3.5 * amount;
    // Divided by 40 and not 20, because the shelf formulas use the square root of the linear gain;
    // at +1.225 dB A is about 1.073.
    const double lowA = std::pow (10.0, lowGainDb / 40.0);
    const double highA = std::pow (10.0, highGainDb / 40.0);
    const double fs = sampleRate;

    for (auto& ch : channels)
    {
        if (! (fs > 0.0))
        {
            ch.eqLowShelf.setIdentity();
            ch.eqHighShelf.setIdentity();
            continue;
        }

        // 130 Hz low shelf, slope 0.7
        {
            const double A = lowA;
            const double f0 = std::min (0.45 * fs, 130.0);
            const double w0 = 2.0 * pi * f0 / fs;
            const double s = std::sin (w0);
            const double c = std::cos (w0);
            // 0.42857 is 1 / 0.7 - 1, the slope term. t already includes the factor 2 sqrt(A), so
            // it enters the sums below directly.
            const double t = s * 0.5 * std::sqrt ((1.0 / A + A) * 0.4285714285714286 + 2.0) * (2.0 * std::sqrt (A));
            const double a0 = (A + 1.0) + (A - 1.0) * c + t;
            Biquad& q = ch.eqLowShelf;
            q.b0 = A * ((A + 1.0) - (A - 1.0) * c + t) / a0;
            q.b1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * c) / a0;
            q.b2 = A * ((A + 1.0) - (A - 1.0) * c - t) / a0;
            q.a1 = -2.0 * ((A - 1.0) + (A + 1.0) * c) / a0;
            q.a2 = ((A + 1.0) + (A - 1.0) * c - t) / a0;
        }

        // 8 kHz high shelf, slope 0.65
        {
            const double A = highA;
            // At a sample rate of 8000 Hz the corner moves down to 3600 Hz.
            const double f0 = std::min (0.45 * fs, 8000.0);
            const double w0 = 2.0 * pi * f0 / fs;
            const double s = std::sin (w0);
            const double c = std::cos (w0);
            // 0.53846 is 1 / 0.65 - 1, for the gentler slope of this shelf.
            const double t = s * 0.5 * std::sqrt ((1.0 / A + A) * 0.5384615384615383 + 2.0) * (2.0 * std::sqrt (A));
            const double a0 = (A + 1.0) - (A - 1.0) * c + t;
            Biquad& q = ch.eqHighShelf;
            q.b0 = A * ((A + 1.0) + (A - 1.0) * c + t) / a0;
            q.b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * c) / a0;
            q.b2 = A * ((A + 1.0) + (A - 1.0) * c - t) / a0;
            q.a1 = 2.0 * ((A - 1.0) - (A + 1.0) * c) / a0;
            q.a2 = ((A + 1.0) - (A - 1.0) * c - t) / a0;
        }
    }
}

// quintic smoothstep of the fraction of the fade done; exactly 0 and 1 at the ends
double Engine::stepFade (int& position, bool towardWith) const
{
    // Moves one step per sample from wherever the fade stands, so a change of direction midway
    // turns round without a jump.
    position = towardWith ? std::min (position + 1, eqFadeLength) : std::max (position - 1, 0);
    // The exact end values matter: process compares the share with 0.0 and 1.0 to bypass the
    // blend.
    if (position == 0)
        return 0.0;
    if (position == eqFadeLength)
        return 1.0;
    const double x = static_cast<double> (position) / static_cast<double> (eqFadeLength);
    // Slope and curvature are zero at both ends, so the fade starts and stops without a kink. At
    // half way it gives 0.125 x (0.5 x -12 + 10) = 0.5.
    return x * x * x * (x * (x * 6.0 - 15.0) + 10.0);
}

void Engine::process (float* const* io, int numIo, int numSamples, float* const* taps)
{
    // Also covers a call before prepare, when there are no channels yet; the buffers are then left
    // as they are.
    if (io == nullptr || numIo <= 0 || numSamples <= 0 || channels.empty())
        return;

    // Input channels beyond the prepared count are not touched.
    const int n = std::min (numIo, static_cast<int> (channels.size()));

    // block targets
    double targetWeights[4];
    // Targets are fixed for the block; only the smoothed values move from sample to sample.
    harmonicWeights (params, targetWeights[0], targetWeights[1], targetWeights[2], targetWeights[3]);

    const double w2 = targetWeights[0], w3 = targetWeights[1], w4 = targetWeights[2], w5 = targetWeights[3];
    const double targetNormalisation = params.autoGain ? 1.0 / std::sqrt ((((w2 * w2 + w3 * w3) + w4 * w4) + w5 * w5) + 1.0) : 1.0;

    double targetMix, targetGain, targetEq;
    if (params.powerOff)
    {
        // Power off is a glide, not a hard bypass: the tube stage keeps running while mix goes to
        // 0 and gain to 1, which avoids a click and keeps its filters current.
        targetMix = 0.0;
        targetGain = 1.0;
        targetEq = 0.0;
    }
    else
    {
        targetMix = static_cast<double> (params.mix);
        // Multiplying by 0.05 is the division by 20 for amplitude decibels: +6 gives about 1.995.
        targetGain = std::pow (10.0, static_cast<double> (params.outputGainDb) * 0.05);
        targetEq = params.tubeEq ? static_cast<double> (params.warmth) * static_cast<double> (params.mix) : 0.0;
    }

    // The first block after prepare or reset begins at its targets, so a setting held from the
    // start never hears a glide or a fade.
    if (snapSmoothers)
    {
        for (int k = 0; k < 4; ++k)
            smoothedWeights[k] = targetWeights[k];
        smoothedMix = targetMix;
        smoothedOutputGain = targetGain;
        smoothedNormalisation = targetNormalisation;
        smoothedEqAmount = targetEq;
        rumbleFadePosition = targetEq > 0.05 ? eqFadeLength : 0;
        eqFadePosition = targetEq > 0.0001 ? eqFadeLength : 0;
        // An EQ that starts switched in counts as warmed up; otherwise the high-pass would begin
        // to fade out on the first sample.
        eqRunningFor = eqFadePosition > 0 ? eqWarmUpLength : 0;
        snapSmoothers = false;
    }

    // The taps are all or nothing: one null pointer turns them all off.
    const bool tapsValid = taps != nullptr && taps[0] != nullptr && taps[1] != nullptr && taps[2] != nullptr && taps[3] != nullptr && taps[4] != nullptr;
    const double inverseChannels = 1.0 / n;
    const double c = parameterSmoothingCoeff;

    for (int i = 0; i < numSamples; ++i)
    {
        // The smoothers advance once per sample, ahead of the channel loop, so every channel sees
        // the same values.
        for (int k = 0; k < 4; ++k)
            smoothedWeights[k] = smoothedWeights[k] + (targetWeights[k] - smoothedWeights[k]) * c;
        smoothedMix = smoothedMix + (targetMix - smoothedMix) * c;
        smoothedOutputGain = smoothedOutputGain + (targetGain - smoothedOutputGain) * c;
        smoothedNormalisation = smoothedNormalisation + (targetNormalisation - smoothedNormalisation) * c;
        smoothedEqAmount = smoothedEqAmount + (targetEq - smoothedEqAmount) * c;

        // Shelf design is costly, so it runs on every sixteenth sample, counted from the start of
        // the block and not across blocks.
        if (i % 16 == 0)
            designEq (smoothedEqAmount);

        // the whole EQ fades in above amount 0.0001; the high-pass above 0.05, once it has warmed up
        const double eqShare = stepFade (eqFadePosition, smoothedEqAmount > 0.0001);
        // The high-pass must run on real signal for the warm-up time before it is heard, or its
        // settling from empty memory would sound as a thump. The count tested is the one left by
        // the previous sample.
        const double rumbleShare = stepFade (rumbleFadePosition, smoothedEqAmount > 0.05 && eqRunningFor >= eqWarmUpLength);
        // Both fades must have ended, since the high-pass may still be fading when the amount has
        // already dropped.
        const bool eqOut = rumbleShare == 0.0 && eqShare == 0.0;
        eqRunningFor = eqOut ? 0 : std::min (eqRunningFor + 1, eqWarmUpLength);

        double acc[5] = { 0.0, 0.0, 0.0, 0.0, 0.0 };

        for (int j = 0; j < n; ++j)
        {
            Channel& ch = channels[static_cast<std::size_t> (j)];
            double x = static_cast<double> (io[j][i]);
            // A single NaN or infinity would stay in the recursive filters for good, so it is
            // replaced before it reaches any of them.
            if (! std::isfinite (x))
                x = 0.0;

            double y;
            if (params.oversample4x)
            {
                // interpolators: each input goes through both paths
                const double a = ch.up1.runA (x);
                const double b = ch.up1.runB (x);
                // The two samples from the first stage pass through the second in time order, a
                // before b, since up2 carries its memory from one to the next. s0 to s3 are then
                // the four samples in order.
                const double s0 = ch.up2.runA (a);
                const double s1 = ch.up2.runB (a);
                const double s2 = ch.up2.runA (b);
                const double s3 = ch.up2.runB (b);

                StageResult r[4];
                const double s[4] = { s0, s1, s2, s3 };
                for (int k = 0; k < 4; ++k)
                    r[k] = nonlinearSample (s[k], ch.over, envelopeCoeffOversampled, harmonicSmoothingCoeffOversampled, smoothedWeights[0], smoothedWeights[1],
                                            smoothedWeights[2], smoothedWeights[3], smoothedNormalisation, smoothedMix, params.antiImd);

                // decimators: later sample of each pair to path A, earlier to path B
                const double d0 = 0.5 * (ch.down2.runA (r[1].output) + ch.down2.runB (r[0].output));
                // The second pair follows the first through the same filter. Halving the sum of
                // the two paths restores unit gain.
                const double d1 = 0.5 * (ch.down2.runA (r[3].output) + ch.down2.runB (r[2].output));
                y = 0.5 * (ch.down1.runA (d1) + ch.down1.runB (d0));

                if (tapsValid)
                {
                    // The taps are averaged over the four fine samples and not run through the
                    // decimation filters.
                    acc[0] += 0.25 * (((r[0].fundamental + r[1].fundamental) + r[2].fundamental) + r[3].fundamental);
                    acc[1] += 0.25 * (((r[0].h2 + r[1].h2) + r[2].h2) + r[3].h2);
                    acc[2] += 0.25 * (((r[0].h3 + r[1].h3) + r[2].h3) + r[3].h3);
                    acc[3] += 0.25 * (((r[0].h4 + r[1].h4) + r[2].h4) + r[3].h4);
                    acc[4] += 0.25 * (((r[0].h5 + r[1].h5) + r[2].h5) + r[3].h5);
                }
            }
            else
            {
                const StageResult r = nonlinearSample (x, ch.base, envelopeCoeffBase, harmonicSmoothingCoeffBase, smoothedWeights[0], smoothedWeights[1],
                                                       smoothedWeights[2], smoothedWeights[3], smoothedNormalisation, smoothedMix, params.antiImd);
                y = r.output;
                if (tapsValid)
                {
                    acc[0] += r.fundamental;
                    acc[1] += r.h2;
                    acc[2] += r.h3;
                    acc[3] += r.h4;
                    acc[4] += r.h5;
                }
            }

            // Leaves y untouched, so no rounding enters while the EQ is out. The cleared memory
            // lets the next fade-in start from silence.
            if (eqOut)
            {
                // the EQ is out: its sections rest, cleared
                for (Biquad* b : { &ch.eqHighPass, &ch.eqLowShelf, &ch.eqHighShelf })
                {
                    b->z1 = 0.0;
                    b->z2 = 0.0;
                }
            }
            else
            {
                // all three sections run; the fades pick or mix their paths
                const double rumbled = ch.eqHighPass.process (y);
                // The high-pass has run on y even where its share is 0, which is what warms it up.
                // At exactly 0 or 1 the blend is skipped, since its rounding could change the
                // bits.
                const double shelvesIn = rumbleShare == 0.0 ? y : rumbleShare == 1.0 ? rumbled : y + (rumbled - y) * rumbleShare;
                const double equalised = ch.eqHighShelf.process (ch.eqLowShelf.process (shelvesIn));
                // The blend is against the signal before the high-pass, so this fade brings in the
                // filter and the shelves together.
                y = eqShare == 0.0 ? y : eqShare == 1.0 ? equalised : y + (equalised - y) * eqShare;
            }

            y = y * smoothedOutputGain;
            // Flushes a vanishing tail to true zero before the conversion to float.
            if (std::fabs (y) < 1e-20)
                y = 0.0;

            io[j][i] = static_cast<float> (y);
        }

        if (tapsValid)
        {
            // Averages over the processed channels and applies the output gain, but not the EQ.
            // Two channels at 0.2 and 0.4 with gain 1 show 0.3.
            const double k = smoothedOutputGain * inverseChannels;
            for (int t = 0; t < 5; ++t)
                taps[t][i] = static_cast<float> (acc[t] * k);
        }
    }
}

} // namespace velloran::reference
