#pragma once

#include <juce_core/juce_core.h>

namespace velloran
{

inline constexpr int maximumPresetNameLength = 64;

// The file name (without extension) for a preset name a user typed, safe on
// every system: no path separators or characters a file system refuses, no
// control characters, no leading dots or spaces, no trailing dots or spaces,
// at most maximumPresetNameLength characters, no device name ("CON", "NUL",
// ...). Empty when nothing usable is left.
juce::String presetFileNameFor (const juce::String& typedName);

} // namespace velloran
