// Undo and redo of the user's edits: one step per gesture or grouped action,
// host automation left out, and every undone value reaching the engine.

#include "PluginTestUtils.h"

#include <gtest/gtest.h>

namespace velloran
{
namespace
{

using testutil::parameter;
using testutil::plain;
using testutil::setPlain;
using Slot = CompareSlots::Slot;

// An edit made in the editor: one gesture.
void edit (VelloranAudioProcessor& processor, const char* id, float value)
{
    // The gesture is what makes this count as the user's edit. setPlain writes without one, and
    // the tests use it to play the host's automation.
    setAsGesture (parameter (processor, id), value);
}

// A knob drag: one gesture over many values.
void drag (VelloranAudioProcessor& processor, const char* id, float from, float to)
{
    auto& p = parameter (processor, id);
    p.beginChangeGesture();
    // Sends 21 values, both ends included: from 0.4 to 0.7 they are 0.015 apart. The parameter
    // takes values in the range 0 to 1, hence the conversion.
    for (int i = 0; i <= 20; ++i)
        p.setValueNotifyingHost (p.convertTo0to1 (from + (to - from) * (float) i / 20.0f));
    p.endChangeGesture();
}

// A one-click mix as the editor makes it: four gestures, one step.
void evenOnly (VelloranAudioProcessor& processor)
{
    // The step stays open until this object is destroyed at the end of the function, which is what
    // joins the four gestures. It needs a name: a temporary would close the step before the first
    // edit.
    const UndoHistory::ScopedStep step { processor.getUndoHistory() };
    edit (processor, "h2", 0.95f);
    edit (processor, "h3", 0.0f);
    edit (processor, "h4", 0.2f);
    edit (processor, "h5", 0.0f);
}

// GoogleTest builds a new fixture for each test, so each one starts with a new processor and an
// empty history.
class UndoHistoryTest : public ::testing::Test
{
protected:
    UndoHistory& history() { return processor.getUndoHistory(); }

    // The values the parameters hold and the engine is handed.
    void expectSettings (float drive, float h2, float mix, int program, Slot slot)
    {
        EXPECT_EQ (plain (processor, "drive"), testutil::snapped (processor, "drive", drive));
        EXPECT_EQ (plain (processor, "h2"), testutil::snapped (processor, "h2", h2));
        EXPECT_EQ (plain (processor, "mix"), testutil::snapped (processor, "mix", mix));
        EXPECT_EQ (processor.getCurrentProgram(), program);
        EXPECT_EQ (processor.getActiveSlot(), slot);

        // Compares what the engine is handed with what the parameters report, so an undo that
        // moved the knobs but not the sound would fail here.
        const auto engineGets = processor.snapshotParameters();
        EXPECT_EQ (engineGets.drive, plain (processor, "drive"));
        EXPECT_EQ (engineGets.h2, plain (processor, "h2"));
        EXPECT_EQ (engineGets.mix, plain (processor, "mix"));
    }

