#pragma once

// How smoothly a processed tone changes: in every window, the audio is fitted
// by its harmonics with slowly varying (quadratic) amplitudes, and what the
// fit cannot explain (a click, a thump, a step) is measured against the
// fundamental's power in that window.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace velloran::analysis
{

struct HarmonicFitSettings
{
    double frequency = 1000.0; // the fundamental, Hz
    double sampleRate = 48000.0;
    int harmonics = 7;         // fitted orders 1 .. harmonics, and DC
    std::size_t window = 1024; // 21 ms at 48 kHz
    std::size_t hop = 256;
    int polynomialDegree = 2; // of each component's amplitude over the window
};

// Residual power over fundamental power in one window, as a ratio.
inline double harmonicFitResidual (const float* samples, const HarmonicFitSettings& s, std::size_t start)
{
    constexpr double twoPi = 6.283185307179586476925286766559;
    const std::size_t n = s.window;
    const int degrees = s.polynomialDegree + 1;

    // Columns: the fundamental's first (so its share of the fit is the first
    // orthonormal vectors), then the other orders, then DC.
    std::vector<std::vector<double>> columns;
    const auto addComponent = [&] (int order)
    {
        for (int d = 0; d < degrees; ++d)
            for (int quadrature = 0; quadrature < (order == 0 ? 1 : 2); ++quadrature)
            {
                std::vector<double> c (n);
                for (std::size_t i = 0; i < n; ++i)
                {
                    const double u = 2.0 * static_cast<double> (i) / static_cast<double> (n - 1) - 1.0;
                    const double angle = twoPi * s.frequency * order * static_cast<double> (start + i) / s.sampleRate;
                    c[i] = std::pow (u, d) * (order == 0 ? 1.0 : quadrature == 0 ? std::cos (angle) : std::sin (angle));
                }
                columns.push_back (std::move (c));
            }
    };
    for (int order = 1; order <= s.harmonics; ++order)
        addComponent (order);
    addComponent (0);
    const std::size_t fundamentalColumns = 2 * static_cast<std::size_t> (degrees);

    // Modified Gram-Schmidt, projecting the signal out as it goes.
    std::vector<double> residual (samples + start, samples + start + n);
    double fundamentalEnergy = 0.0;
    for (std::size_t k = 0; k < columns.size(); ++k)
    {
        auto& q = columns[k];
        for (std::size_t j = 0; j < k; ++j)
        {
            double dot = 0.0;
            for (std::size_t i = 0; i < n; ++i)
                dot += q[i] * columns[j][i];
            for (std::size_t i = 0; i < n; ++i)
                q[i] -= dot * columns[j][i];
        }
        double norm = 0.0;
        for (double v : q)
            norm += v * v;
        norm = std::sqrt (norm);
        if (norm < 1.0e-9)
        {
            std::fill (q.begin(), q.end(), 0.0);
            continue;
        }
        for (double& v : q)
            v /= norm;

        double coefficient = 0.0;
        for (std::size_t i = 0; i < n; ++i)
            coefficient += residual[i] * q[i];
        for (std::size_t i = 0; i < n; ++i)
            residual[i] -= coefficient * q[i];
        if (k < fundamentalColumns)
            fundamentalEnergy += coefficient * coefficient;
    }

    double residualEnergy = 0.0;
    for (double v : residual)
        residualEnergy += v * v;
    return residualEnergy / std::max (fundamentalEnergy, 1.0e-300);
}

// The worst window from `begin` to `end` (sample indices), in dB relative to the fundamental.
inline double worstHarmonicFitResidualDbc (const std::vector<float>& samples, const HarmonicFitSettings& s, std::size_t begin = 0,
                                           std::size_t end = static_cast<std::size_t> (-1))
{
    end = std::min (end, samples.size());
    double worst = 0.0;
    for (std::size_t start = begin; start + s.window <= end; start += s.hop)
        worst = std::max (worst, harmonicFitResidual (samples.data(), s, start));
    return 10.0 * std::log10 (std::max (worst, 1.0e-30));
}

} // namespace velloran::analysis
