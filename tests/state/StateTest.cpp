/*
 * Fixes what the processor writes as its saved state and what it does when given one back. Blocks
 * are built from XML text by wrapXmlText or blockWithParams, loaded into a processor, and judged
 * by the parameter values, the current program and the text of the next save. The tests go from
 * the exact bytes of a fresh save, through round trips and the rules for odd or damaged values, to
 * blocks that must change nothing. The last one checks that a restore waits for the callback lock.
 * Tests share only constant text and helpers, as each makes its own processors.
 */
#include "PluginTestUtils.h"

#include <gtest/gtest.h>

namespace velloran
{
namespace
{

using testutil::loadState;
using testutil::plain;
using testutil::saveState;
using testutil::setPlain;
using testutil::wrapXmlText;
using testutil::xmlDeclaration;
using testutil::xmlTextOf;

// A fresh instance's block. JUCE 7.0.5 snaps the defaults to the 0.001 grid,
// so drive, h3 and warmth carry the snapped floats (0.38000003, not 0.38f).
const std::string freshText = xmlDeclaration +
    "<VelloranState selectedPreset=\"0\" stateVersion=\"2\">"
    "<PARAM id=\"antiImd\" value=\"1.0\"/>"
    "<PARAM id=\"autoGain\" value=\"1.0\"/>"
    "<PARAM id=\"drive\" value=\"0.3800000250339508\"/>"
    "<PARAM id=\"h2\" value=\"0.8500000238418579\"/>"
    "<PARAM id=\"h3\" value=\"0.06000000238418579\"/>"
    "<PARAM id=\"h4\" value=\"0.05000000074505806\"/>"
    "<PARAM id=\"h5\" value=\"0.0\"/>"
    "<PARAM id=\"mix\" value=\"1.0\"/>"
    "<PARAM id=\"outputGain\" value=\"0.0\"/>"
    "<PARAM id=\"oversample4x\" value=\"1.0\"/>"
    "<PARAM id=\"power\" value=\"1.0\"/>"
    "<PARAM id=\"tubeEq\" value=\"1.0\"/>"
    "<PARAM id=\"warmth\" value=\"0.3500000238418579\"/>"
    "</VelloranState>";

// Reads the parameters in the processor's own order, converted from 0..1 to their plain ranges, so
// the vectors of two instances can be compared entry by entry. Parameters that are not ranged are
// left out.
std::vector<float> allPlainValues (VelloranAudioProcessor& processor)
{
    std::vector<float> values;
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            values.push_back (ranged->convertFrom0to1 (ranged->getValue()));
    return values;
}

// Joins the pieces as they are, without escaping. rootAttributes must be empty or begin with a
// space, since it directly follows the tag name, and children must already be valid markup unless
// a test wants it broken.
std::vector<uint8_t> blockWithParams (const std::string& rootTag, const std::string& rootAttributes, const std::string& children)
{
    return wrapXmlText (xmlDeclaration + "<" + rootTag + rootAttributes + ">" + children + "</" + rootTag + ">");
}

TEST (SavedState, FreshInstanceWritesTheExactBlock)
{
    VelloranAudioProcessor processor;
    const auto block = saveState (processor);

    // The smallest possible frame is nine bytes: four of magic, four of length and the closing
    // zero. This must be an ASSERT, because the lines below index into the block.
    ASSERT_GE (block.size(), 9u);
    EXPECT_EQ (std::vector<uint8_t> (block.begin(), block.begin() + 4), (std::vector<uint8_t> { 0x56, 0x43, 0x32, 0x21 }));
    // The length is stored lowest byte first and counts the text alone, without the eight header
    // bytes or the closing zero. A block of 1000 bytes therefore states 991.
    const auto length = (size_t) block[4] | ((size_t) block[5] << 8) | ((size_t) block[6] << 16) | ((size_t) block[7] << 24);
    EXPECT_EQ (length, block.size() - 9);
    EXPECT_EQ (block.back(), 0);
    EXPECT_EQ (xmlTextOf (block), freshText);
    EXPECT_EQ (block, wrapXmlText (freshText));
}

TEST (SavedState, SavingReplacesWhatTheBlockHeld)
{
    VelloranAudioProcessor processor;
    juce::MemoryBlock block;
    block.fillWith (0xee);
    block.setSize (100000, true);
    processor.getStateInformation (block);
    // Only a fresh block's size may remain, the text plus nine, so a save neither appends to the
    // 100000 bytes it was given nor keeps that size.
    EXPECT_EQ (block.getSize(), freshText.size() + 9);
}

// A block of any format version restores what this build knows of it: 1.0.0's
// (no version), this build's, and a later one with settings of its own (an
// attribute, an element, a parameter this build does not have).
TEST (SavedState, EveryVersionRestoresWhatThisBuildKnows)
{
    // The value 0.625 is exact in binary and lies on drive's 0.001 grid, so it can be compared
    // with EXPECT_EQ. Both values differ from the defaults, 0.38 for drive and 1.0 for power, so a
    // block that was ignored would fail.
    const std::string known = "<PARAM id=\"drive\" value=\"0.625\"/><PARAM id=\"power\" value=\"0.0\"/>";
    const std::string later = "<PARAM id=\"stereoMode\" value=\"2.0\"/><Future mode=\"1\"/>";
    const std::pair<const char*, std::string> versions[] = {
        { "1.0.0's, with no version", " selectedPreset=\"3\"" },
        { "this build's", " selectedPreset=\"3\" stateVersion=\"2\"" },
        { "a later one", " selectedPreset=\"3\" stateVersion=\"9\" futureSetting=\"x\"" },
    };

    for (const auto& [what, attributes] : versions)
    {
        SCOPED_TRACE (what);
        VelloranAudioProcessor processor;
        loadState (processor, blockWithParams ("VelloranState", attributes, known + later));
        EXPECT_EQ (plain (processor, "drive"), 0.625f);
        EXPECT_EQ (plain (processor, "power"), 0.0f);
        EXPECT_EQ (processor.getCurrentProgram(), 3);
        EXPECT_NE (xmlTextOf (saveState (processor)).find ("stateVersion=\"2\""), std::string::npos) << "saved again as this build's version";
        EXPECT_TRUE (processor.createPresetText().contains ("stateVersion=\"2\"")) << "and so are its presets";
    }
}

TEST (SavedState, RoundTripGivesBackTheSameValuesAndProgram)
{
    VelloranAudioProcessor source;
    source.setCurrentProgram (2);
    // These edits come after the program is chosen, so whatever the program sets, the edited
    // values are the ones saved. A restore that applied program 2 after reading the values could
    // then overwrite them.
    setPlain (source, "outputGain", -12.0f);
    setPlain (source, "power", 0.0f);
    setPlain (source, "mix", 0.377f);
    const auto block = saveState (source);
    EXPECT_NE (xmlTextOf (block).find ("selectedPreset=\"2\""), std::string::npos);
    EXPECT_NE (xmlTextOf (block).find ("<PARAM id=\"outputGain\" value=\"-12.0\"/>"), std::string::npos);

    VelloranAudioProcessor restored;
    // Counts the gestures begun during the restore. The two empty overrides are there because JUCE
    // declares them pure virtual.
    struct ProgramWatcher : juce::AudioProcessorListener
    {
        int gestures = 0;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
    } watcher;
    restored.addListener (&watcher);
    loadState (restored, block);
    // The watcher is declared after the processor and so is destroyed before it; it has to be
    // taken off the list while it still exists.
    restored.removeListener (&watcher);

    EXPECT_EQ (restored.getCurrentProgram(), 2);
    EXPECT_EQ (allPlainValues (restored), allPlainValues (source));
    EXPECT_EQ (watcher.gestures, 0) << "restoring must not apply the program again";
    // Comparing whole blocks also covers the order of the children and the way the numbers are
    // written, which the value checks above cannot see.
    EXPECT_EQ (saveState (restored), block);

    // The restored values reach the engine: both instances process alike.
    auto a = testutil::makeSineBuffer (2, 256, 440.0, 0.5f);
    // processBlock works in place, so the second instance needs its own copy of the input, taken
    // before the first one runs.
    auto b = a;
    juce::MidiBuffer midi;
    source.prepareToPlay (48000.0, 256);
    restored.prepareToPlay (48000.0, 256);
    source.processBlock (a, midi);
    restored.processBlock (b, midi);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i));
}

