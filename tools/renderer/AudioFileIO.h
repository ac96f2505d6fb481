#pragma once

#include "CommandLine.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <string>

namespace velloran::render
{

struct AudioFileData
{
    juce::AudioBuffer<float> audio;
    double sampleRate = 48000.0;
    int bitsPerSample = 24;
    bool isFloat = false;
};

// Reads a whole WAV, AIFF or (where the build has it) FLAC file, mono or stereo.
// Throws a RenderError.
AudioFileData readAudioFile (const std::string& path);

// The bit depth to write for a requested format and the input's own depth.
OutputBits resolveOutputBits (OutputBits requested, const AudioFileData& input);

// Checks that OUTPUT names a format that can hold `bits` before any work is done.
void checkOutputFormat (const std::string& path, OutputBits bits);

// Writes through a temporary file beside the output and renames it at the end,
// so that a failure never leaves a partial file. Throws a RenderError.
void writeAudioFile (const std::string& path, const juce::AudioBuffer<float>& audio, double sampleRate, OutputBits bits);

// True when both paths name the same file (through links and relative parts).
bool isSameFile (const std::string& a, const std::string& b);

} // namespace velloran::render