    VelloranAudioProcessor processor;
};

TEST_F (UndoHistoryTest, EditsProgramsMixesAndSwitchesAreOneStepEachBothWays)
{
    const auto& defaults = parameterTable;
    const auto drive0 = defaults[(size_t) Parameter::drive].defaultValue, h20 = defaults[(size_t) Parameter::h2].defaultValue;
    const auto kt88 = dsp::VelloranEngine::getFactoryPresets()[2].parameters;
    EXPECT_FALSE (history().canUndo());

    // The numbers on the right are indices into the table below: row n holds the settings after
    // step n, so a call added or moved here needs its row changed as well.
    drag (processor, "drive", drive0, 0.6f); // 1
    edit (processor, "mix", 0.5f);           // 2
    processor.chooseProgram (2);             // 3 (KT88 sets mix too)
    evenOnly (processor);                    // 4
    processor.selectSlot (Slot::b);          // 5 (B starts as a copy)
    edit (processor, "drive", 0.1f);         // 6, in B
    processor.selectSlot (Slot::a);          // 7

    // What the settings are after each step, from 0 (nothing done) to 7.
    struct Expected
    {
        float drive, h2, mix;
        int program;
        Slot slot;
    };
    // The last row equals row 4, because the drive of 0.1 was set in B and A still has its own.
    // The one-click mix changes h2 but leaves the program at 2.
    const Expected after[] = {
        { drive0, h20, 1.0f, 0, Slot::a },             //
        { 0.6f, h20, 1.0f, 0, Slot::a },               //
        { 0.6f, h20, 0.5f, 0, Slot::a },               //
        { kt88.drive, kt88.h2, kt88.mix, 2, Slot::a }, //
        { kt88.drive, 0.95f, kt88.mix, 2, Slot::a },   //
        { kt88.drive, 0.95f, kt88.mix, 2, Slot::b },   //
        { 0.1f, 0.95f, kt88.mix, 2, Slot::b },         //
        { kt88.drive, 0.95f, kt88.mix, 2, Slot::a },   //
    };
    // Eight rows give 7, the number of steps, because row 0 is the state before the first one.
    const int last = (int) std::size (after) - 1;

    auto check = [&] (int step)
    {
        SCOPED_TRACE ("after step " + std::to_string (step));
        const auto& e = after[step];
        expectSettings (e.drive, e.h2, e.mix, e.program, e.slot);
    };

    check (last);
    for (int step = last; step > 0; --step)
    {
        ASSERT_TRUE (history().undo());
        // Undoing step n must lead to row n - 1; undoing the switch back to A, step 7, leads to
        // row 6 with B playing.
        check (step - 1);
    }
    // With the steps used up, undo reports false and does not wrap around or repeat the oldest
    // one.
    EXPECT_FALSE (history().undo());

    for (int step = 1; step <= last; ++step)
    {
        ASSERT_TRUE (history().redo());
        check (step);
    }
    EXPECT_FALSE (history().redo());

    // B still holds what was set in it.
    processor.selectSlot (Slot::b);
    EXPECT_EQ (plain (processor, "drive"), testutil::snapped (processor, "drive", 0.1f));
}

TEST_F (UndoHistoryTest, UndoneValuesReachTheAudio)
{
    VelloranAudioProcessor reference;
    for (auto* p : { &processor, &reference })
        testutil::prepare (*p, 2, 48000.0, 256);

    edit (processor, "h3", 0.8f);
    edit (processor, "drive", 0.9f);
    // The two undos take back drive and then h3, and the redo returns h3 alone. That leaves h3 at
    // 0.8 with drive at its default, which is what the reference is set to directly.
    ASSERT_TRUE (history().undo());
    ASSERT_TRUE (history().undo());
    ASSERT_TRUE (history().redo());
    setPlain (reference, "h3", 0.8f);

    juce::MidiBuffer midi;
    for (int block = 0; block < 40; ++block) // long enough for the engine's smoothing to settle
    {
        // The offset of block * 256 lets the sine run on from one block to the next; restarting it
        // would put a jump at each block border.
        auto a = testutil::makeSineBuffer (2, 256, 440.0, 0.5f, 48000.0, block * 256);
        auto b = a;
        processor.processBlock (a, midi);
        reference.processBlock (b, midi);
        // The two processors reached their settings by different ways, so early blocks may differ.
        // By block 39 they have processed 9984 samples, about 0.2 seconds at 48 kHz.
        if (block == 39)
        {
            for (int i = 0; i < 256; ++i)
                ASSERT_NEAR (a.getSample (0, i), b.getSample (0, i), 1.0e-5f) << "sample " << i;
        }
    }
}

TEST_F (UndoHistoryTest, HostAutomationIsNotRecordedNorUndone)
{
    setPlain (processor, "mix", 0.3f); // automation: no gesture
    EXPECT_FALSE (history().canUndo());

    edit (processor, "drive", 0.7f);
    // Automation arrives after the drive edit. A step that restored a full snapshot would put mix
    // back to 0.3; the undo must touch drive and leave 0.6.
    setPlain (processor, "mix", 0.6f);
    ASSERT_TRUE (history().undo());
    EXPECT_EQ (plain (processor, "drive"), testutil::snapped (processor, "drive", definitionOf (Parameter::drive).defaultValue));
    EXPECT_EQ (plain (processor, "mix"), testutil::snapped (processor, "mix", 0.6f)) << "undo leaves what the host automated alone";
}

TEST_F (UndoHistoryTest, UndoAndRedoAreNotStepsAndANewEditDropsTheRedo)
{
    edit (processor, "drive", 0.2f);
    edit (processor, "drive", 0.4f);
    ASSERT_TRUE (history().undo());
    ASSERT_TRUE (history().undo());
    EXPECT_FALSE (history().canUndo());
    EXPECT_TRUE (history().canRedo());

    // The redo brings back drive 0.2, and the mix edit then discards the waiting 0.4. Two steps
    // remain, so exactly two undos must empty the history; an undo or redo recorded as a step
    // would leave more.
    ASSERT_TRUE (history().redo());
    edit (processor, "mix", 0.5f);
    EXPECT_FALSE (history().canRedo());
    ASSERT_TRUE (history().undo());
    ASSERT_TRUE (history().undo());
    EXPECT_FALSE (history().canUndo());
}

TEST_F (UndoHistoryTest, AnEditThatChangesNothingAndAnOpenGestureAreNoSteps)
{
    edit (processor, "mix", 1.0f); // already 1
    processor.selectSlot (Slot::a);
    EXPECT_FALSE (history().canUndo());

    edit (processor, "drive", 0.2f);
    auto& mix = parameter (processor, "mix");
    mix.beginChangeGesture(); // a knob held down
    mix.setValueNotifyingHost (0.4f);
    // Undo is refused while the gesture is open, although the drive edit is there to be undone.
    // Otherwise it would change settings under a knob still being held.
    EXPECT_FALSE (history().undo());
    mix.endChangeGesture();
    // Ending the gesture turned it into the latest step, so this undo restores mix and leaves the
    // earlier drive edit in place.
    ASSERT_TRUE (history().undo());
    EXPECT_EQ (plain (processor, "mix"), 1.0f);
    EXPECT_EQ (plain (processor, "drive"), testutil::snapped (processor, "drive", 0.2f));
}

TEST_F (UndoHistoryTest, KeepsTheLatestTwoHundredSteps)
{
    ASSERT_GE (UndoHistory::maximumSteps, 100u);
    // Fifty more edits than the history holds, whatever its limit is, so the oldest fifty have to
    // be dropped.
    const auto edits = (int) UndoHistory::maximumSteps + 50;
    // The value climbs from -10 in steps of 0.1 and starts again after 200 edits. Neighbouring
    // edits always differ, which matters because an edit that changes nothing is not recorded.
    for (int i = 1; i <= edits; ++i)
        edit (processor, "outputGain", (float) (i % 200) * 0.1f - 10.0f);

    int undone = 0;
    while (history().undo())
        ++undone;

    EXPECT_EQ (undone, (int) UndoHistory::maximumSteps);
    // The oldest step kept is edit 51, so undoing it leaves the value of edit 50: 50 * 0.1 - 10 =
    // -5.
    EXPECT_FLOAT_EQ (plain (processor, "outputGain"), (float) (50 % 200) * 0.1f - 10.0f);
}

TEST_F (UndoHistoryTest, RestoringASavedStateForgetsTheSteps)
{
    const auto block = testutil::saveState (processor);
    edit (processor, "drive", 0.2f);
    testutil::loadState (processor, block);
    EXPECT_FALSE (history().canUndo());
    EXPECT_FALSE (history().canRedo());
}

// Counts what a host hears as "the session changed" (besides values).
struct ModifiedCounter : juce::AudioProcessorListener
{
    int modified = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    // One notification can report several kinds of change; it is counted when its flag for state
    // outside the parameters is set.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override { modified += details.nonParameterStateChanged ? 1 : 0; }
};

TEST_F (UndoHistoryTest, TellsTheHostEachTimeTheUserChangesWhatPlays)
{
    const auto presetFile = juce::File::createTempFile (".xml");
    ASSERT_TRUE (presetFile.replaceWithText (processor.createPresetText()));

    // The entries run in this order on one processor and build on each other: the copy needs B
    // playing, the undo needs a step before it, and the redo needs that undo.
    const std::pair<const char*, std::function<void()>> userChanges[] = {
        { "a knob dragged", [&] { drag (processor, "drive", 0.4f, 0.7f); } },
        { "a one-click mix", [&] { processor.setHarmonicWeights (0.0f, 0.0f, 0.0f, 0.0f); } },
        { "a program chosen in the editor", [&] { processor.chooseProgram (3); } },
        { "a preset loaded", [&] { EXPECT_EQ (processor.loadPresetFile (presetFile), juce::String()); } },
        { "B selected", [&] { processor.selectSlot (Slot::b); } },
        { "B copied to A",
          [&]
          {
              // The edit makes B differ from A, so the copy after it has something to change.
              edit (processor, "mix", 0.5f);
              processor.copyActiveSlotToOther();
          } },
        { "an undo", [&] { EXPECT_TRUE (history().undo()); } },
        { "a redo", [&] { EXPECT_TRUE (history().redo()); } },
    };

    ModifiedCounter host;
    processor.addListener (&host);
    for (const auto& [what, change] : userChanges)
    {
        SCOPED_TRACE (what);
        const auto before = host.modified;
        change();
        // At least one notification is required, not exactly one, since an entry may consist of
        // several actions, as the copy with its edit does.
        EXPECT_GE (host.modified, before + 1);
    }

    // What the host does itself it knows of already.
    const auto before = host.modified;
    setPlain (processor, "drive", 0.1f);
    testutil::loadState (processor, testutil::saveState (processor));
    EXPECT_EQ (host.modified, before);
    // The processor belongs to the fixture and outlives this local listener, so the listener has
    // to be taken off before the test body ends.
    processor.removeListener (&host);
    presetFile.deleteFile();
}

// The Standalone's "Reset to default state": a new instance's settings, one
// step, so the history before it stays and an undo brings back what played.
TEST_F (UndoHistoryTest, ResetToDefaultsIsOneStep)
{
    edit (processor, "drive", 0.2f);
    processor.chooseProgram (3);
    processor.selectSlot (Slot::b);
    // Read after the program and the switch, just before the mix edit, so it is the value that
    // undoing that edit must bring back.
    const auto mixBefore = plain (processor, "mix");
    edit (processor, "mix", 0.5f);
    processor.setDeltaMonitorOn (true);
    const auto before = testutil::saveState (processor);

    processor.resetToDefaults();
    VelloranAudioProcessor fresh;
    // Comparing whole saved states covers the active slot and the program as well as the parameter
    // values.
    EXPECT_EQ (testutil::saveState (processor), testutil::saveState (fresh)) << "the state of a new instance";
    EXPECT_FALSE (processor.slotsHoldTwoSettings());
    EXPECT_FALSE (processor.isDeltaMonitorOn());

    // One undo has to restore B as the playing slot together with the values of both slots,
    // because the saved state compared here holds them all.
    ASSERT_TRUE (history().undo());
    EXPECT_EQ (testutil::saveState (processor), before);
    ASSERT_TRUE (history().undo()) << "the steps before the reset are kept";
    EXPECT_EQ (plain (processor, "mix"), mixBefore);
}

} // namespace
} // namespace velloran
