#pragma once

#include <string>
#include <vector>

namespace velloran::render
{

enum class OutputBits
{
    sameAsInput,
    int16,
    int24,
    float32
};

// A --set as typed: the value is read as the plug-in reads typed text.
struct ParameterSetting
{
    std::string id;
    std::string text;
};

struct RenderOptions
{
    bool showHelp = false;
    bool showVersion = false;
    bool demo = false;
    bool compensateLatency = false;
    bool delta = false; // render what Velloran adds, as the "Δ" monitor plays it
    std::string inputPath;
    std::string outputPath;   // may be empty with --demo: report only
    std::string preset;       // empty: keep the defaults (or the saved state's program)
    std::string presetFile;   // a user preset file, instead of --preset
    std::string presetFolder; // where --preset looks for user presets; empty: the user's folder
    std::vector<ParameterSetting> settings;
    std::string statePath;
    int blockSize = 512;
    OutputBits bits = OutputBits::sameAsInput;
};

// Parses the arguments after the program name; throws a usage RenderError.
RenderOptions parseCommandLine (const std::vector<std::string>& arguments);

std::string helpText();

// The audio file formats this build reads and writes. FLAC needs a FLAC library
// that the Windows build does not have.
#ifdef _WIN32
inline constexpr bool buildHasFlac = false;
#else
inline constexpr bool buildHasFlac = true;
#endif

} // namespace velloran::render
