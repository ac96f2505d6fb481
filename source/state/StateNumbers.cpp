/*
 * Parses numbers by walking a JUCE character pointer along the text. readDouble scans only to
 * catch an exponent too long for JUCE and otherwise hands over the untouched text, while readInt
 * accumulates the digits itself. isWholeDecimal accepts the text only if its walk ends exactly at
 * the text's end.
 */
#include "state/StateNumbers.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace velloran::stateNumbers
{

double readDouble (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    const auto negative = *p == '-';

    if (*p == '-' || *p == '+')
        ++p;

    bool anyDigit = false, nonZero = false, point = false;

    for (;; ++p)
    {
        if (p.isDigit())
        {
            anyDigit = true;
            // A zero mantissa stays zero whatever its exponent: "0e9999999" must not become
            // infinity.
            nonZero = nonZero || *p != '0';
        }
        else if (*p == '.' && ! point)
        {
            point = true;
        }
        else
        {
            break;
        }
    }

    if (anyDigit && (*p == 'e' || *p == 'E'))
    {
        ++p;
        const auto negativeExponent = *p == '-';

        if (*p == '-' || *p == '+')
            ++p;

        int significantDigits = 0;

        // Leading zeros do not count: "1e0000001" has one significant digit and is still left to
        // JUCE.
        for (; p.isDigit(); ++p)
            if (significantDigits > 0 || *p != '0')
                ++significantDigits;

        // Six digits already put any mantissa far beyond a double's range.
        if (significantDigits > 6)
        {
            const auto magnitude = (nonZero && ! negativeExponent) ? std::numeric_limits<double>::infinity() : 0.0;
            return negative ? -magnitude : magnitude;
        }
    }

    return text.getDoubleValue();
}

int readInt (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    const auto negative = *p == '-';

    if (negative)
        ++p;

    // One past INT_MAX, so that -2147483648 can be held before it is negated; clamping at each
    // digit keeps value * 10 + 9 below 2.2e10, well inside int64_t.
    constexpr auto limit = (int64_t) std::numeric_limits<int>::max() + 1;
    int64_t value = 0;

    for (; p.isDigit(); ++p)
        value = std::min (limit, value * 10 + (int64_t) (*p - '0'));

    if (negative)
        return (int) -value; // -2^31 at most
    return (int) std::min (value, (int64_t) std::numeric_limits<int>::max());
}

bool isWholeDecimal (const juce::String& text)
{
    auto p = text.getCharPointer();
    const auto skipDigits = [&p]
    {
        int count = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
            ++count;
        return count;
    };
    const auto skipSign = [&p]
    {
        if (*p == '+' || *p == '-')
            ++p;
    };

    skipSign();
    auto mantissaDigits = skipDigits();
    if (*p == '.')
    {
        ++p;
        mantissaDigits += skipDigits();
    }
    if (mantissaDigits == 0)
        return false;

    if (*p == 'e' || *p == 'E')
    {
        ++p;
        skipSign();
        if (skipDigits() == 0)
            return false;
    }
    // Leftover text fails the check: "5 dB" stops at the space after its one digit.
    return p.isEmpty();
}

} // namespace velloran::stateNumbers
