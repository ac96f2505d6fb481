/*
 * Compares the text of a built LV2 bundle with what an in-process processor says of itself. The
 * processor supplies the ids, labels, ranges, value types and preset names, and each is looked up
 * in the files as a literal string. The search relies on the exact tabs, spaces and line breaks of
 * the generated text, so a change of layout alone can make a check fail. No plug-in is loaded from
 * the bundle.
 */
#include "Lv2TurtleCheck.h"

#include "PluginProcessor.h"

namespace velloran::hostcheck
{

namespace
{
// The text of one "plug:<id>" subject, up to the full stop that ends it.
juce::String subjectBlock (const juce::String& ttl, const juce::String& subject)
{
    // The line breaks on both sides demand a line holding the subject alone, so a longer id that
    // begins the same way is not taken for it.
    const auto start = ttl.indexOf ("\n" + subject + "\n");
    // An empty block holds none of the texts looked for, so a missing subject fails the label,
    // range and type checks instead of ending the run.
    if (start < 0)
        return {};
    const auto end = ttl.indexOf (start, " .\n");
    return ttl.substring (start, end < 0 ? ttl.length() : end);
}

// Numbers as the LV2 wrapper writes them: whole numbers without decimals.
juce::String numberText (float value)
{
    // For example, 20.0f becomes "20" and 0.5f becomes "0.5". The cast to int is reached only by
    // values without a fraction.
    return value == std::floor (value) ? juce::String ((int) value) : juce::String (value);
}
}

void checkLv2Turtle (const juce::File& bundle, const juce::String& uri, CheckLog& log)
{
    // JUCE returns an empty string for a file it cannot read, so a missing file shows up as failed
    // checks.
    const auto manifest = bundle.getChildFile ("manifest.ttl").loadFileAsString();
    const auto dsp = bundle.getChildFile ("dsp.ttl").loadFileAsString();

    log.expect (manifest.contains ("<" + uri + ">\n\ta lv2:Plugin"), "manifest.ttl names the plug-in " + uri);
    log.expect (dsp.contains ("<" + uri + ">\n"), "dsp.ttl describes " + uri);
    log.expect (dsp.contains ("doap:name \"Velloran\""), "dsp.ttl names it Velloran");
    log.expect (dsp.contains ("\ta lv2:Plugin , lv2:DistortionPlugin ;\n"), "dsp.ttl classes it lv2:DistortionPlugin");

    VelloranAudioProcessor reference;
    const auto& parameters = reference.getParameters();
    int count = 0;
    // Each search starts one character past the last hit, so the same occurrence is not counted
    // twice. The loop ends when indexOf gives -1.
    for (auto index = dsp.indexOf ("a lv2:Parameter"); index >= 0; index = dsp.indexOf (index + 1, "a lv2:Parameter"))
        ++count;
    log.expectEqual (count, 13, "13 parameters in dsp.ttl");

    // Starts below any valid position, so a first subject at the very start would still pass,
    // while one that is not found (-1) fails.
    auto previous = -1;
    for (auto* p : parameters)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        const auto subject = "plug:" + ranged->paramID;
        const auto block = subjectBlock (dsp, subject);
        const auto& range = ranged->getNormalisableRange();

        log.expect (block.contains ("rdfs:label \"" + ranged->getName (100) + "\""), subject + " is labelled " + ranged->getName (100));
        log.expect (block.contains ("lv2:minimum " + numberText (range.start)) && block.contains ("lv2:maximum " + numberText (range.end)),
                    subject + " spans " + numberText (range.start) + " to " + numberText (range.end));
        // Hosts make a switch of a property whose range is atom:Bool.
        const auto type = ranged->isBoolean() ? "atom:Bool" : "atom:Float";
        log.expect (block.contains (juce::String ("rdfs:range ") + type + " ;"), subject + " ranges over " + type);
        const auto position = dsp.indexOf ("\n" + subject + "\n");
        // Positions 100, 250, 400 pass; with 100, 400, 250 the third fails. A missing subject also
        // fails, as -1 is never above the previous position.
        log.expect (position > previous, subject + " in index order");
        previous = position;

        // The stretch between the two property names is the list of what a host may write. A
        // subject described elsewhere in the file but absent from this list could not be set by
        // the host.
        const auto writable = dsp.fromFirstOccurrenceOf ("patch:writable", false, false).upToFirstOccurrenceOf ("patch:readable", false, false);
        log.expect (writable.contains (subject), subject + " is writable by the host");
    }

    log.expect (dsp.contains ("lv2:designation lv2:latency") && dsp.contains ("lv2:reportsLatency"), "a latency port");

    for (int i = 0; i < reference.getNumPrograms(); ++i)
        log.expect (manifest.contains ("rdfs:label \"" + reference.getProgramName (i) + "\""), "preset \"" + reference.getProgramName (i) + "\"");
}

} // namespace velloran::hostcheck
