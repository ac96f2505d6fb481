// The "A" and "B" settings slots: switching, copying, and the saved state.

#include "PluginTestUtils.h"

#include <gtest/gtest.h>

namespace velloran
{
namespace
{

using Slot = CompareSlots::Slot;
using testutil::loadState;
using testutil::plain;
using testutil::saveState;
using testutil::setPlain;
using testutil::wrapXmlText;
using testutil::xmlDeclaration;
using testutil::xmlTextOf;

// Counts the gestures a host hears, per parameter index.
struct GestureCounter : juce::AudioProcessorListener
{
    std::map<int, int> gestures;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++gestures[index]; }
};

// A: drive 0.5. B: drive 0.75, h3 0.3, power off. Ends with `active` playing.
void makeTwoSettings (VelloranAudioProcessor& processor, Slot active)
{
    // These writes depend on their order: the first switch to B copies A, so the three edits after
    // it change B while A keeps drive 0.5 and its own h3 and power.
    setPlain (processor, "drive", 0.5f);
    processor.selectSlot (Slot::b);
    setPlain (processor, "drive", 0.75f);
    setPlain (processor, "h3", 0.3f);
    setPlain (processor, "power", 0.0f);
    // With Slot::b this call changes nothing, because B is already playing.
    processor.selectSlot (active);
}

// Searches for the start of the tag without its closing bracket, since attributes follow the
// element name.
bool hasSlotsElement (const std::vector<uint8_t>& block)
{
    return xmlTextOf (block).find ("<CompareSlots") != std::string::npos;
}

TEST (CompareSlots, UntouchedBKeepsTheSavedBlockAsItWas)
{
    VelloranAudioProcessor fresh, edited, reference;
    const auto freshBlock = saveState (fresh);

    edited.selectSlot (Slot::a); // already active: nothing happens
    setPlain (edited, "drive", 0.7f);
    // The reference gets the same edit but no selectSlot call, so equal blocks below show that
    // selecting the active slot leaves no trace in the saved state.
    setPlain (reference, "drive", 0.7f);

    EXPECT_EQ (edited.getActiveSlot(), Slot::a);
    EXPECT_FALSE (edited.slotsHoldTwoSettings());
    EXPECT_EQ (saveState (fresh), freshBlock);
    EXPECT_EQ (saveState (edited), saveState (reference));
    EXPECT_FALSE (hasSlotsElement (saveState (edited)));
}

TEST (CompareSlots, FirstSwitchToBStartsFromACopyOfA)
{
    VelloranAudioProcessor processor;
    setPlain (processor, "drive", 0.5f);
    const auto before = processor.snapshotParameters();

    processor.selectSlot (Slot::b);

    EXPECT_EQ (processor.getActiveSlot(), Slot::b);
    // Both slots hold equal values here, so the flag tells that B has been given settings, not
    // that the two differ.
    EXPECT_TRUE (processor.slotsHoldTwoSettings());
    EXPECT_EQ (plain (processor, "drive"), 0.5f);
    EXPECT_EQ (processor.snapshotParameters().drive, before.drive);
}

TEST (CompareSlots, SwitchingAppliesTheOtherSlotsThirteenValuesAsOneGestureEach)
{
    VelloranAudioProcessor processor;
    makeTwoSettings (processor, Slot::a);
    EXPECT_EQ (plain (processor, "drive"), 0.5f);
    EXPECT_EQ (plain (processor, "h3"), testutil::snapped (processor, "h3", definitionOf (Parameter::h3).defaultValue));
    EXPECT_EQ (plain (processor, "power"), 1.0f);

    // The listener is attached after makeTwoSettings, so the switch and switch back made there are
    // not counted.
    GestureCounter host;
    processor.addListener (&host);
    processor.selectSlot (Slot::b);
    // host is declared after processor and therefore destroyed first; without this call the
    // processor would be left with a pointer to a dead listener.
    processor.removeListener (&host);

    // The map gains an entry when an index first begins a gesture. A size of numParameters
    // therefore shows that parameters with equal values in both slots were announced too.
    ASSERT_EQ (host.gestures.size(), (size_t) numParameters);
    for (const auto& [index, count] : host.gestures)
        EXPECT_EQ (count, 1) << "parameter " << index;

    const auto engineSees = processor.snapshotParameters();
    EXPECT_EQ (engineSees.drive, testutil::snapped (processor, "drive", 0.75f));
    EXPECT_EQ (engineSees.h3, testutil::snapped (processor, "h3", 0.3f));
    // The snapshot holds power the other way round: the parameter's 0 arrives as powerOff true.
    EXPECT_TRUE (engineSees.powerOff);
}

TEST (CompareSlots, CopyPutsTheLiveSettingsIntoTheOtherSlot)
{
    VelloranAudioProcessor processor;
    setPlain (processor, "drive", 0.5f);
    // B has not been selected yet, so this copy is what fills it. Had it done nothing, the first
    // switch below would copy A as it then stands and drive would read 0.7 instead of 0.5.
    processor.copyActiveSlotToOther(); // A→B
    setPlain (processor, "drive", 0.7f);

    processor.selectSlot (Slot::b);
    EXPECT_EQ (plain (processor, "drive"), 0.5f);

    setPlain (processor, "mix", 0.25f);
    processor.copyActiveSlotToOther(); // B→A
    processor.selectSlot (Slot::a);
    // A was left at drive 0.7, so 0.5 here shows that the copy replaced A's settings as a whole,
    // not just the mix edited last.
    EXPECT_EQ (plain (processor, "drive"), 0.5f);
    EXPECT_EQ (plain (processor, "mix"), 0.25f);
}

TEST (CompareSlots, SavedStateRoundTripsBothSlotsAndTheActiveOne)
{
    for (const auto active : { Slot::a, Slot::b })
    {
        SCOPED_TRACE (active == Slot::a ? "A active" : "B active");
        VelloranAudioProcessor source;
        makeTwoSettings (source, active);
        const auto block = saveState (source);
        EXPECT_TRUE (hasSlotsElement (block));

        VelloranAudioProcessor restored;
        loadState (restored, block);
        EXPECT_EQ (restored.getActiveSlot(), active);
        EXPECT_TRUE (restored.slotsHoldTwoSettings());
        EXPECT_EQ (plain (restored, "drive"), active == Slot::a ? 0.5f : testutil::snapped (restored, "drive", 0.75f));
        // Saving the restored processor must give the same bytes, which also covers values that
        // are not checked one by one here.
        EXPECT_EQ (saveState (restored), block);

        // The inactive slot's values travel in the slots element, so switching over is what puts
        // them to the test. With A active when saved, drive goes from 0.5 to 0.75 and power from 1
        // to 0.
        restored.selectSlot (active == Slot::a ? Slot::b : Slot::a);
        EXPECT_EQ (plain (restored, "drive"), active == Slot::a ? testutil::snapped (restored, "drive", 0.75f) : 0.5f);
        EXPECT_EQ (plain (restored, "power"), active == Slot::a ? 0.0f : 1.0f);
    }
}

TEST (CompareSlots, BlocksWithoutSlotsRestoreUnchangedAndForgetB)
{
    VelloranAudioProcessor old;
    setPlain (old, "drive", 0.25f);
    const auto oldBlock = saveState (old);

    VelloranAudioProcessor processor;
    // The target starts with B playing and two settings held, so the load has both to clear; a new
    // processor would pass the slot checks without doing anything.
    makeTwoSettings (processor, Slot::b);
    loadState (processor, oldBlock);

    EXPECT_EQ (processor.getActiveSlot(), Slot::a);
    EXPECT_FALSE (processor.slotsHoldTwoSettings());
    EXPECT_EQ (plain (processor, "drive"), 0.25f);
    EXPECT_EQ (saveState (processor), oldBlock);
}

TEST (CompareSlots, ADamagedSlotsElementChangesNothing)
{
    VelloranAudioProcessor source;
    setPlain (source, "drive", 0.25f);
    const auto withoutSlots = xmlTextOf (saveState (source));
    // Each damaged element goes in just before the root's end tag, so the document around it stays
    // as it was saved.
    const auto rootEnd = withoutSlots.rfind ("</VelloranState>");

    // Twelve of the thirteen values. Each case adds, omits or spoils warmth itself. Drive is 0.9
    // here, unlike the 0.25 in the root, so a half-applied element would show.
    const std::string allValues = " antiImd=\"1\" autoGain=\"1\" drive=\"0.9\" h2=\"0.5\" h3=\"0.1\" h4=\"0\" h5=\"0\" mix=\"1\" outputGain=\"0\""
                                  " oversample4x=\"1\" power=\"1\" tubeEq=\"1\"";
    // Each case has one defect, and one is enough for the whole element to be ignored: its eleven
    // or twelve good values are not taken over either.
    const std::pair<const char*, std::string> damaged[] = {
        { "no active slot", "<CompareSlots" + allValues + " warmth=\"0.3\"/>" },
        { "active slot C", "<CompareSlots active=\"C\"" + allValues + " warmth=\"0.3\"/>" },
        { "active slot in lower case", "<CompareSlots active=\"b\"" + allValues + " warmth=\"0.3\"/>" },
        { "a value missing", "<CompareSlots active=\"B\"" + allValues + "/>" },
        { "a value that is no number", "<CompareSlots active=\"B\"" + allValues + " warmth=\"warm\"/>" },
        { "a number with words after it", "<CompareSlots active=\"B\"" + allValues + " warmth=\"0.3 dB\"/>" },
        { "an empty value", "<CompareSlots active=\"B\"" + allValues + " warmth=\"\"/>" },
        { "nan", "<CompareSlots active=\"B\"" + allValues + " warmth=\"nan\"/>" },
        { "a value beyond any number", "<CompareSlots active=\"B\"" + allValues + " warmth=\"1e99999999\"/>" },
    };

    for (const auto& [what, element] : damaged)
    {
        SCOPED_TRACE (what);
        auto text = withoutSlots;
        text.insert (rootEnd, element);

        VelloranAudioProcessor processor;
        makeTwoSettings (processor, Slot::b);
        loadState (processor, wrapXmlText (text));

        EXPECT_EQ (processor.getActiveSlot(), Slot::a);
        EXPECT_FALSE (processor.slotsHoldTwoSettings());
        EXPECT_EQ (plain (processor, "drive"), 0.25f);
        // The damaged element is not carried along: saving again gives the text as it was before
        // the insertion.
        EXPECT_EQ (xmlTextOf (saveState (processor)), withoutSlots);
        processor.selectSlot (Slot::b);
        // Neither the element's 0.9 nor the 0.75 that B held before the load may come back here.
        EXPECT_EQ (plain (processor, "drive"), 0.25f) << "B starts as a copy of A, as if never touched";
    }
}

TEST (CompareSlots, RestoredSlotValuesAreClampedAndSnappedLikeParameters)
{
    VelloranAudioProcessor source;
    // Playing B makes the source save a slots element, and that element then describes A, the slot
    // that is not playing.
    source.selectSlot (Slot::b);
    auto text = xmlTextOf (saveState (source));
    // The inner search moves the start to the slots element, so the playing slot's own drive is
    // not matched before it. If the element is missing, the outer search starts at npos and gives
    // npos too, which the assertion catches.
    const auto at = text.find ("drive=\"", text.find ("<CompareSlots"));
    ASSERT_NE (at, std::string::npos);
    // The prefix up to the opening quote is 7 characters long, so at + 7 is where the value
    // begins. For drive="0.35" the closing quote is 11 past at, and 12 characters are replaced,
    // both quotes included.
    text.replace (at, text.find ('"', at + 7) - at + 1, "drive=\"7\"");

    VelloranAudioProcessor processor;
    loadState (processor, wrapXmlText (text));
    processor.selectSlot (Slot::a);
    // The 7 from the file is clamped to drive's upper limit of 1.
    EXPECT_EQ (plain (processor, "drive"), 1.0f);
}

// The selector, the tube, the host's program and "Save preset..." name what
// plays: each slot keeps the program or user preset its settings came from.
TEST (CompareSlots, EachSlotPlaysUnderItsOwnName)
{
    VelloranAudioProcessor processor;
    processor.chooseProgram (0); // A = 300B
    processor.setUserPresetPlaying ("Mine");
    processor.selectSlot (Slot::b); // B starts as a copy of A, name and all
    EXPECT_EQ (processor.getUserPresetPlaying(), "Mine");
    // Choosing a program drops the user preset name in the playing slot, so B is expected with an
    // empty name while A keeps "Mine".
    processor.chooseProgram (2); // B = KT88

    // A is visited a second time to show that playing B in between left its program, name and
    // drive alone.
    const std::tuple<Slot, int, const char*, float> slots[] = { { Slot::a, 0, "Mine", 0.38f }, { Slot::b, 2, "", 0.42f }, { Slot::a, 0, "Mine", 0.38f } };
    for (const auto& [slot, program, userPreset, drive] : slots)
    {
        SCOPED_TRACE (slot == Slot::a ? "A" : "B");
        processor.selectSlot (slot);
        EXPECT_EQ (processor.getCurrentProgram(), program);
        EXPECT_EQ (processor.getUserPresetPlaying(), juce::String (userPreset));
        EXPECT_EQ (plain (processor, "drive"), testutil::snapped (processor, "drive", drive));
        EXPECT_TRUE (processor.createPresetText().contains ("selectedPreset=\"" + juce::String (program) + "\""));
    }

    // A copy takes the name along; undo brings both back.
    processor.copyActiveSlotToOther();
    processor.selectSlot (Slot::b);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getUserPresetPlaying(), "Mine");
    // The first undo takes back the switch to B and the second the copy, so A plays again and B
    // has its KT88 back.
    processor.getUndoHistory().undo();
    processor.getUndoHistory().undo();
    processor.selectSlot (Slot::b);
    EXPECT_EQ (processor.getCurrentProgram(), 2);
}

