// The editor's window on a real display, driven by the X server's test input as a
// user's mouse and keyboard: the preset dialogs take what the user types, the
// selector shows what plays, and every control shows its tooltip when hovered.

#include "DisplayPreparation.h"
#include "MessagePump.h"
#include "ui/Palette.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "ui/TubeLookAndFeel.h"
#include "UiTestSupport.h"
#include "UserInput.h"
#include "WindowGrab.h"

#include <gtest/gtest.h>

#include <set>

namespace velloran
{
namespace
{

using hostcheck::pumpMessagesFor;
using hostcheck::pumpMessagesUntil;
using hostcheck::UserInput;

struct WindowManagerAtoms
{
    WindowManagerAtoms() { hostcheck::createWindowManagerAtoms(); }
};

struct EditorWindow : ::testing::Test
{
    uitest::ScopedTemporaryHome home;
    WindowManagerAtoms atoms; // before JUCE starts
    juce::ScopedJuceInitialiser_GUI gui;
    VelloranAudioProcessor processor;
    std::unique_ptr<VelloranAudioProcessorEditor> editor;
    UserInput user;

    EditorWindow() { openEditor(); }
    ~EditorWindow() override { closeEditor(); }

    void openEditor()
    {
        editor = std::make_unique<VelloranAudioProcessorEditor> (processor);
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        pumpMessagesFor (200);
    }

    void closeEditor()
    {
        if (editor == nullptr)
            return;
        editor->removeFromDesktop();
        editor.reset();
        pumpMessagesFor (50);
    }

    PresetMenu& menu() { return editor->getPresetMenu(); }
    juce::ComboBox& selector() { return *dynamic_cast<juce::ComboBox*> (editor->findChildWithID ("presetBox")); }

    // The menu as it would open now: the text of every item, and the ticked ones.
    std::pair<juce::StringArray, std::set<juce::String>> menuItems()
    {
        juce::PopupMenu popup;
        menu().fill (popup);
        juce::StringArray texts;
        std::set<juce::String> ticked;
        for (juce::PopupMenu::MenuItemIterator item (popup, true); item.next();)
        {
            texts.add (item.getItem().text);
            if (item.getItem().isTicked)
                ticked.insert (item.getItem().text);
        }
        return { texts, ticked };
    }

    // Picks the item with this text; `skip` passes over as many earlier ones (a
    // user preset's name is also its item in the Rename and Delete menus).
    void pickMenuItem (const juce::String& text, int skip = 0)
    {
        juce::PopupMenu popup;
        menu().fill (popup);
        for (juce::PopupMenu::MenuItemIterator item (popup, true); item.next();)
            if (item.getItem().text == text && item.getItem().action != nullptr && skip-- == 0)
                return item.getItem().action();
        FAIL() << "no menu item " << text;
    }

    // The selector after the editor's next tick.
    juce::String shown()
    {
        editor->timerCallback();
        return selector().getText();
    }

