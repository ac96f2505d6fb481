/*
 * Turns the arguments after the program name into a RenderOptions and supplies the help text. One
 * pass over the arguments fills in the options and sets aside whatever is not an option; the rules
 * that span several arguments are checked after that pass, once everything is known. The small
 * parsers above it each turn the text of one value into its type or throw a usage error that
 * quotes the text. No file is touched here, so paths, preset names and parameter IDs are passed on
 * as typed.
 */
#include "CommandLine.h"

#include "RenderError.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace velloran::render
{

namespace
{
constexpr int maximumBlockSize = 65536;

// The whole text must be one finite number: "0.6x" or "" is a mistake, not 0.6.
bool parseNumber (const std::string& text, double& value)
{
    // Needed as its own test: on empty text strtod consumes nothing, so end would equal the end of
    // the text and the result would pass as 0.
    if (text.empty())
        return false;

    // strtod sets errno on a range error but does not clear it on success, so an older error would
    // otherwise fail a good number. The three tests below catch different things: errno a value
    // such as "1e999", the end pointer trailing characters, and isfinite the words "inf" and
    // "nan", which strtod reads without an error.
    errno = 0;
    char* end = nullptr;
    value = std::strtod (text.c_str(), &end);
    return errno == 0 && end == text.c_str() + text.size() && std::isfinite (value);
}

ParameterSetting parseSetting (const std::string& text)
{
    // Splits at the first '=', so a later one belongs to the value: "a=b=c" gives the ID "a" and
    // the text "b=c". An empty ID is refused here, while an empty value as in "drive=" goes
    // through and is left to applySetting() to judge.
    const auto equals = text.find ('=');

    if (equals == std::string::npos || equals == 0)
        throw usageError ("--set expects ID=VALUE, got '" + text + "'");

    return { text.substr (0, equals), text.substr (equals + 1) };
}

int parseBlockSize (const std::string& text)
{
    // Read as a double so that parseNumber() does the strict checking; "512" and "5.12e2" both
    // give 512. A fraction such as 512.5 differs from its floor and is refused, and the range test
    // comes before the cast, so the value always fits an int. Both 1 and 65536 are accepted.
    double value = 0.0;

    if (! parseNumber (text, value) || value != std::floor (value) || value < 1.0 || value > maximumBlockSize)
        throw usageError ("--block expects a whole number from 1 to " + std::to_string (maximumBlockSize) + ", got '" + text + "'");

    return static_cast<int> (value);
}

// The text must match exactly, so "32" without the "f" is refused. sameAsInput cannot be asked for
// by name; it is what remains when --bits is not given.
OutputBits parseBits (const std::string& text)
{
    if (text == "16")
        return OutputBits::int16;
    if (text == "24")
        return OutputBits::int24;
    if (text == "32f")
        return OutputBits::float32;
    throw usageError ("--bits expects 16, 24 or 32f, got '" + text + "'");
}
}

RenderOptions parseCommandLine (const std::vector<std::string>& arguments)
{
    RenderOptions options;
    std::vector<std::string> positional;

    // An option given twice keeps its last value, except --set, which collects each one in the
    // order typed.
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];

        // Takes the next argument as the option's value and moves the loop's index onto it, so the
        // loop does not see it again as an option or a path. The value is taken whatever it looks
        // like: "--preset --demo" asks for a preset called "--demo". Call it at most once for each
        // option, since each call consumes an argument. `argument` is a reference to the option
        // itself and stays on it when the index moves.
        auto valueOf = [&]() -> const std::string&
        {
            if (i + 1 >= arguments.size())
                throw usageError (argument + " needs a value");
            return arguments[++i];
        };

        if (argument == "--help" || argument == "-h")
            options.showHelp = true;
        else if (argument == "--version")
            options.showVersion = true;
        else if (argument == "--demo")
            options.demo = true;
        else if (argument == "--compensate-latency")
            options.compensateLatency = true;
        else if (argument == "--delta")
            options.delta = true;
        else if (argument == "--preset")
            options.preset = valueOf();
        else if (argument == "--preset-file")
            options.presetFile = valueOf();
        else if (argument == "--preset-folder")
            options.presetFolder = valueOf();
        else if (argument == "--set")
            options.settings.push_back (parseSetting (valueOf()));
        else if (argument == "--state")
            options.statePath = valueOf();
        else if (argument == "--block")
            options.blockSize = parseBlockSize (valueOf());
        else if (argument == "--bits")
            options.bits = parseBits (valueOf());
        else if (argument.size() > 1 && argument[0] == '-')
            throw usageError ("unknown option '" + argument + "' (see --help)");
        else
            positional.push_back (argument);
    }

    // Returns before the checks on paths and combinations, so --help works without INPUT and
    // OUTPUT. An unknown option or a bad value still throws, because the loop above has already
    // run to its end.
    if (options.showHelp || options.showVersion)
        return options;

    if (! options.preset.empty() && ! options.presetFile.empty())
        throw usageError ("give --preset or --preset-file, not both");

    // The demo makes its own input, so a lone path is the OUTPUT here, and inputPath stays empty.
    // This branch has to come before the test for exactly two paths.
    if (options.demo)
    {
        if (options.delta)
            throw usageError ("--delta renders files; the demo's report measures the whole output");
        if (positional.size() > 1)
            throw usageError ("--demo takes at most one OUTPUT path");
        if (! positional.empty())
            options.outputPath = positional[0];
        return options;
    }

    if (positional.size() != 2)
        throw usageError ("expected INPUT and OUTPUT (see --help)");

    options.inputPath = positional[0];
    options.outputPath = positional[1];
    return options;
}

