#pragma once

#include <juce_graphics/juce_graphics.h>

namespace velloran::drawing
{

// A stroke with curved joints and round ends, as every line in the window has.
inline juce::PathStrokeType roundStroke (float thickness)
{
    return { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

// The colour with another opacity, as a fraction or as an 8-bit alpha.
inline juce::Colour alpha (juce::Colour colour, float opacity)
{
    return colour.withAlpha (opacity);
}
inline juce::Colour alpha (juce::Colour colour, int alpha8)
{
    return colour.withAlpha ((juce::uint8) alpha8);
}

} // namespace velloran::drawing
