#pragma once

#include "settings/CompareSlots.h"
#include "parameters/ParameterValues.h"

namespace velloran
{

// Everything a user's edit can change, as the undo history keeps it: the
// live values, the factory program last chosen, the A/B slots, and the user
// preset that plays (so that undoing a preset's load names what played before).
struct SettingsSnapshot
{
    ParameterValues values {};
    int program = 0;
    CompareSlots::Memory slots;
    juce::String userPreset;

    bool operator== (const SettingsSnapshot& s) const { return values == s.values && program == s.program && slots == s.slots && userPreset == s.userPreset; }
    bool operator!= (const SettingsSnapshot& s) const { return ! operator== (s); }
};

} // namespace velloran
