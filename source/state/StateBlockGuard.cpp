#include "state/StateBlockGuard.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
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

bool startsWith (std::string_view text, size_t at, std::string_view prefix)
{
    return text.compare (at, prefix.size(), prefix) == 0;
}

bool startsWithIgnoringCase (std::string_view text, size_t at, std::string_view prefix)
{
    if (text.size() - at < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::toupper ((unsigned char) text[at + i]) != std::toupper ((unsigned char) prefix[i]))
            return false;
    return true;
}

// The end of an element's opening tag (its '>' outside quoted values) from
// `at`, counting the attributes on the way; npos when the tag never ends.
size_t endOfTag (std::string_view text, size_t at, int& attributes)
{
    char quote = 0;
    for (; at < text.size(); ++at)
    {
        const auto c = text[at];
        if (quote != 0)
            quote = c == quote ? 0 : quote;
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '=')
            ++attributes;
        else if (c == '>')
            return at;
    }
    return std::string_view::npos;
}

// One pass over the markup: declarations, processing instructions, and the
// elements' nesting, number and attributes. Text the reader would refuse for
// itself (an unterminated tag, say) is left for it to refuse.
std::string whyMarkupIsRefused (std::string_view text)
{
    auto at = text.find_first_not_of (" \t\r\n");
    if (at != std::string_view::npos && startsWith (text, at, "<?xml"))
    {
        const auto end = text.find ("?>", at);
        if (end == std::string_view::npos)
            return {}; // an unterminated declaration: the reader refuses it
        at = end + 2;
    }

    int depth = 0, elements = 0;
    for (at = text.find ('<', at == std::string_view::npos ? text.size() : at); at != std::string_view::npos; at = text.find ('<', at))
    {
        if (startsWith (text, at, "<?"))
            return "holds a processing instruction";
        if (startsWith (text, at, "<!--"))
        {
            at = text.find ("-->", at);
            if (at == std::string_view::npos)
                break;
            continue;
        }
        if (startsWithIgnoringCase (text, at, "<!DOCTYPE") || startsWithIgnoringCase (text, at, "<!ENTITY"))
            return "holds a document type or entity declaration";
        if (startsWith (text, at, "<!"))
        {
            at = text.find ('>', at);
            if (at == std::string_view::npos)
                break;
            continue;
        }
        if (startsWith (text, at, "</"))
        {
            depth = std::max (0, depth - 1);
            ++at;
            continue;
        }

        int attributes = 0;
        const auto end = endOfTag (text, at + 1, attributes);
        if (++elements > stateLimits::maximumElements)
            return "holds more than " + std::to_string (stateLimits::maximumElements) + " elements";
        if (attributes > stateLimits::maximumAttributesPerElement)
            return "has an element with more than " + std::to_string (stateLimits::maximumAttributesPerElement) + " attributes";
        if (end == std::string_view::npos)
            break;
        if (text[end - 1] != '/' && ++depth > stateLimits::maximumDepth)
            return "nests elements deeper than " + std::to_string (stateLimits::maximumDepth) + " levels";
        at = end;
    }
    return {};
}
}

std::string whyStateTextIsRefused (const void* data, int sizeInBytes)
{
    if (data == nullptr)
        return "holds nothing";

    if (sizeInBytes <= 8)
        return {}; // too short to hold any text; the reader is never reached

    const auto* bytes = static_cast<const unsigned char*> (data);
    const auto length = (juce::uint32) bytes[4] | ((juce::uint32) bytes[5] << 8) | ((juce::uint32) bytes[6] << 16) | ((juce::uint32) bytes[7] << 24);
    const auto textBytes = (size_t) std::min<juce::uint32> ((juce::uint32) (sizeInBytes - 8), length);
    const auto* text = reinterpret_cast<const char*> (bytes + 8);

    // The reader takes the text to the first zero byte, but a character
    // reference cut by it reads on past it: only zeros may follow.
    const std::string_view view (text, strnlen (text, textBytes));
    if (std::any_of (text + view.size(), text + textBytes, [] (char c) { return c != 0; }))
        return "holds a zero byte inside its text";
    if (view.size() > stateLimits::maximumBytes)
        return "is larger than " + std::to_string (stateLimits::maximumBytes / (1024 * 1024)) + " MB";

    if (! isStrictUtf8UpToZero (bytes + 8, textBytes))
        return "is not valid text (damaged)";

    return whyMarkupIsRefused (view);
}

} // namespace velloran
