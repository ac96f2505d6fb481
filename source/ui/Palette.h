/*
 * Gives the drawing code one shared set of opaque colours, written as 0xAARRGGBB. Being inline,
 * each is a single object however many sources include it.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace velloran::Palette
{
// Also the lower end of the chassis background's vertical gradient.
inline const juce::Colour chassisDark { 0xff121116 };
inline const juce::Colour panelBg { 0xff1a1820 };
inline const juce::Colour panelBorder { 0xff2e2a36 };
inline const juce::Colour displayBg { 0xff0d0c10 };
inline const juce::Colour textPrimary { 0xfff5ede2 };
inline const juce::Colour textMuted { 0xff9b9188 };
inline const juce::Colour evenAmber { 0xffffa63b };
inline const juce::Colour oddCopper { 0xffff683b };
inline const juce::Colour trackDark { 0xff26232e };
inline const juce::Colour meterGreen { 0xff5fd17c };
inline const juce::Colour meterAmber { 0xffffb84d };
inline const juce::Colour meterRed { 0xffff4f4f };
} // namespace velloran::Palette
