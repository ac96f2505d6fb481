// Soak: programme-like audio (notes with envelopes and noise, silences,
// full-scale bursts, DC, a sine sweep to Nyquist) through the engine at 48 kHz
// stereo, with all 13 parameters automated at random rates and random block
// sizes, at every instruction set this CPU has. Checks that the output stays
// finite, under the plate ceiling times the trim (and the gain of what follows
// the ceiling), free of DC build-up, and the same bits at every level; and that
// silence after a loud passage costs no more than the loud audio, with and
// without flush-to-zero set by the caller.
//
//   velloran_engine_soak              about 24 s of programme per level (CI)
//   velloran_engine_soak --minutes N  N minutes per level
//
// Prints a table and exits non-zero on a failure.

#include "dsp/HalfbandOversampler.h"
#include "dsp/TubeEq.h"
#include "dsp/VelloranEngine.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "XorshiftRandom.h"

#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#define SOAK_HAS_MXCSR 1
#else
#define SOAK_HAS_MXCSR 0
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SOAK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define SOAK_SANITIZED 1
#endif
#endif
#ifndef SOAK_SANITIZED
#define SOAK_SANITIZED 0
#endif

namespace
{

using velloran::dsp::InstructionSet;
using velloran::dsp::TubeParameters;
using velloran::dsp::VelloranEngine;

constexpr double sampleRate = 48000.0;
constexpr double twoPi = 6.283185307179586476925286766559;
constexpr int preparedBlockSize = 512;

// The plate ceiling's asymptote: knee 0.97 plus width 1 - 0.97; tanh rounds
// to 1 far beyond the knee, so the stage reaches exactly 1.0 there.
constexpr double plateCeiling = 1.0;

// The output's mean over 10 s windows whose input has no DC, over the trim.
// In quiet windows (-20 dBFS, far below the ceiling's knee) all that may pass
// is what the 10 Hz DC blockers of the even orders leave when the level
// changes inside the window: the change times 16 ms over 10 s, 1e-4 at most
// (3.6e-5 in ten minutes). In loud windows the ceiling clips waveforms the
// even orders made asymmetric, which makes DC by design while full-scale
// material plays (4e-4 in ten minutes). DC that builds up over a long run
// passes either bound; a change to the blockers themselves shows first in
// the bit-exact comparison with the reference.
constexpr double quietDcBound = 1.0e-3;
constexpr double loudDcBound = 2.0e-2;
constexpr double dcWindowSeconds = 10.0;

// Silence after a loud passage may cost this much more per block than the loud audio.
constexpr double costRatioLimit = 1.2;

const char* nameOf (InstructionSet set)
{
    switch (set)
    {
        case InstructionSet::sse2: return "sse2";
        case InstructionSet::avx2: return "avx2";
        case InstructionSet::avx512: return "avx512";
    }
    return "?";
}

using Random = velloran::XorshiftRandom;

// Sets the caller's flush-to-zero and denormals-are-zero bits, as hosts and
// JUCE's ScopedNoDenormals do, and restores the mode after.
class CallerFlushMode
{
public:
    explicit CallerFlushMode (bool flush)
    {
#if SOAK_HAS_MXCSR
        saved = _mm_getcsr();
        _mm_setcsr (flush ? (saved | 0x8040u) : (saved & ~0x8040u));
#else
        (void) flush;
#endif
    }
    ~CallerFlushMode()
    {
#if SOAK_HAS_MXCSR
        _mm_setcsr (saved);
#endif
    }
    CallerFlushMode (const CallerFlushMode&) = delete;
    CallerFlushMode& operator= (const CallerFlushMode&) = delete;

private:
#if SOAK_HAS_MXCSR
    unsigned saved = 0;
#endif
};

//==============================================================================
// The programme, made 10 s at a time (the windows of the DC check) in a cycle
// of four windows, its notes and noise drawn afresh every time:
//
//   quiet  music at -20 dBFS peak, a second of silence, music
//   loud   music at full level, a second of silence, music with full-scale
//          bursts (noise and square waves), a sweep from 20 Hz to Nyquist
//   DC     music on a DC offset, music at full level, a second of silence
//   quiet  music at -20 dBFS peak, a second of silence, music
//
// Notes that start and fade carry a little DC of their own, so every window
// but the DC one has its mean taken out: its input has no DC at all.
class Programme
{
public:
    enum class Window
    {
        quiet,
        loud,
        dc
    };
    static constexpr int windowLength = static_cast<int> (dcWindowSeconds * sampleRate);
    static constexpr double quietPeak = 0.1;

