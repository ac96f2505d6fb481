/*
 * Loads the plug-in's LV2 build into a small host and compares the patch messages it sends with a
 * second processor created directly in this process. Tests that change something do it on both
 * sides, by message, preset or restored state in the host and by gesture or program number on the
 * reference, then check the messages against valuesOf (reference). Both sides become maps keyed by
 * property URI, so the order of messages does not matter. Where a first block is run and its
 * result dropped, what that block sends stays out of the later checks.
 */
#include "AllocationCounter.h"
#include "Lv2TestHost.h"

#include "PluginProcessor.h"
#include "parameters/ParameterTable.h"

#include <gtest/gtest.h>

#include <map>

namespace velloran::lv2host
{
namespace
{

const std::string pluginUri = VELLORAN_LV2_URI;
const std::string atomBool = "http://lv2plug.in/ns/ext/atom#Bool";
const std::string atomFloat = "http://lv2plug.in/ns/ext/atom#Float";

std::string propertyUri (const ParameterDefinition& definition)
{
    return pluginUri + ":" + definition.id;
}

bool isSwitch (const ParameterDefinition& definition)
{
    return definition.kind == ParameterKind::onOff;
}

// The plug-in's messages by property.
std::map<std::string, PatchSet> byProperty (const std::vector<PatchSet>& sets)
{
    std::map<std::string, PatchSet> result;
    // A later message for the same property replaces an earlier one, so the map's size counts
    // distinct properties, not messages.
    for (const auto& set : sets)
        result[set.property] = set;
    return result;
}

// What the plug-in holds, as the processor in this process holds it: plain
// values, a switch as 0 or 1.
std::map<std::string, double> valuesOf (VelloranAudioProcessor& processor)
{
    std::map<std::string, double> values;
    // getValue() is normalised, while messages carry plain values: outputGain at 0.5 in its range
    // of -12 to 12 becomes 0 dB.
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            values[pluginUri + ":" + ranged->paramID.toStdString()] =
                ranged->isBoolean() ? (ranged->getValue() >= 0.5f ? 1.0 : 0.0) : ranged->convertFrom0to1 (ranged->getValue());
    return values;
}

// Every message names a parameter, with a boolean for a switch and a float
// for the rest, and carries the value expected.
void expectAnnounced (const std::map<std::string, PatchSet>& announced, const std::map<std::string, double>& expected)
{
    for (const auto& definition : parameterTable)
    {
        const auto property = propertyUri (definition);
        const auto found = announced.find (property);
        // A missing parameter is passed over, since a program change may announce a part of the
        // table. Tests that need the whole table also compare the map's size.
        if (found == announced.end())
            continue;
        EXPECT_EQ (found->second.type, isSwitch (definition) ? atomBool : atomFloat) << property;
        EXPECT_EQ (found->second.value, expected.at (property)) << property;
    }
    // The loop above looks up table entries, so an extra property would slip past it without this
    // one.
    for (const auto& [property, set] : announced)
        EXPECT_TRUE (expected.count (property) == 1) << "unknown property " << property;
}

class Lv2PatchMessages : public ::testing::Test
{
protected:
    Lv2TestHost host { VELLORAN_LV2_BUNDLE, pluginUri };
    VelloranAudioProcessor reference;
};

TEST_F (Lv2PatchMessages, TurtleDeclaresSwitchesAsBooleansAndTheClassAsDistortion)
{
    EXPECT_EQ (host.pluginClassUri(), "http://lv2plug.in/ns/lv2core#DistortionPlugin");
    for (const auto& definition : parameterTable)
        EXPECT_EQ (host.rangeOf (propertyUri (definition)), isSwitch (definition) ? atomBool : atomFloat) << definition.id;
}

TEST_F (Lv2PatchMessages, GetIsAnsweredWithEveryValue)
{
    host.run();
    const auto answer = byProperty (host.run ({ HostMessage::get() }));
    EXPECT_EQ (answer.size(), parameterTable.size());
    expectAnnounced (answer, valuesOf (reference));

    // Values the host set come back as set; a switch set off reads off.
    host.run (
        { HostMessage::set (pluginUri + ":drive", 0.625f), HostMessage::set (pluginUri + ":power", false), HostMessage::set (pluginUri + ":antiImd", true) });
    // drive runs from 0 to 1, so 0.625 is both its plain and its normalised value.
    setAsGesture (*reference.getParameterTree().getParameter ("drive"), 0.625f);
    setAsGesture (*reference.getParameterTree().getParameter ("power"), 0.0f);
    setAsGesture (*reference.getParameterTree().getParameter ("antiImd"), 1.0f);

    const auto again = byProperty (host.run ({ HostMessage::get() }));
    EXPECT_EQ (again.size(), parameterTable.size());
    expectAnnounced (again, valuesOf (reference));
    EXPECT_EQ (again.at (pluginUri + ":power").value, 0.0);
}

// The answer is forged on the audio thread: without allocating.
TEST_F (Lv2PatchMessages, GetIsAnsweredWithoutAllocating)
{
    host.run();
    // The host's own steps may allocate, for new URIs or the vector of results, so process() alone
    // sits inside the counter's scope.
    host.send ({ HostMessage::get() });
    {
        const testing::ScopedAllocationCounter allocations;
        host.process();
        EXPECT_EQ (allocations.getCount(), 0u);
    }
    EXPECT_EQ (host.received().size(), parameterTable.size());
}

TEST_F (Lv2PatchMessages, GetForOnePropertyIsAnsweredWithItsValue)
{
    for (const auto* id : { "warmth", "oversample4x" })
    {
        const auto property = pluginUri + ":" + id;
        const auto answer = host.run ({ HostMessage::get (property) });
        // ASSERT, because front() needs an element. The first query goes into the host's very
        // first block, so the count of one also shows that this block carries nothing else.
        ASSERT_EQ (answer.size(), 1u) << id;
        EXPECT_EQ (answer.front().property, property);
        expectAnnounced (byProperty (answer), valuesOf (reference));
    }

    // A property the plug-in does not have gets nothing.
    EXPECT_TRUE (host.run ({ HostMessage::get (pluginUri + ":nothing") }).empty());
}

TEST_F (Lv2PatchMessages, ProgramChosenInThePlugInIsAnnounced)
{
    host.run();
    // Programs count from 0 and preset URIs from 1, so program 3 is preset4.
    const int program = 3;
    host.loadPreset (pluginUri + ":preset" + std::to_string (program + 1));
    reference.setCurrentProgram (program);

    VelloranAudioProcessor untouched;
    const auto defaults = valuesOf (untouched);
    const auto expected = valuesOf (reference);
    const auto announced = byProperty (host.run());
    expectAnnounced (announced, expected);
    // A value equal to its default has not changed, so its message is optional; one that differs
    // must be announced.
    for (const auto& [property, value] : expected)
        EXPECT_TRUE (value == defaults.at (property) || announced.count (property) == 1) << property << " changed unannounced";
}

TEST_F (Lv2PatchMessages, RestoredStateIsAnnouncedWhole)
{
    host.run ({ HostMessage::set (pluginUri + ":mix", 0.5f), HostMessage::set (pluginUri + ":tubeEq", false) });
    const auto saved = host.saveState();
    ASSERT_NE (saved, nullptr);

    // Moves both values away from the saved ones, so that a restore without effect would fail
    // below.
    host.run ({ HostMessage::set (pluginUri + ":mix", 0.25f), HostMessage::set (pluginUri + ":tubeEq", true) });
    host.restoreState (*saved);

    setAsGesture (*reference.getParameterTree().getParameter ("mix"), 0.5f);
    setAsGesture (*reference.getParameterTree().getParameter ("tubeEq"), 0.0f);
    const auto announced = byProperty (host.run());
    // Unlike a program change, a restore must announce unchanged values too.
    EXPECT_EQ (announced.size(), parameterTable.size());
    expectAnnounced (announced, valuesOf (reference));
}

} // namespace
} // namespace velloran::lv2host
