#pragma once

#include "parameters/ParameterValues.h"

#include <optional>

namespace velloran
{

// The "A" and "B" settings slots. The active slot is what plays and what the
// host sees: the live parameters. The other slot's values wait here until the
// user switches. B holds no settings of its own until the user first selects
// it (then it starts as a copy of A) or copies A to it; until then the saved
// state is exactly what it would be without slots.
// Message thread only.
class CompareSlots
{
public:
    enum class Slot
    {
        a,
        b
    };

    // All the slots know besides the live parameters; equal memories mean
    // equal slots (the undo history compares and restores them).
    struct Memory
    {
        Slot active = Slot::a;
        std::optional<ParameterValues> other; // the inactive slot, once B holds settings

        bool operator== (const Memory& m) const { return active == m.active && other == m.other; }
        bool operator!= (const Memory& m) const { return ! operator== (m); }
    };

    explicit CompareSlots (juce::AudioProcessorValueTreeState& parameters);

    Slot getActive() const noexcept { return memory.active; }
    bool holdsTwoSettings() const noexcept { return memory.other.has_value(); }

    // Makes `slot` the one that plays: the live values go into the slot left,
    // and the chosen slot's thirteen values are applied, one gesture each.
    // Choosing the active slot changes nothing.
    void select (Slot slot);

    // The live settings go into the other slot as well ("A→B" / "B→A").
    void copyActiveToOther();

    const Memory& getMemory() const noexcept { return memory; }
    void setMemory (const Memory& m) { memory = m; }

    // Saved state: while B holds settings, one child element of the state
    // tree carries the active slot's name and the other slot's values. A
    // tree without it (or with a damaged one) means "A active, B untouched".
    void writeTo (juce::ValueTree& state) const;
    void readFrom (const juce::ValueTree& state);

    // Takes the element out of a restored tree, so the parameter tree never
    // holds a stale one; readFrom() has already taken what it needs.
    static void removeFrom (juce::ValueTree& state);

private:
    std::optional<Memory> parse (const juce::ValueTree& element) const;

    juce::AudioProcessorValueTreeState& parameters;
    Memory memory;
};

} // namespace velloran