    explicit Programme (std::uint64_t seed)
        : random (seed),
          window { std::vector<float> (size_t (windowLength)), std::vector<float> (size_t (windowLength)) }
    {
    }

    // The next samples of both channels; blocks must not cross the end of a window.
    void next (float* left, float* right, int numSamples)
    {
        if (read == windowLength)
            makeWindow();
        std::copy_n (window[0].begin() + read, numSamples, left);
        std::copy_n (window[1].begin() + read, numSamples, right);
        read += numSamples;
    }

    // The kind of window the last samples came from.
    Window currentWindow() const { return kind; }

    // Full-scale music, for the loud passages of the cost measurement.
    void loud (float* left, float* right, int numSamples)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            double l = 0.0, r = 0.0;
            music (l, r, 1.0);
            left[i] = static_cast<float> (std::clamp (l, -1.0, 1.0));
            right[i] = static_cast<float> (std::clamp (r, -1.0, 1.0));
        }
    }

private:
    void makeWindow()
    {
        static constexpr Window cycle[] = { Window::quiet, Window::loud, Window::dc, Window::quiet };
        kind = cycle[made++ % 4];

        std::vector<double> channels[2] = { std::vector<double> (size_t (windowLength)), std::vector<double> (size_t (windowLength)) };
        for (size_t i = 0; i < size_t (windowLength); ++i)
        {
            const double t = static_cast<double> (i) / sampleRate;
            double l = 0.0, r = 0.0;
            switch (kind)
            {
                case Window::quiet:
                    if (t < 6.0 || t >= 7.0)
                        music (l, r, 1.0);
                    else
                        silence();
                    break;
                case Window::loud:
                    if (t < 3.0)
                        music (l, r, 1.0);
                    else if (t < 4.0)
                        silence();
                    else if (t < 7.0)
                        musicWithBursts (l, r);
                    else
                        sweep (l, r, t - 7.0, 3.0);
                    break;
                case Window::dc:
                    if (t < 4.0)
                    {
                        music (l, r, 0.45);
                        l += 0.5;
                        r -= 0.4;
                    }
                    else if (t < 9.0)
                        music (l, r, 1.0);
                    else
                        silence();
                    break;
            }
            channels[0][i] = l;
            channels[1][i] = r;
        }

        double peak = 0.0;
        for (auto& channel : channels)
        {
            double mean = 0.0;
            if (kind != Window::dc)
            {
                for (double v : channel)
                    mean += v;
                mean /= windowLength;
            }
            for (double& v : channel)
            {
                v -= mean;
                peak = std::max (peak, std::abs (v));
            }
        }
        const double gain = kind == Window::quiet ? quietPeak / peak : 1.0;
        for (int c = 0; c < 2; ++c)
            for (size_t i = 0; i < size_t (windowLength); ++i)
                window[c][i] = static_cast<float> (channels[c][i] * gain);
        read = 0;
    }

    // A note: four partials from recursive oscillators (sin of n+1 = 2 cos w sin n - sin n-1),
    // a short attack and an exponential decay; the right channel slightly detuned.
    struct Voice
    {
        std::array<double, 8> coefficient {}, previous {}, current {};
        std::array<double, 4> partialLevel {};
        double level = 0.0, attack = 0.0, decay = 1.0, envelope = 0.0, pan = 0.5;
        bool rising = false;

        void start (Random& dice)
        {
            const double frequency = 440.0 * std::pow (2.0, (dice.below (49) + 36 - 69) / 12.0);
            for (int k = 0; k < 4; ++k)
                for (int channel = 0; channel < 2; ++channel)
                {
                    const double f = frequency * (k + 1) * (channel == 0 ? 1.0 : 1.0021);
                    const double w = twoPi * std::min (f, 0.45 * sampleRate) / sampleRate;
                    const double phase = dice.range (0.0, twoPi);
                    const auto slot = static_cast<size_t> (2 * k + channel);
                    coefficient[slot] = 2.0 * std::cos (w);
                    previous[slot] = std::sin (phase - w);
                    current[slot] = std::sin (phase);
                }
            for (size_t k = 0; k < partialLevel.size(); ++k)
                partialLevel[k] = dice.range (0.05, 1.0) / static_cast<double> (k + 1);
            level = dice.range (0.15, 0.35);
            attack = 1.0 / (dice.range (0.002, 0.05) * sampleRate);
            decay = std::exp (-1.0 / (dice.range (0.15, 1.5) * sampleRate));
            pan = dice.range (0.2, 0.8);
            envelope = 0.0;
            rising = true;
        }

        void add (double& l, double& r)
        {
            if (rising)
            {
                envelope += attack;
                if (envelope >= 1.0)
                {
                    envelope = 1.0;
                    rising = false;
                }
            }
            else
            {
                envelope *= decay;
            }

            double sums[2] = { 0.0, 0.0 };
            for (size_t slot = 0; slot < 8; ++slot)
            {
                const double nextValue = coefficient[slot] * current[slot] - previous[slot];
                previous[slot] = current[slot];
                current[slot] = nextValue;
                sums[slot % 2] += partialLevel[slot / 2] * nextValue;
            }
            const double gain = level * envelope;
            l += gain * sums[0] * (1.0 - pan) * 2.0;
            r += gain * sums[1] * pan * 2.0;
        }
    };

    void music (double& l, double& r, double gain)
    {
        if (--untilNextNote <= 0)
        {
            voices[nextVoice].start (random);
            nextVoice = (nextVoice + 1) % voices.size();
            untilNextNote = static_cast<int> (random.range (0.12, 0.8) * sampleRate);
        }
        double ml = 0.0, mr = 0.0;
        for (auto& voice : voices)
            voice.add (ml, mr);

        // Noise: a quiet bed and short hi-hat-like hits.
        hit *= 0.9992;
        if (random.chance (2.0 / sampleRate))
            hit = random.range (0.1, 0.3);
        const double noiseLevel = 0.01 + hit;
        ml += noiseLevel * random.range (-1.0, 1.0);
        mr += noiseLevel * random.range (-1.0, 1.0);

        l += gain * ml;
        r += gain * mr;
    }

    void silence() { hit = 0.0; }

    // Full-scale bursts, 40 to 300 ms of white noise or a square wave at +-1.
    void musicWithBursts (double& l, double& r)
    {
        if (burstLeft <= 0 && random.chance (2.0 / sampleRate))
        {
            burstLeft = static_cast<int> (random.range (0.04, 0.3) * sampleRate);
            burstIsNoise = random.chance (0.5);
            squarePeriod = static_cast<int> (sampleRate / random.logRange (40.0, 4000.0));
            squarePhase = 0;
        }
        if (burstLeft > 0)
        {
            --burstLeft;
            if (burstIsNoise)
            {
                l = random.range (-1.0, 1.0);
                r = random.range (-1.0, 1.0);
            }
            else
            {
                l = r = squarePhase < squarePeriod / 2 ? 1.0 : -1.0;
                squarePhase = (squarePhase + 1) % std::max (squarePeriod, 2);
            }
            return;
        }
        music (l, r, 0.8);
    }

    // An exponential sweep from 20 Hz to Nyquist at full scale (the right channel inverted).
    void sweep (double& l, double& r, double t, double duration)
    {
        const double ratio = (sampleRate * 0.5) / 20.0;
        const double k = std::log (ratio) / duration;
        const double phase = twoPi * 20.0 * (std::exp (k * t) - 1.0) / k;
        l = std::sin (phase);
        r = -l;
    }

    Random random;
    std::vector<float> window[2];
    int read = windowLength;
    Window kind = Window::quiet;
    int made = 0;
    std::array<Voice, 3> voices {};
    size_t nextVoice = 0;
    int untilNextNote = 0;
    double hit = 0.0;
    int burstLeft = 0, squarePeriod = 2, squarePhase = 0;
    bool burstIsNoise = false;
};

