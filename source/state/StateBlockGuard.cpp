#include "state/StateBlockGuard.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace velloran
{

namespace
{
// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
// (JUCE's own check lets overlong forms through, and the reader decodes
// them to other characters than the writer writes back.)
bool isStrictUtf8UpToZero (const unsigned char* text, size_t length)
{
    for (size_t i = 0; i < length && text[i] != 0;)
    {
        const auto lead = text[i];
        int extra = 0;
        unsigned char low = 0x80, high = 0xbf; // the range of the byte after the lead

        // clang-format off
        if (lead < 0x80)                    { ++i; continue; }
        if (lead >= 0xc2 && lead <= 0xdf)   extra = 1;
        else if (lead == 0xe0)              { extra = 2; low = 0xa0; }
        else if (lead == 0xed)              { extra = 2; high = 0x9f; }
        else if (lead >= 0xe1 && lead <= 0xef) extra = 2;
        else if (lead == 0xf0)              { extra = 3; low = 0x90; }
        else if (lead == 0xf4)              { extra = 3; high = 0x8f; }
        else if (lead >= 0xf1 && lead <= 0xf3) extra = 3;
        else return false;
        // clang-format on

        if (i + (size_t) extra >= length)
            return false;

        for (int k = 1; k <= extra; ++k)
        {
            const auto byte = text[i + (size_t) k];
            const auto min = k == 1 ? low : (unsigned char) 0x80;
            const auto max = k == 1 ? high : (unsigned char) 0xbf;
            if (byte < min || byte > max)
                return false;
        }
        i += (size_t) extra + 1;
    }
    return true;
}
}

bool isSafeForXmlReader (const void* data, int sizeInBytes)
{
    if (data == nullptr)
        return false;

    if (sizeInBytes <= 8)
        return true; // too short to hold any text; the reader is never reached

    const auto* bytes = static_cast<const unsigned char*> (data);
    const auto length = (juce::uint32) bytes[4] | ((juce::uint32) bytes[5] << 8) | ((juce::uint32) bytes[6] << 16) | ((juce::uint32) bytes[7] << 24);
    const auto textBytes = (int) std::min<juce::uint32> ((juce::uint32) (sizeInBytes - 8), length);
    const auto* text = reinterpret_cast<const char*> (bytes + 8);

    if (! isStrictUtf8UpToZero (bytes + 8, (size_t) textBytes))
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
