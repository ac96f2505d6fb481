/*
 * Checks the limits on saved-state text from both sides: texts past a limit are refused with the
 * matching reason, texts at a limit are taken. The samples are put behind the XML declaration,
 * wrapped into a block and given to whyStateTextIsRefused, where an empty answer means the text is
 * taken. The two table tests also ask isRecognisedState, which must agree.
 */
#include "HostileStates.h"
#include "PluginTestUtils.h"
#include "state/StateBlockGuard.h"

#include <gtest/gtest.h>

namespace velloran
{
namespace
{

using testutil::loadState;
using testutil::saveState;
using testutil::setPlain;
using testutil::wrapXmlText;
using testutil::xmlDeclaration;

TEST (StateLimits, TextsBeyondTheLimitsAreRefusedUnreadWithTheirReason)
{
    for (const auto& hostile : hostile::refusedTexts())
    {
        SCOPED_TRACE (hostile.name);
        const auto block = wrapXmlText (xmlDeclaration + hostile.text);
        const auto why = whyStateTextIsRefused (block.data(), (int) block.size());
        EXPECT_NE (why.find (hostile.reason), std::string::npos) << why;

        VelloranAudioProcessor processor;
        // Drive leaves its default of 0.38 first, so a refusal that reset the processor would show
        // up as well as one that restored something.
        setPlain (processor, "drive", 0.75f);
        const auto before = saveState (processor);
        loadState (processor, block);
        EXPECT_EQ (saveState (processor), before) << "nothing changes";
        EXPECT_FALSE (VelloranAudioProcessor::isRecognisedState (block.data(), (int) block.size()));
    }
}

TEST (StateLimits, TextsAtTheLimitsAreRead)
{
    for (const auto& taken : hostile::takenTexts())
    {
        SCOPED_TRACE (taken.name);
        const auto block = wrapXmlText (xmlDeclaration + taken.text);
        EXPECT_EQ (whyStateTextIsRefused (block.data(), (int) block.size()), "");
        EXPECT_TRUE (VelloranAudioProcessor::isRecognisedState (block.data(), (int) block.size()));
    }
}

// JUCE's reader takes damaged text its own way: markup hidden in a quoted
// value counts as markup (the processor writes no '<' inside a value).
TEST (StateLimits, MarkupInsideQuotesCountsToo)
{
    // The first value holds a hundred opening tags and no closing one, so a count that skipped
    // quoted text would see just one element.
    const std::pair<const char*, std::string> texts[] = {
        { "nesting in a value", "<VelloranState x=\"" + hostile::repeated ("<a>", 100) + "\"/>" },
        { "a declaration in a value", "<VelloranState><PARAM id=\"h4\" value=\"1<?xml version=\"1.0\"?>3\"/></VelloranState>" },
    };
    for (const auto& [what, text] : texts)
    {
        SCOPED_TRACE (what);
        const auto block = wrapXmlText (xmlDeclaration + text);
        EXPECT_NE (whyStateTextIsRefused (block.data(), (int) block.size()), "");
    }
}

} // namespace
} // namespace velloran