//==============================================================================
// Automation: each continuous parameter glides to random targets over random
// times (some instantly); each switch flips after random intervals.
class Automation
{
public:
    explicit Automation (std::uint64_t seed)
        : random (seed)
    {
        for (auto& g : glides)
            g.value = g.target = random.uniform();
        glides[outputGain].value = glides[outputGain].target = 0.5;
        for (auto& s : switches)
            s.untilFlip = 0.0;
        parameters = VelloranEngine::getFactoryPresets()[0].parameters;
    }

    // Advances by a block; returns the record for it.
    const TubeParameters& advance (double seconds)
    {
        for (auto& g : glides)
        {
            if (g.value == g.target)
            {
                g.target = random.uniform();
                const double time = random.chance (0.1) ? 0.0 : random.logRange (0.01, 4.0);
                g.step = time > 0.0 ? std::abs (g.target - g.value) / time : 1.0;
            }
            const double move = g.step * seconds;
            g.value = std::abs (g.target - g.value) <= move ? g.target : g.value + (g.target > g.value ? move : -move);
        }

        for (size_t k = 0; k < switches.size(); ++k)
        {
            auto& s = switches[k];
            s.untilFlip -= seconds;
            if (s.untilFlip <= 0.0)
            {
                s.on = k == powerOff ? random.chance (0.2) : random.chance (0.6);
                s.untilFlip = s.on && k == powerOff ? random.logRange (0.05, 2.0) : random.logRange (0.1, 10.0);
            }
        }

        auto& p = parameters;
        p.drive = float (glides[0].value);
        p.h2 = float (glides[1].value);
        p.h3 = float (glides[2].value);
        p.h4 = float (glides[3].value);
        p.h5 = float (glides[4].value);
        p.mix = float (glides[5].value);
        p.outputGainDb = float (-12.0 + 24.0 * glides[outputGain].value);
        p.warmth = float (glides[7].value);
        p.tubeEq = switches[0].on;
        p.autoGain = switches[1].on;
        p.oversample4x = switches[2].on;
        p.powerOff = switches[powerOff].on;
        p.antiImd = switches[4].on;
        return p;
    }

private:
    struct Glide
    {
        double value = 0.0, target = 0.0, step = 0.0;
    };
    struct Switch
    {
        bool on = true;
        double untilFlip = 0.0;
    };
    static constexpr size_t outputGain = 6, powerOff = 3;

