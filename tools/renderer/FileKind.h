#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace velloran::render
{

// Why a path that is there cannot be read as a file (through symbolic links):
// "it is a folder", "it is a FIFO, not a regular file", and so on for devices
// and sockets. Empty for a regular file and for nothing at all. Checked before
// a file is opened, since opening a FIFO waits for a writer.
std::string whyNotARegularFile (const juce::File& file);

} // namespace velloran::render
