#pragma once

#include <juce_graphics/juce_graphics.h>

namespace velloran::guitest
{

// What the X server shows in a window (its top left width x height pixels), as an
// RGB image; an invalid image without a display.
juce::Image grabWindow (void* nativeWindowHandle, int width, int height);

// The whole screen (with every window on it, menus included).
juce::Image grabScreen();

} // namespace velloran::guitest
