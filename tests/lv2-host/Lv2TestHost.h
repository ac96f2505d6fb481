#pragma once

#include <memory>
#include <string>
#include <vector>

namespace velloran::lv2host
{

// A message from the host on the plug-in's control input.
struct HostMessage
{
    enum class Kind
    {
        get, // patch:Get, of one property or (none named) of all
        setFloat,
        setBool
    };

    Kind kind;
    std::string property;
    float value = 0.0f;

    static HostMessage get (std::string property = {}) { return { Kind::get, std::move (property) }; }
    static HostMessage set (std::string property, float value) { return { Kind::setFloat, std::move (property), value }; }
    static HostMessage set (std::string property, bool on) { return { Kind::setBool, std::move (property), on ? 1.0f : 0.0f }; }
};

// One patch:Set message the plug-in sent: the property it names, the type of
// its value and the value.
struct PatchSet
{
    std::string property;
    std::string type;
    double value = 0.0;
};

// A small LV2 host: loads one plug-in with lilv, connects every port, and runs
// it a block at a time with patch messages on its control ports, as a DAW
// does. Its world holds the plug-in's bundle and the system's LV2 folder (for
// LV2's own vocabulary bundles). Kept free of lilv's and LV2's headers, so that code
// built with JUCE's own copies of them can use it.
class Lv2TestHost
{
public:
    Lv2TestHost (const std::string& bundleFolder, const std::string& pluginUri);
    ~Lv2TestHost();

    // What a host reads from the turtle.
    std::string pluginClassUri() const;
    std::string rangeOf (const std::string& propertyUri) const;

    // Runs one block with these messages on the input, and returns the
    // patch:Set messages of the output.
    std::vector<PatchSet> run (const std::vector<HostMessage>& messages = {});

    // The same in its three steps, for a look at the plug-in's run alone.
    void send (const std::vector<HostMessage>& messages);
    void process();
    std::vector<PatchSet> received();

    // The host's side of the plug-in's state: a preset of the world, or the
    // state as a project saves and reopens it.
    struct SavedState;
    void loadPreset (const std::string& presetUri);
    std::shared_ptr<SavedState> saveState();
    void restoreState (const SavedState& state);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace velloran::lv2host
