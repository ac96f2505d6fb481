#include "StateBlockGuard.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace velloran
{

bool isSafeForXmlReader (const void* data, int sizeInBytes)
{
    if (data == nullptr)
        return false;

    if (sizeInBytes <= 8)
        return true; // too short to hold any text; the reader is never reached

    const auto* bytes = static_cast<const unsigned char*> (data);
    const auto length = (juce::uint32) bytes[4] | ((juce::uint32) bytes[5] << 8)
                      | ((juce::uint32) bytes[6] << 16) | ((juce::uint32) bytes[7] << 24);
    const auto textBytes = (int) std::min<juce::uint32> ((juce::uint32) (sizeInBytes - 8), length);
    const auto* text = reinterpret_cast<const char*> (bytes + 8);

    if (! juce::CharPointer_UTF8::isValidString (text, textBytes))
        return false;

    // The reader stops at the first zero byte.
    const std::string_view view (text, strnlen (text, (size_t) textBytes));
    auto afterDeclaration = view.find_first_not_of (" \t\r\n");

    if (afterDeclaration == std::string_view::npos)
        return true;

    if (view.compare (afterDeclaration, 5, "<?xml") == 0)
    {
        const auto end = view.find ("?>", afterDeclaration);
        if (end == std::string_view::npos)
            return true; // an unterminated declaration: the reader refuses it
        afterDeclaration = end + 2;
    }

    return view.find ("<?", afterDeclaration) == std::string_view::npos;
}

} // namespace velloran
