#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace velloran
{

// The tree held by a saved-state block, or an invalid tree when the plug-in
// does not recognise the block (unsafe for JUCE's XML reader, not a block,
// not XML, or another product's root tag) and a restore would ignore it.
// The one gate for every reader of saved states: the plug-in, the renderer.
juce::ValueTree readStateBlock (const void* data, int sizeInBytes, const juce::Identifier& rootType);

} // namespace velloran
