#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

namespace velloran
{

// One audio sample as the editor's spectrum analysis sees it: the output's
// mono sum and the engine's per-order taps.
struct AnalysisFrame
{
    float mono = 0.0f;
    float fundamental = 0.0f;
    float h2 = 0.0f;
    float h3 = 0.0f;
    float h4 = 0.0f;
    float h5 = 0.0f;
};

// What the editor shows of the audio: the peak levels of each block's input
// and output, and a ring of analysis frames, with the rate they run at. The
// processor owns it and writes it on the audio thread; the editor reads it.
// Single writer, single reader; nothing here blocks or allocates.
class AudioAnalysis
{
public:
    static constexpr int ringSize = 8192;

    struct Levels
    {
        float inputLeft = 0.0f, inputRight = 0.0f, outputLeft = 0.0f, outputRight = 0.0f;
    };

    // Whoever shows the frames holds a Reader while it does: the processor
    // computes the engine's per-order taps and fills the ring only then.
    class Reader
    {
    public:
        explicit Reader (AudioAnalysis& a)
            : analysis (a)
        {
            analysis.readers.fetch_add (1, std::memory_order_relaxed);
        }
        ~Reader() { analysis.readers.fetch_sub (1, std::memory_order_relaxed); }
        Reader (const Reader&) = delete;
        Reader& operator= (const Reader&) = delete;

    private:
        AudioAnalysis& analysis;
    };

    bool isWanted() const noexcept { return readers.load (std::memory_order_relaxed) > 0; }

    // Before audio runs: the rate, an empty ring, silent levels.
    void prepare (double sampleRate);
    double getSampleRate() const noexcept { return sampleRate.load (std::memory_order_relaxed); }

    // Audio thread.
    void setInputLevels (float left, float right) noexcept;
    void setOutputLevels (float left, float right) noexcept;

    // Audio thread: one frame per sample, the mono sum of left and right with
    // the five taps (fundamental, 2nd to 5th), as many as fit; a full ring
    // drops the rest rather than wait for the reader.
    void pushFrames (const float* left, const float* right, const std::array<const float*, 5>& taps, int numSamples) noexcept;

    // Reader.
    Levels getLevels() const noexcept;
    // The highest of each level since the last call (none is missed between two
    // calls, however many blocks ran); the next call starts again from silence.
    Levels takeHighestLevels() noexcept;
    int getNumReady() const noexcept { return fifo.getNumReady(); }
    int getFreeSpace() const noexcept { return fifo.getFreeSpace(); }

    // Hands up to `maximum` of the oldest frames to use, oldest first, and
    // frees their places. Returns how many it handed over.
    template <typename Use>
    int readFrames (int maximum, Use&& use)
    {
        int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
        fifo.prepareToRead (juce::jmin (maximum, fifo.getNumReady()), start1, size1, start2, size2);
        for (int i = start1; i < start1 + size1; ++i)
            use (frames[(size_t) i]);
        for (int i = start2; i < start2 + size2; ++i)
            use (frames[(size_t) i]);
        fifo.finishedRead (size1 + size2);
        return size1 + size2;
    }

private:
    std::atomic<int> readers { 0 };
    std::atomic<double> sampleRate { 48000.0 };
    std::array<std::atomic<float>, 4> levels {};  // input left, right, output left, right
    std::array<std::atomic<float>, 4> highest {}; // the same, the highest since the reader last took them
    juce::AbstractFifo fifo { ringSize };
    std::array<AnalysisFrame, ringSize> frames {};
};

} // namespace velloran