    Random random;
    std::array<Glide, 8> glides {};    // drive, h2, h3, h4, h5, mix, output gain, warmth
    std::array<Switch, 5> switches {}; // tube EQ, auto-gain, 4x, power off, anti-IMD
    TubeParameters parameters;
};

//==============================================================================
// Where the plate ceiling is the last stage that shapes the output (host rate,
// tube EQ out) the output is at most the ceiling times the trim. Otherwise the
// 4x down-sampling and the tube EQ follow the ceiling and can lift a waveform
// it bounds: a full-scale 25 Hz square comes out near 2.4 times the trim (the
// EQ's 20 Hz high-pass overshoots every edge). There the limit is the ceiling
// (or the input's peak, for the dry share) times the largest sum of
// magnitudes of the impulse response of what follows: the most any waveform
// so bounded can reach. The EQ's glides between designs move it far less than
// the room it leaves.
double sumOfMagnitudes (const std::vector<double>& response)
{
    double sum = 0.0;
    for (double v : response)
        sum += std::abs (v);
    return sum;
}

double gainAfterCeiling()
{
    using namespace velloran::dsp;
    constexpr int length = 1 << 14;

    // The first lane of host-rate lanes, through the EQ at an amount, fading or
    // not: a fade mixes the paths with and without the rumble filter ahead of
    // the shelves, and the dry and equalised paths after them, so it reaches
    // at most the shelves' gain times the larger of the two ahead of them.
    const auto equalisedGain = [] (double amount, const std::vector<double>& lanes)
    {
        TubeEqDesign design;
        design.prepare (sampleRate);
        design.update (amount, sampleRate);
        TubeEqFilter rumble, shelves;
        rumble.setCoefficients (design.coefficients());
        shelves.setCoefficients (design.coefficients());
        std::vector<double> dry, filtered, shelvesImpulse;
        for (size_t i = 0; i < lanes.size(); i += 2)
        {
            dry.push_back (lanes[i]);
            filtered.push_back (rumble.rumble (LanePair (lanes[i])).first());
            shelvesImpulse.push_back (shelves.shelves (LanePair (i == 0 ? 1.0 : 0.0)).first());
        }
        const double drySum = sumOfMagnitudes (dry);
        return std::max (drySum, sumOfMagnitudes (shelvesImpulse) * std::max (drySum, sumOfMagnitudes (filtered)));
    };

    double gain = 0.0;
    for (int step = 0; step <= 20; ++step)
    {
        const double amount = step == 0 ? 0.0 : step == 1 ? 0.01 : 0.05 * (step - 1);
        std::vector<double> impulse (2 * length, 0.0), hostRate (2 * length), fourTimes (8 * length);
        impulse[0] = 1.0;

        // Host rate: the EQ alone.
        gain = std::max (gain, equalisedGain (amount, impulse));

        // 4x: down-sampling and EQ, an impulse at each of the four steps of a host sample.
        double wet = 0.0;
        for (int phase = 0; phase < 4; ++phase)
        {
            HalfbandOversamplerState s;
            prepareOversampler (s);
            std::vector<double> atPhase (8 * length, 0.0);
            atPhase[size_t (2 * phase)] = 1.0;
            downsampleInLanePairs (s, atPhase.data(), length, hostRate.data());
            wet += equalisedGain (amount, hostRate);
        }
        gain = std::max (gain, wet);

        // 4x, the dry share: up-sampling, down-sampling and EQ.
        HalfbandOversamplerState s;
        prepareOversampler (s);
        upsampleInLanePairs (s, impulse.data(), length, fourTimes.data());
        downsampleInLanePairs (s, fourTimes.data(), length, hostRate.data());
        gain = std::max (gain, equalisedGain (amount, hostRate));
    }
    return gain;
}