TEST (SavedState, FreshBlockRestoresTheSameSinglePrecisionValues)
{
    VelloranAudioProcessor source;
    const auto expected = allPlainValues (source);

    VelloranAudioProcessor other;
    // Program 6 and the switched-off antiImd move this instance away from the fresh state, so the
    // checks below cannot pass merely because both instances started alike.
    other.setCurrentProgram (6);
    setPlain (other, "antiImd", 0.0f);
    loadState (other, saveState (source));
    EXPECT_EQ (allPlainValues (other), expected);
    EXPECT_EQ (other.getCurrentProgram(), 0);
}

TEST (SavedState, RestoreBringsBackEveryNormalisedValue)
{
    // A host moves every parameter off its saved value, by less than one step
    // of a switch too, then restores: it must read back what was saved.
    VelloranAudioProcessor processor;
    const auto block = saveState (processor);
    // Keeps the raw 0..1 values rather than the plain ones: rounding to a plain value could hide a
    // parameter that was not put back exactly.
    std::vector<float> saved;
    for (auto* p : processor.getParameters())
        saved.push_back (p->getValue());

    // For a switch saved as 1, 0.5248 rounds to 1 again. A restore that compared rounded values
    // would find nothing to do and leave 0.5248 behind. The other two values move parameters
    // further, to near the top and to the very bottom.
    for (const float moved : { 0.5248f, 0.9f, 0.0f })
    {
        for (auto* p : processor.getParameters())
            p->setValueNotifyingHost (moved);

        loadState (processor, block);
        for (int i = 0; i < processor.getParameters().size(); ++i)
            EXPECT_EQ (processor.getParameters()[i]->getValue(), saved[(size_t) i]) << "parameter " << i << " moved to " << moved;
        EXPECT_EQ (saveState (processor), block);
    }
}

