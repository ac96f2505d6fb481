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

// Whether the '&' at `at` starts a reference JUCE's reader reads to its ';'
// and no further: one of the five named ones, or a character's number (at
// most U+10FFFF, not a surrogate, not zero). A damaged one makes the reader
// step over the end of the text.
bool isWholeReference (std::string_view text, size_t at)
{
    for (const auto* named : { "&amp;", "&quot;", "&apos;", "&lt;", "&gt;" })
        if (startsWithIgnoringCase (text, at, named))
            return true;

    if (! startsWith (text, at, "&#"))
        return false;

    const auto hex = at + 2 < text.size() && (text[at + 2] == 'x' || text[at + 2] == 'X');
    auto digit = at + (hex ? 3 : 2);
    long code = 0;
    int digits = 0;
    for (; digit < text.size() && text[digit] != ';'; ++digit, ++digits)
    {
        const auto c = (unsigned char) text[digit];
        const auto value = std::isdigit (c) ? c - '0' : (hex && std::isxdigit (c) ? std::tolower (c) - 'a' + 10 : -1);
        if (value < 0 || digits >= 7)
            return false;
        code = code * (hex ? 16 : 10) + value;
    }
    return digit < text.size() && digits > 0 && code > 0 && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
}

// One pass over the markup: declarations, processing instructions, and the
// elements' nesting, number and attributes. Every '<' counts, quotes or not:
// JUCE's reader takes damaged text its own way, and the processor writes no
// '<' or '>' inside a value, so markup hidden in a value counts as markup.
// An element's attributes are the '=' from its '<' to the next '<' or '>'.
// Text the reader would refuse for itself is left for it to refuse.
std::string whyMarkupIsRefused (std::string_view text)
{
    auto at = text.find_first_not_of (" \t\r\n");
    if (at == std::string_view::npos)
        return {};
    if (startsWith (text, at, "<?xml"))
    {
        const auto end = text.find ("?>", at);
        if (end == std::string_view::npos)
            return {}; // an unterminated declaration: the reader refuses it
        at = end + 2;
    }

    int depth = 0, elements = 0;
    for (at = text.find ('<', at); at != std::string_view::npos; at = text.find ('<', at + 1))
    {
        if (startsWith (text, at, "<?"))
            return "holds a processing instruction";
        if (startsWithIgnoringCase (text, at, "<!DOCTYPE") || startsWithIgnoringCase (text, at, "<!ENTITY"))
            return "holds a document type or entity declaration";
        if (startsWith (text, at, "<!"))
            continue;
        if (startsWith (text, at, "</"))
        {
            depth = std::max (0, depth - 1);
            continue;
        }

        const auto end = text.find_first_of ("<>", at + 1);
        const auto tag = text.substr (at, end == std::string_view::npos ? std::string_view::npos : end - at);
        if (++elements > stateLimits::maximumElements)
            return "holds more than " + std::to_string (stateLimits::maximumElements) + " elements";
        if (std::count (tag.begin(), tag.end(), '=') > stateLimits::maximumAttributesPerElement)
            return "has an element with more than " + std::to_string (stateLimits::maximumAttributesPerElement) + " attributes";

        const auto selfClosing = end != std::string_view::npos && text[end] == '>' && text[end - 1] == '/';
        if (! selfClosing && ++depth > stateLimits::maximumDepth)
            return "nests elements deeper than " + std::to_string (stateLimits::maximumDepth) + " levels";
    }
    for (auto amp = text.find ('&'); amp != std::string_view::npos; amp = text.find ('&', amp + 1))
        if (! isWholeReference (text, amp))
            return "holds a damaged character reference";
    return {};
}
} // namespace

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
