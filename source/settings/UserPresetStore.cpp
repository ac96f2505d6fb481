/*
 * Keeps presets as files in one folder and holds no list in memory: each lookup reads the folder
 * again, so files added or removed by hand show up at the next call. A typed name is first reduced
 * to a name that can be stored, then to a file name. Saving, renaming and deleting share one
 * lookup to decide which file they touch.
 */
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
    // One line of text: control characters (a pasted tab or line break) read as spaces.
    juce::String name;
    for (auto p = typedName.getCharPointer(); ! p.isEmpty(); ++p)
        name += (*p < 0x20 || *p == 0x7f) ? juce::juce_wchar (' ') : *p;
    // The second trim is for the cut: one that lands just after a space between two words would
    // leave that space at the end.
    name = name.trim().substring (0, maximumPresetNameLength).trim();
    return presetFileNameFor (name).isEmpty() ? juce::String() : name;
}

juce::String UserPresetStore::fileNameFor (const juce::String& typedName)
{
    const auto name = nameFor (typedName);
    return name.isEmpty() ? juce::String() : presetFileNameFor (name) + presetFileExtension;
}

std::vector<UserPresetStore::Entry> UserPresetStore::list() const
{
    std::vector<Entry> entries;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + presetFileExtension))
    {
        const auto contents = readPresetFile (file);
        // A file that cannot be loaded stays in the list under its file name, with the problem
        // beside it, so it can still be found, renamed or deleted.
        entries.push_back ({ contents.isUsable() ? contents.name : file.getFileNameWithoutExtension(), file, contents.problem });
    }

    std::sort (entries.begin(), entries.end(), [] (const Entry& a, const Entry& b) { return a.name.compareNatural (b.name) < 0; });
    return entries;
}

std::optional<UserPresetStore::Entry> UserPresetStore::find (const juce::String& name) const
{
    const auto entries = list();
    for (auto& entry : entries)
        if (entry.name.equalsIgnoreCase (name))
            return entry;
    // A name that differs only in what a file name cannot hold is the same preset.
    const auto fileName = presetFileNameFor (nameFor (name));
    // Reached only when no entry matches by name, so a matching name wins over a matching file
    // name wherever it stands in the list. An empty fileName matches nothing.
    for (auto& entry : entries)
        if (fileName.isNotEmpty() && entry.file.getFileNameWithoutExtension().equalsIgnoreCase (fileName))
            return entry;
    return std::nullopt;
}

juce::File UserPresetStore::fileFor (const juce::String& name) const
{
    return folder.getChildFile (presetFileNameFor (name) + presetFileExtension);
}

UserPresetStore::Outcome UserPresetStore::save (const juce::String& typedName, const juce::String& presetText, Existing existing)
{
    auto name = nameFor (typedName);
    if (name.isEmpty())
        return Outcome::nameUnusable;

    // Saving "vox lead" over "Vox Lead" with replace writes to the old file and keeps the name
    // "Vox Lead"; with keep it stops before anything is written.
    auto target = fileFor (name);
    if (const auto taken = find (name))
    {
        if (existing == Existing::keep)
            return Outcome::nameTaken;
        target = taken->file; // the same preset: it keeps its file and its name's spelling
        name = taken->name;
    }

    const auto text = presetTextNamed (presetText, name);
    return text.isNotEmpty() && writePresetFile (target, text) ? Outcome::done : Outcome::fileError;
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
    // Renaming "lead" to "Lead" finds the preset itself: without this test it would be refused as
    // taken, or with replace deleted before its text is read.
    const auto isItself = taken && taken->file == entry->file;

    if (taken && ! isItself)
    {
        if (existing == Existing::keep)
            return Outcome::nameTaken;
        if (! taken->file.deleteFile())
            return Outcome::fileError;
    }

    const auto target = fileFor (newName);
    if (! entry->isUsable()) // no name to write into it: only its file is renamed
        return entry->file.moveFileTo (target) ? Outcome::done : Outcome::fileError;

    // The new name goes into the file, written whole, before the old file goes.
    const auto text = presetTextNamed (entry->file.loadFileAsString(), newName);
    if (text.isEmpty() || ! writePresetFile (target, text))
        return Outcome::fileError;
    // When both are one file, the write has already put the new name in it, and a delete would
    // remove the renamed preset.
    return target == entry->file || entry->file.deleteFile() ? Outcome::done : Outcome::fileError;
}

UserPresetStore::Outcome UserPresetStore::remove (const juce::String& name)
{
    const auto entry = find (name);
    if (! entry)
        return Outcome::notFound;
    return entry->file.deleteFile() ? Outcome::done : Outcome::fileError;
}

} // namespace velloran
