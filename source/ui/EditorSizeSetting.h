#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <memory>

namespace velloran
{

// The editor's size as a percentage of its 860 x 568 design, remembered per user
// in a small settings file beside the user presets (on Linux
// ~/.config/Kelvarn Audio/Velloran/Velloran.settings), never in the plug-in's
// saved state. A new editor opens at the size the user last chose.
class EditorSizeSetting
{
public:
    static constexpr int minPercent = 75;
    static constexpr int maxPercent = 200;
    static constexpr std::array<int, 5> menuChoices { 75, 100, 125, 150, 200 };

    EditorSizeSetting();

    // The stored size, limited to minPercent .. maxPercent; 100 when none is stored
    // or the file cannot be read.
    int load() const;

    // Stores a size (limited as above) when it differs from the stored one; the file
    // is written shortly after, so a drag of the corner writes it once.
    void store (int percent);

    static juce::File getFile();

private:
    std::unique_ptr<juce::PropertiesFile> settings;
};

} // namespace velloran
