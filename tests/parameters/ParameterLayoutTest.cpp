/*
 * Checks what hosts and users meet in the processor's parameters: order, names, ranges, defaults,
 * shown texts, and how typed text and odd values are taken. The tables floatRows and switchRows
 * hold the expected facts, and several tests walk them. JUCE's parameter calls work on normalised
 * values from 0 to 1, while the tables and the plain helpers use plain units, so the tests convert
 * between the two. Many comparisons are exact, which is why expected values are put through the
 * same snapping to the interval as the parameters. Tests that need a processor create their own,
 * so no change carries over.
 */
#include "parameters/ParameterText.h"
#include "PluginTestUtils.h"

#include <gtest/gtest.h>

#include <limits>

namespace velloran
{
namespace
{

using testutil::parameter;
using testutil::plain;
using testutil::setPlain;

// Values are in plain units. defaultValue is the number before snapping, and defaultText is what
// the parameter shows for it, unit included.
struct FloatRow
{
    const char* id;
    const char* name;
    float minimum, maximum, interval, defaultValue;
    const char* defaultText;
};

// The order of the rows matters: these ids, followed by those of switchRows, are the order in
// which a host must see the parameters.
const FloatRow floatRows[] = {
    { "drive", "Drive", 0.0f, 1.0f, 0.001f, 0.38f, "38%" },
    { "h2", "2nd Harmonic (Even)", 0.0f, 1.0f, 0.001f, 0.85f, "85" },
    { "h3", "3rd Harmonic (Odd)", 0.0f, 1.0f, 0.001f, 0.06f, "6" },
    { "h4", "4th Harmonic (Even)", 0.0f, 1.0f, 0.001f, 0.05f, "5" },
    { "h5", "5th Harmonic (Odd)", 0.0f, 1.0f, 0.001f, 0.0f, "0" },
    { "mix", "Mix", 0.0f, 1.0f, 0.001f, 1.0f, "100%" },
    { "outputGain", "Output Trim", -12.0f, 12.0f, 0.1f, 0.0f, "0.0 dB" },
    { "warmth", "Tube Warmth", 0.0f, 1.0f, 0.001f, 0.35f, "35%" },
};

const std::pair<const char*, const char*> switchRows[] = {
    { "tubeEq", "Tube EQ Voicing" }, { "autoGain", "Auto-Gain" }, { "oversample4x", "4x Oversampling" }, { "power", "Power" }, { "antiImd", "Anti-IMD" },
};

// JUCE 7.0.5 keeps a default snapped to the interval: interval x round(default / interval)
// in single precision, which is 0.38000003 rather than 0.38 for drive.
float snappedToInterval (const FloatRow& row)
{
    // Adding 0.5 before floor picks the nearest step. For drive, 0.38 / 0.001 is about 380, floor
    // (380.5) gives 380, and 380 x 0.001f is the default held. For outputGain, (0 + 12) / 0.1
    // gives step 120, and -12 + 12 is 0 again.
    return row.minimum + row.interval * std::floor ((row.defaultValue - row.minimum) / row.interval + 0.5f);
}

juce::String textOf (VelloranAudioProcessor& processor, const char* id, float plainValue)
{
    auto& p = parameter (processor, id);
    // getText takes a normalised value, so -12 dB goes in as 0. The length of 1024 leaves the text
    // uncut.
    return p.getText (p.convertTo0to1 (plainValue), 1024);
}

TEST (ParameterLayout, HostSeesThirteenParametersInTableOrder)
{
    VelloranAudioProcessor processor;
    const auto& all = processor.getParameters();
    // Eight continuous parameters and five switches. ASSERT, because the loop below indexes
    // expectedIds by the processor's count.
    ASSERT_EQ (all.size(), 13);

    std::vector<std::string> expectedIds;
    for (const auto& row : floatRows)
        expectedIds.emplace_back (row.id);
    for (const auto& row : switchRows)
        expectedIds.emplace_back (row.first);

    for (int i = 0; i < all.size(); ++i)
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (all[i]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->paramID.toStdString(), expectedIds[(size_t) i]) << "index " << i;
        EXPECT_EQ (withId->getVersionHint(), 1);
        EXPECT_TRUE (withId->isAutomatable());
        EXPECT_FALSE (withId->isMetaParameter());
        // The unit is part of the value's text, as in "0.0 dB"; a label could make a host show it
        // twice.
        EXPECT_EQ (withId->getLabel(), juce::String());
    }
}

TEST (ParameterLayout, ContinuousParametersHaveTheirRangesDefaultsAndTexts)
{
    VelloranAudioProcessor processor;

    for (const auto& row : floatRows)
    {
        SCOPED_TRACE (row.id);
        auto* p = dynamic_cast<juce::AudioParameterFloat*> (&parameter (processor, row.id));
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getName (100), row.name);
        EXPECT_EQ (p->range.start, row.minimum);
        EXPECT_EQ (p->range.end, row.maximum);
        EXPECT_EQ (p->range.interval, row.interval);
        // A skew of 1 that is not symmetric makes the mapping linear, so 0 dB lies at 0.5 in
        // outputGain's range.
        EXPECT_EQ (p->range.skew, 1.0f);
        EXPECT_FALSE (p->range.symmetricSkew);

        const auto expectedDefault = snappedToInterval (row);
        // AudioParameterFloat makes getDefaultValue() private, so the call goes through the base
        // class, where it is public.
        const juce::AudioProcessorParameter& base = *p;
        EXPECT_EQ (p->convertFrom0to1 (base.getDefaultValue()), expectedDefault);
        EXPECT_EQ (plain (processor, row.id), expectedDefault);
        // Snapping may move a default by no more than float rounding. A float step near 0.38 is
        // about 3.0e-8 and passes; near 0.85 it is about 6.0e-8, so h2 has to come out exact.
        EXPECT_NEAR (expectedDefault, row.defaultValue, 4.0e-8f);
        EXPECT_EQ (p->getCurrentValueAsText(), row.defaultText);
    }
}

