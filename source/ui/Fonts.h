#pragma once

#include <juce_graphics/juce_graphics.h>

namespace velloran
{

// The default typeface at a height, optionally bold. JUCE 8 builds fonts from
// FontOptions; JUCE 7 has only the Font constructors.
inline juce::Font makeFont (float height, bool bold = true)
{
#if JUCE_MAJOR_VERSION >= 8
    auto options = juce::FontOptions (height);
    return juce::Font (bold ? options.withStyle ("Bold") : options);
#else
    return juce::Font (height, bold ? juce::Font::bold : juce::Font::plain);
#endif
}

} // namespace velloran
