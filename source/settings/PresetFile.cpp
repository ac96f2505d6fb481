/*
 * Turns preset files into state blocks and back into text. Reading runs from cheap checks to
 * costly ones: size, then raw bytes, then the state text guard, and the XML parser last. The first
 * check that fails ends the read with a message and an empty block.
 */
#include "settings/PresetFile.h"

#include "state/StateBlockGuard.h"
#include "state/StateFormat.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>

namespace velloran
{

namespace
{
PresetFileContents refused (const juce::String& problem)
{
    return { {}, problem, {} };
}
}

juce::MemoryBlock wrapAsStateBlock (const void* text, size_t numBytes)
{
    juce::MemoryOutputStream block;
    // The layout AudioProcessor::getXmlFromBinary expects, with both integers little-endian. The
    // length leaves out the closing zero: 100 bytes of text give a block of 4 + 4 + 100 + 1 = 109
    // bytes.
    block.writeInt (0x21324356);
    block.writeInt ((int) numBytes);
    block.write (text, numBytes);
    block.writeByte (0);
    return block.getMemoryBlock();
}

PresetFileContents readPresetFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return refused ("The file does not exist.");

    const auto size = file.getSize();
    if (size == 0)
        return refused ("The file is empty.");
    // Checked before loading, so that a huge file is never pulled into memory.
    if (size > maximumPresetFileSize)
        return refused ("The file is too large to be a preset.");

    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return refused ("The file cannot be read.");

    const auto* data = static_cast<const char*> (bytes.getData());
    // A zero byte would end the text early for a parser that stops there. UTF-16 text is refused
    // here too, as its plain Latin letters contain zero bytes.
    if (std::memchr (data, 0, bytes.getSize()) != nullptr)
        return refused ("The file is not text (binary data).");

    // Byte for byte: text the XML reader must not see is refused unread.
    auto block = wrapAsStateBlock (data, bytes.getSize());
    // The reason is worded to follow "The file " and to take the full stop added here.
    if (const auto why = whyStateTextIsRefused (block.getData(), (int) block.getSize()); ! why.empty())
        return refused ("The file " + juce::String (why) + ".");

    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    if (xml == nullptr)
        return refused ("The file is not valid XML (damaged or cut short).");

    if (! xml->hasTagName (stateRootTag))
        return refused ("The file holds another product's settings (<" + xml->getTagName() + ">).");

    const auto name = xml->getStringAttribute (presetNameAttribute).trim();
    return { std::move (block), {}, name.isNotEmpty() ? name : file.getFileNameWithoutExtension() };
}

juce::String presetTextNamed (const juce::String& stateText, const juce::String& name)
{
    const auto xml = juce::parseXML (stateText);
    if (xml == nullptr)
        return {};
    xml->setAttribute (presetNameAttribute, name);
    auto format = juce::XmlElement::TextFormat();
    format.newLineChars = "\n";
    return xml->toString (format);
}

bool writePresetFile (const juce::File& file, const juce::String& text)
{
    if (! file.getParentDirectory().createDirectory())
        return false;

    juce::TemporaryFile temporary (file);
    // Written as UTF-8 without a byte order mark, line ends untouched. The target is replaced only
    // if the temporary file was written in full.
    return temporary.getFile().replaceWithText (text, false, false, nullptr) && temporary.overwriteTargetFileWithTemporary();
}

} // namespace velloran
