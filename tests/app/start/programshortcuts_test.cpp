// The keys of the program's menus, as the windows bind them: the start window's developer tools, the
// designer's and KEP's File and View entries; "Save Project" stays off for a document without a title.

#include "app/common/systemmodule.h"
#include "app/start/jovmanagerwindow.h"
#include "support/app/programfixture.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QTest>

#include <vector>

namespace {

// One expected row of a menu. The titles are string literals, so the plain pointers stay valid,
// and they carry the "&" of the menu's mnemonic as the program writes it. A key sequence built
// from a standard key follows the platform's own table, so the expected value moves with the
// platform the test runs on.
struct Binding
{
    const char *menu;
    const char *entry;
    QKeySequence keys;
};

class ProgramShortcutsTest : public ProgramFixture
{
protected:
    // Reads the shortcut from the action instead of pressing keys, so a disabled entry is checked
    // as well. A wrong key is reported and the loop goes on, but a missing entry ends the helper,
    // because the action is dereferenced next. That return leaves the helper alone: the calling
    // test continues.
    void expectBindings(QMainWindow *window, const std::vector<Binding> &bindings)
    {
        for (const Binding &binding : bindings) {
            // Failures in the loop share one source line; the trace tells which entry failed.
            SCOPED_TRACE(binding.entry);
            QAction *action = menuAction(window, {QLatin1String(binding.menu), QLatin1String(binding.entry)});
            ASSERT_TRUE(action);
            EXPECT_EQ(action->shortcut(), binding.keys) << action->shortcut().toString().toStdString();
        }
    }
};

TEST_F(ProgramShortcutsTest, F12ShowsTheDeveloperTools)
{
    expectBindings(&startWindow(), {{"&Developer", "Show devtools", QKeySequence(Qt::Key_F12)}});
    // Qt matches a window's shortcuts against the active window, so the start window has to be
    // active before the key is sent.
    QApplication::setActiveWindow(&startWindow());
    QWidget *tools = nullptr;
    QTest::keyClick(&startWindow(), Qt::Key_F12);
    // The tools window is recognised by its meta-object class name, which needs no header of it
    // here. Visibility counts too, since a window that merely exists was not shown by the key.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->inherits("DevTools"))
            tools = top;
    EXPECT_TRUE(tools) << "F12 did not show the developer tools";
}

TEST_F(ProgramShortcutsTest, TheDesignersFileAndViewEntries)
{
    QMainWindow *designer = openDesigner();
    ASSERT_TRUE(designer);
    expectBindings(designer, {
                                 {"&File", "New Project", QKeySequence(QKeySequence::New)},
                                 {"&File", "Open Project...", QKeySequence(QKeySequence::Open)},
                                 {"&File", "Import Presets from Project...", QKeySequence(QStringLiteral("Ctrl+I"))},
                                 {"&File", "Save Project", QKeySequence(QKeySequence::Save)},
                                 {"&File", "Save Project as...", QKeySequence(QKeySequence::SaveAs)},
                                 {"&View", "Project View", QKeySequence(QStringLiteral("Alt+0"))},
                                 {"&View", "Preset Editor View", QKeySequence(QStringLiteral("Alt+1"))},
                                 {"&View", "Plot View", QKeySequence(QStringLiteral("Alt+2"))},
                                 {"&View", "Signal Flow", QKeySequence(QStringLiteral("Alt+4"))},
                             });
    // The program opens the designer on an untitled working project: Ctrl+S has nothing to save to.
    QAction *save = menuAction(designer, {QStringLiteral("&File"), QStringLiteral("Save Project")});
    // Ends the test here when the entry is missing, as the next line dereferences it.
    ASSERT_TRUE(save);
    EXPECT_FALSE(save->isEnabled());
}

TEST_F(ProgramShortcutsTest, KepsFileEntries)
{
    SystemWindow *kep = openSystemDesign();
    ASSERT_TRUE(kep);
    expectBindings(kep, {
                            {"&File", "New Project", QKeySequence(QKeySequence::New)},
                            {"&File", "Open Project...", QKeySequence(QKeySequence::Open)},
                            {"&File", "Save Project", QKeySequence(QKeySequence::Save)},
                            {"&File", "Save Project as...", QKeySequence(QKeySequence::SaveAs)},
                        });
    QAction *save = menuAction(kep, {QStringLiteral("&File"), QStringLiteral("Save Project")});
    ASSERT_TRUE(save);
    EXPECT_FALSE(save->isEnabled()) << "an untitled scenario";
}

} // namespace
