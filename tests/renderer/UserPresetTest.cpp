// User presets in the renderer: --preset finds them by name (after factory
// indexes and names), --preset-file takes any preset file; both render what
// the same settings given with --set render.

#include "PluginProcessor.h"
#include "RendererTestUtils.h"
#include "settings/UserPresetStore.h"

namespace velloran::render
{

using namespace testutil;

namespace
{
class UserPresetTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        writeAudioFile (path ("in.wav"), makeTestAudio (2, 9600, 48000.0), 48000.0, OutputBits::float32);
        store = UserPresetStore (folder.getChildFile ("presets"));
    }

    // Saves the settings `drive`, `h3` as a user preset in the test's folder.
    void savePreset (const juce::String& name, float drive, float h3)
    {
        VelloranAudioProcessor processor;
        for (auto [id, value] : { std::pair { "drive", drive }, std::pair { "h3", h3 } })
            setAsGesture (*processor.getParameterTree().getParameter (id), value);
        ASSERT_EQ (store.save (name, processor.createPresetText()), UserPresetStore::Outcome::done);
    }

    std::vector<float> render (std::vector<std::string> arguments)
    {
        arguments.insert (arguments.begin(), { path ("in.wav"), path ("out.wav"), "--preset-folder", path ("presets") });
        const auto result = runBinary (arguments, folder);
        EXPECT_EQ (result.exitCode, 0) << result.err;
        const auto audio = readAudioFile (path ("out.wav")).audio;
        return { audio.getReadPointer (1), audio.getReadPointer (1) + audio.getNumSamples() };
    }

    UserPresetStore store { juce::File() }; // in the test's folder once it exists
};
}

TEST_F (UserPresetTest, PresetByNameAndPresetFileRenderLikeTheirSettings)
{
    savePreset ("Crunchy Keys", 0.9f, 0.7f);
    const auto expected = render ({ "--set", "drive=0.9", "--set", "h3=0.7" });

    EXPECT_EQ (render ({ "--preset", "crunchy keys" }), expected);
    EXPECT_EQ (render ({ "--preset-file", path ("presets/Crunchy Keys.xml") }), expected);
    EXPECT_NE (render ({}), expected);
}

TEST_F (UserPresetTest, FactoryIndexesAndNamesComeFirstThenUserNamesThenFactoryPrefixes)
{
    savePreset ("KT88 - Push-Pull Tetrode", 0.1f, 0.1f); // a factory program's whole name
    savePreset ("2A", 0.9f, 0.7f);                       // a prefix of "2A3 - ..."

    EXPECT_EQ (render ({ "--preset", "KT88 - Push-Pull Tetrode" }), render ({ "--preset", "2" }));
    EXPECT_EQ (render ({ "--preset", "2A" }), render ({ "--set", "drive=0.9", "--set", "h3=0.7" }));
    EXPECT_EQ (render ({ "--preset", "2A3" }), render ({ "--preset", "4" }));
}

} // namespace velloran::render