TEST (SavedState, RestoreRules)
{
    // One rule: the block to load and the check to run on the processor afterwards. The checks
    // start from the settings made in the loop at the end of this test, not from a fresh instance.
    struct Case
    {
        const char* what;
        std::vector<uint8_t> block;
        std::function<void (VelloranAudioProcessor&)> check;
    };

    const std::vector<Case> cases = {
        { "root tag in other letter case is accepted", blockWithParams ("velloranSTATE", " selectedPreset=\"3\"", "<PARAM id=\"drive\" value=\"0.5\"/>"),
          [] (auto& p)
          {
              EXPECT_EQ (plain (p, "drive"), 0.5f);
              EXPECT_EQ (p.getCurrentProgram(), 3);
          } },
        { "missing selectedPreset means program 0", blockWithParams ("VelloranState", "", "<PARAM id=\"drive\" value=\"0.5\"/>"),
          [] (auto& p) { EXPECT_EQ (p.getCurrentProgram(), 0); } },
        { "selectedPreset is stored unchanged, even out of range; the host is told of the nearest program",
          blockWithParams ("VelloranState", " selectedPreset=\"42\"", ""),
          [] (auto& p)
          {
              // The stored number and the reported one differ on purpose: 42 is reported as 6, the
              // last program, yet the next save writes 42 again.
              EXPECT_EQ (p.getCurrentProgram(), 6);
              EXPECT_EQ (p.getProgramName (42), juce::String());
              EXPECT_NE (xmlTextOf (saveState (p)).find ("selectedPreset=\"42\""), std::string::npos);
          } },
        { "a negative selectedPreset is stored unchanged; the host is told of program 0", blockWithParams ("VelloranState", " selectedPreset=\"-1\"", ""),
          [] (auto& p)
          {
              EXPECT_EQ (p.getCurrentProgram(), 0);
              EXPECT_NE (xmlTextOf (saveState (p)).find ("selectedPreset=\"-1\""), std::string::npos);
          } },
        { "selectedPreset reads its leading integer", blockWithParams ("VelloranState", " selectedPreset=\"5abc\"", ""),
          [] (auto& p) { EXPECT_EQ (p.getCurrentProgram(), 5); } },
        { "non-numeric selectedPreset reads as 0", blockWithParams ("VelloranState", " selectedPreset=\"x5\"", ""),
          [] (auto& p) { EXPECT_EQ (p.getCurrentProgram(), 0); } },
        { "a PARAM without value takes the parameter's default", blockWithParams ("VelloranState", "", "<PARAM id=\"power\"/>"),
          [] (auto& p) { EXPECT_EQ (plain (p, "power"), 1.0f); } },
        { "a parameter without PARAM keeps its value", blockWithParams ("VelloranState", "", "<PARAM id=\"drive\" value=\"0.5\"/>"),
          [] (auto& p)
          {
              // The loop below set power to 0 and outputGain to 6. Their defaults are 1 and 0, so
              // these values prove that the parameters were left alone and not reset.
              EXPECT_EQ (plain (p, "power"), 0.0f);
              EXPECT_EQ (plain (p, "outputGain"), 6.0f);
          } },
        { "values above the range clamp", blockWithParams ("VelloranState", "", "<PARAM id=\"drive\" value=\"5\"/><PARAM id=\"outputGain\" value=\"-30\"/>"),
          [] (auto& p)
          {
              // Both ends are covered: 5 is cut to the top of drive's range, 1, and -30 to the
              // bottom of outputGain's, -12.
              EXPECT_EQ (plain (p, "drive"), 1.0f);
              EXPECT_EQ (plain (p, "outputGain"), -12.0f);
          } },
        { "non-numeric values read as 0, then clamp",
          blockWithParams ("VelloranState", "",
                           "<PARAM id=\"outputGain\" value=\"loud\"/><PARAM id=\"tubeEq\" value=\"yes\"/>"
                           "<PARAM id=\"mix\" value=\"abc\"/>"),
          [] (auto& p)
          {
              // Here 0 lies inside the range, so outputGain goes from the loop's 6 to 0 instead of
              // keeping its value, unlike a parameter the block does not mention.
              EXPECT_EQ (plain (p, "outputGain"), 0.0f);
              EXPECT_EQ (plain (p, "tubeEq"), 0.0f);
              EXPECT_EQ (plain (p, "mix"), 0.0f);
          } },
        { "values snap to the interval", blockWithParams ("VelloranState", "", "<PARAM id=\"outputGain\" value=\"3.14159\"/>"),
          [] (auto& p) { EXPECT_FLOAT_EQ (plain (p, "outputGain"), 3.1f); } },
        { "the next save writes what the parameters hold, not what the block said",
          blockWithParams ("VelloranState", "",
                           "<PARAM id=\"autoGain\" value=\"2.0\"/><PARAM id=\"drive\" value=\"0.12345\"/>"
                           "<PARAM id=\"power\"/>"),
          [] (auto& p)
          {
              // Three ways for the block and the parameter to differ: autoGain is clamped from 2
              // to 1, drive snaps from 0.12345 to 0.123 and is written with the digits of that
              // float, and power, which has no value, is written with its default of 1.
              const auto text = xmlTextOf (saveState (p));
              EXPECT_NE (text.find ("<PARAM id=\"autoGain\" value=\"1.0\"/>"), std::string::npos) << text;
              EXPECT_NE (text.find ("<PARAM id=\"drive\" value=\"0.1230000033974648\"/>"), std::string::npos) << text;
              EXPECT_NE (text.find ("<PARAM id=\"power\" value=\"1.0\"/>"), std::string::npos) << text;
          } },
        { "a repeated attribute counts once, the first time",
          blockWithParams ("VelloranState", " selectedPreset=\"2\" selectedPreset=\"4\"",
                           "<PARAM id=\"drive\" value=\"0.25\" value=\"0.75\"/><PARAM id=\"mix\" id=\"warmth\" value=\"0.5\"/>"),
          [] (auto& p)
          {
              // The first of two equal attributes wins: drive takes 0.25 and not 0.75, and the
              // program is 2 and not 4. The element with two ids belongs to mix, so the save must
              // list it under that name.
              EXPECT_EQ (plain (p, "drive"), 0.25f);
              EXPECT_EQ (plain (p, "mix"), 0.5f);
              EXPECT_EQ (p.getCurrentProgram(), 2);
              const auto text = xmlTextOf (saveState (p));
              EXPECT_NE (text.find ("<PARAM id=\"drive\" value=\"0.25\"/>"), std::string::npos) << text;
              EXPECT_NE (text.find ("<PARAM id=\"mix\" value=\"0.5\"/>"), std::string::npos) << text;
          } },
        { "unknown children and attributes are carried along, text in any script",
          blockWithParams ("VelloranState", " selectedPreset=\"1\" future=\"yes\"",
                           "<PARAM id=\"drive\" value=\"0.25\"/><PARAM id=\"sparkle\" value=\"0.7\"/>"
                           "<Notes text=\"B\xc3\xbchne \xe2\x82\xac \xf0\x9f\x8e\xb8\"/>"),
          [] (auto& p)
          {
              EXPECT_EQ (plain (p, "drive"), 0.25f);
              const auto text = xmlTextOf (saveState (p));
              EXPECT_NE (text.find ("<PARAM id=\"sparkle\" value=\"0.7\"/>"), std::string::npos) << text;
              // The writer may put characters beyond ASCII as character references, so the note is
              // compared after parsing the saved text again, not by searching for its bytes.
              const auto xml = juce::parseXML (juce::String::fromUTF8 (text.c_str()));
              ASSERT_NE (xml, nullptr);
              ASSERT_NE (xml->getChildByName ("Notes"), nullptr) << text;
              EXPECT_EQ (xml->getChildByName ("Notes")->getStringAttribute ("text"), juce::String::fromUTF8 ("B\xc3\xbchne \xe2\x82\xac \xf0\x9f\x8e\xb8"));
              EXPECT_NE (text.find ("future=\"yes\""), std::string::npos) << text;
              EXPECT_NE (text.find ("selectedPreset=\"1\""), std::string::npos) << text;
          } },
        { "after a restore the children keep the block's order, missing ones appended",
          blockWithParams ("VelloranState", "", "<PARAM id=\"warmth\" value=\"0.5\"/><PARAM id=\"drive\" value=\"0.25\"/>"),
          [] (auto& p)
          {
              const auto text = xmlTextOf (saveState (p));
              // The block names warmth before drive, the reverse of a fresh save. antiImd comes
              // first in a fresh save but is absent from this block, so it must now follow both.
              const auto warmth = text.find ("\"warmth\""), drive = text.find ("\"drive\""), antiImd = text.find ("\"antiImd\"");
              EXPECT_LT (warmth, drive);
              EXPECT_LT (drive, antiImd);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each rule gets its own processor, so no case sees what another one left. The settings
        // differ from the defaults, which lets a check tell a value that was kept (power 0) from
        // one that was reset (power 1). They must be made before the load, or they would overwrite
        // what it restored.
        VelloranAudioProcessor processor;
        processor.setCurrentProgram (6);
        setPlain (processor, "power", 0.0f);
        setPlain (processor, "outputGain", 6.0f);
        loadState (processor, c.block);
        c.check (processor);
    }
}

TEST (SavedState, NonFiniteValueTextsNeverReachTheEngine)
{
    // Covers the spellings a C number parser may accept as not finite, decimals too large for a
    // double, and a hexadecimal float. The test does not fix which value results, only that it is
    // finite and within the parameter's range.
    for (const char* text : { "nan", "NaN", "-nan", "inf", "-inf", "infinity", "1e999", "-1e999", "0x1p3" })
    {
        VelloranAudioProcessor processor;
        std::string children;
        // The children are built from the processor's own parameter list, so a parameter added
        // later is tested without a change here.
        for (auto* p : processor.getParameters())
            children += "<PARAM id=\"" + dynamic_cast<juce::RangedAudioParameter*> (p)->paramID.toStdString() + "\" value=\"" + text + "\"/>";
        loadState (processor, blockWithParams ("VelloranState", "", children));

        for (auto* p : processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
            const auto value = plain (processor, ranged->paramID.toRawUTF8());
            EXPECT_TRUE (std::isfinite (value)) << text << " " << ranged->paramID;
            EXPECT_GE (value, ranged->getNormalisableRange().start) << text << " " << ranged->paramID;
            EXPECT_LE (value, ranged->getNormalisableRange().end) << text << " " << ranged->paramID;
        }

        // Good parameter values are not enough: the block is also run through the engine, where a
        // NaN or infinity taken over by another route would show in the output.
        testutil::prepare (processor, 2, 48000.0, 256);
        auto buffer = testutil::makeSineBuffer (2, 256, 440.0, 0.5f);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << text;
    }
}

TEST (SavedState, UnrecognisedBlocksChangeNothing)
{
    // The broken variants start from a block that would load, so each of them is refused for its
    // one defect. Inverting the first byte spoils the magic but leaves length and text intact;
    // zeroing bytes 4 to 7 clears the length while the text still follows.
    auto fresh = wrapXmlText (freshText);
    auto wrongMagic = fresh;
    wrongMagic[0] ^= 0xff;
    auto zeroLength = fresh;
    std::fill (zeroLength.begin() + 4, zeroLength.begin() + 8, uint8_t { 0 });

    // The first entries break the frame, the later ones the text inside a correct frame. Eight
    // bytes are a header with no text. The truncated block keeps 52 bytes of text, although its
    // header still states the full length. The raw text has no header at all.
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        { "empty", {} },
        { "eight bytes", std::vector<uint8_t> (fresh.begin(), fresh.begin() + 8) },
        { "wrong magic", wrongMagic },
        { "zero length", zeroLength },
        { "not XML", wrapXmlText ("this is not xml") },
        { "empty text", wrapXmlText ("") },
        { "other root tag", blockWithParams ("OtherPlugin", " selectedPreset=\"3\"", "<PARAM id=\"drive\" value=\"0.5\"/>") },
        { "truncated XML", std::vector<uint8_t> (fresh.begin(), fresh.begin() + 60) },
        { "raw text", std::vector<uint8_t> (freshText.begin(), freshText.end()) },
        { "text that is not UTF-8",
          wrapXmlText (xmlDeclaration + "<VelloranState selectedPreset=\"1\"><PARAM id=\"drive\" value=\"0.5\xff\xff\"/></VelloranState>") },
        { "a processing instruction inside the root", wrapXmlText (xmlDeclaration + "<VelloranState>a<?pi?>b</VelloranState>") },
        { "a processing instruction after the declaration", wrapXmlText (xmlDeclaration + "<?pi?><VelloranState selectedPreset=\"1\"/>") },
        { "an overlong form in a tag name",
          wrapXmlText (xmlDeclaration +
                       "<VelloranState selectedPreset=\"1\"><P\xc0\xad"
                       "AM id=\"drive\" value=\"0.5\"/></VelloranState>") },
        { "a surrogate", wrapXmlText (xmlDeclaration + "<VelloranState selectedPreset=\"1\"><PARAM id=\"drive\" value=\"0.5\xed\xa0\x80\"/></VelloranState>") },
        { "a code point above U+10FFFF",
          wrapXmlText (xmlDeclaration + "<VelloranState selectedPreset=\"1\"><PARAM id=\"drive\" value=\"0.5\xf4\x90\x80\x80\"/></VelloranState>") },
        { "text ending inside a character",
          wrapXmlText (xmlDeclaration + "<VelloranState selectedPreset=\"1\"><PARAM id=\"drive\" value=\"0.5\"/></VelloranState>\xe2\x82") },
    };

    for (const auto& [what, block] : cases)
    {
        VelloranAudioProcessor processor;
        // Program 3 and power off set the processor apart from a fresh one, so falling back to the
        // defaults would count as a change too.
        processor.setCurrentProgram (3);
        setPlain (processor, "power", 0.0f);
        const auto before = saveState (processor);

        // The empty case is passed once as a null pointer and once as the vector's own data
        // pointer, which need not be null. The other blocks are simply given twice, and neither
        // attempt may change anything.
        processor.setStateInformation (block.empty() ? nullptr : block.data(), (int) block.size());
        processor.setStateInformation (block.data(), (int) block.size());

        EXPECT_EQ (saveState (processor), before) << what;
        EXPECT_EQ (processor.getCurrentProgram(), 3) << what;
    }
}

TEST (SavedState, RestoreWaitsForTheAudioCallbackToFinish)
{
    // The engine refresh in setStateInformation holds the callback lock, like a
    // host wrapper does around processBlock: while a "host" holds that lock on
    // another thread, the restore cannot finish.
    VelloranAudioProcessor processor;
    const auto block = blockWithParams ("VelloranState", "", "<PARAM id=\"drive\" value=\"0.5\"/>");

    // Atomic because the restoring thread writes it while this one reads it.
    std::atomic<bool> restored { false };
    // Declared outside the locked scope so that it can be joined after the lock is released.
    // Joining it inside would deadlock, as the restore waits for that lock.
    std::thread restoreThread;
    {
        const juce::ScopedLock hostHoldsTheLock (processor.getCallbackLock());
        // The restore needs a thread of its own: JUCE's CriticalSection can be entered again by
        // the thread that holds it, so a restore on this thread would not wait.
        restoreThread = std::thread (
            [&]
            {
                loadState (processor, block);
                restored = true;
            });
        // Drive reading 0.5 instead of its default 0.38 shows that the restore is under way and
        // has set the parameters. Without this wait, the check below could pass just because the
        // thread had not started.
        testutil::pumpMessagesUntil ([&] { return plain (processor, "drive") == 0.5f; });
        EXPECT_FALSE (restored.load());
    }
    // The lock is free from here on, so the restore can finish. The join also guarantees that the
    // flag is set before it is read.
    restoreThread.join();
    EXPECT_TRUE (restored.load());
}

} // namespace
} // namespace velloran
