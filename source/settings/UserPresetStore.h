#pragma once

#include "settings/PresetFile.h"

#include <optional>
#include <vector>

namespace velloran
{

// The user's own presets: one file per preset in one folder. A preset keeps
// its name as typed (in the file); its file name is a safe spelling of it (see
// presetFileNameFor). Lists them (with the reason a file cannot be used),
// saves, renames and deletes; never overwrites a preset unless asked to
// replace it. Names that differ only in letter case, or only in characters a
// file name cannot hold, count as the same name, on every system.
// Message thread (or any one thread) only.
class UserPresetStore
{
public:
    // ~/.config/Kelvarn Audio/Velloran/Presets on Linux; the user application
    // data folder + "Kelvarn Audio/Velloran/Presets" elsewhere.
    static juce::File defaultFolder();

    explicit UserPresetStore (juce::File folder = defaultFolder());

    // For "Show folder". It may not exist before the first save.
    const juce::File& getFolder() const noexcept { return folder; }

    struct Entry
    {
        juce::String name; // as typed; the file name for a file 1.0.0 wrote
        juce::File file;
        juce::String problem; // why it cannot be loaded; empty when it can

        bool isUsable() const { return problem.isEmpty(); }
    };

    // Every preset file, by name without regard to case (numbers in names
    // sort as numbers).
    std::vector<Entry> list() const;

    // The preset called `name` (letter case aside), if there is one.
    std::optional<Entry> find (const juce::String& name) const;

    enum class Outcome
    {
        done,
        nameUnusable, // nothing left of the typed name to make a file name from
        nameTaken,    // another preset has the name; pass replace to overwrite it
        notFound,
        fileError
    };

    enum class Existing
    {
        keep,
        replace
    };

    Outcome save (const juce::String& typedName, const juce::String& presetText, Existing existing = Existing::keep);
    Outcome rename (const juce::String& name, const juce::String& newTypedName, Existing existing = Existing::keep);
    Outcome remove (const juce::String& name);

    // The name a typed name is saved under: as typed, on one line, without
    // spaces around it, at most maximumPresetNameLength characters; empty when
    // it leaves nothing to name a file with.
    static juce::String nameFor (const juce::String& typedName);

    // The name of the file it is saved in ("Vox- Lead.xml" for "Vox: Lead"),
    // so a dialog can say so before saving; empty when the name is unusable.
    static juce::String fileNameFor (const juce::String& typedName);

private:
    juce::File fileFor (const juce::String& name) const;

    juce::File folder;
};

} // namespace velloran
