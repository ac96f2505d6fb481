#include "settings/UserPresetStore.h"

#include "settings/PresetFileName.h"

#include <algorithm>

namespace velloran
{

juce::File UserPresetStore::defaultFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Kelvarn Audio/Velloran/Presets");
}

UserPresetStore::UserPresetStore (juce::File folderToUse)
    : folder (std::move (folderToUse))
{
}

juce::String UserPresetStore::nameFor (const juce::String& typedName)
{
    return presetFileNameFor (typedName);
}

juce::File UserPresetStore::fileFor (const juce::String& fileName) const
{
    return folder.getChildFile (fileName + presetFileExtension);
}

std::vector<UserPresetStore::Entry> UserPresetStore::list() const
{
    std::vector<Entry> entries;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + presetFileExtension))
        entries.push_back ({ file.getFileNameWithoutExtension(), file, readPresetFile (file).problem });

    std::sort (entries.begin(), entries.end(), [] (const Entry& a, const Entry& b) { return a.name.compareNatural (b.name) < 0; });
    return entries;
}

std::optional<UserPresetStore::Entry> UserPresetStore::find (const juce::String& name) const
{
    for (auto& entry : list())
        if (entry.name.equalsIgnoreCase (name))
            return entry;
    return std::nullopt;
}

UserPresetStore::Outcome UserPresetStore::save (const juce::String& typedName, const juce::String& presetText, Existing existing)
{
    const auto name = nameFor (typedName);
    if (name.isEmpty())
        return Outcome::nameUnusable;

    auto target = fileFor (name);
    if (const auto taken = find (name))
    {
        if (existing == Existing::keep)
            return Outcome::nameTaken;
        target = taken->file; // the same preset, whatever the letter case of its file
    }

    return writePresetFile (target, presetText) ? Outcome::done : Outcome::fileError;
}

UserPresetStore::Outcome UserPresetStore::rename (const juce::String& name, const juce::String& newTypedName, Existing existing)
{
    const auto entry = find (name);
    if (! entry)
        return Outcome::notFound;

    const auto newName = nameFor (newTypedName);
    if (newName.isEmpty())
        return Outcome::nameUnusable;

    const auto taken = find (newName);
    const auto isItself = taken && taken->file == entry->file;

    if (taken && ! isItself)
    {
        if (existing == Existing::keep)
            return Outcome::nameTaken;
        if (! taken->file.deleteFile())
            return Outcome::fileError;
    }

    return entry->file.moveFileTo (fileFor (newName)) ? Outcome::done : Outcome::fileError;
}

UserPresetStore::Outcome UserPresetStore::remove (const juce::String& name)
{
    const auto entry = find (name);
    if (! entry)
        return Outcome::notFound;
    return entry->file.deleteFile() ? Outcome::done : Outcome::fileError;
}

} // namespace velloran
