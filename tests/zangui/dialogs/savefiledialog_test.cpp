/*
 * Checks how a chosen file name gets the suffix of the selected filter, first as a plain function
 * over a table of paths, then through the modal dialog, which a queued answer fills in or cancels.
 */
#include "zangui/dialogs/savefiledialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct SuffixCase {
    const char *path;
    const char *filter;
    const char *expected;
};

TEST(SaveFileDialogTest, SuffixOfTheSelectedFilter)
{
    // A suffix is added just when the file name has none: mine.old stays, while dots in
    // directories do not count. Of several patterns the first wins, and a filter without a suffix
    // or an empty path changes nothing.
    const SuffixCase cases[] = {
        {"/home/u/mine", "PDF files (*.pdf)", "/home/u/mine.pdf"},
        {"/home/u/mine.old", "PDF files (*.pdf)", "/home/u/mine.old"},
        {"/home/u.name/v1.2/mine", "PDF files (*.pdf)", "/home/u.name/v1.2/mine.pdf"},
        {"/home/u/mine", "All files (*)", "/home/u/mine"},
        {"/home/u/mine", "Curves (*.csv *.txt)", "/home/u/mine.csv"},
        {"/home/u/mine", "", "/home/u/mine"},
        {"", "PDF files (*.pdf)", ""},
    };
    for (const SuffixCase &c : cases)
        EXPECT_EQ(ZanGui::withFilterSuffix(c.path, c.filter), QString(c.expected)) << c.path << " " << c.filter;
}

// Answers the next file dialog that opens, as a user would, or cancels it for an empty name.
void answerDialog(const QString &name, const QString &filter)
{
    // The dialog blocks its caller, so the answer is queued beforehand and runs inside the
    // dialog's own event loop.
    QTimer::singleShot(0, [name, filter] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (name.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectNameFilter(filter);
        dialog->selectFile(name);
        // accept is protected in QFileDialog, so it is called by name as a slot.
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

TEST(SaveFileDialogTest, DialogAnswerGetsTheSuffixAndCancelGivesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString filters = "Curves (*.csv);;PDF files (*.pdf)";
    answerDialog(dir.filePath("report"), "PDF files (*.pdf)");
    EXPECT_EQ(ZanGui::getSaveFileName(nullptr, "Export", dir.path(), filters), dir.filePath("report.pdf"));
    answerDialog(QString(), QString());
    EXPECT_EQ(ZanGui::getSaveFileName(nullptr, "Export", dir.path(), filters), QString());
}

} // namespace
