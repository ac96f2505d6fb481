// User presets: safe file names, the store (list, save, rename, delete) and
// loading a preset file into the processor, good or bad.

#include "PluginTestUtils.h"
#include "settings/PresetFileName.h"
#include "settings/UserPresetStore.h"

#include <gtest/gtest.h>

namespace velloran
{
namespace
{

using testutil::plain;
using testutil::saveState;
using testutil::setPlain;
using Outcome = UserPresetStore::Outcome;

TEST (PresetFileName, IsDerivedSafelyFromTheTypedName)
{
    // Separators, reserved characters and control characters each become a dash; spaces and dots
    // at the ends are cut. So "../../etc/passwd" first becomes "..-..-etc-passwd" and then loses
    // its leading dots. Windows reserves CON and NUL as device names in any letter case, hence the
    // added dash.
    const std::pair<const char*, const char*> cases[] = {
        { "Warm Bass", "Warm Bass" },
        { "  Warm Bass  ", "Warm Bass" },
        { "Vox/Lead\\2", "Vox-Lead-2" },
        { "../../etc/passwd", "-..-etc-passwd" },
        { ".hidden", "hidden" },
        { "...", "" },
        { "   ", "" },
        { "", "" },
        { "ends with dots..", "ends with dots" },
        { "a:b*c?d\"e<f>g|h", "a-b-c-d-e-f-g-h" },
        { "tab\there\nnewline", "tab-here-newline" },
        { "CON", "CON-" },
        { "nul", "nul-" },
        { "B\xc3\xbchne \xe2\x82\xac", "B\xc3\xbchne \xe2\x82\xac" },
    };

    for (const auto& [typed, expected] : cases)
        EXPECT_EQ (presetFileNameFor (juce::String::fromUTF8 (typed)), juce::String::fromUTF8 (expected)) << typed;

    // Builds a name of 100 characters that take two bytes each in UTF-8. The limit has to count
    // characters, and the cut must not split one into a stray byte.
    const auto longName = presetFileNameFor (juce::String::repeatedString ("\xc3\xa9", 100).replace ("\xc3\xa9", juce::String::fromUTF8 ("\xc3\xa9")));
    EXPECT_EQ (longName.length(), maximumPresetNameLength);
    EXPECT_TRUE (longName.containsOnly (juce::String::fromUTF8 ("\xc3\xa9")));
}

TEST (UserPresetStore, DefaultFolderIsTheUsersApplicationDataFolder)
{
    const auto folder = UserPresetStore::defaultFolder();
    EXPECT_TRUE (folder.getFullPathName().endsWith ("Kelvarn Audio/Velloran/Presets")) << folder.getFullPathName();
    // isAChildOf accepts any depth, so this check fixes the root that JUCE gives for the platform,
    // while the one above fixes the subfolders.
    EXPECT_TRUE (folder.isAChildOf (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)));
}

class UserPresetsTest : public ::testing::Test
{
protected:
    // GoogleTest calls this after a failed assertion too, so the temporary folder goes away in
    // either case.
    void TearDown() override { folder.deleteRecursively(); }

    // Keeps the order in which the store lists its entries, so comparing the result checks the
    // sorting as well.
    juce::StringArray names() const
    {
        juce::StringArray list;
        for (const auto& entry : store.list())
            list.add (entry.name);
        return list;
    }

