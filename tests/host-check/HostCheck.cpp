// Loads the built (or installed) Velloran VST3 and LV2 through JUCE's own
// plug-in hosting and checks what a host sees: against the in-process
// processor, and the way a strict plug-in validator does; optionally prints a
// short report of each.
//
//   velloran_host_check [--vst3 <bundle.vst3>] [--lv2 <bundle.lv2>] [--uri <lv2 uri>]
//                       [--checks <list>] [--report] [--fixtures <folder>]
//
// The list is comma-separated, from: compare (the default), instances,
// signals, automation, state, hostile (saved states made to exhaust a host),
// latency, bypass, texts, validate (the eight before), editor (needs a display), fixtures (the blocks hosts saved with
// released versions, in --fixtures' folder).

#include "CaseRenderings.h"
#include "HostedComparison.h"
#include "PluginLoading.h"
#include "ReleaseFixtureChecks.h"
#include "ToneReport.h"
#include "Validation.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

#if JUCE_LINUX
#include "DisplayPreparation.h"
#include "Lv2TurtleCheck.h"
#endif

using namespace velloran::hostcheck;

namespace
{
// What the command line asked for. A path left as a default juce::File means the option was not
// given, and that is what parse, runChecks and main test for before they use one.
struct Options
{
    juce::File vst3, lv2Bundle;
    bool report = false;
    juce::String uri { "https://kelvarnaudio.com/plugins/velloran" };
    juce::StringArray checks { "compare" };
    juce::File dumpCases, comparedCases[2], fixtures;
    // The largest difference that --compare-cases accepts, handed to compareCaseRenderings; the
    // plug-in checks take no notice of it.
    double bound = 0.0;
};

// Serves twice in parse: these names replace the shorthand "validate", and each is also accepted
// by itself. A name listed here needs a row in the table in runChecks, or asking for it runs
// nothing.
const juce::StringArray validatorChecks { "instances", "signals", "automation", "state", "hostile", "latency", "bypass", "texts" };

// Fills options from the arguments and returns false for an unknown option, an unknown check name
// or a command line with nothing to work on; main then prints the usage and exits with 2.
bool parse (int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        // Takes the argument after the current option and moves i on, so that the loop doesn't
        // read the value as an option. At the end of the line it gives an empty string.
        auto next = [&] { return i + 1 < argc ? juce::String (argv[++i]) : juce::String(); };

        if (arg == "--vst3")
            options.vst3 = juce::File::getCurrentWorkingDirectory().getChildFile (next());
        else if (arg == "--lv2")
            options.lv2Bundle = juce::File::getCurrentWorkingDirectory().getChildFile (next());
        else if (arg == "--uri")
            options.uri = next();
        else if (arg == "--report")
            options.report = true;
        else if (arg == "--checks")
            options.checks = juce::StringArray::fromTokens (next(), ",", {});
        else if (arg == "--dump-cases")
            options.dumpCases = juce::File::getCurrentWorkingDirectory().getChildFile (next());
        else if (arg == "--compare-cases")
        {
            options.comparedCases[0] = juce::File::getCurrentWorkingDirectory().getChildFile (next());
            options.comparedCases[1] = juce::File::getCurrentWorkingDirectory().getChildFile (next());
        }
        else if (arg == "--fixtures")
            options.fixtures = juce::File::getCurrentWorkingDirectory().getChildFile (next());
        else if (arg == "--bound")
            options.bound = next().getDoubleValue();
        else
            return false;
    }

    // Expanded after the loop, so the place of --checks among the arguments doesn't matter.
    // "validate" itself stays in the list, which is why it must be among the known names below. A
    // name that is now there twice, as with "validate,state", still runs once, since runChecks
    // only asks whether the list contains it.
    if (options.checks.contains ("validate"))
        options.checks.addArray (validatorChecks);

    const auto known = juce::StringArray { "compare", "validate", "editor", "fixtures" };
    for (const auto& check : options.checks)
        if (! known.contains (check) && ! validatorChecks.contains (check))
            return false;

    // Comparing two case files needs no plug-in, so --compare-cases is enough by itself.
    return options.vst3 != juce::File() || options.lv2Bundle != juce::File() || options.comparedCases[0] != juce::File();
}

