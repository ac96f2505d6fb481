#pragma once

#include <juce_core/juce_core.h>

namespace velloran::stateNumbers
{

// Numbers read from the text of a saved-state block, with the meaning JUCE's
// String::getDoubleValue and getIntValue give them (the number at the start
// of the text, 0 when there is none), but defined for every text: JUCE 7
// overflows an int on a very long exponent, and negates INT_MIN.

// "0.5", "-12.0 dB", "1e3", "nan"; an exponent beyond any double gives an
// infinity or zero, as a shorter one of the same sign would.
double readDouble (const juce::String& text);

// "2", "  -3", "5abc"; values beyond int saturate.
int readInt (const juce::String& text);

// Whether the whole text is one decimal number: "-0.5", "5.", ".5", "1e-3"; not
// "", ".", "1e", "0x10", "nan", "5 dB". For values that must not be read as 0
// when damaged.
bool isWholeDecimal (const juce::String& text);

} // namespace velloran::stateNumbers
