#pragma once

#include "settings/CompareSlots.h"
#include "parameters/ParameterValues.h"

namespace velloran
{

// Everything a user's edit can change, as the undo history keeps it: the
// live values, the factory program last chosen, and the A/B slots.
struct SettingsSnapshot
{
    ParameterValues values {};
    int program = 0;
    CompareSlots::Memory slots;

    bool operator== (const SettingsSnapshot& s) const { return values == s.values && program == s.program && slots == s.slots; }
    bool operator!= (const SettingsSnapshot& s) const { return ! operator== (s); }
};

} // namespace velloran