//==============================================================================
std::uint64_t hashFloats (std::uint64_t h, const float* data, int count)
{
    for (int i = 0; i < count; ++i)
    {
        std::uint32_t bits;
        std::memcpy (&bits, data + i, sizeof bits);
        for (int b = 0; b < 4; ++b)
        {
            h ^= (bits >> (8 * b)) & 0xffu;
            h *= 1099511628211ull;
        }
    }
    return h;
}

struct ProgrammeResult
{
    double minutes = 0.0;
    double peakRatio = 0.0;                       // |output| / (ceiling x trim), everywhere
    double ceilingLastPeakRatio = 0.0;            // the same where the ceiling is the last stage
    double ceilingLastShare = 0.0;                // of the samples
    double worstQuietDc = 0.0, worstLoudDc = 0.0; // window means over the trim
    int quietWindows = 0, loudWindows = 0;
    std::uint64_t hash = 14695981039346656037ull;
    std::vector<std::string> failures;
};

// The float output's rounding.
constexpr double roundingMargin = 1.0 + 1.0e-6;

ProgrammeResult runProgramme (double seconds, double gainAfterCeilingLimit)
{
    ProgrammeResult result;
    Programme programme (0x5eed0001);
    Automation automation (0x5eed0002);
    Random blocks (0x5eed0003), callerModes (0x5eed0004);

    VelloranEngine engine;
    engine.setParameters (automation.advance (0.0));
    engine.prepare (sampleRate, preparedBlockSize, 2);

    std::vector<float> left (2048), right (2048);
    float* channels[] = { left.data(), right.data() };
    const auto fail = [&result] (const std::string& message)
    {
        if (result.failures.size() < 10)
            result.failures.push_back (message);
    };

    // The last half second of blocks: the trim glides over 15 ms, so the
    // ceiling scales by the largest trim of them; the dry share (mix below 1)
    // may carry the input past the ceiling, so it counts its peak too.
    struct Recent
    {
        int samples;
        double trim, inputPeak;
    };
    std::vector<Recent> recent;
    int recentSamples = 0;

    double eqOutFor = 0.0; // seconds the EQ's amount has been held at zero
    std::int64_t ceilingLastSamples = 0;
    double windowSum[2] = { 0.0, 0.0 };
    double windowTrim = 0.0;
    int windowFilled = 0;
    bool callerFlush = false;
    double untilModeChange = 0.0;

    const auto total = static_cast<std::int64_t> (seconds * sampleRate);
    for (std::int64_t position = 0; position < total;)
    {
        int size = blocks.chance (0.7) ? (32 << blocks.below (6)) : 1 + blocks.below (1000);
        size = static_cast<int> (std::min<std::int64_t> ({ std::int64_t (size), total - position, std::int64_t (Programme::windowLength - windowFilled) }));
        const double blockSeconds = size / sampleRate;

        const TubeParameters& p = automation.advance (blockSeconds);
        engine.setParameters (p);
        programme.next (left.data(), right.data(), size);

        double inputPeak = 0.0;
        for (int i = 0; i < size; ++i)
            inputPeak = std::max ({ inputPeak, std::abs (double (left[size_t (i)])), std::abs (double (right[size_t (i)])) });
        recent.push_back ({ size, p.powerOff ? 1.0 : std::pow (10.0, p.outputGainDb / 20.0), inputPeak });
        recentSamples += size;
        while (recentSamples - recent.front().samples > int (0.5 * sampleRate))
        {
            recentSamples -= recent.front().samples;
            recent.erase (recent.begin());
        }
        double trim = 0.0, recentInputPeak = 0.0;
        for (const auto& r : recent)
        {
            trim = std::max (trim, r.trim);
            recentInputPeak = std::max (recentInputPeak, r.inputPeak);
        }

        // The EQ's amount glides to its target (warmth x mix while it is on) in
        // 15 ms steps; half a second at zero leaves it far below where the EQ
        // runs, and the EQ's 0.2 s fade out done.
        const bool eqOut = ! p.tubeEq || p.powerOff || double (p.warmth) * double (p.mix) < 5.0e-5;
        eqOutFor = eqOut ? eqOutFor + blockSeconds : 0.0;
        const bool ceilingLast = ! p.oversample4x && eqOutFor > 0.5 + blockSeconds;
        const double ceiling = plateCeiling * trim * (ceilingLast ? std::max (1.0, inputPeak) : std::max (1.0, recentInputPeak));
        const double limit = ceiling * (ceilingLast ? 1.0 : gainAfterCeilingLimit) * roundingMargin;
        if (ceilingLast)
            ceilingLastSamples += size;
        windowTrim = std::max (windowTrim, trim);

        untilModeChange -= blockSeconds;
        if (untilModeChange <= 0.0)
        {
            callerFlush = callerModes.chance (0.5);
            untilModeChange = callerModes.logRange (0.1, 5.0);
        }
        {
            const CallerFlushMode mode (callerFlush);
            engine.process (channels, 2, size, nullptr);
        }

        for (int c = 0; c < 2; ++c)
        {
            const float* out = channels[c];
            for (int i = 0; i < size; ++i)
            {
                const double y = static_cast<double> (out[i]);
                if (! std::isfinite (y))
                {
                    fail ("non-finite output at sample " + std::to_string (position + i));
                    continue;
                }
                windowSum[c] += y;
                result.peakRatio = std::max (result.peakRatio, std::abs (y) / ceiling);
                if (ceilingLast)
                    result.ceilingLastPeakRatio = std::max (result.ceilingLastPeakRatio, std::abs (y) / ceiling);
                if (std::abs (y) > limit)
                    fail ("output " + std::to_string (y) + " beyond " + std::to_string (limit) + " at sample " + std::to_string (position + i) +
                          (ceilingLast ? " (the ceiling last)" : ""));
            }
            result.hash = hashFloats (result.hash, out, size);
        }

        position += size;
        windowFilled += size;
        if (windowFilled == Programme::windowLength)
        {
            const auto window = programme.currentWindow();
            if (window != Programme::Window::dc)
            {
                const bool quiet = window == Programme::Window::quiet;
                (quiet ? result.quietWindows : result.loudWindows)++;
                for (double sum : windowSum)
                {
                    const double dc = std::abs (sum / Programme::windowLength) / windowTrim;
                    double& worst = quiet ? result.worstQuietDc : result.worstLoudDc;
                    worst = std::max (worst, dc);
                    if (dc > (quiet ? quietDcBound : loudDcBound))
                        fail (std::string ("output mean ") + std::to_string (sum / Programme::windowLength) + " over the " + (quiet ? "quiet" : "loud") +
                              " 10 s window ending at " + std::to_string (double (position) / sampleRate) + " s");
                }
            }
            windowSum[0] = windowSum[1] = 0.0;
            windowTrim = 0.0;
            windowFilled = 0;
        }
    }
    result.minutes = double (total) / sampleRate / 60.0;
    result.ceilingLastShare = double (ceilingLastSamples) / double (total);
    return result;
}

