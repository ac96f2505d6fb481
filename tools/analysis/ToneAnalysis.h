#pragma once

// Measuring steady tones in rendered audio: the amplitude and phase of one
// frequency by a direct DFT over a window that holds a whole number of cycles
// (then every harmonic of the tone falls exactly on a bin and nothing leaks).

#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace velloran::analysis
{

struct ToneComponent
{
    double amplitude = 0.0; // peak amplitude
    double phase = 0.0;     // radians, of cos (2 pi f t + phase)
};

inline ToneComponent measureTone (const float* samples, std::size_t count, double frequency, double sampleRate)
{
    constexpr double twoPi = 6.283185307179586476925286766559;
    std::complex<double> sum;
    for (std::size_t i = 0; i < count; ++i)
    {
        const double angle = twoPi * frequency * static_cast<double> (i) / sampleRate;
        sum += static_cast<double> (samples[i]) * std::complex<double> (std::cos (angle), -std::sin (angle));
    }
    const auto c = sum * (2.0 / static_cast<double> (count));
    return { std::abs (c), std::arg (c) };
}

inline ToneComponent measureTone (const std::vector<float>& samples, std::size_t start, std::size_t count, double frequency, double sampleRate)
{
    return measureTone (samples.data() + start, count, frequency, sampleRate);
}

inline double toDecibels (double ratio)
{
    return 20.0 * std::log10 (std::max (ratio, 1.0e-30));
}

inline std::vector<float> makeSine (std::size_t count, double frequency, double amplitude, double sampleRate, double phase = 0.0)
{
    constexpr double twoPi = 6.283185307179586476925286766559;
    std::vector<float> out (count);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<float> (amplitude * std::sin (twoPi * frequency * static_cast<double> (i) / sampleRate + phase));
    return out;
}

} // namespace velloran::analysis
