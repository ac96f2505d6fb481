/*
 * Builds the one table that describes the editor's parameter controls: which parameter, what kind
 * of control, its caption, colour and tooltip. The editor walks it in order to make a
 * ParameterControl per entry, then finds each again by its parameter when laying out. Position in
 * the window therefore comes from the layout's own list, not from the order here. An entry without
 * a place there is still made and added to the window, but gets no bounds.
 */
#include "editor/ControlList.h"

#include "ui/Palette.h"

namespace velloran
{

const std::vector<ControlEntry>& editorControls()
{
    // Made on first use: the palette's colours are ready by then.
    static const std::vector<ControlEntry> controls {
        powerSwitch (Parameter::power, "POWER", "Master Power: turns off vacuum tube and bypasses all processing").withHandCursor(),
        toggle (Parameter::oversample4x, "4x OS", "4x Oversampling: cleaner harmonics at high frequencies; adds 5 samples of latency")
            .withIdStem ("oversample"),
        toggle (Parameter::tubeEq, "Tube EQ", "Tube EQ: the tube's warm tilt, as deep as WARMTH sets it"),
        toggle (Parameter::autoGain, nullptr, "Auto-Gain: keeps the level the same however many harmonics you add"),
        toggle (Parameter::antiImd, nullptr,
                "Anti-IMD: 3-band LR4 harmonic sidechain (<180 Hz, 180-800 Hz, 800 Hz-2.8 kHz) + 4.2 kHz Miller silk filter (dry audio stays 100% "
                "untouched)")
            .withHandCursor(),
        fader (Parameter::h2, "2ND  EVEN", Palette::evenAmber, "2nd harmonic (even): warm, octave above"),
        fader (Parameter::h3, "3RD  ODD", Palette::oddCopper, "3rd harmonic (odd): edge and grit"),
        fader (Parameter::h4, "4TH  EVEN", Palette::evenAmber, "4th harmonic (even): richness, two octaves above"),
        fader (Parameter::h5, "5TH  ODD", Palette::oddCopper, "5th harmonic (odd): bite and presence"),
        knob (Parameter::drive, "DRIVE", Palette::oddCopper, "Drive: how hard the tube is driven; the harmonics grow with its square"),
        knob (Parameter::warmth, "WARMTH", Palette::evenAmber, "Warmth: the depth of the Tube EQ's warm tilt").greyedOutWithout (Parameter::tubeEq),
        knob (Parameter::mix, "MIX", Palette::evenAmber, "Mix: dry and processed signal"),
        knob (Parameter::outputGain, "OUTPUT", Palette::textPrimary, "Output: trim, {range}").withIdStem ("output"),
    };
    // The list lives until the program ends, so the reference stays valid, and several open
    // editors share it.
    return controls;
}

} // namespace velloran
