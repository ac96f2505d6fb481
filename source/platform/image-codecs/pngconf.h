// Everything JUCE needs from libpng's configuration header is in png.h.
#pragma once
