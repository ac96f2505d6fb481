#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velloran::dsp
{

// A block-sized array of doubles, sized in prepare() and only reused in
// process(). Aligned to a cache line and padded to whole 8-double groups, so
// vector kernels may read and write a full last group.
class ScratchArray
{
public:
    static constexpr std::size_t group = 8;

    ScratchArray() = default;
    ScratchArray (ScratchArray&&) noexcept = default;
    ScratchArray& operator= (ScratchArray&&) noexcept = default;
    ScratchArray (const ScratchArray&) = delete; // the aligned pointer points into its own storage
    ScratchArray& operator= (const ScratchArray&) = delete;

    void resize (std::size_t count)
    {
        const std::size_t padded = (count + group - 1) / group * group;
        storage.assign (padded + group, 0.0);
        const auto address = reinterpret_cast<std::uintptr_t> (storage.data());
        const auto offset = (64 - address % 64) % 64 / sizeof (double);
        aligned = storage.data() + offset;
    }

    double* data() noexcept { return aligned; }
    const double* data() const noexcept { return aligned; }
    double& operator[] (std::size_t i) noexcept { return aligned[i]; }
    double operator[] (std::size_t i) const noexcept { return aligned[i]; }

private:
    std::vector<double> storage;
    double* aligned = nullptr;
};

} // namespace velloran::dsp
