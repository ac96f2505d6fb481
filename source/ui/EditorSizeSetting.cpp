/*
 * Reads and writes one whole-number percentage in a per-user XML settings file, limiting it both
 * ways so that hand-edited contents can't give an extreme size.
 */
#include "ui/EditorSizeSetting.h"

namespace velloran
{

namespace
{
constexpr const char* sizeKey = "editorSizePercent";

juce::PropertiesFile::Options fileOptions()
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = 500;
    return options;
}
} // namespace

EditorSizeSetting::EditorSizeSetting()
    : settings (std::make_unique<juce::PropertiesFile> (getFile(), fileOptions()))
{
}

juce::File EditorSizeSetting::getFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Kelvarn Audio/Velloran/Velloran.settings");
}

int EditorSizeSetting::load() const
{
    const auto text = settings->getValue (sizeKey).trim();
    // Anything but one to four digits counts as no stored size: "-80" and "1e3" give 100, while
    // "9999" passes and is then limited to 200.
    if (text.isEmpty() || text.length() > 4 || ! text.containsOnly ("0123456789"))
        return 100;
    return juce::jlimit (minPercent, maxPercent, text.getIntValue());
}

void EditorSizeSetting::store (int percent)
{
    const int limited = juce::jlimit (minPercent, maxPercent, percent);
    if (limited != load())
        settings->setValue (sizeKey, limited);
}

} // namespace velloran