std::string helpText()
{
    // The raw strings are cut where the text depends on buildHasFlac, so that the help names just
    // the formats this build handles; the line break inside the longer piece keeps the lines
    // short. A raw string ends at the first closing bracket followed by a double quote, so that
    // pair must not appear within the text.
    return R"(Usage:
  velloran-render INPUT OUTPUT [options]
  velloran-render --demo [OUTPUT] [options]

Renders an audio file through the Velloran plug-in's processor. )" +
        std::string (buildHasFlac ? "WAV, AIFF and FLAC,\nmono" : "WAV and AIFF, mono") +
        R"( or stereo; the output keeps the input's sample rate, channels and length, and
its format follows the OUTPUT extension ()" +
        std::string (buildHasFlac ? ".wav, .aif/.aiff, .flac" : ".wav, .aif/.aiff") + R"().

Options:
  --preset NAME|INDEX    factory program by index 0 to 6 or name, or a user
                         preset by name (case-insensitive). In this order: an
                         index, a whole factory name, a whole user preset
                         name, a prefix of one factory name such as "300B"
  --preset-file FILE     a user preset file (instead of --preset)
  --preset-folder DIR    where --preset finds user presets (default: the
                         plug-in's, ~/.config/Kelvarn Audio/Velloran/Presets)
  --set ID=VALUE         set a parameter as the plug-in's window reads typed
                         text, repeatable; IDs in any case. Percentages:
                         drive=85, drive=85% and drive=0.85 are all 85% (a
                         whole number is in hundredths: 1 is 1%, 1.0 is 100%);
                         decibels: outputGain=-3 or -3dB; switches: on/off,
                         yes/no, true/false, 1/0. Applied after --preset
  --state FILE           load a saved-state block written by the plug-in
                         (applied first, then the preset, then --set)
  --block N              processing block size (default 512)
  --compensate-latency   line the output up with the input sample for sample
                         (the tail is flushed, the length kept)
  --delta                write what Velloran adds instead of the output, as
                         the window's "Δ" plays it: the output minus the
                         input through the same oversampling and OUTPUT trim
                         (silence with the harmonics at 0 and Tube EQ off)
  --bits 16|24|32f       output sample format (default: as the input, 32f
                         only for WAV). 16 and 24 clip what lies past full
                         scale, with a warning that names the --set
                         outputGain that keeps the render below it; 32f
                         keeps the peaks
  --demo                 render the built-in demo and print a harmonic report
                         of its steady tone against the predicted levels
  --version              show the version
  --help                 show this text

Files are read and written a block at a time. An input holding less audio
than its header says is rendered as far as it goes, with a warning. Only
regular files are read; a header that cannot be true is refused with its
figures. A write-protected OUTPUT, or one that is a symbolic link, is refused.

Exit status: 0 on success, 1 when a file cannot be read or written, 2 for a
bad command line.
)";
}

} // namespace velloran::render