//==============================================================================
// Cost of silence after a loud passage against the loud audio itself, per
// block of 256 with the default voicing. Two engines hear the same loud
// passage; then one keeps playing it while the other gets silence, their
// blocks timed in turn so that both see the same load on the machine. The
// silence is cut into one-second spans; the worst span's median counts.
struct CostResult
{
    double loudMicroseconds = 0.0, silenceMicroseconds = 0.0, worstRatio = 0.0;
};

double median (std::vector<double> v)
{
    std::nth_element (v.begin(), v.begin() + std::ptrdiff_t (v.size() / 2), v.end());
    return v[v.size() / 2];
}

CostResult measureCost (bool callerFlush, double loudSeconds, double silenceSeconds)
{
    constexpr int blockSize = 256;
    const int blocksPerSpan = static_cast<int> (sampleRate / blockSize);
    const int spans = std::max (1, static_cast<int> (silenceSeconds));

    VelloranEngine loudEngine, silentEngine;
    for (auto* engine : { &loudEngine, &silentEngine })
    {
        engine->setParameters (VelloranEngine::getFactoryPresets()[0].parameters);
        engine->prepare (sampleRate, blockSize, 2);
    }

    Programme source (0x5eed0005);
    std::vector<float> loudLeft (blockSize), loudRight (blockSize), left (blockSize), right (blockSize);
    float* channels[] = { left.data(), right.data() };

    const CallerFlushMode mode (callerFlush);

    for (int block = 0; block < static_cast<int> (loudSeconds * sampleRate / blockSize); ++block)
    {
        source.loud (loudLeft.data(), loudRight.data(), blockSize);
        for (auto* engine : { &loudEngine, &silentEngine })
        {
            std::copy (loudLeft.begin(), loudLeft.end(), left.begin());
            std::copy (loudRight.begin(), loudRight.end(), right.begin());
            engine->process (channels, 2, blockSize, nullptr);
        }
    }

    std::vector<double> loudTimes, silenceTimes, allLoud, allSilence;
    loudTimes.reserve (size_t (blocksPerSpan));
    silenceTimes.reserve (size_t (blocksPerSpan));
    CostResult result;
    using Clock = std::chrono::steady_clock;
    const auto timed = [&] (VelloranEngine& engine)
    {
        const auto start = Clock::now();
        engine.process (channels, 2, blockSize, nullptr);
        return std::chrono::duration<double, std::micro> (Clock::now() - start).count();
    };

    for (int span = 0; span < spans; ++span)
    {
        loudTimes.clear();
        silenceTimes.clear();
        for (int block = 0; block < blocksPerSpan; ++block)
        {
            source.loud (loudLeft.data(), loudRight.data(), blockSize);
            std::copy (loudLeft.begin(), loudLeft.end(), left.begin());
            std::copy (loudRight.begin(), loudRight.end(), right.begin());
            loudTimes.push_back (timed (loudEngine));

            std::fill (left.begin(), left.end(), 0.0f);
            std::fill (right.begin(), right.end(), 0.0f);
            silenceTimes.push_back (timed (silentEngine));
        }
        result.worstRatio = std::max (result.worstRatio, median (silenceTimes) / median (loudTimes));
        allLoud.insert (allLoud.end(), loudTimes.begin(), loudTimes.end());
        allSilence.insert (allSilence.end(), silenceTimes.begin(), silenceTimes.end());
    }
    result.loudMicroseconds = median (allLoud);
    result.silenceMicroseconds = median (allSilence);
    return result;
}

