/*
 * Pins down how number texts in a saved state are read, using tables of texts and exact results.
 * readDouble and readInt take the number a text starts with, ignore what follows it, and give 0
 * where there is none. isWholeDecimal is strict: the text must be a decimal number from end to
 * end.
 */
#include "state/StateNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velloran
{
namespace
{

TEST (StateNumbers, DoublesReadLikeJuceAndStayDefinedForHugeExponents)
{
    const auto inf = std::numeric_limits<double>::infinity();
    // Huge exponents must not overflow while their digits are read: 5.E3800000250339508 gives
    // infinity, 3e-123456789 gives 0, and 0e99999999 stays 0 because its digits are zero. Leading
    // zeros add nothing, so 1e000000000000000002 is 100.
    const struct
    {
        const char* text;
        double value;
    } cases[] = {
        { "0.5", 0.5 },
        { "  -12.0 dB", -12.0 },
        { "+1e3", 1000.0 },
        { "0.3800000250339508", 0.3800000250339508 },
        { "5abc", 5.0 },
        { "abc", 0.0 },
        { "", 0.0 },
        { "1e", 1.0 },
        { "5.E3800000250339508", inf },
        { "-2e123456789", -inf },
        { "3e-123456789", 0.0 },
        { "0e99999999", 0.0 },
        { "1e000000000000000002", 100.0 },
        { "1e400", inf },
    };

    for (const auto& c : cases)
        EXPECT_EQ (stateNumbers::readDouble (c.text), c.value) << "\"" << c.text << "\"";

    // NaN is unequal to itself, so the table's EXPECT_EQ could not check it.
    EXPECT_TRUE (std::isnan (stateNumbers::readDouble ("nan")));
}

TEST (StateNumbers, IntegersReadTheirLeadingDigitsAndSaturate)
{
    const struct
    {
        const char* text;
        int value;
    } cases[] = {
        { "2", 2 },
        { "  -3", -3 },
        { "5abc", 5 },
        { "x5", 0 },
        { "", 0 },
        { "2.7", 2 },
        { "99999999999", std::numeric_limits<int>::max() },
        { "-99999999999", std::numeric_limits<int>::min() },
        { "-2147483648", std::numeric_limits<int>::min() },
        { "2147483647", std::numeric_limits<int>::max() },
    };

    for (const auto& c : cases)
        EXPECT_EQ (stateNumbers::readInt (c.text), c.value) << "\"" << c.text << "\"";
}

TEST (StateNumbers, WholeDecimalsAreTheOnlyTextsTakenAsNumbers)
{
    for (const char* text : { "0", "-0.5", "+2", "5.", ".5", "1e-3", "2.5E+10", "007" })
        EXPECT_TRUE (stateNumbers::isWholeDecimal (text)) << text;
    for (const char* text : { "", ".", "-", "1e", "1e+", "e5", "0x10", "nan", "inf", "5 dB", " 5", "1.2.3", "--1", "\xd9\xa3" })
        EXPECT_FALSE (stateNumbers::isWholeDecimal (juce::String::fromUTF8 (text))) << text;
}

} // namespace
} // namespace velloran
