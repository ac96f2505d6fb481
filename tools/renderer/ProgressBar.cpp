/*
 * Draws render progress through a callback that remembers the last width drawn, so that frequent
 * calls cost little output.
 */
#include "ProgressBar.h"

#include <cstdio>
#include <unistd.h>

namespace velloran::render
{

namespace
{
constexpr double minimumSecondsForBar = 5.0;
constexpr int barWidth = 40;
}

ProgressCallback makeProgressBar (double audioSeconds)
{
    if (audioSeconds < minimumSecondsForBar || ! isatty (STDERR_FILENO))
        return {};

    return [lastFilled = -1] (double fraction) mutable
    {
        // Each cell stands for 2.5%: 0.51 gives 20 filled cells, and further calls print nothing
        // until 0.525 gives 21.
        const auto filled = (int) (fraction * barWidth);

        if (filled == lastFilled)
            return;

        lastFilled = filled;
        std::fprintf (stderr, "\rrendering [%-*.*s] %3d%%", barWidth, filled, "########################################", (int) (fraction * 100.0));

        if (fraction >= 1.0)
            std::fputs ("\r\033[K", stderr); // leave the terminal clean

        std::fflush (stderr);
    };
}

} // namespace velloran::render
