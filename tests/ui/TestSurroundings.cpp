// What the editor tests run in, set before any test starts (ctest's ENVIRONMENT
// property keeps only one variable for the tests it discovers):
// - no installed font: JUCE looks for fonts only in JUCE_FONT_PATH when it is
//   set, so the editor draws with the typeface it carries;
// - no display: the tests draw into images, and must not depend on whatever
//   screen happens to be there (JUCE takes display :0 when DISPLAY is unset,
//   and the editor never opens larger than the screen's work area).

#include <cstdlib>

namespace
{
const bool surroundingsSet = []
{
    setenv ("JUCE_FONT_PATH", VELLORAN_NO_FONTS_DIR, 1);
    setenv ("DISPLAY", ":none", 1);
    return true;
}();
} // namespace
