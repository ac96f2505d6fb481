/*
 * Scans the raw bytes before JUCE parses them, then checks the root tag before building a tree, so
 * a refusal at either returns early.
 */
#include "state/StateBlockReader.h"

#include "state/StateBlockGuard.h"

namespace velloran
{

juce::ValueTree readStateBlock (const void* data, int sizeInBytes, const juce::Identifier& rootType)
{
    if (! isSafeForXmlReader (data, sizeInBytes))
        return {};

    const auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (rootType.toString()))
        return {};

    return juce::ValueTree::fromXml (*xml);
}

} // namespace velloran
