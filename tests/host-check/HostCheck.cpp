// Loads the built (or installed) Velloran VST3 and LV2 through JUCE's own
// plug-in hosting and checks what a host sees against the in-process
// processor; optionally prints a short report of each.
//
//   velloran_host_check [--vst3 <bundle.vst3>] [--lv2 <bundle.lv2>] [--uri <lv2 uri>] [--report]

#include "HostedComparison.h"
#include "Lv2TurtleCheck.h"
#include "PluginLoading.h"
#include "ToneReport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

using namespace velloran::hostcheck;

namespace
{
    struct Options
    {
        juce::File vst3, lv2Bundle;
        bool report = false;
        juce::String uri { "https://kelvarnaudio.com/plugins/velloran" };
    };

    bool parse (int argc, char** argv, Options& options)
    {
        for (int i = 1; i < argc; ++i)
        {
            const juce::String arg (argv[i]);
            auto next = [&] { return i + 1 < argc ? juce::String (argv[++i]) : juce::String(); };

            if (arg == "--vst3")               options.vst3 = juce::File::getCurrentWorkingDirectory().getChildFile (next());
            else if (arg == "--lv2")           options.lv2Bundle = juce::File::getCurrentWorkingDirectory().getChildFile (next());
            else if (arg == "--uri")           options.uri = next();
            else if (arg == "--report")        options.report = true;
            else return false;
        }
        return options.vst3 != juce::File() || options.lv2Bundle != juce::File();
    }
}

int main (int argc, char** argv)
{
    Options options;
    if (! parse (argc, argv, options))
    {
        std::cerr << "usage: velloran_host_check [--vst3 <bundle.vst3>] [--lv2 <bundle.lv2>] [--uri <uri>] [--report]\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    PluginHost host;
    CheckLog log;

    if (options.vst3 != juce::File())
    {
        std::cout << "VST3 " << options.vst3.getFullPathName() << "\n";
        const auto load = [&] (double rate, int block) { return host.loadVst3 (options.vst3, rate, block); };
        compareWithInProcessProcessor (Format::vst3, load, log);

        if (options.report)
            if (auto loaded = load (48000.0, 480); loaded.instance != nullptr)
                printToneReport (loaded.description, *loaded.instance);
    }

    if (options.lv2Bundle != juce::File())
    {
        std::cout << "LV2 " << options.uri << " in " << options.lv2Bundle.getFullPathName() << "\n";
        const auto load = [&] (double rate, int block) { return host.loadLv2 (options.uri, options.lv2Bundle, rate, block); };

        checkLv2Turtle (options.lv2Bundle, options.uri, log);

        compareWithInProcessProcessor (Format::lv2, load, log);

        if (options.report)
            if (auto loaded = load (48000.0, 480); loaded.instance != nullptr)
                printToneReport (loaded.description, *loaded.instance);
    }

    std::cout << "host check: " << log.getPassed() << " passed, " << log.getFailed() << " failed\n";
    return log.getFailed() == 0 ? 0 : 1;
}
