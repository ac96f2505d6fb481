#pragma once

#include "parameters/ParameterValues.h"

#include <optional>

namespace velloran
{

// The "A" and "B" settings slots. The active slot is what plays and what the
// host sees: the live parameters. The other slot's values, and the factory
// program or user preset its settings were chosen as, wait here until the
// user switches. B holds no settings of its own until the user first selects
// it (then it starts as a copy of A) or copies A to it; until then the saved
// state is exactly what it would be without slots (see SavedState).
// Message thread only.
class CompareSlots
{
public:
    enum class Slot
    {
        a,
        b
    };

    // What a slot's settings were chosen as, for the voicing selector and the
    // host's program: the factory program last chosen, and the user preset
    // that plays (empty when none does).
    struct Name
    {
        int program = 0;
        juce::String userPreset;

        bool operator== (const Name& n) const { return program == n.program && userPreset == n.userPreset; }
        bool operator!= (const Name& n) const { return ! operator== (n); }
    };

    // All the slots know besides the live parameters; equal memories mean
    // equal slots (the undo history compares and restores them).
    struct Memory
    {
        Slot active = Slot::a;
        std::optional<ParameterValues> other; // the inactive slot, once B holds settings
        Name otherName;                       // and what it was chosen as

        bool operator== (const Memory& m) const { return active == m.active && other == m.other && otherName == m.otherName; }
        bool operator!= (const Memory& m) const { return ! operator== (m); }
    };

    explicit CompareSlots (juce::AudioProcessorValueTreeState& parameters);

    Slot getActive() const noexcept { return memory.active; }
    bool holdsTwoSettings() const noexcept { return memory.other.has_value(); }

    // Makes `slot` the one that plays: the live values and their name go into
    // the slot left, and the chosen slot's thirteen values are applied, one
    // gesture each. Returns the chosen slot's name (`live` when it starts as
    // a copy, or is already active: then nothing changes).
    Name select (Slot slot, const Name& live);

    // The live settings and their name go into the other slot as well ("A→B" / "B→A").
    void copyActiveToOther (const Name& live);

    // A user preset was renamed (or deleted: newName empty).
    void renameUserPreset (const juce::String& oldName, const juce::String& newName);

    const Memory& getMemory() const noexcept { return memory; }
    void setMemory (const Memory& m) { memory = m; }

private:
    juce::AudioProcessorValueTreeState& parameters;
    Memory memory;
};

} // namespace velloran
