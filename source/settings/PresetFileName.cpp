/*
 * Makes a typed preset name usable as a file name by replacing refused characters, trimming and
 * shortening, then sidestepping device names.
 */
#include "settings/PresetFileName.h"

namespace velloran
{

namespace
{
bool isRefused (juce::juce_wchar c)
{
    return c < 0x20 || c == 0x7f || juce::String ("/\\:*?\"<>|").containsChar (c);
}

// Names Windows keeps for devices, whatever the extension.
bool isDeviceName (const juce::String& name)
{
    static const juce::StringArray devices { "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
                                             "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9" };
    return devices.contains (name, true);
}
}

juce::String presetFileNameFor (const juce::String& typedName)
{
    juce::String name;
    for (auto p = typedName.getCharPointer(); ! p.isEmpty(); ++p)
        name += isRefused (*p) ? juce::juce_wchar ('-') : *p;

    // The end is trimmed after the cut, because cutting at the limit can leave a space or dot
    // last.
    name = name.trimCharactersAtStart (". \t").substring (0, maximumPresetNameLength).trimCharactersAtEnd (". \t");

    // Tested on the finished name, since trimming can uncover a device name: " con " becomes
    // "con", then "con-".
    if (isDeviceName (name))
        name += "-";

    return name;
}

} // namespace velloran