TEST (CompareSlots, SavedStateKeepsEachSlotsProgram)
{
    VelloranAudioProcessor source;
    source.chooseProgram (0);
    source.selectSlot (Slot::b);
    source.chooseProgram (2);
    // Ending on A puts program 0 into the root and leaves B's program 2 to the slots element.
    source.selectSlot (Slot::a);
    const auto block = saveState (source);
    EXPECT_NE (xmlTextOf (block).find ("<VelloranState selectedPreset=\"0\""), std::string::npos);

    VelloranAudioProcessor restored;
    loadState (restored, block);
    EXPECT_EQ (restored.getCurrentProgram(), 0);
    restored.selectSlot (Slot::b);
    EXPECT_EQ (restored.getCurrentProgram(), 2);
    EXPECT_EQ (plain (restored, "drive"), testutil::snapped (restored, "drive", 0.42f));

    // As 1.0.0 saved it, without the other slot's program: both slots under the saved one.
    auto text = xmlTextOf (block);
    const auto at = text.find (" selectedPreset=\"2\"", text.find ("<CompareSlots"));
    ASSERT_NE (at, std::string::npos);
    // The match includes the leading space, so erasing it leaves the remaining attributes properly
    // separated.
    text.erase (at, std::string (" selectedPreset=\"2\"").size());
    VelloranAudioProcessor old;
    loadState (old, wrapXmlText (text));
    EXPECT_TRUE (old.slotsHoldTwoSettings());
    old.selectSlot (Slot::b);
    // The program falls back to the root's 0, yet drive stays at 0.42: a slot's values are read
    // from its element, not derived from its program.
    EXPECT_EQ (old.getCurrentProgram(), 0);
    EXPECT_EQ (plain (old, "drive"), testutil::snapped (old, "drive", 0.42f));
}

} // namespace
} // namespace velloran
