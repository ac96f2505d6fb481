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

#include <map>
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

// What the screen shows in that area (physical pixels), kept to look at.
void saveShot (juce::Rectangle<int> area, const juce::String& name)
{
    const auto screen = guitest::grabScreen();
    if (! screen.isValid())
        return;
    const auto folder = juce::File (VELLORAN_ARTEFACT_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (screen.getClippedImage (area.getIntersection (screen.getBounds())), out);
}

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
    auto* field = dynamic_cast<juce::TextEditor*> (menu().getDialog()->findChildWithID ("folder"));
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (field->getText(), menu().getStore().getFolder().getFullPathName());
    EXPECT_TRUE (field->isReadOnly());
    // All of the path shows, none of it scrolled out of the field.
    EXPECT_LE (field->getTextWidth(), field->getWidth()) << field->getText();
    EXPECT_LE (field->getTextHeight() + 2 * field->getTopIndent(), field->getHeight()) << field->getText();
    pumpMessagesUntil ([this] { return menu().getDialog()->isShowing(); });
    pumpMessagesFor (300);
    saveShot (menu().getDialog()->getScreenBounds().expanded (20), "show-folder-dialog");
    menu().getDialog()->exitModalState (0);
}

// The name dialog says when the file's name cannot be the name as typed, and an
// unusable name keeps it open, saying why, so the user can type another.
TEST_F (EditorWindow, NameDialogSaysTheFileNameAndKeepsAnUnusableNameOpen)
{
    ASSERT_TRUE (user.isAvailable()) << "needs an X display (run under xvfb-run)";
    menu().askToSave();
    ASSERT_TRUE (pumpMessagesUntil ([this] { return menu().getDialog() != nullptr && menu().getDialog()->isShowing(); }));
    pumpMessagesFor (300);
    auto* dialog = menu().getDialog();
    auto* note = dynamic_cast<juce::Label*> (dialog->findChildWithID ("note"));
    ASSERT_NE (note, nullptr);

    user.press (UserInput::Key::returnKey); // nothing typed
    pumpMessagesFor (300);
    ASSERT_EQ (menu().getDialog(), dialog) << "the dialog stays open";
    EXPECT_EQ (note->getText(), "Type a name for the preset.");

    user.type ("   ");
    user.press (UserInput::Key::returnKey);
    pumpMessagesFor (300);
    ASSERT_EQ (menu().getDialog(), dialog) << "spaces name nothing";

    const juce::String typed ("Vox: Lead*?<>|\"x");
    dialog->getTextEditor ("name")->setText (typed); // characters the test's keyboard cannot type
    pumpMessagesFor (200);
    EXPECT_EQ (note->getText(), "Its file is named \"Vox- Lead------x.xml\": file names cannot hold all of it.");
    saveShot (dialog->getScreenBounds().expanded (20), "save-dialog-file-name");

    user.press (UserInput::Key::returnKey);
    ASSERT_TRUE (pumpMessagesUntil ([this] { return menu().getDialog() == nullptr; }));
    ASSERT_TRUE (menu().getStore().find (typed).has_value());
    EXPECT_EQ (menu().getStore().find (typed)->file.getFileName(), "Vox- Lead------x.xml");
    EXPECT_EQ (shown(), typed) << "the selector shows the name as typed";
    EXPECT_TRUE (menuItems().first.contains (typed));

    menu().askToSave();
    answer ("Plain Name", UserInput::Key::returnKey);
    EXPECT_TRUE (menu().getStore().find ("Plain Name").has_value()) << "a name that is its own file name saves at once";
}

// At 200 % the menus and dialogs are drawn at 200 % too, as the window is: the
// size menu (a right-click on the header), the voicing menu, and the dialogs.
TEST_F (EditorWindow, MenusAndDialogsTakeTheWindowsSize)
{
    ASSERT_TRUE (user.isAvailable()) << "needs an X display (run under xvfb-run)";
    const auto desktopWindows = juce::Desktop::getInstance().getNumComponents();
    // The newest window on the desktop once one more than the editor shows: its
    // width on the screen, in physical pixels.
    const auto openedWidth = [desktopWindows] (std::function<void()> open) -> float
    {
        open();
        if (! pumpMessagesUntil ([&] { return juce::Desktop::getInstance().getNumComponents() > desktopWindows; }))
            return 0.0f;
        pumpMessagesFor (300);
        auto* window = juce::Desktop::getInstance().getComponent (juce::Desktop::getInstance().getNumComponents() - 1);
        return (float) window->getWidth() * window->getDesktopScaleFactor();
    };
    const auto closeMenus = [desktopWindows]
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessagesUntil ([&] { return juce::Desktop::getInstance().getNumComponents() == desktopWindows; });
    };

    struct Opened
    {
        const char* what;
        std::function<void()> open, close;
        const char* shot; // at 200 %, kept to look at
    };
    const std::vector<Opened> cases {
        { "the size menu",
          [this] { user.click (editor->getScreenPosition() + (juce::Point<float> (300, 12) * editor->getScale()).toInt(), UserInput::Button::right); },
          closeMenus, "200-percent-size-menu" },
        { "the voicing menu", [this] { user.click (selector().getScreenBounds().getCentre()); }, closeMenus, "200-percent-voicing-menu" },
        { "the Save dialog", [this] { menu().askToSave(); }, [this] { menu().getDialog()->exitModalState (0); }, "200-percent-save-dialog" },
        { "a message", [this] { menu().saveAs ("..."); }, [this] { menu().getDialog()->exitModalState (0); }, "200-percent-message" },
    };

    std::map<juce::String, float> atDesign;
    for (const int percent : { 100, 200 })
    {
        editor->setSizePercent (percent);
        ASSERT_EQ (editor->getSizePercent(), percent) << "the screen holds the window at 200 %";
        pumpMessagesFor (300);
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.what) + " at " + juce::String (percent) + " %");
            const auto width = openedWidth (c.open);
            ASSERT_GT (width, 0.0f) << "it opens";
            if (percent == 200)
                saveShot (editor->getScreenBounds().expanded (100), c.shot);
            c.close();
            pumpMessagesUntil ([this] { return menu().getDialog() == nullptr; });
            pumpMessagesFor (100);
            if (percent == 100)
                atDesign[c.what] = width;
            else
                EXPECT_NEAR (width / atDesign[c.what], 2.0f, 0.1f) << width << " px against " << atDesign[c.what] << " px at 100 %";
        }
    }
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
