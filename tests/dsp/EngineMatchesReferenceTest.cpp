// Bit-exact comparison of VelloranEngine against the scalar reference model.
//
// Every case runs the same input through both engines block by block and
// compares the audio of every channel and all five harmonic taps bit for bit,
// once for every vector instruction set this CPU can run.
// The static transfer curve, the harmonic readout and the factory voicings are
// compared bit for bit as well.
#include "ReferenceEngine.h"
#include "dsp/VelloranEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "XorshiftRandom.h"

#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
// CallerMode touches the control register only where this is 1. Elsewhere its constructor and
// destructor do nothing and isHandedBack returns true, so a case's callerSets value has no effect
// there.
#define VELLORAN_TEST_MXCSR 1
#else
#define VELLORAN_TEST_MXCSR 0
#endif

namespace velloran::dsp
{
// Test names and messages show the instruction set by name.
void PrintTo (InstructionSet set, std::ostream* os)
{
    *os << (set == InstructionSet::sse2 ? "sse2" : set == InstructionSet::avx2 ? "avx2" : "avx512");
}
} // namespace velloran::dsp

namespace
{

namespace ref = velloran::reference;
namespace dsp = velloran::dsp;

constexpr double twoPi = 6.283185307179586476925286766559;

// ---------------------------------------------------------------------------
// Helpers

dsp::TubeParameters toEngine (const ref::Params& p)
{
    // The copy is field by field, so a field added to both records must be added here too.
    // Otherwise the engine would run with its default while the reference follows the case. Values
    // are passed on unlimited, which lets out-of-range parameters reach the engine's own clamping.
    dsp::TubeParameters t;
    t.drive = p.drive;
    t.h2 = p.h2;
    t.h3 = p.h3;
    t.h4 = p.h4;
    t.h5 = p.h5;
    t.mix = p.mix;
    t.outputGainDb = p.outputGainDb;
    t.warmth = p.warmth;
    t.tubeEq = p.tubeEq;
    t.autoGain = p.autoGain;
    t.oversample4x = p.oversample4x;
    t.powerOff = p.powerOff;
    t.antiImd = p.antiImd;
    return t;
}

std::string g17 (double v)
{
    // Seventeen significant digits identify a double uniquely, so two values one bit apart never
    // print alike. Floats are widened to double without loss before they get here.
    char text[64];
    std::snprintf (text, sizeof (text), "%.17g", v);
    return text;
}

bool sameBits (float a, float b)
{
    // Comparing bytes differs from == in two ways that matter here: +0 and -0 count as different,
    // and two NaNs with the same payload count as equal.
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}
bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof (double)) == 0;
}

std::string describeParams (const ref::Params& p)
{
    char text[512];
    // Nine significant digits are enough to restore a float exactly, so a failing block's
    // parameters can be typed back in from the message. The flags are promoted to int when passed,
    // which is why %d fits them.
    std::snprintf (text, sizeof (text),
                   "{drive %.9g, h2 %.9g, h3 %.9g, h4 %.9g, h5 %.9g, mix %.9g, outputGainDb %.9g, warmth %.9g, "
                   "tubeEq %d, autoGain %d, oversample4x %d, powerOff %d, antiImd %d}",
                   p.drive, p.h2, p.h3, p.h4, p.h5, p.mix, p.outputGainDb, p.warmth, p.tubeEq, p.autoGain, p.oversample4x, p.powerOff, p.antiImd);
    return text;
}

using Random = velloran::XorshiftRandom;

// ---------------------------------------------------------------------------
// Test signals

enum class Signal
{
    Music,           // several partials at different frequencies and levels, slowly swelling
    Noise,           // fixed-seed white noise
    Loud,            // music far beyond full scale, with spikes
    NonFinite,       // music with NaN and +-Inf samples sprinkled in
    Silence,         // zeros
    Quiet,           // very low level music decaying into the denormal range
    Offset,          // music on a DC offset (exercises the DC blockers)
    LongDecay,       // loud music, zeros until every state has decayed through the denormal range
                     // (the envelopes take 46 s), music again for the last half second; denormal
                     // float samples just after the loud part and in the second before the music
    MusicThenSilence // music for the first half, zeros after
};

double music (double t, int channel)
{
    // The swell runs between 0.35 and 1.0 and peaks 5.4 times a second, as the absolute value
    // doubles the 2.7 Hz rate. The partial levels below add up to 0.795, so the result stays
    // inside +-0.8.
    const double swell = 0.35 + 0.65 * std::fabs (std::sin (twoPi * 2.7 * t + 0.3 * channel));
    // Channel 0 plays at the nominal pitch and the others 1.3 percent higher, while the partials
    // without f keep the same frequency everywhere. The channel number also shifts several phases,
    // so channels above 1 differ from each other as well, and mixed-up channel state shows as a
    // difference.
    const double f = channel == 0 ? 1.0 : 1.013;
    double x = 0.34 * std::sin (twoPi * 110.0 * f * t + 0.1 * channel);
    x += 0.22 * std::sin (twoPi * 329.6 * f * t + 1.3);
    x += 0.13 * std::sin (twoPi * 1244.5 * t + 0.4 * channel);
    x += 0.07 * std::sin (twoPi * 3729.3 * f * t + 2.1);
    x += 0.035 * std::sin (twoPi * 9123.0 * t);
    return swell * x;
}

