#pragma once

namespace velloran
{

// Whether JUCE 7's XML reader can safely read the text of a saved-state block
// (magic, little-endian length, text), looking at the bytes that
// juce::AudioProcessor::getXmlFromBinary would parse. It cannot when
// - the text is not strictly valid UTF-8: the reader walks past the end of the
//   text, and reads overlong forms as other characters than it writes back;
// - a processing instruction ("<?...?>") follows the XML declaration: inside
//   an element and followed by text, it makes the reader loop for ever.
// The processor writes neither, so a block with them is refused unread.
bool isSafeForXmlReader (const void* data, int sizeInBytes);

} // namespace velloran
