/*
 * Synthesises the demo as three stretches in one stereo buffer: three seconds of plucked notes,
 * two seconds of sine and a quarter second of silence, 252000 samples at 48 kHz. It also records
 * which part of the sine is fit for measuring, so the window has to move with any change to the
 * timing.
 */
#include "DemoSignal.h"

#include <cmath>

namespace velloran::render
{

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;

struct Note
{
    double startSeconds, frequency, pan; // pan: 0 left to 1 right
};

// A plucked string's rough shape: quick attack, exponential decay, a few partials.
double pluck (double t, double frequency)
{
    // A note that has not started yet is silent; a negative time would turn the attack ramp
    // negative.
    if (t < 0.0)
        return 0.0;

    // The attack rises linearly over 5 ms. The decay falls to about 37% after 0.45 seconds.
    const auto envelope = std::min (1.0, t / 0.005) * std::exp (-t / 0.45);
    return envelope * (std::sin (twoPi * frequency * t) + 0.3 * std::sin (twoPi * 2.0 * frequency * t) + 0.12 * std::sin (twoPi * 3.0 * frequency * t));
}
}

DemoSignal makeDemoSignal()
{
    DemoSignal demo;
    const auto rate = demo.sampleRate;

    // Four single notes, then four that start together at 1.5 seconds as a chord.
    const Note phrase[] = { { 0.00, 220.00, 0.35 }, { 0.30, 261.63, 0.45 }, { 0.60, 329.63, 0.55 }, { 0.90, 440.00, 0.65 },
                            { 1.50, 110.00, 0.50 }, { 1.50, 220.00, 0.40 }, { 1.50, 261.63, 0.50 }, { 1.50, 329.63, 0.60 } };
    constexpr double phraseEnd = 3.0, toneSeconds = 2.0, fadeSeconds = 0.01, silenceSeconds = 0.25;

    const auto toneStart = (int) (phraseEnd * rate);
    const auto toneLength = (int) (toneSeconds * rate);
    const auto length = toneStart + toneLength + (int) (silenceSeconds * rate);
    demo.audio.setSize (2, length);
    demo.audio.clear();

    for (int i = 0; i < toneStart; ++i)
    {
        const auto t = i / rate;
        double left = 0.0, right = 0.0;

        for (const auto& note : phrase)
        {
            const auto s = 0.22 * pluck (t - note.startSeconds, note.frequency);
            // Equal-power panning: the squares of both gains add up to 1, so a pan of 0.5 gives
            // about 0.707 on each side.
            left += s * std::cos (note.pan * juce::MathConstants<double>::halfPi);
            right += s * std::sin (note.pan * juce::MathConstants<double>::halfPi);
        }

        demo.audio.setSample (0, i, (float) left);
        demo.audio.setSample (1, i, (float) right);
    }

    // The steady tone, the same on both sides, with short fades against clicks.
    const auto fade = (int) (fadeSeconds * rate);
    for (int i = 0; i < toneLength; ++i)
    {
        // The fades last 480 samples. The smallest of the three terms wins, so the gain starts at
        // 1/480, holds at 1 and ends at 1/480 again.
        const auto gain = std::min ({ 1.0, (i + 1.0) / fade, (double) (toneLength - i) / fade });
        const auto s = (float) (gain * demo.toneAmplitude * std::sin (twoPi * demo.toneFrequency * i / rate));
        demo.audio.setSample (0, toneStart + i, s);
        demo.audio.setSample (1, toneStart + i, s);
    }

    // One second to settle, then half a second: 220 whole cycles of 440 Hz.
    demo.measureStart = toneStart + (int) rate;
    demo.measureLength = (int) (0.5 * rate);
    return demo;
}

} // namespace velloran::render
