#include "ui/Fonts.h"

#include "FontData.h"

namespace velloran
{

namespace fonts
{
// Made once, on first use, and shared by every editor of the process.
juce::Typeface::Ptr regular()
{
    static const auto face = juce::Typeface::createSystemTypefaceFor (FontData::DejaVuSans_ttf, (size_t) FontData::DejaVuSans_ttfSize);
    return face;
}

juce::Typeface::Ptr bold()
{
    static const auto face = juce::Typeface::createSystemTypefaceFor (FontData::DejaVuSansBold_ttf, (size_t) FontData::DejaVuSansBold_ttfSize);
    return face;
}
} // namespace fonts

// JUCE 8 builds fonts from FontOptions; JUCE 7 has only the Font constructors.
juce::Font makeFont (float height, bool bold)
{
    const auto face = bold ? fonts::bold() : fonts::regular();
#if JUCE_MAJOR_VERSION >= 8
    return juce::Font (juce::FontOptions (face).withHeight (height));
#else
    return juce::Font (face).withHeight (height);
#endif
}

} // namespace velloran
