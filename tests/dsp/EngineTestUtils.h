/*
 * Builds engine settings and runs test signals through VelloranEngine block by block. The settings
 * are layered: singleHarmonic starts from neutralParameters, then raises drive and one control.
 * processMonoSignal creates a new engine for each call and hands its single channel to
 * processInBlocks, which overwrites the samples with the output.
 */
#pragma once

#include "dsp/VelloranEngine.h"

#include <algorithm>
#include <vector>

namespace velloran::dsp::testutil
{

// Harmonics off, no EQ, no auto-gain effect: the engine should add nothing.
inline TubeParameters neutralParameters (bool oversample4x)
{
    TubeParameters p;
    p.drive = 0.0f;
    p.h2 = p.h3 = p.h4 = p.h5 = 0.0f;
    p.mix = 1.0f;
    p.outputGainDb = 0.0f;
    p.warmth = 0.0f;
    p.tubeEq = false;
    p.autoGain = true;
    p.oversample4x = oversample4x;
    p.antiImd = true;
    return p;
}

// A voicing with only one harmonic order switched on, at full drive.
inline TubeParameters singleHarmonic (int order, float amount, bool oversample4x, bool antiImd)
{
    TubeParameters p = neutralParameters (oversample4x);
    p.drive = 1.0f;
    p.antiImd = antiImd;
    // Order must be 2 to 5: order 3 gives index 1, which is h3, and anything else indexes outside
    // the array.
    float* controls[] = { &p.h2, &p.h3, &p.h4, &p.h5 };
    *controls[order - 2] = amount;
    return p;
}

// Processes whole channels in blocks of the given size, in place.
inline void processInBlocks (VelloranEngine& engine, std::vector<std::vector<float>>& channels, int blockSize, std::vector<std::vector<float>>* taps = nullptr)
{
    // The first channel sets the length, so there must be at least one channel and none may be
    // shorter.
    const int total = static_cast<int> (channels.front().size());
    if (taps != nullptr)
        taps->assign (5, std::vector<float> (static_cast<size_t> (total)));

    std::vector<float*> pointers (channels.size());
    for (int start = 0; start < total; start += blockSize)
    {
        // The last block may be short: 1000 samples in blocks of 512 run as 512, then 488.
        const int n = std::min (blockSize, total - start);
        for (size_t c = 0; c < channels.size(); ++c)
            pointers[c] = channels[c].data() + start;

        HarmonicTapBuffers tapBuffers;
        if (taps != nullptr)
            tapBuffers = { (*taps)[0].data() + start, (*taps)[1].data() + start, (*taps)[2].data() + start, (*taps)[3].data() + start,
                           (*taps)[4].data() + start };

        engine.process (pointers.data(), static_cast<int> (pointers.size()), n, taps != nullptr ? &tapBuffers : nullptr);
    }
}

// The signal is taken by value, so the caller's input survives for comparison.
inline std::vector<float> processMonoSignal (const TubeParameters& p, std::vector<float> signal, double sampleRate = 48000.0, int blockSize = 512)
{
    VelloranEngine engine;
    engine.setParameters (p);
    engine.prepare (sampleRate, blockSize, 1);
    std::vector<std::vector<float>> channels { std::move (signal) };
    processInBlocks (engine, channels, blockSize);
    return channels.front();
}

} // namespace velloran::dsp::testutil