TEST (ParameterLayout, SwitchesAreBooleansThatDefaultToOn)
{
    VelloranAudioProcessor processor;

    for (const auto& [id, name] : switchRows)
    {
        SCOPED_TRACE (id);
        const juce::AudioProcessorParameter& base = parameter (processor, id);
        EXPECT_TRUE (base.isBoolean());
        EXPECT_TRUE (base.isDiscrete());
        EXPECT_EQ (base.getNumSteps(), 2);
        EXPECT_EQ (base.getName (100), name);
        EXPECT_EQ (base.getDefaultValue(), 1.0f);
        EXPECT_EQ (plain (processor, id), 1.0f);
        EXPECT_EQ (base.getText (1.0f, 100), "On");
        EXPECT_EQ (base.getText (0.0f, 100), "Off");
    }
}

TEST (ParameterLayout, FreshProcessorHandsTheDefaultVoicingToTheEngine)
{
    VelloranAudioProcessor processor;
    const auto snapshot = processor.snapshotParameters();
    // The engine's struct has defaults of its own, apart from the parameters' defaults. This test
    // fails when one side changes without the other.
    const dsp::TubeParameters voicing;

    // Equal up to JUCE's snapping of the defaults to the 0.001 grid.
    EXPECT_NEAR (snapshot.drive, voicing.drive, 4.0e-8f);
    // A tighter bound for a smaller number: a float step near 0.06 is about 3.7e-9.
    EXPECT_NEAR (snapshot.h3, voicing.h3, 4.0e-9f);
    EXPECT_NEAR (snapshot.warmth, voicing.warmth, 4.0e-8f);
    EXPECT_EQ (snapshot.h2, voicing.h2);
    EXPECT_EQ (snapshot.h4, voicing.h4);
    EXPECT_EQ (snapshot.h5, voicing.h5);
    EXPECT_EQ (snapshot.mix, voicing.mix);
    EXPECT_EQ (snapshot.outputGainDb, voicing.outputGainDb);
    EXPECT_EQ (snapshot.tubeEq, voicing.tubeEq);
    EXPECT_EQ (snapshot.autoGain, voicing.autoGain);
    EXPECT_EQ (snapshot.oversample4x, voicing.oversample4x);
    // The engine stores this switch inverted, so power on by default must arrive as powerOff
    // false.
    EXPECT_EQ (snapshot.powerOff, voicing.powerOff);
    EXPECT_EQ (snapshot.antiImd, voicing.antiImd);
}

