#pragma once

#include <juce_core/juce_core.h>

namespace velloran
{

// A user preset file is the XML text of the plug-in's saved state (the
// settings of the slot that plays; no A/B slots).
inline constexpr const char* presetFileExtension = ".xml";

// Far above any real preset (about 1 kB); a bigger file is not read.
inline constexpr juce::int64 maximumPresetFileSize = 64 * 1024;

// The preset's name as the user typed it, kept in the file beside the
// settings: its file name is only a safe spelling of it. A file without it
// (written by 1.0.0) is named by its file name.
inline constexpr const char* presetNameAttribute = "presetName";

struct PresetFileContents
{
    juce::MemoryBlock stateBlock; // as the host would hand it to the plug-in
    juce::String problem;         // why the file cannot be used; empty when it can
    juce::String name;            // the preset's name; empty when the file cannot be used

    bool isUsable() const { return problem.isEmpty(); }
};

// Reads a preset file and says what is wrong with it, if anything: missing,
// empty, too large, not text, not XML, or another product's settings.
PresetFileContents readPresetFile (const juce::File& file);

// The preset file text for `stateText` (the plug-in's state as XML) named
// `name`; empty when the text is not XML.
juce::String presetTextNamed (const juce::String& stateText, const juce::String& name);

// Writes the text whole, through a temporary file, so that a failed write
// never leaves half a preset. False when it could not be written.
bool writePresetFile (const juce::File& file, const juce::String& text);

// The saved-state block that holds the UTF-8 `text` (magic, length, text, zero).
juce::MemoryBlock wrapAsStateBlock (const void* text, size_t numBytes);

} // namespace velloran
