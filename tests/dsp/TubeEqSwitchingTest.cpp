// The tube EQ's rumble filter and the EQ as a whole switch in and out as the
// EQ amount (warmth x mix) crosses 0.05 and 0.0001. A setting held from the
// start must keep the output 1.0.0 gave it, bit for bit; a change that crosses
// a threshold must be as smooth as the same change with the EQ off.

#include "HarmonicFit.h"
#include "ToneAnalysis.h"
#include "dsp/VelloranEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace velloran::dsp
{
namespace
{

// ---------------------------------------------------------------------------
// Held settings: the output's bits as 1.0.0 gave them

// Triangles and fixed-seed noise: exact arithmetic only, so the input has the
// same bits on every platform.
std::vector<std::vector<float>> heldSettingInput (int channels, int length)
{
    const auto triangle = [] (int i, int period) { return 4.0 * std::abs (double (i % period) / period - 0.5) - 1.0; };
    std::vector<std::vector<float>> out (static_cast<size_t> (channels), std::vector<float> (static_cast<size_t> (length)));
    for (int c = 0; c < channels; ++c)
    {
        std::uint64_t state = 0x9e3779b97f4a7c15ull + std::uint64_t (c);
        for (int i = 0; i < length; ++i)
        {
            state ^= state >> 12;
            state ^= state << 25;
            state ^= state >> 27;
            const double noise = double ((state * 2685821657736338717ull) >> 11) * (1.0 / 9007199254740992.0) - 0.5;
            const double swell = 0.6 + 0.4 * triangle (i, 9001 + 13 * c);
            const double x = swell * (0.45 * triangle (i, 437 + 5 * c) + 0.2 * triangle (i, 53) + 0.12 * noise) + (c == 1 ? 0.05 : 0.0);
            out[size_t (c)][size_t (i)] = float (x);
        }
    }
    return out;
}

// FNV-1a over the bits of every output sample, channel after channel.
std::uint64_t hashOf (const std::vector<std::vector<float>>& channels)
{
    std::uint64_t h = 14695981039346656037ull;
    for (const auto& channel : channels)
        for (float v : channel)
        {
            std::uint32_t bits;
            std::memcpy (&bits, &v, sizeof (bits));
            for (int b = 0; b < 4; ++b)
            {
                h ^= (bits >> (8 * b)) & 0xffu;
                h *= 1099511628211ull;
            }
        }
    return h;
}

struct HeldSetting
{
    const char* name;
    double rate;
    int channels;
    std::function<void (TubeParameters&)> setup;
    std::uint64_t expected; // the hash 1.0.0 gives
    // Moves within one switching region (no threshold crossed): called before every block.
    std::function<void (int block, TubeParameters&)> automate = nullptr;
    // The hash of the Windows build where it differs: MinGW's libm rounds a few
    // results (filter design, the soft knee's tanh) differently from glibc's.
    std::uint64_t expectedWindows = 0;
};

const std::vector<HeldSetting>& heldSettings()
{
    // EQ amount = warmth x mix with the EQ on and the power on.
    static const std::vector<HeldSetting> table {
        { "voicing0_amount0.35", 48000.0, 2, [] (TubeParameters&) {}, 0x379cb249220125b8ull, nullptr, 0x75872e11c2eb13d5ull },
        { "fullWarmth_1x_44100", 44100.0, 2,
          [] (TubeParameters& p)
          {
              p.warmth = 1.0f;
              p.oversample4x = false;
          },
          0x2ea6e7a18c0998e9ull, nullptr, 0x6bcf64877284b328ull },
        { "amountJustAboveRumbleThreshold", 48000.0, 2, [] (TubeParameters& p) { p.mix = 0.145f; }, 0x085f13d221ce56f7ull, nullptr, 0x2290c7ada2fe3a82ull },
        { "amountJustBelowRumbleThreshold", 48000.0, 2, [] (TubeParameters& p) { p.mix = 0.140f; }, 0xb8e23d2a55a45994ull },
        { "amountBetween_1x", 48000.0, 1,
          [] (TubeParameters& p)
          {
              p.warmth = 0.2f;
              p.mix = 0.1f;
              p.oversample4x = false;
          },
          0x80d6ae2aebbf1d6cull },
        { "amountJustAboveSkip", 96000.0, 2, [] (TubeParameters& p) { p.warmth = 0.0005f; }, 0x397511ab676ff277ull, nullptr, 0xe333a0349c40f5a6ull },
        { "amountBelowSkip_lowMix", 48000.0, 2, [] (TubeParameters& p) { p.mix = 0.0002f; }, 0xa52e8eb181f99c52ull },
        { "amountBelowSkip_lowWarmth_1x", 44100.0, 2,
          [] (TubeParameters& p)
          {
              p.warmth = 0.00005f;
              p.oversample4x = false;
          },
          0x84bbd2d5d3c20c9dull },
        { "warmthZero", 48000.0, 2, [] (TubeParameters& p) { p.warmth = 0.0f; }, 0x810aaa2603ef7c7cull },
        { "mixZero", 48000.0, 2, [] (TubeParameters& p) { p.mix = 0.0f; }, 0xe38337ef1dc9116cull },
        { "tubeEqOff", 48000.0, 2, [] (TubeParameters& p) { p.tubeEq = false; }, 0x810aaa2603ef7c7cull },
        { "powerOff_4x", 48000.0, 2, [] (TubeParameters& p) { p.powerOff = true; }, 0xe38337ef1dc9116cull },
        { "powerOff_1x", 44100.0, 1,
          [] (TubeParameters& p)
          {
              p.powerOff = true;
              p.oversample4x = false;
          },
          0x11c18e716ae1d69full },
        { "amount0.9_rate8000", 8000.0, 1,
          [] (TubeParameters& p)
          {
              p.warmth = 0.9f;
              p.antiImd = false;
          },
          0x47703bba39576f6eull },
        { "movesAboveRumbleThreshold", 48000.0, 2, [] (TubeParameters&) {}, 0xe959d55e8bf864aeull,
          [] (int block, TubeParameters& p)
          {
              p.warmth = block % 7 < 3 ? 0.9f : 0.3f;
              p.mix = block % 5 < 2 ? 0.4f : 1.0f;
          } },
        { "movesBetweenThresholds_1x", 48000.0, 2, [] (TubeParameters& p) { p.oversample4x = false; }, 0xf678b1a40aec7a28ull,
          [] (int block, TubeParameters& p)
          {
              p.warmth = block % 7 < 3 ? 0.04f : 0.002f;
              p.mix = block % 5 < 2 ? 0.5f : 1.0f;
          },
          0x3838d16f00f13113ull },
    };
    return table;
}

std::vector<std::vector<float>> processHeldSetting (const HeldSetting& s)
{
    const int length = int (s.rate * 0.5);
    auto channels = heldSettingInput (s.channels, length);

    TubeParameters p;
    s.setup (p);
    VelloranEngine engine;
    engine.setParameters (p);
    engine.prepare (s.rate, 512, s.channels);

    const int blockSizes[] = { 512, 37, 100, 16, 333 };
    std::vector<float*> pointers (size_t (s.channels));
    for (int start = 0, block = 0; start < length; ++block)
    {
        if (s.automate)
        {
            s.automate (block, p);
            engine.setParameters (p);
        }
        const int n = std::min (blockSizes[block % 5], length - start);
        for (int c = 0; c < s.channels; ++c)
            pointers[size_t (c)] = channels[size_t (c)].data() + start;
        engine.process (pointers.data(), s.channels, n, nullptr);
        start += n;
    }
    return channels;
}

TEST (TubeEqSwitching, HeldSettingsKeepTheirBits)
{
    for (auto set : { InstructionSet::sse2, InstructionSet::avx2, InstructionSet::avx512 })
    {
        if (! VelloranEngine::forceInstructionSet (set))
            continue;
        for (const auto& s : heldSettings())
        {
#if defined(_WIN32)
            const std::uint64_t expected = s.expectedWindows != 0 ? s.expectedWindows : s.expected;
#else
            const std::uint64_t expected = s.expected;
#endif
            EXPECT_EQ (hashOf (processHeldSetting (s)), expected) << s.name << " at instruction set " << int (set);
        }
    }
    VelloranEngine::forceInstructionSet (instructionSets::best());
}

// ---------------------------------------------------------------------------
// Changes across the thresholds: as smooth as with the EQ off

constexpr double rate = 48000.0;
constexpr int hostBlock = 64;

// A sine of amplitude 0.5 through the first voicing (EQ warmth 0.35), mono, the
// parameters set before every block as a host's automation would.
std::vector<float> processTone (TubeParameters p, double frequency, double seconds, const std::function<void (double, TubeParameters&)>& automate)
{
    VelloranEngine engine;
    engine.setParameters (p);
    engine.prepare (rate, hostBlock, 1);
    auto audio = analysis::makeSine (size_t (seconds * rate), frequency, 0.5, rate);
    for (size_t start = 0; start < audio.size(); start += hostBlock)
    {
        automate (double (start) / rate, p);
        engine.setParameters (p);
        float* channels[] = { audio.data() + start };
        engine.process (channels, 1, int (std::min<size_t> (hostBlock, audio.size() - start)), nullptr);
    }
    return audio;
}

// The worst 21 ms window against a smooth fit of the harmonics, from 0.45 s
// on (the engine's start has settled by then), with the tube EQ on and off.
struct Smoothness
{
    double eqOn, eqOff;
};

Smoothness worstResidual (double frequency, double seconds, const std::function<void (double, TubeParameters&)>& automate)
{
    analysis::HarmonicFitSettings fit;
    fit.frequency = frequency;
    fit.harmonics = frequency < 500.0 ? 5 : 7;
    fit.window = frequency < 50.0 ? 2048 : 1024;
    fit.hop = 512;

    Smoothness result {};
    for (bool tubeEq : { true, false })
    {
        TubeParameters p;
        p.tubeEq = tubeEq;
        const auto out = processTone (p, frequency, seconds, automate);
        (tubeEq ? result.eqOn : result.eqOff) = analysis::worstHarmonicFitResidualDbc (out, fit, size_t (0.45 * rate));
    }
    return result;
}

TEST (TubeEqSwitching, MixSweepIsAsSmoothAsWithTheEqOff)
{
    // Mix 1 -> 0 -> 1 in half-second ramps: the EQ amount (0.35 x mix) passes 0.05 and 0.0001 both ways.
    const auto sweep = [] (double t, TubeParameters& p)
    {
        const double mix = t < 0.5 ? 1.0 : t < 1.0 ? 1.0 - (t - 0.5) / 0.5 : t < 1.25 ? 0.0 : t < 1.75 ? (t - 1.25) / 0.5 : 1.0;
        p.mix = float (mix);
    };
    const auto r = worstResidual (1000.0, 2.0, sweep);
    EXPECT_LT (r.eqOn, r.eqOff + 6.0) << "with the EQ off " << r.eqOff << " dBc";
}

TEST (TubeEqSwitching, PowerToggleIsAsSmoothAsWithTheEqOff)
{
    const auto r = worstResidual (1000.0, 1.5, [] (double t, TubeParameters& p) { p.powerOff = t >= 0.5 && t < 1.0; });
    EXPECT_LT (r.eqOn, r.eqOff + 4.0) << "with the EQ off " << r.eqOff << " dBc";
}

TEST (TubeEqSwitching, BassThroughTheRumbleFilterThresholdHasNoThump)
{
    // Mix 0.140 <-> 0.145 moves the amount across 0.05: the 20 Hz high-pass turns a
    // 100 Hz tone by 16 degrees and a 40 Hz one by 43. That must come as a glide,
    // as smooth as the same step where no threshold lies (0.150 <-> 0.155).
    analysis::HarmonicFitSettings fit;
    fit.harmonics = 5;
    fit.hop = 512;
    for (double frequency : { 100.0, 40.0 })
    {
        fit.frequency = frequency;
        fit.window = frequency < 50.0 ? 2048 : 1024;
        const auto stepResidual = [&] (float low)
        {
            const auto out = processTone ({}, frequency, 1.5, [low] (double t, TubeParameters& p) { p.mix = t >= 0.5 && t < 1.0 ? low + 0.005f : low; });
            return analysis::worstHarmonicFitResidualDbc (out, fit, size_t (0.45 * rate));
        };
        const double across = stepResidual (0.140f), beside = stepResidual (0.150f);
        EXPECT_LT (across, beside + 1.0) << frequency << " Hz; the step beside the threshold leaves " << beside << " dBc";
    }
}

TEST (TubeEqSwitching, AfterACrossingTheOutputMeetsTheHeldSetting)
{
    // Once the fade and the glides are over, a session that crossed a threshold
    // sounds as one that held the setting from the start (filter histories apart).
    struct Crossing
    {
        const char* name;
        TubeParameters before, after;
    };
    TubeParameters belowRumble, aboveRumble, powerOff, skipped;
    belowRumble.mix = 0.140f;
    aboveRumble.mix = 0.145f;
    powerOff.powerOff = true;
    skipped.warmth = 0.00005f;
    const Crossing crossings[] = { { "rumble filter in", belowRumble, aboveRumble },
                                   { "rumble filter out", aboveRumble, belowRumble },
                                   { "power on", powerOff, TubeParameters {} },
                                   { "EQ in", skipped, TubeParameters {} } };

    for (const auto& c : crossings)
    {
        const auto crossed = processTone (c.before, 100.0, 1.5, [&c] (double t, TubeParameters& p) { p = t < 0.25 ? c.before : c.after; });
        const auto held = processTone (c.after, 100.0, 1.5, [&c] (double, TubeParameters& p) { p = c.after; });

        double difference = 0.0;
        for (size_t i = size_t (1.25 * rate); i < crossed.size(); ++i)
            difference = std::max (difference, double (std::abs (crossed[i] - held[i])));
        EXPECT_LT (analysis::toDecibels (difference / 0.5), -80.0) << c.name;
    }
}

} // namespace
} // namespace velloran::dsp