void runChecks (Format format, const Options& options, const InstanceFactory& load, CheckLog& log)
{
    using Check = void (*) (Format, const InstanceFactory&, CheckLog&);
    // Checks run in the order of this table, not in the order they were asked for. A name may have
    // several rows: "latency" runs both of its checks, and so does "editor" on Linux.
    const std::pair<const char*, Check> checks[] = {
        { "compare", compareWithInProcessProcessor },
        { "instances", checkRepeatedInstantiation },
        { "signals", checkRatesBlocksAndSignals },
        { "automation", checkRandomAutomation },
        { "state", checkStateAndPrograms },
        { "hostile", checkHostileStates },
        { "latency", checkMeasuredLatency },
        { "latency", checkLatencyFollowsTheSwitch },
        { "bypass", checkHostBypass },
        { "texts", checkTypedValues },
        { "editor", checkEditorWhileAudioRuns },
#if JUCE_LINUX // real mouse and key events through the X server
        { "editor", checkEditorAsAUserClicks },
#endif
    };

    for (const auto& [name, check] : checks)
        if (options.checks.contains (name))
        {
            std::cout << "- " << name << "\n";
            check (format, load, log);
        }

    // Kept out of the table because it takes the fixtures folder as well, which the common
    // signature has no room for.
    if (options.checks.contains ("fixtures"))
    {
        std::cout << "- fixtures\n";
        checkReleaseFixtures (format, load, options.fixtures, log);
    }

    if (options.dumpCases != juce::File())
        writeCaseRenderings (format, load, options.dumpCases, log);

    // The report gets an instance of its own, so nothing the checks did to theirs shows in it. If
    // that instance doesn't load, no report is printed and the log stays as it was.
    if (options.report)
        if (auto loaded = load (48000.0, 480); loaded.instance != nullptr)
            printToneReport (loaded.description, *loaded.instance);
}
}

int main (int argc, char** argv)
{
    Options options;
    if (! parse (argc, argv, options))
    {
        std::cerr << "usage: velloran_host_check [--vst3 <bundle.vst3>] [--lv2 <bundle.lv2>] [--uri <uri>]\n"
                     "                           [--checks compare,validate,editor,fixtures,...] [--report] [--dump-cases <file>]\n"
                     "                           [--fixtures <folder>]\n"
                     "       velloran_host_check --compare-cases <file> <file> [--bound <largest difference>]\n";
        return 2;
    }

#if JUCE_LINUX
    if (options.checks.contains ("editor"))
        createWindowManagerAtoms();
#endif

    // Declared before the host and the log so that it is destroyed after them: JUCE stays
    // initialised for as long as they live.
    const juce::ScopedJuceInitialiser_GUI juce;
    PluginHost host;
    CheckLog log;

    if (options.comparedCases[0] != juce::File())
        compareCaseRenderings (options.comparedCases[0], options.comparedCases[1], options.bound, log);

    if (options.vst3 != juce::File())
    {
        std::cout << "VST3 " << options.vst3.getFullPathName() << "\n";
        // The factory captures the path and the host, so a check can load as many new instances as
        // it needs without knowing the format's loader.
        runChecks (
            Format::vst3, options, [&] (double rate, int block) { return host.loadVst3 (options.vst3, rate, block); }, log);
    }

#if JUCE_PLUGINHOST_LV2
    if (options.lv2Bundle != juce::File())
    {
        std::cout << "LV2 " << options.uri << " in " << options.lv2Bundle.getFullPathName() << "\n";
        if (options.checks.contains ("compare"))
            checkLv2Turtle (options.lv2Bundle, options.uri, log);
        runChecks (
            Format::lv2, options, [&] (double rate, int block) { return host.loadLv2 (options.uri, options.lv2Bundle, rate, block); }, log);
    }

#endif

    std::cout << "host check: " << log.getPassed() << " passed, " << log.getFailed() << " failed\n";
    // The exit status is 0 when no check failed and 1 otherwise; 2 is kept for a command line that
    // parse refuses.
    return log.getFailed() == 0 ? 0 : 1;
}