TEST (ParameterLayout, SnapshotMapsEachParameterToItsField)
{
    VelloranAudioProcessor processor;
    // Each continuous parameter gets a value of its own, so two swapped fields would show.
    // autoGain and antiImd are left on while the other switches go off.
    setPlain (processor, "drive", 0.1f);
    setPlain (processor, "h2", 0.2f);
    setPlain (processor, "h3", 0.3f);
    setPlain (processor, "h4", 0.4f);
    setPlain (processor, "h5", 0.5f);
    setPlain (processor, "mix", 0.6f);
    setPlain (processor, "outputGain", -7.5f);
    setPlain (processor, "warmth", 0.8f);
    setPlain (processor, "tubeEq", 0.0f);
    setPlain (processor, "oversample4x", 0.0f);
    setPlain (processor, "power", 0.0f);

    const auto s = processor.snapshotParameters();
    EXPECT_EQ (s.drive, plain (processor, "drive"));
    // EXPECT_FLOAT_EQ allows four float steps, which leaves room for the snapping to the interval.
    EXPECT_FLOAT_EQ (s.drive, 0.1f);
    EXPECT_FLOAT_EQ (s.h2, 0.2f);
    EXPECT_FLOAT_EQ (s.h3, 0.3f);
    EXPECT_FLOAT_EQ (s.h4, 0.4f);
    EXPECT_FLOAT_EQ (s.h5, 0.5f);
    EXPECT_FLOAT_EQ (s.mix, 0.6f);
    EXPECT_FLOAT_EQ (s.outputGainDb, -7.5f);
    EXPECT_FLOAT_EQ (s.warmth, 0.8f);
    EXPECT_FALSE (s.tubeEq);
    EXPECT_TRUE (s.autoGain);
    EXPECT_FALSE (s.oversample4x);
    EXPECT_TRUE (s.powerOff);
    EXPECT_TRUE (s.antiImd);
}

