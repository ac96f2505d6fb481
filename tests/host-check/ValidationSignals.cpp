/*
 * Builds the stereo buffers a plug-in is stressed with, and the helpers that judge what comes out.
 * The signals depend only on the sample rate and the length, the noise being seeded, so a failing
 * run can be repeated exactly. finitePeak and allFinite complement each other: the first measures
 * level while passing over NaN and infinities, the second reports whether there are any.
 */
#include "ValidationSignals.h"

#include <cmath>
#include <limits>

namespace velloran::hostcheck
{

namespace
{
// Maps nextFloat's range of 0 up to 1 onto -level up to level. The left channel is drawn in full
// before the right, so the two differ.
juce::AudioBuffer<float> noise (int numSamples, float level, juce::int64 seed)
{
    juce::AudioBuffer<float> audio (2, numSamples);
    juce::Random random (seed);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            audio.setSample (ch, i, level * (2.0f * random.nextFloat() - 1.0f));
    return audio;
}

juce::AudioBuffer<float> square (double sampleRate, int numSamples, double frequency)
{
    juce::AudioBuffer<float> audio (2, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        // The phase is the fraction of the current cycle: high on the left for its first half, low
        // for the second. The right channel is the inverse, so the two sum to zero.
        const auto phase = std::fmod ((double) i * frequency / sampleRate, 1.0);
        audio.setSample (0, i, phase < 0.5 ? 1.0f : -1.0f);
        audio.setSample (1, i, phase < 0.5 ? -1.0f : 1.0f);
    }
    return audio;
}

// Noise with bursts of NaN, +Inf and -Inf (1, 7 and 64 samples long, on
// one channel or both) in its first half; the second half shows recovery.
juce::AudioBuffer<float> noiseWithBursts (int numSamples)
{
    auto audio = noise (numSamples, 0.5f, 77);
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() };
    const int lengths[] = { 1, 7, 64 };

    // Nine bursts, each kind of value at each length. With 4800 samples they start at 300 and
    // every 120 after that, the last at 1260. In short buffers they may overlap, and the limit at
    // numSamples / 2 keeps the second half free of them.
    int position = numSamples / 16;
    for (int b = 0; b < 3; ++b)
        for (int l = 0; l < 3; ++l)
        {
            const auto end = juce::jmin (position + lengths[l], numSamples / 2);
            for (int i = position; i < end; ++i)
            {
                audio.setSample (0, i, bad[b]);
                // On every other burst the right channel gets the next kind of value, such as +Inf
                // while the left has NaN.
                if ((b + l) % 2 == 0)
                    audio.setSample (1, i, bad[(b + 1) % 3]);
            }
            position += juce::jmax (1, numSamples / 40);
        }
    return audio;
}
}

std::vector<TestSignal> makeValidationSignals (double sampleRate, int numSamples)
{
    std::vector<TestSignal> signals;
    signals.push_back ({ "silence", juce::AudioBuffer<float> (2, numSamples) });
    // A new AudioBuffer does not zero its samples, so silence has to be written.
    signals.back().audio.clear();
    signals.push_back ({ "full-scale noise", noise (numSamples, 1.0f, 1234) });

    juce::AudioBuffer<float> dc (2, numSamples);
    juce::FloatVectorOperations::fill (dc.getWritePointer (0), 1.0f, numSamples);
    juce::FloatVectorOperations::fill (dc.getWritePointer (1), -0.5f, numSamples);
    signals.push_back ({ "DC", std::move (dc) });

    signals.push_back ({ "full-scale square 50 Hz", square (sampleRate, numSamples, 50.0) });
    // 4.5 samples per cycle: runs of 3 high, 2 low, 2 high and 2 low, repeating every nine
    // samples.
    signals.push_back ({ "full-scale square near Nyquist", square (sampleRate, numSamples, sampleRate / 4.5) });
    signals.push_back ({ "noise with NaN and Inf bursts", noiseWithBursts (numSamples) });
    return signals;
}

float finitePeak (const juce::AudioBuffer<float>& audio)
{
    // Stays 0 when the buffer is empty or holds no finite sample.
    float peak = 0.0f;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (const auto x = audio.getSample (ch, i); std::isfinite (x))
                peak = juce::jmax (peak, std::abs (x));
    return peak;
}

bool allFinite (const juce::AudioBuffer<float>& audio)
{
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (! std::isfinite (audio.getSample (ch, i)))
                return false;
    return true;
}

juce::AudioBuffer<float> makeSmoothPulse (int numSamples, int position, double widthSamples, float peak)
{
    juce::AudioBuffer<float> audio (2, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        // The distance from the centre in widths: one width away the pulse is at about 0.61 of its
        // peak.
        const auto t = ((double) i - position) / widthSamples;
        const auto x = (float) (peak * std::exp (-0.5 * t * t));
        audio.setSample (0, i, x);
        audio.setSample (1, i, x);
    }
    return audio;
}

} // namespace velloran::hostcheck