std::vector<std::vector<float>> makeSignal (Signal kind, double sampleRate, int channels, int length)
{
    // A rate of zero falls back to 48000, the same substitution the test body makes for its
    // length. The two must agree, or the signal's time axis would not fit the number of samples
    // requested.
    const double fs = sampleRate > 0.0 ? sampleRate : 48000.0;
    std::vector<std::vector<float>> out (static_cast<std::size_t> (channels), std::vector<float> (static_cast<std::size_t> (length), 0.0f));
    for (int c = 0; c < channels; ++c)
    {
        // A fixed seed for each channel makes every run and every instruction set see the same
        // noise, while the channels differ from one another.
        Random rng (1234567u + 7919u * static_cast<std::uint64_t> (c));
        auto& v = out[static_cast<std::size_t> (c)];
        for (int i = 0; i < length; ++i)
        {
            const double t = i / fs;
            double x = 0.0;
            switch (kind)
            {
                case Signal::Music: x = music (t, c); break;
                case Signal::Noise: x = rng.range (-0.6, 0.6); break;
                case Signal::Loud:
                    x = 4.0 * music (t, c);
                    // The spike replaces the music sample instead of adding to it. Sample 100
                    // becomes 7.5, sample 609 becomes -9.0, and so on in turn. As 509 shares no
                    // factor with the usual block sizes, the spikes land at changing offsets
                    // within the blocks.
                    if (i % 509 == 100)
                        x = (i / 509) % 2 == 0 ? 7.5 : -9.0;
                    break;
                case Signal::NonFinite:
                    x = music (t, c);
                    // The first matching test wins, so the run of NaNs at the middle can still
                    // hold an infinity. With 12000 samples the run covers 6000 to 6039, but 6033
                    // leaves remainder 7 when divided by 131 and therefore becomes +Inf.
                    if (i % 97 == 13)
                        x = std::numeric_limits<double>::quiet_NaN();
                    else if (i % 131 == 7)
                        x = std::numeric_limits<double>::infinity();
                    else if (i % 173 == 50)
                        x = -std::numeric_limits<double>::infinity();
                    else if (i >= length / 2 && i < length / 2 + 40)
                        x = std::numeric_limits<double>::quiet_NaN(); // a run of NaNs
                    break;
                case Signal::Silence: x = 0.0; break;
                case Signal::Quiet:
                    x = 2e-4 * music (t, c) * std::exp (-t * 120.0);
                    // 1.0e-40 is below the smallest normal float, about 1.18e-38, so the cast at
                    // the end of the loop stores a subnormal value.
                    if (i % 211 == 3)
                        x = 1.0e-40; // a denormal float sample
                    break;
                case Signal::Offset: x = 0.5 * music (t, c) + (c == 0 ? 0.3 : -0.2); break;
                case Signal::MusicThenSilence: x = i < length / 2 ? music (t, c) : 0.0; break;
                case Signal::LongDecay:
                {
                    // The branches are tried in order, and the layout is meant for signals of
                    // several seconds. For 50 s, loud music lasts until 0.5 s, sparse denormals
                    // follow until 2 s, then come plain zeros until 49 s, denormals again until
                    // 49.5 s, and music to the end.
                    const double end = length / fs;
                    if (t < 0.5)
                        x = 4.0 * music (t, c);
                    else if (t >= end - 0.5)
                        x = music (t, c);
                    else if ((t < 2.0 || t >= end - 1.0) && i % 997 == 5)
                        x = 1.0e-40;
                    break;
                }
            }
            // The signal is computed in double and rounded to float once. Both engines are later
            // fed from this one result, so the signal generator itself cannot cause a difference
            // between them.
            v[static_cast<std::size_t> (i)] = static_cast<float> (x);
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// The case table

enum class Taps
{
    All,    // all five tap buffers given
    None,   // no tap record
    Partial // one tap pointer null: nothing may be written
};

// One row of the table. The member initialisers are the defaults, and each setter returns the
// object itself, so a row chains only what departs from them.
struct Case
{
    std::string name;
    double sampleRate = 48000.0;
    int prepareChannels = 2; // channel count handed to prepare
    int bufferChannels = 2;  // channel count handed to process
    int voicing = 0;         // factory voicing the case starts from
    // Runs once on a copy of the voicing's parameters before anything reaches the engines. Left
    // empty, the voicing is used as it is.
    std::function<void (ref::Params&)> setup;
    Signal signal = Signal::Music;
    std::vector<int> blocks { 512 }; // block sizes, cycled
    double seconds = 0.25;
    Taps taps = Taps::All;
    // called before every block with the block index and the stream position
    std::function<void (int, int, ref::Params&)> automate;
    // The times must rise, because the test walks this list with an index that only moves forward.
    // Two times that fall due before the same block cause two resets in a row.
    std::vector<double> resetAt;       // reset() before the first block at or after these times (s)
    // A negative time means never. The call happens at most once, and the position is worked out
    // with the original rate.
    double reprepareAt = -1.0;         // prepare() again at this time (s) ...
    double reprepareRate = 44100.0;    // ... with this rate
    bool processBeforePrepare = false; // first block runs through the unprepared engines
    int preparedBlockSize = 0;         // block size handed to prepare; 0: the largest of `blocks`
    // No entry may exceed bufferChannels, since the pointer arrays given to process hold only that
    // many channels.
    std::vector<int> channelsPerBlock; // channel count handed to process, cycled; empty: bufferChannels
    // The bits are added to the current mode by OR, so a case can switch modes on but not off.
    // Zero leaves the register as it is.
    unsigned callerMode = 0;           // MXCSR bits the caller sets around the engine's call (x86-64)

    // The name becomes part of the googletest name and of the output file names. It must therefore
    // be unique in the table and use only letters, digits and underscores.
    Case (std::string n)
        : name (std::move (n))
    {
    }
    Case& rate (double r)
    {
        sampleRate = r;
        return *this;
    }
    Case& chans (int prepared, int buffers)
    {
        prepareChannels = prepared;
        bufferChannels = buffers;
        return *this;
    }
    Case& mono() { return chans (1, 1); }
    Case& from (int v)
    {
        voicing = v;
        return *this;
    }
    Case& with (std::function<void (ref::Params&)> f)
    {
        setup = std::move (f);
        return *this;
    }
    Case& sig (Signal s)
    {
        signal = s;
        return *this;
    }
    Case& blockSizes (std::vector<int> b)
    {
        blocks = std::move (b);
        return *this;
    }
    Case& length (double s)
    {
        seconds = s;
        return *this;
    }
    Case& tapMode (Taps t)
    {
        taps = t;
        return *this;
    }
    Case& automation (std::function<void (int, int, ref::Params&)> f)
    {
        automate = std::move (f);
        return *this;
    }
    Case& resets (std::vector<double> at)
    {
        resetAt = std::move (at);
        return *this;
    }
    Case& reprepare (double at, double r)
    {
        reprepareAt = at;
        reprepareRate = r;
        return *this;
    }
    Case& unpreparedFirst()
    {
        processBeforePrepare = true;
        return *this;
    }
    Case& preparedFor (int blockSize)
    {
        preparedBlockSize = blockSize;
        return *this;
    }
    Case& channelCounts (std::vector<int> counts)
    {
        channelsPerBlock = std::move (counts);
        return *this;
    }
    Case& callerSets (unsigned mxcsrBits)
    {
        callerMode = mxcsrBits;
        return *this;
    }
};

// googletest finds this through the argument's namespace, so it has to stay beside Case. Without
// it, listings would show the object as raw bytes.
void PrintTo (const Case& c, std::ostream* os)
{
    *os << c.name;
}

// One cycle is 5667 samples long. It mixes single samples, odd lengths and powers of two, so block
// borders keep falling at new places in the signal. The largest entry, 4096, sets the buffer size
// and, unless preparedFor is used, the size given to prepare.
const std::vector<int> irregular { 1, 7, 300, 33, 4096, 2, 129, 64, 15, 17, 1000, 3 };

// Builds the whole table. Each row starts from one factory voicing, index 0 to 6, and is later run
// once for every instruction set, so a new row adds one test per set.
std::vector<Case> cases()
{
    std::vector<Case> t;

    // the seven factory voicings, spread over rates, layouts, block sizes and signals
    t.push_back (Case ("voicing0_300B").from (0).blockSizes ({ 512 }));
    t.push_back (Case ("voicing1_EL34").from (1).rate (44100).blockSizes ({ 64 }));
    t.push_back (Case ("voicing2_KT88").from (2).mono().sig (Signal::Noise).blockSizes ({ 4096 }));
    t.push_back (Case ("voicing3_12AX7").from (3).rate (96000).blockSizes (irregular));
    t.push_back (Case ("voicing4_2A3").from (4).sig (Signal::Offset).blockSizes ({ 7 }));
    // With blocks of one sample, 0.12 s already means about 5292 rounds of parameter hand-over,
    // processing and comparison, so the case is kept shorter than the default.
    t.push_back (Case ("voicing5_6L6GC").from (5).rate (44100).mono().blockSizes ({ 1 }).length (0.12));
    t.push_back (Case ("voicing6_6SN7GT").from (6).sig (Signal::Noise).blockSizes ({ 511 }));

    // oversampling and Anti-IMD
    t.push_back (Case ("antiImdOff_4x").from (1).with ([] (ref::Params& p) { p.antiImd = false; }).blockSizes ({ 256 }));
    t.push_back (Case ("antiImdOff_1x")
                     .from (2)
                     .rate (44100)
                     .with (
                         [] (ref::Params& p)
                         {
                             p.antiImd = false;
                             p.oversample4x = false;
                         })
                     .blockSizes ({ 100 }));
    t.push_back (Case ("antiImdOn_1x").from (0).sig (Signal::Noise).with ([] (ref::Params& p) { p.oversample4x = false; }).blockSizes ({ 64 }));
    t.push_back (Case ("antiImdOff_1x_noise")
                     .from (6)
                     .rate (44100)
                     .sig (Signal::Noise)
                     .with (
                         [] (ref::Params& p)
                         {
                             p.oversample4x = false;
                             p.antiImd = false;
                         })
                     .blockSizes (irregular));

    // gain compensation and tube EQ
    t.push_back (Case ("autoGainOff_tubeEqOff")
                     .from (1)
                     .with (
                         [] (ref::Params& p)
                         {
                             p.autoGain = false;
                             p.tubeEq = false;
                         }));
    t.push_back (Case ("autoGainOff_fullWarmth_halfMix")
                     .from (0)
                     .blockSizes ({ 333 })
                     .with (
                         [] (ref::Params& p)
                         {
                             p.autoGain = false;
                             p.warmth = 1.0f;
                             p.mix = 0.6f;
                             p.outputGainDb = -4.5f;
                         }));
    t.push_back (Case ("tubeEqOnly_1x")
                     .from (3)
                     .rate (44100)
                     .with (
                         [] (ref::Params& p)
                         {
                             p.oversample4x = false;
                             p.drive = 0.0f;
                             p.warmth = 1.0f;
                         }));
    t.push_back (Case ("mixZero_4x").from (2).with ([] (ref::Params& p) { p.mix = 0.0f; }));

    // power switch
    t.push_back (Case ("powerOff_4x").from (2).with ([] (ref::Params& p) { p.powerOff = true; }));
    t.push_back (Case ("powerOff_1x")
                     .from (1)
                     .rate (44100)
                     .with (
                         [] (ref::Params& p)
                         {
                             p.powerOff = true;
                             p.oversample4x = false;
                         }));
    // Automation sees only the position at which a block starts. Both limits are multiples of 128,
    // so power goes off exactly at block 30 (3840) and returns at block 64 (8192).
    t.push_back (Case ("powerSwitchMidStream")
                     .from (0)
                     .blockSizes ({ 128 })
                     .with ([] (ref::Params& p) { p.outputGainDb = -7.0f; })
                     .automation ([] (int, int pos, ref::Params& p) { p.powerOff = pos >= 3840 && pos < 8192; }));
    // Here the limits fall inside blocks and take effect at the next block start: power comes on
    // at 4030 (62 * 65) and goes off again at 9035 (139 * 65). The stream thus begins and ends in
    // the off state.
    t.push_back (Case ("powerSwitchMidStream_1x_mono")
                     .from (5)
                     .mono()
                     .blockSizes ({ 65 })
                     .with ([] (ref::Params& p) { p.oversample4x = false; })
                     .automation ([] (int, int pos, ref::Params& p) { p.powerOff = pos < 4000 || pos >= 9000; }));

    // sample rates (8000 Hz exercises the 0.45 fs corner limits)
    t.push_back (Case ("rate8000_4x").from (1).rate (8000).blockSizes ({ 64 }).length (0.5));
    t.push_back (Case ("rate8000_1x")
                     .from (2)
                     .rate (8000)
                     .mono()
                     .sig (Signal::Noise)
                     .blockSizes ({ 33 })
                     .length (0.5)
                     .with ([] (ref::Params& p) { p.oversample4x = false; }));
    t.push_back (Case ("rate8000_1x_antiImdOff")
                     .from (6)
                     .rate (8000)
                     .blockSizes ({ 512 })
                     .length (0.5)
                     .with (
                         [] (ref::Params& p)
                         {
                             p.oversample4x = false;
                             p.antiImd = false;
                             p.warmth = 0.9f;
                         }));
    t.push_back (
        Case ("rate96000_1x_noise").from (6).rate (96000).sig (Signal::Noise).blockSizes ({ 4096 }).with ([] (ref::Params& p) { p.oversample4x = false; }));
    t.push_back (Case ("rate44100_blockSize1").from (3).rate (44100).blockSizes ({ 1 }).length (0.1));

    // parameter changes between blocks: smoothing, EQ redesign, mode switches
    t.push_back (Case ("automationEverything")
                     .from (1)
                     .blockSizes (irregular)
                     .length (0.4)
                     .automation (
                         [] (int block, int pos, ref::Params& p)
                         {
                             // Stream time in seconds at the case's default rate of 48000, used as
                             // the phase of the slow sweeps. Sweeps built on the position do not
                             // depend on how the irregular blocks divide the stream.
                             const double ph = pos / 48000.0;
                             p.drive = static_cast<float> (0.5 + 0.5 * std::sin (twoPi * 3.0 * ph));
                             p.h2 = static_cast<float> (0.5 + 0.5 * std::cos (twoPi * 2.0 * ph));
                             // This field and h5 follow the block number instead of the position,
                             // so they jump between blocks while the neighbouring fields glide.
                             p.h3 = (block % 5 == 0) ? 1.0f : 0.3f;
                             p.h4 = static_cast<float> (ph * 2.0);
                             p.h5 = (block % 3 == 0) ? 0.0f : 0.6f;
                             p.mix = static_cast<float> (0.6 + 0.4 * std::sin (twoPi * 1.7 * ph));
                             p.outputGainDb = static_cast<float> (12.0 * std::sin (twoPi * 1.1 * ph));
                             p.warmth = static_cast<float> (0.5 + 0.5 * std::sin (twoPi * 4.0 * ph));
                             // The four switches use different periods (2500, 3700, 6100 and 5300
                             // samples), so the 19200 samples pass through changing combinations
                             // of modes. The tube EQ, for instance, is off only for positions from
                             // 12200 to 18299.
                             p.oversample4x = (pos / 2500) % 2 == 0;
                             p.antiImd = (pos / 3700) % 2 == 0;
                             p.tubeEq = (pos / 6100) % 3 != 2;
                             p.autoGain = (pos / 5300) % 2 == 0;
                         }));
    t.push_back (Case ("automationStereoNoise")
                     .from (0)
                     .rate (44100)
                     .sig (Signal::Noise)
                     .blockSizes ({ 1, 7, 64, 512 })
                     .automation (
                         [] (int block, int, ref::Params& p)
                         {
                             // The parameters step with periods of 4, 6, 8 and 10 blocks, and
                             // oversampling flips every 9. With blocks of 1 and 7 samples in the
                             // cycle, a new step often arrives only a few samples after the last
                             // one.
                             p.drive = (block % 4 < 2) ? 0.9f : 0.2f;
                             p.mix = (block % 6 < 3) ? 1.0f : 0.35f;
                             p.warmth = (block % 8 < 4) ? 0.0f : 0.8f;
                             p.outputGainDb = (block % 10 < 5) ? 6.0f : -3.0f;
                             p.oversample4x = (block / 9) % 2 == 0;
                         }));
    t.push_back (Case ("warmthSweepThroughThresholds")
                     .from (0)
                     .blockSizes ({ 37 })
                     .length (0.4)
                     .with ([] (ref::Params& p) { p.warmth = 0.0f; })
                     .automation (
                         [] (int, int pos, ref::Params& p)
                         {
                             // EQ amount rises through 0.0001 and 0.05, then falls back to 0 and decays below 0.0001
                             const double r = pos / 7200.0;
                             // Warmth climbs to almost 0.12 within 7200 samples, passing 0.05 near
                             // sample 3000, and then drops to 0 in one step. The case runs for
                             // 19200 samples, which leaves about 12000 for the decay.
                             p.warmth = static_cast<float> (r < 1.0 ? 0.12 * r : 0.0);
                         }));

    // reset and re-prepare mid-stream
    t.push_back (Case ("resetMidStream")
                     .from (0)
                     .blockSizes ({ 200 })
                     .resets ({ 0.1, 0.15 })
                     .automation ([] (int, int pos, ref::Params& p) { p.drive = pos < 6000 ? 0.38f : 0.9f; }));
    // Three events coincide at sample 6000, the start of block 24: the music ends, the reset
    // happens and Anti-IMD is switched off. From there the input is zero, so whatever state
    // survives the reset becomes audible.
    t.push_back (Case ("resetThenSilence")
                     .from (2)
                     .sig (Signal::MusicThenSilence)
                     .resets ({ 0.125 })
                     .blockSizes ({ 250 })
                     .automation ([] (int, int pos, ref::Params& p) { p.antiImd = pos < 6000; }));
    // The same meeting of reset and silence at sample 6000, but at the host rate and with Anti-IMD
    // left as the voicing has it.
    t.push_back (Case ("resetThenSilence_1x")
                     .from (1)
                     .sig (Signal::MusicThenSilence)
                     .resets ({ 0.125 })
                     .blockSizes ({ 250 })
                     .with ([] (ref::Params& p) { p.oversample4x = false; }));
    // The second prepare comes at sample 9600, which is 0.1 s at 96000 Hz and the start of block
    // 20. Warmth changes before that same block, so new rate and new parameter arrive together.
    // The input continues as generated for 96000 Hz.
    t.push_back (Case ("reprepareNewRate")
                     .from (3)
                     .rate (96000)
                     .blockSizes ({ 480 })
                     .reprepare (0.1, 44100)
                     .automation ([] (int, int pos, ref::Params& p) { p.warmth = pos < 9600 ? 0.25f : 0.7f; }));

    // extreme input
    t.push_back (Case ("loudInput_4x").from (4).sig (Signal::Loud).with ([] (ref::Params& p) { p.outputGainDb = 12.0f; }));
    // Full drive and all harmonics at 1 on input far above full scale, with neither oversampling
    // nor gain compensation.
    t.push_back (Case ("loudInput_1x_noAutoGain")
                     .from (1)
                     .sig (Signal::Loud)
                     .blockSizes ({ 64 })
                     .with (
                         [] (ref::Params& p)
                         {
                             p.oversample4x = false;
                             p.autoGain = false;
                             p.drive = 1.0f;
                             p.h2 = p.h3 = p.h4 = p.h5 = 1.0f;
                         }));
    // Checks that both engines treat NaN and infinity the same way and also recover the same way,
    // because the finite samples in between are compared as well.
    t.push_back (Case ("nonFinite_4x").from (1).sig (Signal::NonFinite).blockSizes ({ 64 }));
    t.push_back (Case ("nonFinite_1x_antiImdOff")
                     .from (2)
                     .sig (Signal::NonFinite)
                     .blockSizes ({ 17 })
                     .with (
                         [] (ref::Params& p)
                         {
                             p.oversample4x = false;
                             p.antiImd = false;
                         }));
    t.push_back (Case ("silence").from (0).sig (Signal::Silence));
    t.push_back (Case ("silence_1x").from (6).sig (Signal::Silence).with ([] (ref::Params& p) { p.oversample4x = false; }));
    t.push_back (Case ("quietTail").from (3).rate (44100).sig (Signal::Quiet).blockSizes ({ 256 }).length (0.5));
    t.push_back (Case ("quietTail_1x_antiImdOff")
                     .from (1)
                     .sig (Signal::Quiet)
                     .length (0.5)
                     .with (
                         [] (ref::Params& p)
                         {
                             p.oversample4x = false;
                             p.antiImd = false;
                         }));

    // silence after loud audio: without taps the engine flushes results below double's normal
    // range to zero, which changes no audio bit, whatever the caller's denormal mode (MXCSR
    // flush-to-zero 0x8000, denormals-are-zero 0x0040); with taps it flushes only if the caller
    // does, so that without, every tap bit stays (their zeros carry the signs of subnormal values)
    t.push_back (Case ("longDecay_noTaps").from (0).rate (8000).sig (Signal::LongDecay).length (50.0).tapMode (Taps::None));
    // 0x8040 sets both flush-to-zero and denormals-are-zero. At 8000 Hz the 50 s come to 400000
    // samples, a sixth of what 48000 Hz would need for the same decay time.
    t.push_back (Case ("longDecay_1x_antiImdOff_noTaps_callerFtzDaz")
                     .from (1)
                     .rate (8000)
                     .sig (Signal::LongDecay)
                     .length (50.0)
                     .tapMode (Taps::None)
                     .callerSets (0x8040)
                     .with (
                         [] (ref::Params& p)
                         {
                             p.oversample4x = false;
                             p.antiImd = false;
                         }));
    // Only denormals-are-zero is set here, and the taps are requested. In 6 s the signal still has
    // its stretch of plain zeros, from 2 s to 5 s.
    t.push_back (Case ("longDecay_taps_callerDaz").from (2).rate (8000).sig (Signal::LongDecay).length (6.0).callerSets (0x0040));
    t.push_back (Case ("quietTail_1x_noTaps_callerFtz")
                     .from (1)
                     .sig (Signal::Quiet)
                     .length (0.5)
                     .tapMode (Taps::None)
                     .callerSets (0x8000)
                     .with ([] (ref::Params& p) { p.oversample4x = false; }));

    // parameter clamping
    t.push_back (Case ("outOfRangeParameters")
                     .from (1)
                     .blockSizes ({ 300 })
                     .automation (
                         [] (int, int pos, ref::Params& p)
                         {
                             // The first 20 blocks mostly push above the upper limits and the rest
                             // below the lower ones, so the switch at sample 6000 moves several
                             // parameters from one limit to the other. h5 instead returns from 1.2
                             // to a legal 0.5.
                             const bool first = pos < 6000;
                             p.drive = first ? 2.0f : -1.0f;
                             p.h2 = first ? 1.7f : -0.5f;
                             p.h3 = -0.2f;
                             p.h4 = 3.0f;
                             p.h5 = first ? 1.2f : 0.5f;
                             p.mix = first ? 1.5f : -0.25f;
                             p.outputGainDb = first ? 20.0f : -30.0f;
                             p.warmth = first ? 3.0f : -2.0f;
                         }));

    // taps and channel layouts
    t.push_back (Case ("partialTaps_mono").from (0).mono().tapMode (Taps::Partial));
    t.push_back (Case ("noTaps_stereo").from (1).tapMode (Taps::None).blockSizes ({ 99 }));
    // Three buffers are handed to engines prepared for two channels. The third is compared like
    // the others, so the engine has to treat the extra channel exactly as the reference does.
    t.push_back (Case ("threeBuffersTwoPrepared").from (2).chans (2, 3).blockSizes ({ 128 }));
    t.push_back (Case ("threeChannels").from (3).chans (3, 3).sig (Signal::Noise).blockSizes ({ 256 }).with ([] (ref::Params& p) { p.outputGainDb = 2.5f; }));
    // The reverse layout: both engines are prepared for two channels but only ever receive one.
    t.push_back (Case ("oneBufferTwoPrepared").from (6).chans (2, 1).blockSizes ({ 128 }));
    // The engines really are given rate 0 and no channels. The test uses 48000 only for the length
    // and the time axis of the signal.
    t.push_back (Case ("prepareWithZeroRateAndChannels").from (0).rate (0.0).chans (0, 1));
    // Block 0 is processed before any call to prepare, which then happens ahead of block 1. The
    // comparison covers the unprepared block as well as the start after it.
    t.push_back (Case ("unpreparedPassThrough").from (0).unpreparedFirst().blockSizes ({ 256 }));
    // Long blocks of 160 samples alternate with blocks of 3, so five channels are also run through
    // very short pieces.
    t.push_back (Case ("fiveChannels").from (1).chans (5, 5).sig (Signal::Noise).blockSizes ({ 160, 3 }));
    t.push_back (Case ("fiveChannels_1x_antiImdOff")
                     .from (4)
                     .chans (5, 5)
                     .blockSizes ({ 77 })
                     .with (
                         [] (ref::Params& p)
                         {
                             p.oversample4x = false;
                             p.antiImd = false;
                         }));

    // fewer channels handed over in some blocks: the channels left out keep their state
    t.push_back (Case ("channelCountChanges").from (0).chans (2, 2).blockSizes ({ 128, 45 }).channelCounts ({ 2, 1, 1, 2 }));
    // Channel 0 runs in every block, while channel 4 runs only in the first of each five. When
    // channel 4 returns it must go on from the state it had four blocks earlier, as in the
    // reference.
    t.push_back (Case ("channelCountChanges_five_1x")
                     .from (3)
                     .chans (5, 5)
                     .blockSizes ({ 64 })
                     .channelCounts ({ 5, 3, 1, 4, 2 })
                     .with ([] (ref::Params& p) { p.oversample4x = false; }));

    // the tube EQ's switching fades: reversed half way, the EQ going wholly out, channels left out meanwhile
    t.push_back (Case ("tubeEqFadesChannelCountChanges")
                     .from (0)
                     .chans (3, 3)
                     .blockSizes ({ 160, 33 })
                     .length (1.2)
                     .channelCounts ({ 3, 1, 2 })
                     .automation (
                         [] (int, int pos, ref::Params& p)
                         {
                             // The 57600 samples fall into phases: power off from 4800 to 24000,
                             // mix stepping between 0.1 and 0.2 every 2000 samples from 36000 on,
                             // and the tube EQ disabled from 50000. Meanwhile channels 1 and 2 are
                             // missing from part of the blocks.
                             p.powerOff = pos >= 4800 && pos < 24000;
                             p.mix = pos < 36000 ? 1.0f : (pos / 2000) % 2 == 0 ? 0.1f : 0.2f;
                             p.tubeEq = pos < 50000;
                         }));
    // Every 700 samples warmth moves on through 0, 0.03 and 0.9 and then starts again, about 23
    // stretches in 16000 samples. The single-sample blocks put some of the changes right next to
    // another block border.
    t.push_back (Case ("tubeEqFades_1x_rate8000")
                     .from (1)
                     .rate (8000)
                     .blockSizes ({ 1, 64, 7 })
                     .length (2.0)
                     .with ([] (ref::Params& p) { p.oversample4x = false; })
                     .automation ([] (int, int pos, ref::Params& p) { p.warmth = (pos / 700) % 3 == 0 ? 0.0f
                                                                          : (pos / 700) % 3 == 1      ? 0.03f
                                                                                                      : 0.9f; }));

    // blocks longer than the size given to prepare run in pieces
    t.push_back (Case ("blocksLongerThanPrepared").from (1).preparedFor (100).blockSizes (irregular));
    // Both engines are prepared for one sample and then handed 512 or 33 at once. Mix changes with
    // every handed block, so the parameters must hold for the whole block however it is divided
    // inside.
    t.push_back (Case ("blocksLongerThanPrepared_1x")
                     .from (6)
                     .preparedFor (1)
                     .blockSizes ({ 512, 33 })
                     .with (
                         [] (ref::Params& p)
                         {
                             p.oversample4x = false;
                             p.warmth = 1.0f;
                         })
                     .automation ([] (int block, int, ref::Params& p) { p.mix = block % 2 == 0 ? 1.0f : 0.3f; }));

    // The rows run in the order in which they were added. Their order carries no state, since each
    // test builds its own engines.
    return t;
}

// ---------------------------------------------------------------------------
// Running one case through both engines

const char* nameOf (dsp::InstructionSet set)
{
    // There is no default branch, which lets compilers warn when an enumerator has no case. The
    // strings end up in test names and file names, so they too must keep to letters and digits.
    switch (set)
    {
        case dsp::InstructionSet::sse2: return "sse2";
        case dsp::InstructionSet::avx2: return "avx2";
        case dsp::InstructionSet::avx512: return "avx512";
    }
    return "unknown";
}

// Sets the caller's MXCSR bits around a call, as a host may; the engine must hand its mode back.
class CallerMode
{
public:
    // Constructed right before the engine's call and destroyed right after it, so the altered mode
    // does not reach the reference or the comparison code.
    explicit CallerMode (unsigned bits)
    {
#if VELLORAN_TEST_MXCSR
        if (bits != 0)
            _mm_setcsr (saved | bits);
#else
        (void) bits;
#endif
    }
    ~CallerMode()
    {
#if VELLORAN_TEST_MXCSR
        // Runs on every way out of the scope, including the early return of a failed assertion,
        // and puts back the whole register whatever the engine left in it.
        _mm_setcsr (saved);
#endif
    }
    // The control bits (all but the six exception flags) as the caller left them.
    bool isHandedBack (unsigned bits) const
    {
#if VELLORAN_TEST_MXCSR
        // The low six bits are sticky flags that ordinary arithmetic sets, so they are masked out
        // on both sides. With a saved value of 0x1f80 and bits 0x8040, the control part must read
        // 0x9fc0 after the call.
        return (_mm_getcsr() & ~0x3fu) == ((saved | bits) & ~0x3fu);
#else
        (void) bits;
        return true;
#endif
    }

private:
#if VELLORAN_TEST_MXCSR
    // Initialised before the constructor body runs, so it holds the mode from before the bits were
    // added. Both the destructor and the check rely on that.
    unsigned saved = _mm_getcsr();
#endif
};

// Forces an instruction set for the engine for the life of a test.
class ScopedInstructionSet
{
public:
    // Forcing can fail on a CPU without the set, so the caller must ask isForced before relying on
    // it. The setting is made through static functions and thus applies to the engine class as a
    // whole, not to one instance.
    explicit ScopedInstructionSet (dsp::InstructionSet set)
        : previous (dsp::VelloranEngine::getInstructionSet()),
          forced (dsp::VelloranEngine::forceInstructionSet (set))
    {
    }
    // Restores the earlier set even when forcing failed, so the next test starts from the same
    // state in either case.
    ~ScopedInstructionSet() { dsp::VelloranEngine::forceInstructionSet (previous); }
    bool isForced() const { return forced; }

private:
    // Must stay declared ahead of forced. Members are initialised in declaration order, and in the
    // other order this would record the set just forced instead of the one to return to.
    dsp::InstructionSet previous;
    bool forced;
};

// A set added to the enum has to be added here as well, or no test would run it. Sets the CPU
// lacks stay in the list and are skipped at run time, so they remain visible in the test report.
const std::vector<dsp::InstructionSet> allInstructionSets { dsp::InstructionSet::sse2, dsp::InstructionSet::avx2, dsp::InstructionSet::avx512 };

// The parameter pairs a case with an instruction set. The empty fixture keeps no state, so
// everything a case needs is built inside the test body.
class EngineMatchesReference : public ::testing::TestWithParam<std::tuple<Case, dsp::InstructionSet>>
{
};

// Compares two float buffers bit for bit; on a difference reports the first differing index.
bool buffersMatch (const Case& c, const std::string& what, int block, int streamPos, const float* expected, const float* actual, const float* input, int count,
                   const ref::Params& params)
{
    // The usual path is a single comparison of the whole block. Only after a mismatch does the
    // loop below look for the index, and since sameBits also compares bytes, it stops before
    // count.
    if (std::memcmp (expected, actual, sizeof (float) * static_cast<std::size_t> (count)) == 0)
        return true;

    int i = 0;
    while (i < count && sameBits (expected[i], actual[i]))
        ++i;

    std::string message = "case '" + c.name + "', " + what + ": first difference at stream sample " + std::to_string (streamPos + i) + " (block " +
        std::to_string (block) + ", offset " + std::to_string (i) + ")\n  expected (reference): " + g17 (expected[i]) +
        "\n  actual   (engine):    " + g17 (actual[i]);
    // Taps have no input of their own and pass null here, so the line appears for audio channels
    // only.
    if (input != nullptr)
        message += "\n  input sample:          " + g17 (input[i]);
    message += "\n  parameters of the block: " + describeParams (params);
    // Records the failure without leaving the test. The caller stops on the false result, because
    // after the first difference the engines' states may have parted and later differences would
    // say little.
    ADD_FAILURE() << message;
    return false;
}

// With VELLORAN_ENGINE_OUTPUT_DIR set, each case writes its input and the
// engine's output there (raw 32-bit floats, channel by channel per block), so
// that the builds of two systems can be compared sample by sample.
class CaseOutputFile
{
public:
    CaseOutputFile (const std::string& caseName, const char* kind)
    {
        // If the variable is unset or the file cannot be opened, file stays null, and write and
        // the destructor then do nothing. The folder is not created here and has to exist.
        if (const char* folder = std::getenv ("VELLORAN_ENGINE_OUTPUT_DIR"))
            file = std::fopen ((std::string (folder) + "/" + caseName + "." + kind + ".raw").c_str(), "wb");
    }
    ~CaseOutputFile()
    {
        if (file != nullptr)
            std::fclose (file);
    }
    void write (const float* samples, int count)
    {
        if (file != nullptr)
            std::fwrite (samples, sizeof (float), static_cast<std::size_t> (count), file);
    }
    // A copy would hold the same FILE pointer, and both destructors would close it.
    CaseOutputFile (const CaseOutputFile&) = delete;
    CaseOutputFile& operator= (const CaseOutputFile&) = delete;

private:
    std::FILE* file = nullptr;
};

TEST_P (EngineMatchesReference, AudioAndTapsAreBitExact)
{
    const Case& c = std::get<0> (GetParam());
    // Declared before the engine, so the set is already in force when the engine is constructed
    // and is undone only after the engine is destroyed.
    const ScopedInstructionSet instructionSet (std::get<1> (GetParam()));
    if (! instructionSet.isForced())
        GTEST_SKIP() << nameOf (std::get<1> (GetParam())) << " is not available on this CPU";

    // This is a copy that lives for the whole case. Automation changes it in place, so fields it
    // does not touch keep the values from the voicing and setup.
    ref::Params params = ref::factoryVoicings()[static_cast<std::size_t> (c.voicing)].parameters;
    if (c.setup)
        c.setup (params);

    ref::Engine reference;
    dsp::VelloranEngine engine;

    const double lengthRate = c.sampleRate > 0.0 ? c.sampleRate : 48000.0;
    // The fraction is cut off, and the total is fixed here: preparing again at another rate later
    // on does not change it.
    const int total = static_cast<int> (c.seconds * lengthRate);
    const int channels = c.bufferChannels;
    const auto input = makeSignal (c.signal, c.sampleRate, channels, total);
    const auto fileName = c.name + "_" + nameOf (std::get<1> (GetParam()));
    CaseOutputFile inputFile (fileName, "input"), outputFile (fileName, "output");

    // Starts at 1 so that the buffers are never empty. They are sized by the largest block handed
    // over, not by preparedBlock, which some cases deliberately make smaller.
    int maxBlock = 1;
    for (int b : c.blocks)
        maxBlock = std::max (maxBlock, b);
    const int preparedBlock = c.preparedBlockSize > 0 ? c.preparedBlockSize : maxBlock;

    std::vector<std::vector<float>> refAudio (channels, std::vector<float> (maxBlock));
    std::vector<std::vector<float>> engAudio (channels, std::vector<float> (maxBlock));
    std::vector<float*> refPtr (channels), engPtr (channels);
    for (int ch = 0; ch < channels; ++ch)
    {
        refPtr[ch] = refAudio[ch].data();
        engPtr[ch] = engAudio[ch].data();
    }

    const char* tapNames[5] = { "tap fundamental", "tap h2", "tap h3", "tap h4", "tap h5" };
    std::vector<std::vector<float>> refTap (5, std::vector<float> (maxBlock));
    std::vector<std::vector<float>> engTap (5, std::vector<float> (maxBlock));
    // The reference takes an array of tap pointers, the engine a record with named members. Index
    // 0 is the fundamental and 1 to 4 are h2 to h5; this order must match the record filled below
    // and tapNames.
    float* refTapPtr[5];
    for (int k = 0; k < 5; ++k)
        refTapPtr[k] = refTap[k].data();
    // Only the pointer is removed; the buffer behind it stays and is still compared. The same tap,
    // h4, is left out for the engine below.
    if (c.taps == Taps::Partial)
        refTapPtr[3] = nullptr;

    dsp::HarmonicTapBuffers engTaps;
    engTaps.fundamental = engTap[0].data();
    engTaps.h2 = engTap[1].data();
    engTaps.h3 = engTap[2].data();
    engTaps.h4 = c.taps == Taps::Partial ? nullptr : engTap[3].data();
    engTaps.h5 = engTap[4].data();

    // Both engines already hold the case's parameters when prepare runs, and both receive every
    // call in the same order. A call made to only one of them would make the comparison
    // meaningless.
    reference.setParameters (params);
    engine.setParameters (toEngine (params));

    bool prepared = false;
    if (! c.processBeforePrepare)
    {
        reference.prepare (c.sampleRate, preparedBlock, c.prepareChannels);
        engine.prepare (c.sampleRate, preparedBlock, c.prepareChannels);
        prepared = true;
    }

    std::size_t nextReset = 0;
    bool reprepared = false;
    const float sentinel = -12345.0f; // tap buffers start with this so that unwritten taps are caught

    int pos = 0;
    for (int block = 0; pos < total; ++block)
    {
        // The last block is cut to what remains, so the sizes need not divide the total.
        const int size = std::min (c.blocks[static_cast<std::size_t> (block) % c.blocks.size()], total - pos);

        if (! prepared && block == 1)
        {
            reference.prepare (c.sampleRate, preparedBlock, c.prepareChannels);
            engine.prepare (c.sampleRate, preparedBlock, c.prepareChannels);
            prepared = true;
        }
        // A loop and not a single test, because a long block can step over more than one reset
        // time. A reset takes effect at the first block start at or after its time, so it never
        // splits a block.
        while (nextReset < c.resetAt.size() && pos >= static_cast<int> (c.resetAt[nextReset] * lengthRate))
        {
            reference.reset();
            engine.reset();
            ++nextReset;
        }
        // The position is converted with the original rate, which matches the time axis of the
        // input. The flag keeps this from repeating at every later block.
        if (! reprepared && c.reprepareAt >= 0.0 && pos >= static_cast<int> (c.reprepareAt * lengthRate))
        {
            reference.prepare (c.reprepareRate, preparedBlock, c.prepareChannels);
            engine.prepare (c.reprepareRate, preparedBlock, c.prepareChannels);
            reprepared = true;
        }

        // Runs after any prepare or reset due at this block, so its changes are the first
        // parameters the engines see afterwards.
        if (c.automate)
            c.automate (block, pos, params);
        // like the processor: the record is handed over before every block
        reference.setParameters (params);
        engine.setParameters (toEngine (params));

        for (int ch = 0; ch < channels; ++ch)
        {
            // Processing overwrites the buffers, so both start each block from fresh input. All
            // channels are copied, even those not handed over, which must then still equal the
            // input on both sides.
            std::memcpy (refPtr[ch], input[ch].data() + pos, sizeof (float) * static_cast<std::size_t> (size));
            std::memcpy (engPtr[ch], input[ch].data() + pos, sizeof (float) * static_cast<std::size_t> (size));
        }
        for (int k = 0; k < 5; ++k)
        {
            // Refilled for every block over the full buffer. If neither engine writes a tap, both
            // buffers keep the sentinel and match; if only one writes, the comparison fails.
            std::fill (refTap[k].begin(), refTap[k].end(), sentinel);
            std::fill (engTap[k].begin(), engTap[k].end(), sentinel);
        }

        // Limits what process is told about, not what is compared. The checks further down still
        // go through all channels.
        const int handed = c.channelsPerBlock.empty() ? channels : c.channelsPerBlock[static_cast<std::size_t> (block) % c.channelsPerBlock.size()];
        // The reference runs outside CallerMode, in the test's own floating-point mode, so its
        // results do not depend on the bits a case sets.
        reference.process (refPtr.data(), handed, size, c.taps == Taps::None ? nullptr : refTapPtr);
        {
            const CallerMode mode (c.callerMode);
            engine.process (engPtr.data(), handed, size, c.taps == Taps::None ? nullptr : &engTaps);
            // Asked while the mode object still exists, before its destructor restores the
            // register and would hide a change.
            ASSERT_TRUE (mode.isHandedBack (c.callerMode)) << "case '" << c.name << "': the caller's floating-point mode is not restored";
        }

        for (int ch = 0; ch < channels; ++ch)
        {
            // Written before the comparison, so the files also contain the block in which a case
            // fails.
            inputFile.write (input[ch].data() + pos, size);
            outputFile.write (engPtr[ch], size);
        }
        for (int ch = 0; ch < channels; ++ch)
            if (! buffersMatch (c, "channel " + std::to_string (ch), block, pos, refPtr[ch], engPtr[ch], input[ch].data() + pos, size, params))
                return;
        // All five buffers are compared in every tap mode. Without a tap record this comes down to
        // sentinel against sentinel.
        for (int k = 0; k < 5; ++k)
            if (! buffersMatch (c, tapNames[k], block, pos, refTap[k].data(), engTap[k].data(), nullptr, size, params))
                return;

        pos += size;
    }
}

// Combine pairs every case with every instruction set. The names come out like
// longDecay_noTaps_avx2, so a filter can pick one case or one set.
INSTANTIATE_TEST_SUITE_P (Cases, EngineMatchesReference, ::testing::Combine (::testing::ValuesIn (cases()), ::testing::ValuesIn (allInstructionSets)),
                          [] (const ::testing::TestParamInfo<std::tuple<Case, dsp::InstructionSet>>& param)
                          { return std::get<0> (param.param).name + "_" + nameOf (std::get<1> (param.param)); });

TEST (InstructionSets, TheBestIsSupportedAndActiveByDefault)
{
    // Taken as the default, which holds because ScopedInstructionSet undoes each forced set when a
    // test ends.
    const auto best = dsp::VelloranEngine::getInstructionSet();
    EXPECT_TRUE (dsp::VelloranEngine::supportsInstructionSet (best));
    EXPECT_TRUE (dsp::VelloranEngine::supportsInstructionSet (dsp::InstructionSet::sse2)) << "the baseline always runs";
    for (auto set : allInstructionSets)
    {
        // Destroyed at the end of each round, so every set is forced starting from the default and
        // not from the set before it.
        const ScopedInstructionSet forced (set);
        // Forcing must succeed exactly when the set is reported as supported. This is also what
        // allows the comparison test to skip on a failed force.
        EXPECT_EQ (forced.isForced(), dsp::VelloranEngine::supportsInstructionSet (set)) << nameOf (set);
        if (forced.isForced())
        {
            EXPECT_EQ (set, dsp::VelloranEngine::getInstructionSet());
        }
    }
    EXPECT_EQ (best, dsp::VelloranEngine::getInstructionSet()) << "the forced level is undone";
    // Goes to the log, so that a run shows which sets were really exercised and not just skipped.
    std::printf ("instruction sets on this CPU:");
    for (auto set : allInstructionSets)
        if (dsp::VelloranEngine::supportsInstructionSet (set))
            std::printf (" %s", nameOf (set));
    std::printf ("\n");
}

// ---------------------------------------------------------------------------
// Sanity checks of the harness itself against the model (so that a broken
// harness cannot make every comparison pass trivially).

TEST (ReferenceModel, PowerOffAtHostRateIsExactPassThrough)
{
    ref::Engine e;
    ref::Params p;
    p.powerOff = true;
    p.oversample4x = false;
    e.setParameters (p);
    e.prepare (48000.0, 64, 1);
    // Includes samples beyond full scale, so any limiting left in the off path would change them.
    std::vector<float> x { 0.5f, -0.25f, 0.9f, 1.5f, -3.0f, 0.0f, 1e-3f };
    std::vector<float> y = x;
    float* ptr = y.data();
    e.process (&ptr, 1, static_cast<int> (y.size()), nullptr);
    for (std::size_t i = 0; i < x.size(); ++i)
        EXPECT_EQ (x[i], y[i]) << "sample " << i;
}

TEST (ReferenceModel, ZerosAfterResetStayZero)
{
    // Covers all four combinations of oversampling and Anti-IMD, since each may take a different
    // path with its own state to clear.
    for (bool os : { false, true })
        for (bool imd : { false, true })
        {
            ref::Engine e;
            ref::Params p;
            p.oversample4x = os;
            p.antiImd = imd;
            e.setParameters (p);
            e.prepare (44100.0, 256, 2);
            auto sig = makeSignal (Signal::Music, 44100.0, 2, 256);
            float* ptr[2] = { sig[0].data(), sig[1].data() };
            // Fills the filters and envelopes with music first; without this the reset would have
            // nothing to clear.
            e.process (ptr, 2, 256, nullptr);
            e.reset();
            std::vector<float> z0 (256, 0.0f), z1 (256, 0.0f);
            float* zp[2] = { z0.data(), z1.data() };
            e.process (zp, 2, 256, nullptr);
            for (int i = 0; i < 256; ++i)
            {
                // Compares by value, so -0.0 is accepted too. Only a remainder from before the
                // reset would fail.
                ASSERT_EQ (0.0f, z0[i]) << "4x " << os << " antiImd " << imd << " sample " << i;
                ASSERT_EQ (0.0f, z1[i]) << "4x " << os << " antiImd " << imd << " sample " << i;
            }
        }
}

TEST (ReferenceModel, TransferCurveHitsKnownPoints)
{
    const auto& v = ref::factoryVoicings();
    // 2A3: asymmetric because the 2nd-harmonic polynomial is even
    EXPECT_LT (ref::transferCurve (1.0, v[4].parameters), 1.0);
    EXPECT_GT (ref::transferCurve (1.0, v[4].parameters), 0.999);
    EXPECT_NEAR (-0.865, ref::transferCurve (-1.0, v[4].parameters), 0.0005);
    EXPECT_NEAR (0.532, ref::transferCurve (0.5, v[4].parameters), 0.0005);
    EXPECT_NEAR (-0.908, ref::transferCurve (-1.0, v[0].parameters), 0.0005);
    // With all harmonics at zero the curve is a straight line up to 0.97 and bends into a tanh
    // knee above that.
    ref::Params flat;
    flat.h2 = flat.h3 = flat.h4 = flat.h5 = 0.0f;
    // Written as a difference because 1.0 - 0.97 in double is not the same number as the literal
    // 0.03, and the comparison below is exact.
    const double w = 1.0 - 0.97;
    // An input of 2.0 gives the value the knee has at 1.0, so the input is limited first. The
    // result is 0.97 + 0.03 * tanh(1), about 0.9928.
    EXPECT_EQ (0.97 + w * std::tanh ((1.0 - 0.97) / w), ref::transferCurve (2.0, flat));
    EXPECT_EQ (0.5, ref::transferCurve (0.5, flat));
}

TEST (ReferenceModel, OversamplingChainHasUnityGainAndAboutFiveSamplesDelay)
{
    ref::Engine e;
    ref::Params p;
    // With no harmonics and no tube EQ, a sine of 0.5 stays on the straight part of the curve.
    // What remains to measure is the gain and delay of the chain itself.
    p.h2 = p.h3 = p.h4 = p.h5 = 0.0f;
    p.tubeEq = false;
    e.setParameters (p);
    e.prepare (48000.0, 4800, 1);
    const int n = 9600;
    const double f = 200.0;
    std::vector<float> y (n);
    for (int i = 0; i < n; ++i)
        y[i] = static_cast<float> (0.5 * std::sin (twoPi * f * i / 48000.0));
    float* ptr = y.data();
    e.process (&ptr, 1, n, nullptr);
    double s = 0.0, c = 0.0;
    // Only the second half is measured, to leave out the start-up. It holds 4800 samples, exactly
    // 20 periods of 240, so the sine and cosine sums do not leak into each other.
    for (int i = n / 2; i < n; ++i)
    {
        s += y[i] * std::sin (twoPi * f * i / 48000.0);
        c += y[i] * std::cos (twoPi * f * i / 48000.0);
    }
    // For an output A * sin(wi - phi) the sums are s = A * N/2 * cos(phi) and c = -A * N/2 *
    // sin(phi), with N = 4800. Twice the magnitude over N gives A, and dividing by the input level
    // 0.5 gives the gain.
    const double gain = 2.0 * std::sqrt (s * s + c * c) / (n / 2) / 0.5;
    // The phase lag divided by the phase step per sample. At 200 Hz a step is about 0.0262 rad, so
    // a delay of 5 samples appears as a lag of about 0.131 rad.
    const double delay = std::atan2 (-c, s) / (twoPi * f / 48000.0);
    EXPECT_NEAR (1.0, gain, 1e-4);
    EXPECT_NEAR (5.0, delay, 0.1);
}

TEST (ReferenceModel, VoicingThdFiguresMatchDescriptions)
{
    // Percentages in the order of the voicing table. They have two decimals, and the tolerance of
    // 0.005 is half of the last digit.
    const double expected[7] = { 4.43, 5.19, 4.31, 2.32, 6.66, 5.29, 0.93 };
    const auto& v = ref::factoryVoicings();
    // Has to stop the test on a mismatch, since a longer table would read past the end of
    // expected.
    ASSERT_EQ (7u, v.size());
    for (std::size_t i = 0; i < v.size(); ++i)
        EXPECT_NEAR (expected[i], ref::harmonicReadout (v[i].parameters).thdPercent, 0.005) << v[i].name;
}

// ---------------------------------------------------------------------------
// Static functions and the voicing table

std::vector<ref::Params> parameterRecords()
{
    // Five records for each voicing, four with extreme or out-of-range values and 300 random ones:
    // 339 in all with seven voicings.
    std::vector<ref::Params> records;
    for (const auto& v : ref::factoryVoicings())
    {
        records.push_back (v.parameters);
        ref::Params p = v.parameters;
        p.autoGain = false;
        records.push_back (p);
        // Starting again from the voicing each time keeps every variant to a single change.
        p = v.parameters;
        p.powerOff = true;
        records.push_back (p);
        p = v.parameters;
        p.mix = 0.5f;
        records.push_back (p);
        p = v.parameters;
        p.mix = 0.0f;
        records.push_back (p);
    }
    // Unlike the variants above, these four build on each other: the harmonics stay at 1
    // throughout, and the mix records keep the drive of 1.
    ref::Params p;
    p.drive = 2.0f; // limited to 1
    p.h2 = p.h3 = p.h4 = p.h5 = 1.0f;
    records.push_back (p);
    p.drive = -0.5f; // limited to 0
    records.push_back (p);
    p.drive = 1.0f;
    p.mix = 1.7f; // limited to 1
    records.push_back (p);
    p.mix = -0.3f; // limited to 0
    records.push_back (p);

    // The fixed seed makes a record number in a failure message refer to the same record on every
    // run. Adding or moving a draw below changes all the values that follow it.
    Random rng (20240611u);
    for (int i = 0; i < 300; ++i)
    {
        ref::Params r;
        // Reaches past 0 and 1 on both sides, as mix does further down, so that some of the
        // records need limiting.
        r.drive = static_cast<float> (rng.range (-0.3, 1.3));
        r.h2 = static_cast<float> (rng.uniform());
        r.h3 = static_cast<float> (rng.uniform());
        r.h4 = static_cast<float> (rng.uniform());
        r.h5 = static_cast<float> (rng.uniform());
        r.mix = static_cast<float> (rng.range (-0.2, 1.2));
        r.outputGainDb = static_cast<float> (rng.range (-12.0, 12.0));
        r.warmth = static_cast<float> (rng.uniform());
        r.tubeEq = rng.flip();
        r.autoGain = rng.flip();
        r.oversample4x = rng.flip();
        // Tied to the index instead of drawn, so exactly 30 of the 300 random records are switched
        // off.
        r.powerOff = (i % 10) == 0;
        r.antiImd = rng.flip();
        records.push_back (r);
    }
    return records;
}

std::vector<double> curveInputs()
{
    std::vector<double> xs;
    // 641 points in steps of 1/128. These are exact in binary, so 0, +-0.5 and +-1 are hit
    // precisely.
    for (int i = -320; i <= 320; ++i)
        xs.push_back (i / 128.0); // -2.5 .. 2.5
    Random rng (77u);
    for (int i = 0; i < 200; ++i)
        xs.push_back (rng.range (-1.2, 1.2));
    // Chosen points on and just beside the 0.97 knee, at full scale and very close to zero, each
    // with both signs. They bring the list to 857 inputs.
    for (double s : { 0.97, 0.9700000001, 0.992, 0.5, 1.0, 1e-300, 1e-9, 0.3333333333333333 })
    {
        xs.push_back (s);
        xs.push_back (-s);
    }
    return xs;
}

TEST (EngineStaticFunctionsMatchReference, TransferCurveIsBitExact)
{
    const auto records = parameterRecords();
    const auto xs = curveInputs();
    // Caps the output at ten reports across all records. The inner break leaves the current record
    // and the loop condition then ends the rest; otherwise one wrong formula could report up to
    // 290523 times.
    int failures = 0;
    for (std::size_t r = 0; r < records.size() && failures < 10; ++r)
    {
        const dsp::TubeParameters tp = toEngine (records[r]);
        for (double x : xs)
        {
            const double expected = ref::transferCurve (x, records[r]);
            const double actual = dsp::VelloranEngine::evaluateTransferCurve (x, tp);
            if (! sameBits (expected, actual))
            {
                ADD_FAILURE() << "evaluateTransferCurve, record " << r << " " << describeParams (records[r]) << ", x = " << g17 (x)
                              << "\n  expected (reference): " << g17 (expected) << "\n  actual   (engine):    " << g17 (actual);
                if (++failures >= 10)
                    break;
            }
        }
    }
}

TEST (EngineStaticFunctionsMatchReference, HarmonicReadoutIsBitExact)
{
    const auto records = parameterRecords();
    int failures = 0;
    // The limit is checked only between records, so the last one may still add up to five failures
    // and bring the total to 14.
    for (std::size_t r = 0; r < records.size() && failures < 10; ++r)
    {
        const ref::Readout e = ref::harmonicReadout (records[r]);
        const dsp::HarmonicReadout a = dsp::VelloranEngine::computeHarmonicReadout (toEngine (records[r]));
        // The values are floats and so use the float overload of sameBits. The order must be the
        // same in both arrays and in names.
        const float ev[5] = { e.h2, e.h3, e.h4, e.h5, e.thdPercent };
        const float av[5] = { a.h2, a.h3, a.h4, a.h5, a.thdPercent };
        const char* names[5] = { "h2", "h3", "h4", "h5", "thdPercent" };
        for (int k = 0; k < 5; ++k)
            if (! sameBits (ev[k], av[k]))
            {
                ADD_FAILURE() << "computeHarmonicReadout, record " << r << " " << describeParams (records[r]) << ", " << names[k]
                              << "\n  expected (reference): " << g17 (ev[k]) << "\n  actual   (engine):    " << g17 (av[k]);
                ++failures;
            }
    }
}

TEST (EngineStaticFunctionsMatchReference, FactoryVoicingsAreIdentical)
{
    const auto& expected = ref::factoryVoicings();
    const auto& actual = dsp::VelloranEngine::getFactoryPresets();
    // Stops here if the sizes differ, because the loop indexes both tables with one counter.
    ASSERT_EQ (expected.size(), actual.size());
    EXPECT_EQ (&actual, &dsp::VelloranEngine::getFactoryPresets()) << "the same vector object on every call";
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE ("voicing " + std::to_string (i));
        // EXPECT_STREQ treats two null pointers as equal, so the null checks have to come first
        // and end the test.
        ASSERT_NE (nullptr, actual[i].name);
        ASSERT_NE (nullptr, actual[i].description);
        EXPECT_STREQ (expected[i].name, actual[i].name);
        EXPECT_STREQ (expected[i].description, actual[i].description);
        const ref::Params& e = expected[i].parameters;
        const dsp::TubeParameters& a = actual[i].parameters;
        // The three arrays run in parallel, and the flags are compared one by one below. A new
        // parameter has to be added by hand in either place, or a difference in it would go
        // unnoticed.
        const float ef[8] = { e.drive, e.h2, e.h3, e.h4, e.h5, e.mix, e.outputGainDb, e.warmth };
        const float af[8] = { a.drive, a.h2, a.h3, a.h4, a.h5, a.mix, a.outputGainDb, a.warmth };
        const char* names[8] = { "drive", "h2", "h3", "h4", "h5", "mix", "outputGainDb", "warmth" };
        for (int k = 0; k < 8; ++k)
            EXPECT_TRUE (sameBits (ef[k], af[k])) << names[k] << ": expected " << g17 (ef[k]) << ", actual " << g17 (af[k]);
        EXPECT_EQ (e.tubeEq, a.tubeEq);
        EXPECT_EQ (e.autoGain, a.autoGain);
        EXPECT_EQ (e.oversample4x, a.oversample4x);
        EXPECT_EQ (e.powerOff, a.powerOff);
        EXPECT_EQ (e.antiImd, a.antiImd);
    }
}

TEST (EngineStaticFunctionsMatchReference, DefaultRecordIsFirstVoicing)
{
    // The braces give every member its default initialiser. The test ties those defaults to
    // voicing 0, so changing that voicing in the table means changing the defaults of
    // TubeParameters too.
    const dsp::TubeParameters d {};
    const ref::Params e = ref::factoryVoicings()[0].parameters;
    const float ef[8] = { e.drive, e.h2, e.h3, e.h4, e.h5, e.mix, e.outputGainDb, e.warmth };
    const float af[8] = { d.drive, d.h2, d.h3, d.h4, d.h5, d.mix, d.outputGainDb, d.warmth };
    for (int k = 0; k < 8; ++k)
        EXPECT_TRUE (sameBits (ef[k], af[k])) << "field " << k;
    EXPECT_EQ (e.tubeEq, d.tubeEq);
    EXPECT_EQ (e.autoGain, d.autoGain);
    EXPECT_EQ (e.oversample4x, d.oversample4x);
    EXPECT_EQ (e.powerOff, d.powerOff);
    EXPECT_EQ (e.antiImd, d.antiImd);
}

} // namespace
