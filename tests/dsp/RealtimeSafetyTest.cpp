#include "AllocationCounter.h"
#include "EngineTestUtils.h"
#include "ToneAnalysis.h"

#include <gtest/gtest.h>

namespace velloran::dsp
{
namespace
{

TEST (RealtimeSafety, ProcessNeverAllocates)
{
    // Every path: 1x and 4x, anti-IMD on and off, EQ redesigns, taps, paired and odd channels,
    // a block longer than prepared, with every instruction set the CPU has.
    const auto best = VelloranEngine::getInstructionSet();
    std::vector<std::pair<InstructionSet, int>> runs;
    for (auto instructionSet : { InstructionSet::sse2, InstructionSet::avx2, InstructionSet::avx512 })
        if (VelloranEngine::supportsInstructionSet (instructionSet))
            for (int numChannels : { 1, 2, 3 })
                runs.emplace_back (instructionSet, numChannels);

    for (const auto& [instructionSet, numChannels] : runs)
    {
        VelloranEngine::forceInstructionSet (instructionSet);
        VelloranEngine engine;
        engine.prepare (48000.0, 200, numChannels);
        std::vector<std::vector<float>> audio (size_t (numChannels), analysis::makeSine (512, 440.0, 0.9, 48000.0));
        std::vector<float*> pointers;
        for (auto& c : audio)
            pointers.push_back (c.data());
        std::vector<std::vector<float>> tapStore (5, std::vector<float> (512));
        HarmonicTapBuffers taps { tapStore[0].data(), tapStore[1].data(), tapStore[2].data(), tapStore[3].data(), tapStore[4].data() };

        const auto presets = VelloranEngine::getFactoryPresets(); // built before counting

        testing::ScopedAllocationCounter counter;
        for (int block = 0; block < 32; ++block)
        {
            auto p = presets[size_t (block % 7)].parameters;
            p.oversample4x = (block & 1) != 0;
            p.antiImd = (block & 2) != 0;
            p.powerOff = block == 20;
            p.warmth = float (block) / 32.0f;
            engine.setParameters (p);
            engine.process (pointers.data(), numChannels, 512, (block & 4) != 0 ? &taps : nullptr);
            if (block == 16)
                engine.reset();
        }
        EXPECT_EQ (counter.getCount(), 0u) << numChannels << " channels, instruction set " << int (instructionSet);
    }
    VelloranEngine::forceInstructionSet (best);
}

TEST (RealtimeSafety, TheCounterSeesAllocations)
{
    testing::ScopedAllocationCounter counter;
    // Kept in a volatile so that no compiler may elide the pair of allocations (clang would).
    static std::vector<int>* volatile escaped;
    escaped = new std::vector<int> (100);
    delete escaped;
    EXPECT_GE (counter.getCount(), 2u);
}

} // namespace
} // namespace velloran::dsp