double realTimeFactor (double microsecondsPerBlock)
{
    return 256.0 / sampleRate * 1.0e6 / microsecondsPerBlock;
}

} // namespace

int main (int argc, char** argv)
{
    double minutes = 0.4;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--minutes" && i + 1 < argc)
            minutes = std::atof (argv[++i]);
        else
        {
            std::printf ("usage: %s [--minutes N]   (default %.1f: about 24 s of programme per level)\n", argv[0], 0.4);
            return argument == "--help" ? 0 : 2;
        }
    }
    if (! (minutes > 0.0))
    {
        std::printf ("--minutes needs a positive number\n");
        return 2;
    }

    // The long run also holds a minute of silence, long enough for the slowest envelope to decay
    // through the range where arithmetic would slow down.
    const double loudSeconds = 2.0;
    const double silenceSeconds = minutes >= 1.0 ? 60.0 : 3.0;

    const double afterCeiling = gainAfterCeiling();
    std::printf ("Velloran engine soak: %.2f min of programme per level, 48 kHz stereo, every parameter automated\n", minutes);
    std::printf ("Peak limit: the plate ceiling (%.1f, or the input's peak if higher, for the dry share) x trim where the ceiling is last\n"
                 "(host rate, EQ out); elsewhere x %.4f more, the most the 4x down-sampling and the tube EQ can lift it\n",
                 plateCeiling, afterCeiling);
    std::printf ("DC limit: the mean over each 10 s window without DC in its input, over the trim: %.0e in quiet windows, %.0e in loud ones\n", quietDcBound,
                 loudDcBound);
    std::printf ("Cost limit: silence after a loud passage <= %.1f x the loud audio per block of 256 (the worst second's median)\n\n", costRatioLimit);

    const auto best = VelloranEngine::getInstructionSet();
    bool failed = false;
    std::uint64_t firstHash = 0;
    bool haveHash = false;

    std::printf ("%-7s %7s %-26s %-33s | %-6s %-16s %-17s %6s\n", "", "", "peak / ceiling", "worst DC / trim (windows)", "caller", "loud", "silence", "");
    std::printf ("%-7s %7s %-16s %9s %-16s %-16s | %-6s %-16s %-17s %6s\n", "level", "minutes", "ceiling last", "all", "quiet", "loud", "FTZ",
                 "us/block (x RT)", "us/block (x RT)", "ratio");

    for (auto set : { InstructionSet::sse2, InstructionSet::avx2, InstructionSet::avx512 })
    {
        if (! VelloranEngine::forceInstructionSet (set))
            continue;

        const ProgrammeResult programme = runProgramme (minutes * 60.0, afterCeiling);
        for (const auto& message : programme.failures)
            std::printf ("FAIL %s: %s\n", nameOf (set), message.c_str());
        failed |= ! programme.failures.empty();
        if (haveHash && programme.hash != firstHash)
        {
            std::printf ("FAIL %s: the output differs from the first level's\n", nameOf (set));
            failed = true;
        }
        firstHash = programme.hash;
        haveHash = true;

        for (bool callerFlush : { false, true })
        {
            if (! callerFlush)
                std::printf ("%-7s %7.2f %8.6f (%4.1f%%) %9.6f %9.2e (%4d) %9.2e (%4d) | %-6s ", nameOf (set), programme.minutes,
                             programme.ceilingLastPeakRatio, 100.0 * programme.ceilingLastShare, programme.peakRatio, programme.worstQuietDc,
                             programme.quietWindows, programme.worstLoudDc, programme.loudWindows, "off");
            else
                std::printf ("%-7s %7s %-26s %-33s | %-6s ", "", "", "", "", "on");
            if (SOAK_SANITIZED || (callerFlush && ! SOAK_HAS_MXCSR))
            {
                std::printf ("%16s %17s %6s\n", "-", "-", SOAK_SANITIZED ? "(sanitizer build)" : "(no MXCSR)");
                continue;
            }

            CostResult cost = measureCost (callerFlush, loudSeconds, silenceSeconds);
            if (cost.worstRatio > costRatioLimit) // once more before failing: the machine may have been busy
                cost = measureCost (callerFlush, loudSeconds, silenceSeconds);
            const bool tooSlow = cost.worstRatio > costRatioLimit;
            failed |= tooSlow;
            std::printf ("%7.1f (%5.1fx) %8.1f (%5.1fx) %6.2f%s\n", cost.loudMicroseconds, realTimeFactor (cost.loudMicroseconds), cost.silenceMicroseconds,
                         realTimeFactor (cost.silenceMicroseconds), cost.worstRatio, tooSlow ? " FAIL" : "");
        }
    }
    VelloranEngine::forceInstructionSet (best);

    std::printf ("\nOutput hash %016llx\n", static_cast<unsigned long long> (firstHash));
    std::printf ("%s\n", failed ? "FAILED" : "PASSED");
    return failed ? 1 : 0;
}
