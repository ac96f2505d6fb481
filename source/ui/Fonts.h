#pragma once

#include <juce_graphics/juce_graphics.h>

namespace velloran
{

// Every text of the editor, its menus and its dialogs is drawn in DejaVu Sans,
// compiled into the plug-in: the editor looks the same whatever fonts a system has.
namespace fonts
{
juce::Typeface::Ptr regular();
juce::Typeface::Ptr bold();
}

// The embedded typeface at a height, bold unless asked otherwise.
juce::Font makeFont (float height, bool bold = true);

} // namespace velloran