    // Types into the dialog that is open, as a user does, and confirms or cancels.
    void answer (const juce::String& typed, UserInput::Key key)
    {
        ASSERT_TRUE (pumpMessagesUntil ([this] { return menu().getDialog() != nullptr && menu().getDialog()->isShowing(); })) << "a dialog opens";
        pumpMessagesFor (300);
        user.type (typed);
        user.press (key);
        ASSERT_TRUE (pumpMessagesUntil ([this] { return menu().getDialog() == nullptr; })) << "the dialog closes";
    }
};

const juce::String firstVoicing = "300B - Single-Ended Triode";

// Save, cancel, rename and load, each through the dialog the user sees: the name
// field has the keyboard as it opens, and the selector shows (and the menu ticks)
// only what plays, never a command.
TEST_F (EditorWindow, DialogsTakeTypedNamesAndTheSelectorShowsWhatPlays)
{
    ASSERT_TRUE (user.isAvailable()) << "needs an X display (run under xvfb-run)";
    EXPECT_EQ (shown(), firstVoicing);
    EXPECT_EQ (menuItems().second, std::set<juce::String> { firstVoicing });

    menu().askToSave();
    answer ("Warm Keys", UserInput::Key::returnKey);
    EXPECT_TRUE (menu().getStore().find ("Warm Keys").has_value()) << "what was typed names the preset";
    EXPECT_EQ (shown(), "Warm Keys") << "the saved preset is what plays";
    EXPECT_EQ (menuItems().second, std::set<juce::String> { "Warm Keys" });

    menu().askToSave();
    answer ("Never", UserInput::Key::escape);
    EXPECT_FALSE (menu().getStore().find ("Never").has_value());
    EXPECT_EQ (shown(), "Warm Keys") << "after a cancel, the selector shows what it showed";

    pickMenuItem ("KT88 - Push-Pull Tetrode");
    EXPECT_EQ (shown(), "KT88 - Push-Pull Tetrode");
    EXPECT_EQ (menuItems().second, std::set<juce::String> { "KT88 - Push-Pull Tetrode" });

    // Loading the preset (made from the 300B) shows its name, not the voicing it came from.
    pickMenuItem ("Warm Keys");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (shown(), "Warm Keys");

    // Rename: the old name is selected, so typing replaces it.
    juce::PopupMenu popup;
    menu().fill (popup);
    for (juce::PopupMenu::MenuItemIterator item (popup, true); item.next();)
        if (item.getItem().text == "Warm Keys" && item.getItem().itemID >= 2000 && item.getItem().itemID < 3000)
            item.getItem().action();
    answer ("Night Keys", UserInput::Key::returnKey);
    EXPECT_TRUE (menu().getStore().find ("Night Keys").has_value());
    EXPECT_EQ (shown(), "Night Keys");

    // Undoing the load names what played before it; redoing it, the preset
    // again, by the name it has now.
    processor.undo();
    EXPECT_EQ (shown(), "KT88 - Push-Pull Tetrode");
    processor.redo();
    EXPECT_EQ (shown(), "Night Keys");

    // Deleting the preset that plays: the selector shows its program again.
    menu().remove ("Night Keys");
    answer ({}, UserInput::Key::returnKey);
    EXPECT_FALSE (menu().getStore().find ("Night Keys").has_value());
    EXPECT_EQ (shown(), firstVoicing);
    processor.undo();
    processor.redo();
    EXPECT_EQ (shown(), firstVoicing) << "a redo does not name the deleted preset again";

    processor.setCurrentProgram (4); // the host's program list
    EXPECT_EQ (shown(), "2A3 - Direct-Heated Triode");
    EXPECT_EQ (menuItems().second, std::set<juce::String> { "2A3 - Direct-Heated Triode" });
}

// The replace question names the preset that exists, in its spelling; an unusable
// preset's reason reads without nested parentheses and is never ticked.
TEST_F (EditorWindow, ReplaceQuestionAndUnusablePresets)
{
    menu().saveAs ("Renamed Tetrode");
    menu().saveAs ("renamed TETRODE");
    ASSERT_NE (menu().getDialog(), nullptr);
    juce::String question;
    for (auto* child : menu().getDialog()->getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            question += label->getText();
    EXPECT_TRUE (question.contains ("\"Renamed Tetrode\"")) << question;
    // The dialog is the editor's: its look, its panel colour, no icon.
    auto& dialog = *menu().getDialog();
    EXPECT_NE (dynamic_cast<TubeLookAndFeel*> (&dialog.getLookAndFeel()), nullptr);
    const auto drawn = dialog.createComponentSnapshot (dialog.getLocalBounds());
    EXPECT_TRUE (uitest::near (drawn.getPixelAt (12, dialog.getHeight() / 2), Palette::panelBg, 2));
    EXPECT_TRUE (uitest::near (drawn.getPixelAt (0, 0), Palette::chassisDark, 2)) << "square corners take the chassis colour";
    EXPECT_FALSE (question.contains ("renamed TETRODE")) << question;
    menu().getDialog()->exitModalState (0);
    pumpMessagesUntil ([this] { return menu().getDialog() == nullptr; });

    menu().getStore().getFolder().getChildFile ("Broken.xml").replaceWithText ("<Other/");
    const auto [texts, ticked] = menuItems();
    bool found = false;
    for (const auto& text : texts)
        if (text.startsWith ("Broken") && text != "Broken") // not its Rename and Delete items
        {
            found = true;
            int depth = 0, deepest = 0;
            for (auto c : text)
                deepest = juce::jmax (deepest, depth += (c == '(') - (c == ')'));
            EXPECT_LE (deepest, 1) << text;
            EXPECT_TRUE (text.contains ("not valid XML")) << text;
            EXPECT_EQ (ticked.count (text), 0u);
        }
    EXPECT_TRUE (found);
}

// Without a file browser to open, "Show folder" says where the folder is, in a field
// the path can be copied from.
TEST_F (EditorWindow, ShowFolderSaysWhereWithoutAFileBrowser)
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    const auto empty = juce::File::createTempFile ("no-programs");
    empty.createDirectory();
    setenv ("PATH", empty.getFullPathName().toRawUTF8(), 1);
    pickMenuItem ("Save preset..."); // the folder is listed once it holds a preset
    answer ("Kept", UserInput::Key::returnKey);
    pickMenuItem (PresetMenu::showFolderCommand);
    setenv ("PATH", path.toRawUTF8(), 1);
    empty.deleteRecursively();

    ASSERT_NE (menu().getDialog(), nullptr) << "a dialog says where the folder is";
    auto* field = menu().getDialog()->getTextEditor ("folder");
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (field->getText(), menu().getStore().getFolder().getFullPathName());
    EXPECT_TRUE (field->isReadOnly());
    menu().getDialog()->exitModalState (0);
}

// Whatever the editor opened goes with it. Closed with a dialog open, or just after
// the user answered one (the answer still queued), nothing runs against the gone
// editor (the sanitizer build runs this too) and the answer changes nothing; an
// open menu closes with it.
TEST_F (EditorWindow, NothingOutlivesTheEditor)
{
    menu().saveAs ("Kept");
    const auto folder = menu().getStore().getFolder();
    const auto files = [folder]
    {
        juce::StringArray names;
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
            names.add (file.getFileName());
        names.sort (true);
        return names.joinIntoString ("|");
    };
    const auto before = files();
    closeEditor();
    const auto desktopWindows = juce::Desktop::getInstance().getNumComponents();

    struct Case
    {
        const char* what;
        std::function<void()> open;
        const char* typed; // into the name field, when the dialog has one
    };
    const std::vector<Case> cases {
        { "the Save dialog", [this] { menu().askToSave(); }, "Other" },
        { "the Rename dialog", [this] { pickMenuItem ("Kept", 1); }, "Renamed" },
        { "the replace question", [this] { menu().saveAs ("kept"); }, nullptr },
        { "the delete question", [this] { menu().remove ("Kept"); }, nullptr },
        { "a message", [this] { menu().saveAs ("..."); }, nullptr },
    };
    for (const auto& c : cases)
        for (const bool answered : { false, true })
        {
            SCOPED_TRACE (std::string (c.what) + (answered ? ", answered" : ", open"));
            openEditor();
            c.open();
            auto* dialog = menu().getDialog();
            ASSERT_NE (dialog, nullptr);
            if (c.typed != nullptr)
                dialog->getTextEditor ("name")->setText (c.typed);
            if (answered)
                dialog->exitModalState (1); // OK, Replace or Delete; the result is delivered later
            closeEditor();
            hostcheck::runQueuedMessages();
            EXPECT_EQ (files(), before);
            EXPECT_EQ (processor.getUserPresetPlaying(), juce::String ("Kept"));
        }

    // The menus as a user opens them: a click on the selector, a right-click on the
    // header's background.
    for (const bool sizeMenu : { false, true })
    {
        SCOPED_TRACE (sizeMenu ? "the size menu" : "the voicing menu");
        openEditor();
        if (sizeMenu)
            user.click (editor->getScreenPosition() + juce::Point<int> (300, 12), UserInput::Button::right);
        else
            user.click (selector().getScreenBounds().getCentre());
        ASSERT_TRUE (pumpMessagesUntil ([&] { return juce::Desktop::getInstance().getNumComponents() > desktopWindows + 1; })) << "the menu opens";
        closeEditor();
        EXPECT_TRUE (pumpMessagesUntil ([&] { return juce::Desktop::getInstance().getNumComponents() == desktopWindows; }))
            << "the menu closes with the editor";
    }
}

// Every control, hovered with the pointer, shows its own tooltip after the delay.
TEST_F (EditorWindow, EveryControlShowsItsTooltip)
{
    ASSERT_TRUE (user.isAvailable()) << "needs an X display (run under xvfb-run)";
    juce::TooltipWindow* tooltip = nullptr;
    for (auto* child : editor->getChildren())
        if (auto* found = dynamic_cast<juce::TooltipWindow*> (child))
            tooltip = found;
    ASSERT_NE (tooltip, nullptr);

    std::vector<juce::Component*> controls;
    for (auto* child : editor->getChildren())
        if (dynamic_cast<juce::Button*> (child) || dynamic_cast<juce::Slider*> (child) || dynamic_cast<juce::ComboBox*> (child) ||
            child->getComponentID() == "tubeVisual")
            controls.push_back (child);
    for (auto* id : { "spectrumDisplay", "comparisonBar" })
        for (auto* child : editor->findChildWithID (id)->getChildren())
            if (dynamic_cast<juce::Button*> (child))
                controls.push_back (child);
    ASSERT_GE (controls.size(), 26u) << "switches, faders, mixes, knobs, selector, tube, Split and the strip";

    const auto offScreen = juce::Point<int> (1790, 1190);
    for (auto* control : controls)
    {
        const auto name = control->getComponentID().isNotEmpty() ? control->getComponentID() : control->getName();
        const auto expected = tooltip->getTipFor (*control);
        EXPECT_TRUE (expected.isNotEmpty()) << name << " has a tooltip";

        user.moveTo (offScreen);
        pumpMessagesUntil ([&] { return ! tooltip->isVisible(); });
        pumpMessagesFor (200);
        user.moveTo (control->getScreenBounds().getCentre());
        const bool showed = pumpMessagesUntil ([&] { return tooltip->isVisible(); });
        EXPECT_TRUE (showed) << name << ": no tooltip after hovering";
        if (showed && expected.isNotEmpty())
        {
            // The window is laid out for the text it shows.
            const auto forExpected = tooltip->getLookAndFeel().getTooltipBounds (expected, {}, { 0, 0, 10000, 10000 });
            EXPECT_EQ (tooltip->getWidth(), forExpected.getWidth()) << name << ": " << expected;
            EXPECT_EQ (tooltip->getHeight(), forExpected.getHeight()) << name << ": " << expected;
        }
    }
    user.moveTo (offScreen);
}

} // namespace
} // namespace velloran
