#include "qel/sync/handlexoverduplicatesdialog.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTest>

#include <gtest/gtest.h>

using Qel::HandleXoverDuplicatesDialog;
using Coord = HandleXoverDuplicatesDialog::Coord;

namespace {

// One product line with one component and three presets.
Zan::XoverPresetInfoList fileList()
{
    Zan::XoverPresetInfoList list;
    for (int k = 0; k < 3; ++k) {
        Zan::XoverPresetInfoList::Info info;
        info.productLineName = QStringLiteral("Line");
        info.componentName = QStringLiteral("Top");
        info.presetName = QStringLiteral("p%1").arg(k);
        info.presetDisplayName = QStringLiteral("Preset %1").arg(k);
        info.productLineId = Zan::XoverPresetInfoProvider::ProductLineId(QStringLiteral("line"));
        info.componentId = Zan::XoverPresetInfoProvider::ComponentId(QStringLiteral("top"));
        info.presetId = Zan::XoverPresetInfoProvider::PresetId(QStringLiteral("p%1").arg(k));
        info.location = k;
        list.addInfo(info);
    }
    return list;
}

QVector<HandleXoverDuplicatesDialog::Duplicate> duplicates(std::initializer_list<int> entries)
{
    QVector<HandleXoverDuplicatesDialog::Duplicate> d;
    for (int e : entries)
        d.append({Coord{0, 0, e}, Coord{0, 0, 10 + e}});
    return d;
}

} // namespace

TEST(HandleXoverDuplicatesDialogTest, EachButtonClosesWithItsList)
{
    struct Case
    {
        const char *button;
        int result;
        bool skipped;
        bool reuploaded;
    };
    const Case cases[] = {
        {"skipButton", QDialog::Accepted, true, false},
        {"reuploadButton", QDialog::Accepted, false, true},
        {"cancelButton", QDialog::Rejected, false, false},
    };
    const QVector<Coord> fileCoords{Coord{0, 0, 0}, Coord{0, 0, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        auto *delegate = new QStyledItemDelegate;
        HandleXoverDuplicatesDialog dialog(fileList(), duplicates({0, 2}), QStringLiteral("Amp Two"), delegate);
        EXPECT_EQ(delegate->parent(), &dialog);
        auto *list = dialog.findChild<QListView *>(QStringLiteral("duplicateList"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->itemDelegate(), delegate);
        EXPECT_EQ(list->model()->rowCount(), 2);
        EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("explanation"))->text(),
                  QStringLiteral("The following presets are already installed on \"Amp Two\":"));
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto *button = dialog.findChild<QPushButton *>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), c.result);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.skipList(), c.skipped ? fileCoords : QVector<Coord>{});
        EXPECT_EQ(dialog.reuploadList(), c.reuploaded ? fileCoords : QVector<Coord>{});
        EXPECT_EQ(dialog.dddCoordsForDups(), fileCoords);
    }
}

TEST(HandleXoverDuplicatesDialogTest, WholeLibraryInstalledOffersNoSkip)
{
    HandleXoverDuplicatesDialog dialog(fileList(), duplicates({0, 1, 2}), QStringLiteral("Amp Two"), nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("explanation"))->text(),
              QStringLiteral("This speaker library is already installed on \"Amp Two\":"));
    EXPECT_FALSE(dialog.findChild<QPushButton *>(QStringLiteral("skipButton"))->isVisible());
    auto *reupload = dialog.findChild<QPushButton *>(QStringLiteral("reuploadButton"));
    EXPECT_TRUE(reupload->isDefault());
    // Return takes the default button.
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.reuploadList().size(), 3);
    EXPECT_TRUE(dialog.skipList().isEmpty());
}
