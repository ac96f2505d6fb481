#pragma once

#include "parameters/ParameterValues.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <initializer_list>
#include <optional>

namespace velloran
{

// Whether the values that play differ from what was loaded, as pro plug-ins mark
// an edited preset ("KT88 - Push-Pull Tetrode*"): the voicing chosen (the values
// it sets, all but POWER and Anti-IMD) or the user preset (all but POWER), whose
// values are read from its file, again whenever the file changes. The mark goes
// as soon as the values are back (by an undo, or by hand). Message thread.
class ModifiedMark
{
public:
    static constexpr const char* mark = "*";

    explicit ModifiedMark (juce::AudioProcessorValueTreeState& parameters);

    // Against the voicing `program`, and against the user preset in `presetFile`
    // (never, when the file cannot be read).
    bool differsFromVoicing (int program);
    bool differsFromPreset (const juce::File& presetFile);

private:
    juce::AudioProcessorValueTreeState& parameters;

    struct ReadPreset
    {
        juce::File file;
        // A save replaces the file by a new one, so a new identity tells of a
        // save within the second the time keeps.
        juce::uint64 identity = 0;
        juce::Time modified;
        std::optional<ParameterValues> values;
    };
    ReadPreset preset;

    std::optional<ParameterValues> presetValues (const juce::File& file);
    bool differsFrom (const ParameterValues& loaded, std::initializer_list<Parameter> leftAsTheUserSetThem);
};

} // namespace velloran
