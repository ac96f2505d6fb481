#pragma once

// The tube's glow, shared by the tube picture and the editor's chassis so both
// flicker in step, and the targets the editor's timer steers it towards.

#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace velloran::tubeGlow
{

// A repaint is skipped while what it would change stays below this many 8-bit
// steps: half a step, so that with the rounding of the two paints the pixels shown
// stay within 2/255 of a full paint.
inline constexpr float repaintThreshold = 0.5f;

// Brightness with a slow, irregular flicker, limited to 0 .. 1.15.
inline float flickeredBrightness (float brightness, float animationPhase)
{
    const float flicker = 1.0f + 0.022f * std::sin (animationPhase) + 0.012f * std::sin (2.6f * animationPhase);
    return juce::jlimit (0.0f, 1.15f, flicker * brightness);
}

// Amber towards orange-red as the odd share grows.
inline juce::Colour glowColour (float oddBalance)
{
    return juce::Colour (0xffffb547).interpolatedWith (juce::Colour (0xffff5f24), 0.68f * oddBalance);
}

struct Settings
{
    float drive, h2, h3, h4, h5, mix, warmth;
    bool tubeEq, poweredOff;
};

// Share of odd orders in the harmonic mix (the 4th and 5th count 0.65).
inline float oddTarget (const Settings& s)
{
    const float sum = (s.h2 + 0.65f * s.h4) + (s.h3 + 0.65f * s.h5);
    return sum > 0.0001f ? juce::jlimit (0.0f, 1.0f, (s.h3 + 0.65f * s.h5) / sum) : 0.0f;
}

inline float brightnessTarget (const Settings& s, float outputLevel)
{
    if (s.poweredOff)
        return 0.0f;
    const float sum = (s.h2 + 0.65f * s.h4) + (s.h3 + 0.65f * s.h5);
    const float d = s.drive < 0.0f ? 0.0f : std::pow (juce::jmin (s.drive, 1.0f), 0.72f);
    const float a = sum < 0.0f ? 0.0f : juce::jmin (1.0f, 0.65f * sum);
    const float g = 0.45f + 0.55f * d;
    const float e = s.tubeEq ? 0.07f * s.warmth : 0.0f;
    const float o = outputLevel < 0.0f ? 0.0f : juce::jmin (1.0f, outputLevel);
    return juce::jlimit (0.1f, 1.15f, (0.16f + 0.84f * s.mix) * (0.22f + 0.52f * d + 0.28f * a * g + e + 0.22f * o * g));
}

inline float headerGlowTarget (float drive, float outputLevel, bool poweredOff)
{
    if (poweredOff)
        return 0.0f;
    return juce::jlimit (0.24f, 1.0f, 0.3f + 0.45f * std::pow (drive, 0.6f) + 0.35f * outputLevel);
}

} // namespace velloran::tubeGlow
