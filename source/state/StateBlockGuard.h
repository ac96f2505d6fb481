#pragma once

#include <cstddef>
#include <string>

namespace velloran
{

// The limits of a saved state that the plug-in reads, far above any real one
// (about 2 kB: 13 parameters, A/B slots; two levels of elements). Beyond them
// JUCE 7's XML reader and value tree take time or memory that grows faster
// than the text (a nest 30,000 deep overflows the stack; 20,000 children or
// a million attributes take seconds to minutes).
namespace stateLimits
{
inline constexpr size_t maximumBytes = 1024 * 1024;
inline constexpr int maximumDepth = 16;
inline constexpr int maximumElements = 512;
inline constexpr int maximumAttributesPerElement = 256;
} // namespace stateLimits

// Why the plug-in will not hand the text of a saved-state block (magic,
// little-endian length, text) to JUCE 7's XML reader, as what follows "the
// file" or "the block" in a sentence ("holds a document type or entity
// declaration"); empty when it will. It looks at the bytes that
// juce::AudioProcessor::getXmlFromBinary would parse, in one pass, and refuses
// - text larger than stateLimits::maximumBytes;
// - text that is not strictly valid UTF-8: the reader walks past the end of
//   the text, and reads overlong forms as other characters than it writes back;
// - a zero byte with text after it (a character reference cut by it makes the
//   reader read on into that text);
// - a processing instruction ("<?...?>") after the XML declaration: inside an
//   element and followed by text, it makes the reader loop for ever;
// - a document type or entity declaration (the reader expands entities
//   without bound: a hundred bytes can ask for gigabytes), and any '&' that
//   does not start a whole reference (on a damaged one the reader steps over
//   the end of the text);
// - elements nested deeper, more elements, or more attributes on one element
//   than stateLimits allows.
// The processor writes none of these.
std::string whyStateTextIsRefused (const void* data, int sizeInBytes);

inline bool isSafeForXmlReader (const void* data, int sizeInBytes)
{
    return whyStateTextIsRefused (data, sizeInBytes).empty();
}

} // namespace velloran
