/*
 * Compares the parameters as they stand with a loaded set, entry by entry, and reports whether one
 * that counts differs. A voicing's set comes from the engine's factory presets, a user preset's
 * from its file through a cache of one entry. Both end in differsFrom, with a list of parameters
 * to leave out.
 */
#include "ui/ModifiedMark.h"

#include "dsp/VelloranEngine.h"
#include "parameters/EngineRecord.h"
#include "settings/PresetFile.h"
#include "state/SavedState.h"
#include "state/StateRestore.h"

#include <algorithm>

namespace velloran
{

ModifiedMark::ModifiedMark (juce::AudioProcessorValueTreeState& parametersToUse)
    : parameters (parametersToUse)
{
}

bool ModifiedMark::differsFromVoicing (int program)
{
    const auto& voicings = dsp::VelloranEngine::getFactoryPresets();
    if (program < 0 || program >= (int) voicings.size())
        return false;
    return differsFrom (parameterValuesOf (voicings[(size_t) program].parameters), { Parameter::power, Parameter::antiImd });
}

bool ModifiedMark::differsFromPreset (const juce::File& presetFile)
{
    const auto values = presetValues (presetFile);
    return values.has_value() && differsFrom (*values, { Parameter::power });
}

// As the processor loads it: the file's values, and the current ones for any it lacks.
std::optional<ParameterValues> ModifiedMark::presetValues (const juce::File& file)
{
    const auto identity = file.getFileIdentifier();
    const auto modified = file.getLastModificationTime();
    if (file == preset.file && identity == preset.identity && modified == preset.modified)
        return preset.values;

    // The key is stored without values before the reading starts, so either early return below
    // leaves a remembered failure: the file is not read again until another is asked for or its
    // identity or time changes.
    preset = { file, identity, modified, std::nullopt };
    const auto contents = readPresetFile (file);
    if (! contents.isUsable())
        return std::nullopt;
    const auto state = readSavedState (contents.stateBlock.getData(), (int) contents.stateBlock.getSize(), parameters, 0);
    if (! state.has_value())
        return std::nullopt;
    preset.values = restoredValues (state->parameters, readParameterValues (parameters));
    return preset.values;
}

bool ModifiedMark::differsFrom (const ParameterValues& loaded, std::initializer_list<Parameter> leftAsTheUserSetThem)
{
    const auto playing = readParameterValues (parameters);
    for (size_t i = 0; i < playing.size(); ++i)
    {
        const auto parameter = (Parameter) i;
        // Index i stands for the same parameter in both sets. The comparison is exact, with no
        // tolerance, so the loaded value goes through heldValue before it meets the playing one.
        if (std::find (leftAsTheUserSetThem.begin(), leftAsTheUserSetThem.end(), parameter) == leftAsTheUserSetThem.end() &&
            heldValue (parameters, parameter, loaded[i]) != playing[i])
            return true;
    }
    return false;
}

} // namespace velloran