TEST (ParameterLayout, ValueTextsByKind)
{
    VelloranAudioProcessor processor;
    // Three forms of text: a whole percentage with its sign, a bare whole number of hundredths for
    // the harmonics, and one decimal with "dB" for the gain.
    const struct
    {
        const char* id;
        float value;
        const char* text;
    } cases[] = {
        { "drive", 0.38f, "38%" },
        { "drive", 1.0f, "100%" },
        { "drive", 0.0f, "0%" },
        { "mix", 0.5f, "50%" },
        { "warmth", 0.35f, "35%" },
        { "h2", 0.5f, "50" },
        { "h2", 0.85f, "85" },
        { "h3", 0.06f, "6" },
        { "h5", 1.0f, "100" },
        { "outputGain", -12.0f, "-12.0 dB" },
        { "outputGain", 12.0f, "12.0 dB" },
        { "outputGain", 0.0f, "0.0 dB" },
        { "outputGain", 3.5f, "3.5 dB" },
        { "outputGain", -0.3f, "-0.3 dB" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (textOf (processor, c.id, c.value), c.text) << c.id << " at " << c.value;
}

TEST (ParameterLayout, HalfwayProductsRoundToEven)
{
    // Products that end in exactly .5 go to the even neighbour: 2.5 shows 2 and 1.5 shows 2 as
    // well, 62.5 shows 62 and 87.5 shows 88. Rounding halves up would give 3 and 63 instead.
    const struct
    {
        float value;
        float product;
        const char* percent;
        const char* hundredths;
    } cases[] = {
        { 0.025f, 2.5f, "2%", "2" },    { 0.015f, 1.5f, "2%", "2" },    { 0.625f, 62.5f, "62%", "62" },
        { 0.875f, 87.5f, "88%", "88" }, { 0.375f, 37.5f, "38%", "38" }, { 0.125f, 12.5f, "12%", "12" },
    };

    for (const auto& c : cases)
    {
        // The product has to land on the half in single precision, although 0.025f itself is not
        // exactly 0.025. Otherwise the row would test ordinary rounding.
        ASSERT_EQ (c.value * 100.0f, c.product) << "not a halfway case: " << c.value;
        EXPECT_EQ (parameterText::percent (c.value, 0), c.percent) << c.value;
        EXPECT_EQ (parameterText::hundredths (c.value, 0), c.hundredths) << c.value;
    }
}

TEST (ParameterLayout, TypedTextReadsAsTheUserMeansIt)
{
    VelloranAudioProcessor processor;
    // The decimal point decides how a bare number reads: for h2, "1" is one hundredth, 0.01, while
    // "1.0" is the full 1.0. Numbers outside the range end at its limit, so "250%" gives 1 and
    // "40" gives 12 dB. The unit may be missing, spaced or in lower case.
    const struct
    {
        const char* id;
        const char* text;
        float plainValue;
    } cases[] = {
        { "mix", "50%", 0.5f },
        { "mix", " 50 % ", 0.5f },
        { "mix", "0.5", 0.5f },
        { "mix", "50", 0.5f },
        { "mix", "100%", 1.0f },
        { "drive", "38%", 0.38f },
        { "warmth", "0%", 0.0f },
        { "warmth", "250%", 1.0f },
        { "warmth", "-5%", 0.0f },
        { "h2", "85", 0.85f },
        { "h2", "85%", 0.85f },
        { "h2", "0.85", 0.85f },
        { "h2", "0.25", 0.25f },
        { "h2", "1", 0.01f },
        { "h2", "1.0", 1.0f },
        { "h5", "0", 0.0f },
        { "outputGain", "-3", -3.0f },
        { "outputGain", "-3 dB", -3.0f },
        { "outputGain", "-3dB", -3.0f },
        { "outputGain", "-3 db", -3.0f },
        { "outputGain", "-3.5 dB", -3.5f },
        { "outputGain", "40", 12.0f },
        { "power", "on", 1.0f },
        { "power", "off", 0.0f },
        { "power", "1", 1.0f },
        { "power", "0", 0.0f },
        { "antiImd", "Off", 0.0f },
        { "tubeEq", "On", 1.0f },
    };

    for (const auto& c : cases)
    {
        auto& p = parameter (processor, c.id);
        // The parameter holds the snapped number, such as 0.38000003 for drive's "38%", so the
        // expected one is snapped before the exact comparison.
        EXPECT_EQ (p.convertFrom0to1 (p.getValueForText (c.text)), testutil::snapped (processor, c.id, c.plainValue)) << c.id << " \"" << c.text << "\"";
    }
}

// Every text a parameter can show reads back to the value that produced it,
// to the resolution of the text (a whole hundredth, a tenth of a dB, on or off).
TEST (ParameterLayout, EveryShownTextReadsBackToItsValue)
{
    VelloranAudioProcessor processor;

    for (auto* base : processor.getParameters())
    {
        auto& p = *dynamic_cast<juce::RangedAudioParameter*> (base);
        const auto& range = p.getNormalisableRange();
        // Visits each step of the range: 1000 for drive, 24 / 0.1 = 240 for outputGain. lround
        // absorbs the error of the float division.
        const auto steps = (int) std::lround ((range.end - range.start) / range.interval);
        // Half of the last digit shown, the most that rounding to text can move a value: 0.384
        // shows "38%" and reads back as 0.38, off by 0.004. Switches must come back exactly.
        const auto resolution = p.isBoolean() ? 0.0f : p.paramID == "outputGain" ? 0.05f : 0.005f;

        for (int step = 0; step <= steps; ++step)
        {
            const auto value = (float) step / (float) steps;
            const auto shown = p.getText (value, 100);
            const auto readBack = p.getValueForText (shown);
            // Reading a text and showing it again must give the same text, so repeated editing
            // does not drift.
            ASSERT_EQ (p.getText (readBack, 100), shown) << p.paramID;
            ASSERT_LE (std::abs (p.convertFrom0to1 (readBack) - p.convertFrom0to1 (value)), resolution + 1.0e-6f) << p.paramID << " shows \"" << shown << "\"";
        }
    }
}

TEST (ParameterLayout, SwitchesHoldExactlyOnOrOff)
{
    VelloranAudioProcessor processor;
    // The limit 0.5 itself counts as on. NaN comes after 1.0, so the 0 expected for it has to come
    // from that call and cannot be left over from the row before.
    const std::pair<float, float> cases[] = { { 0.5248f, 1.0f }, { 0.5f, 1.0f }, { 0.4999f, 0.0f },
                                              { 0.0f, 0.0f },    { 1.0f, 1.0f }, { std::numeric_limits<float>::quiet_NaN(), 0.0f } };

    for (const auto& [id, name] : switchRows)
        for (const auto& [set, held] : cases)
        {
            auto& p = parameter (processor, id);
            p.setValueNotifyingHost (set);
            // Checked as the normalised value and as the plain one, so neither may keep an
            // in-between number such as 0.5248.
            EXPECT_EQ (p.getValue(), held) << id << " set to " << set;
            EXPECT_EQ (plain (processor, id), held) << id << " set to " << set;
        }
}

TEST (ParameterLayout, ValuesSnapToTheInterval)
{
    VelloranAudioProcessor processor;
    // 0.12345 / 0.001 is 123.45, which rounds to step 123, or 0.123. For the gain, (1.234 + 12) /
    // 0.1 is 132.34, step 132, and -12 + 13.2 gives 1.2 up to float rounding.
    setPlain (processor, "drive", 0.12345f);
    setPlain (processor, "outputGain", 1.234f);
    EXPECT_EQ (plain (processor, "drive"), testutil::snapped (processor, "drive", 0.123f));
    EXPECT_FLOAT_EQ (plain (processor, "drive"), 0.123f);
    EXPECT_FLOAT_EQ (plain (processor, "outputGain"), 1.2f);
}

} // namespace
} // namespace velloran
