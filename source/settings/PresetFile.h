#pragma once

#include <juce_core/juce_core.h>

namespace velloran
{

// A user preset file is the XML text of the plug-in's saved state (the
// settings of the slot that plays; no A/B slots).
inline constexpr const char* presetFileExtension = ".xml";

// Far above any real preset (about 1 kB); a bigger file is not read.
inline constexpr juce::int64 maximumPresetFileSize = 64 * 1024;

struct PresetFileContents
{
    juce::MemoryBlock stateBlock; // as the host would hand it to the plug-in
    juce::String problem;         // why the file cannot be used; empty when it can

    bool isUsable() const { return problem.isEmpty(); }
};

// Reads a preset file and says what is wrong with it, if anything: missing,
// empty, too large, not text, not XML, or another product's settings.
PresetFileContents readPresetFile (const juce::File& file);

// Writes the text whole, through a temporary file, so that a failed write
// never leaves half a preset. False when it could not be written.
bool writePresetFile (const juce::File& file, const juce::String& text);

// The saved-state block that holds the UTF-8 `text` (magic, length, text, zero).
juce::MemoryBlock wrapAsStateBlock (const void* text, size_t numBytes);

} // namespace velloran