    // A name no other test process can pick at the same moment.
    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("velloran-presets-" + juce::Uuid().toString());
    // Has to stay below folder: members are initialised in the order they are declared. The
    // Presets subfolder does not exist yet, and the first save creates it.
    UserPresetStore store { folder.getChildFile ("Presets") };
};

TEST_F (UserPresetsTest, SavedPresetLoadsLikeAProgramAsOneUndoStep)
{
    VelloranAudioProcessor source;
    source.setCurrentProgram (2);
    setPlain (source, "drive", 0.25f);
    setPlain (source, "antiImd", 0.0f);
    // Switched off in the source so that the load can be seen to leave power alone: the target
    // must still read 1 afterwards.
    setPlain (source, "power", 0.0f);
    ASSERT_EQ (store.save ("My Sound", source.createPresetText()), Outcome::done);

    const auto entries = store.list();
    ASSERT_EQ (entries.size(), 1u);
    EXPECT_EQ (entries[0].name, "My Sound");
    EXPECT_TRUE (entries[0].isUsable()) << entries[0].problem;
    EXPECT_EQ (entries[0].file.getParentDirectory(), store.getFolder());

    VelloranAudioProcessor processor;
    const auto before = saveState (processor);
    struct GestureCounter : juce::AudioProcessorListener
    {
        std::set<int> gestures;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { gestures.insert (index); }
    } host;
    processor.addListener (&host);
    EXPECT_EQ (processor.loadPresetFile (entries[0].file), juce::String());
    processor.removeListener (&host);

    EXPECT_EQ (plain (processor, "drive"), 0.25f);
    EXPECT_EQ (plain (processor, "antiImd"), 0.0f);
    EXPECT_EQ (plain (processor, "power"), 1.0f) << "POWER stays as the user set it";
    EXPECT_EQ (processor.snapshotParameters().drive, 0.25f);
    EXPECT_EQ (processor.getCurrentProgram(), 2);
    EXPECT_EQ (processor.getNumPrograms(), 7) << "the host's programs stay the factory voicings";
    // The set holds distinct indices, so this counts parameters, not gestures: 12 of the 13 are
    // announced and power is the one left out.
    EXPECT_EQ (host.gestures.size(), (size_t) numParameters - 1);
    EXPECT_EQ (host.gestures.count ((int) Parameter::power), 0u);

    EXPECT_EQ (processor.getUserPresetPlaying(), "My Sound");

    // One undo must empty the history and give back the earlier saved state, so the twelve
    // gestures of the load were joined into a single step.
    ASSERT_TRUE (processor.getUndoHistory().undo());
    EXPECT_FALSE (processor.getUndoHistory().canUndo());
    EXPECT_EQ (saveState (processor), before);
    EXPECT_EQ (processor.getUserPresetPlaying(), juce::String()) << "what played before the load had no preset name";

    ASSERT_TRUE (processor.getUndoHistory().redo());
    EXPECT_EQ (processor.getUserPresetPlaying(), "My Sound");
    // This edit is made while "My Sound" plays. Undoing it returns to the state just after the
    // load, whose name must come back with it.
    setAsGesture (testutil::parameter (processor, "drive"), 0.5f);
    ASSERT_TRUE (processor.getUndoHistory().undo());
    EXPECT_EQ (processor.getUserPresetPlaying(), "My Sound") << "undoing an edit after the load keeps the name";
}

TEST_F (UserPresetsTest, PresetsAreListedByNameAndNeverOverwrittenUnasked)
{
    VelloranAudioProcessor processor;
    const auto first = processor.createPresetText();
    setPlain (processor, "drive", 0.75f);
    const auto second = processor.createPresetText();

    // Saved out of order on purpose. The list ignores letter case, which puts b between A and c,
    // and compares digits as numbers, which puts c9 before c10.
    for (const char* name : { "b", "A", "c10", "c9" })
        ASSERT_EQ (store.save (name, first), Outcome::done) << name;
    EXPECT_EQ (names(), juce::StringArray ({ "A", "b", "c9", "c10" }));

    EXPECT_EQ (store.save ("a", second), Outcome::nameTaken);
    // The leading space and dots are cut, which leaves "a", and that clashes with "A" because
    // letter case is ignored.
    EXPECT_EQ (store.save (" ..a", second), Outcome::nameTaken);
    // The store writes the name into the text it saves, so the file equals the given text with "A"
    // put in, not the bare text. Both refused saves must have left it untouched.
    EXPECT_EQ (store.find ("A")->file.loadFileAsString(), presetTextNamed (first, "A"));
    EXPECT_EQ (store.save ("a", second, UserPresetStore::Existing::replace), Outcome::done);
    EXPECT_EQ (store.find ("A")->file.loadFileAsString(), presetTextNamed (second, "A")) << "the replaced preset keeps its spelling";
    EXPECT_EQ (names().size(), 4);

    // Cutting the dots and spaces leaves nothing to name a file with, so the save is refused and
    // no substitute name is made up.
    EXPECT_EQ (store.save (" . ", first), Outcome::nameUnusable);
    EXPECT_EQ (store.save ("...", first), Outcome::nameUnusable);
    EXPECT_EQ (store.save ("x/y", first), Outcome::done);
    // The slash has become a dash, so the file lies directly in the store's folder and not in a
    // subfolder x.
    EXPECT_TRUE (store.getFolder().getChildFile ("x-y.xml").existsAsFile());
}

// The name is kept as typed, in the file; only the file's name is made safe.
// Files written by 1.0.0 (no name inside) are named by their file, as before.
TEST_F (UserPresetsTest, APresetKeepsItsNameAsTyped)
{
    VelloranAudioProcessor source;
    setPlain (source, "drive", 0.25f);
    const auto typed = juce::String ("Vox: Lead*?<>|\"x");
    // The colon gives one dash and the six characters after "Lead" give six, one for one.
    EXPECT_EQ (UserPresetStore::fileNameFor (typed), "Vox- Lead------x.xml");
    EXPECT_EQ (UserPresetStore::fileNameFor ("Warm Bass"), "Warm Bass.xml");
    // A name with nothing left gives an empty string, not a bare ".xml", so callers can test for
    // it.
    EXPECT_EQ (UserPresetStore::fileNameFor (" ... "), juce::String());
    // The displayed name follows milder rules than the file name: a tab turns into a space here,
    // where the file name would get a dash.
    EXPECT_EQ (UserPresetStore::nameFor ("  tab\there  "), "tab here");
    ASSERT_EQ (store.save (typed, source.createPresetText()), Outcome::done);
    EXPECT_TRUE (store.getFolder().getChildFile ("Vox- Lead------x.xml").existsAsFile());

    store.getFolder().getChildFile ("Old Sound.xml").replaceWithText (source.createPresetText()); // as 1.0.0 wrote it
    EXPECT_EQ (names().joinIntoString ("|"), "Old Sound|" + typed);

    VelloranAudioProcessor processor;
    EXPECT_EQ (processor.loadPresetFile (store.find (typed)->file), juce::String());
    EXPECT_EQ (processor.getUserPresetPlaying(), typed);
    EXPECT_EQ (plain (processor, "drive"), 0.25f);
    EXPECT_EQ (processor.loadPresetFile (store.find ("Old Sound")->file), juce::String());
    EXPECT_EQ (processor.getUserPresetPlaying(), "Old Sound");

    EXPECT_EQ (store.find ("Vox- Lead------x")->name, typed) << "found by its file's spelling too";
    // Both this name and the next one turn into "Vox- Lead.xml". The first takes the file, so the
    // second is refused although it was typed differently.
    EXPECT_EQ (store.save ("Vox* Lead", source.createPresetText()), Outcome::done);
    EXPECT_EQ (store.save ("Vox/ Lead", source.createPresetText()), Outcome::nameTaken) << "the same file name is the same preset";

    ASSERT_EQ (store.rename (typed, "A/B: \"C\""), Outcome::done);
    // Renaming moves the file to the name derived from the new one, so the old file must be gone.
    // The checks after it show that the settings came along and the new name was written inside.
    EXPECT_FALSE (store.getFolder().getChildFile ("Vox- Lead------x.xml").exists());
    ASSERT_TRUE (store.find ("A/B: \"C\"").has_value());
    EXPECT_EQ (store.find ("A/B: \"C\"")->file.getFileName(), "A-B- -C-.xml");
    EXPECT_EQ (processor.loadPresetFile (store.find ("A/B: \"C\"")->file), juce::String());
    EXPECT_EQ (processor.getUserPresetPlaying(), "A/B: \"C\"");
    EXPECT_EQ (plain (processor, "drive"), 0.25f);

    ASSERT_EQ (store.rename ("Old Sound", "Old: Sound"), Outcome::done) << "a 1.0.0 file takes the name into it";
    EXPECT_EQ (store.find ("Old: Sound")->file.getFileName(), "Old- Sound.xml");
    EXPECT_EQ (names(), juce::StringArray ({ "A/B: \"C\"", "Old: Sound", "Vox* Lead" }));
}

TEST_F (UserPresetsTest, RenameAndDelete)
{
    VelloranAudioProcessor processor;
    ASSERT_EQ (store.save ("One", processor.createPresetText()), Outcome::done);
    ASSERT_EQ (store.save ("Two", processor.createPresetText()), Outcome::done);

    // The clash with "Two" is found regardless of letter case.
    EXPECT_EQ (store.rename ("One", "two"), Outcome::nameTaken);
    EXPECT_EQ (store.rename ("One", "  "), Outcome::nameUnusable);
    EXPECT_EQ (store.rename ("Three", "Four"), Outcome::notFound);
    // The three refused renames above must have left both presets as they were.
    EXPECT_EQ (names(), juce::StringArray ({ "One", "Two" }));

    // The old name is looked up without regard to letter case as well, so "one" finds "One".
    EXPECT_EQ (store.rename ("one", "Uno"), Outcome::done);
    // The name clashes with nothing but the preset being renamed. That must not count as taken, or
    // the letter case of a name could not be changed.
    EXPECT_EQ (store.rename ("Uno", "UNO"), Outcome::done) << "a new letter case of its own name";
    EXPECT_EQ (names(), juce::StringArray ({ "Two", "UNO" }));
    // With replace, the renamed preset takes the place of the existing one, so a single entry is
    // left.
    EXPECT_EQ (store.rename ("UNO", "Two", UserPresetStore::Existing::replace), Outcome::done);
    EXPECT_EQ (names(), juce::StringArray ({ "Two" }));

    EXPECT_EQ (store.remove ("two"), Outcome::done);
    EXPECT_EQ (store.remove ("two"), Outcome::notFound);
    EXPECT_TRUE (store.list().empty());
}

TEST_F (UserPresetsTest, BadFilesAreListedWithAReasonAndLoadingOneChangesNothing)
{
    VelloranAudioProcessor source;
    const auto good = source.createPresetText().toStdString();
    auto write = [this] (const char* name, const std::string& bytes)
    {
        store.getFolder().createDirectory();
        const auto file = store.getFolder().getChildFile (juce::String (name) + ".xml");
        // JUCE's replaceWithData deletes the file when given zero bytes, so the empty case has to
        // create its file instead. The assertion needs a lambda that returns nothing, and a
        // failure ends the lambda, not the test.
        ASSERT_TRUE (bytes.empty() ? file.create().wasOk() : file.replaceWithData (bytes.data(), bytes.size()));
    };

    // Each reason is a piece of the message expected for that file. The bytes are a std::string
    // because the binary case contains zero bytes, where a plain C string would end; its length of
    // 16 is given for the same reason.
    const struct
    {
        const char* name;
        std::string bytes;
        const char* reason;
    } bad[] = {
        { "empty", "", "empty" },
        { "truncated", good.substr (0, good.size() / 2), "not valid XML" },
        { "binary", std::string ("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "not text" },
        { "huge", "<VelloranState>" + std::string (70000, ' ') + "</VelloranState>", "too large" },
        { "another product", "<?xml version=\"1.0\"?><OtherSynthPatch cutoff=\"0.5\"/>", "another product's settings (<OtherSynthPatch>)" },
        { "not utf-8", "<VelloranState name=\"\xff\xfe\"/>", "not valid text" },
        { "processing instruction", "<?xml version=\"1.0\"?><VelloranState>a<?pi?>b</VelloranState>", "processing instruction" },
        { "entities", "<!DOCTYPE v [<!ENTITY a \"aaaaaaaaaa\">\n<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><VelloranState x=\"&b;\"/>",
          "document type or entity declaration" },
        { "deep",
          []
          {
              // Opens 3000 elements and closes none. The expected reason is the depth, so the
              // nesting check has to stop before the missing end tags are reached.
              std::string nest;
              for (int i = 0; i < 3000; ++i)
                  nest += "<a>";
              return nest;
          }(),
          "nests elements deeper than 16 levels" },
    };

    for (const auto& b : bad)
        write (b.name, b.bytes);
    write ("good", good);

    VelloranAudioProcessor processor;
    // Gives the processor a setting that a failed load could disturb. It is written without a
    // gesture, so the history stays empty for the check in the loop.
    setPlain (processor, "drive", 0.75f);
    const auto before = saveState (processor);

    const auto entries = store.list();
    // Bad files stay in the list, with the good one making the extra entry, so the user can see
    // them and the reason.
    ASSERT_EQ (entries.size(), std::size (bad) + 1);
    for (const auto& b : bad)
    {
        SCOPED_TRACE (b.name);
        const auto entry = store.find (b.name);
        ASSERT_TRUE (entry.has_value());
        EXPECT_FALSE (entry->isUsable());
        EXPECT_TRUE (entry->problem.contains (b.reason)) << entry->problem;
        // Loading returns the same text that the list shows. An empty string means success, as the
        // earlier loads expect.
        EXPECT_EQ (processor.loadPresetFile (entry->file), entry->problem);
        EXPECT_EQ (saveState (processor), before);
        EXPECT_FALSE (processor.getUndoHistory().canUndo());
    }

    EXPECT_TRUE (store.find ("good")->isUsable());
    // A file that does not exist is reported through the returned text like a bad one.
    EXPECT_FALSE (processor.loadPresetFile (folder.getChildFile ("missing.xml")).isEmpty());
}

TEST_F (UserPresetsTest, APresetHoldsThePlayingSlotOnly)
{
    VelloranAudioProcessor processor;
    setPlain (processor, "drive", 0.25f);
    // B starts as a copy of A and then gets its own drive, so 0.5 in the preset can have come from
    // B alone.
    processor.selectSlot (CompareSlots::Slot::b);
    setPlain (processor, "drive", 0.5f);
    const auto text = processor.createPresetText();

    // The processor holds two settings at this point and its saved state would carry the slots
    // element; the preset text must leave it out.
    EXPECT_FALSE (text.contains ("CompareSlots"));
    ASSERT_EQ (store.save ("B", text), Outcome::done);

    VelloranAudioProcessor other;
    EXPECT_EQ (other.loadPresetFile (store.find ("B")->file), juce::String());
    EXPECT_EQ (plain (other, "drive"), 0.5f);
    // Loading a preset fills the playing slot and must not bring the other one into use.
    EXPECT_FALSE (other.slotsHoldTwoSettings());
}

} // namespace
} // namespace velloran
