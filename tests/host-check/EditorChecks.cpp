#include "HostWindow.h"
#include "HostedAudio.h"
#include "MessagePump.h"
#include "PluginEditor.h"
#include "Validation.h"
#include "ValidationSignals.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <thread>

namespace velloran::hostcheck
{

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// The host's audio thread: noise through the plug-in, block after block,
// at about twice real time, until stopped. Keeps count of what came out.
class AudioThread
{
public:
    explicit AudioThread (juce::AudioProcessor& p)
        : processor (p),
          thread ([this] { run(); })
    {
    }
    ~AudioThread() { stop(); }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    int getBlocks() const noexcept { return blocks; }
    bool allOutputFinite() const noexcept { return finite; }
    float getPeak() const noexcept { return peak; }

private:
    void run()
    {
        const auto noise = makeValidationSignals (sampleRate, blockSize * 64)[1].audio;
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;

        for (int start = 0; running; start = (start + blockSize) % noise.getNumSamples())
        {
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, noise, ch, start, blockSize);
            block.applyGain (0.5f);
            processor.processBlock (block, midi);
            finite = finite && allFinite (block);
            peak = juce::jmax (peak.load(), finitePeak (block));
            ++blocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    }

    juce::AudioProcessor& processor;
    std::atomic<bool> running { true }, finite { true };
    std::atomic<int> blocks { 0 };
    std::atomic<float> peak { 0.0f };
    std::thread thread;
};

// JUCE 7's LV2 hosting answers a ConfigureNotify of the plug-in's window with an
// asynchronous callback that holds on to its embedding view; a host that deletes
// the view with one still queued reads freed memory, a fault of that hosting and
// not of the plug-in. The checks let what is queued run before they close a view.
void closeView (std::unique_ptr<juce::AudioProcessorEditor>& editor)
{
    runQueuedMessages();
    editor.reset();
}

}

void checkEditorWhileAudioRuns (Format format, const InstanceFactory& load, CheckLog& log)
{
    auto loaded = load (sampleRate, blockSize);
    if (! log.expect (loaded.instance != nullptr, "the plug-in loads for the editor run") || ! log.expect (loaded.instance->hasEditor(), "it has an editor"))
        return;

    auto& hosted = *loaded.instance;
    VelloranAudioProcessor reference;
    juce::StringArray extras;
    const auto parameters = matchParameters (format, hosted, reference, extras);
    hosted.prepareToPlay (sampleRate, blockSize);

    auto window = std::make_unique<HostWindow>();
    AudioThread audio (hosted);
    juce::Random random (5);

    // While the editor shows, the host moves parameters now and then.
    const auto automate = [&, next = juce::Time::getMillisecondCounter()]() mutable
    {
        if (juce::Time::getMillisecondCounter() < next || parameters.isEmpty())
            return;
        next += 40;
        const auto index = random.nextInt (parameters.size());
        parameters[index]->setValueNotifyingHost (gridValue (*reference.getParameters()[index], random.nextFloat()));
    };

    constexpr int openings = 10;
    int opened = 0;
    juce::String sizes;
    for (int n = 0; n < openings; ++n)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (hosted.createEditorIfNeeded());
        if (editor == nullptr)
            break;
        window->show (*editor);
        pumpMessagesFor (n % 3 == 0 ? 400 : 120, automate);
        if (n == 0)
            sizes = juce::String (editor->getWidth()) + " x " + juce::String (editor->getHeight());
        window->removeChildComponent (editor.get());
        closeView (editor);
        pumpMessagesFor (n % 2 == 0 ? 0 : 50);
        ++opened;
    }

    log.expect (opened == openings, "the editor opened and closed " + juce::String (opened) + " times while audio ran");
    log.expectEqual (sizes, juce::String (VelloranAudioProcessorEditor::editorWidth) + " x " + juce::String (VelloranAudioProcessorEditor::editorHeight),
                     "the host sees the editor's size");

    // The host tears down the plug-in with its editor open: the window, then
    // the instance, with no message handled in between; then runs whatever
    // is still queued.
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (hosted.createEditorIfNeeded());
        if (editor != nullptr)
            window->show (*editor);
        pumpMessagesFor (300, automate);
        audio.stop();
        closeView (editor);
        window.reset();
        loaded.instance.reset();
        pumpMessagesFor (500);
        log.expect (editor == nullptr && loaded.instance == nullptr, "destroyed with its editor open; nothing left fired afterwards");
    }

    log.expect (audio.getBlocks() > 100 && audio.allOutputFinite() && audio.getPeak() <= 8.0f,
                "audio ran throughout: " + juce::String (audio.getBlocks()) + " blocks, all finite, peak " + juce::String (audio.getPeak()));
}

} // namespace velloran::hostcheck
