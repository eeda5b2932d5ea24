// The device table's dialogs and windows as the program opens them over its demo amplifier, at the scale
// the program computes: rows with room between them, fields that take what is typed where it is clicked,
// icons at the size of their text.

#include "app/devices/dialogs/setpassworddialog.h"
#include "app/devices/cuscon/cusconglassoverlay.h"
#include "app/devices/firmware/batchfwupdatedialog.h"
#include "app/devices/firmware/inconsistentpresetlistmodel.h"
#include "app/devices/monitor/deviceloggingwindow.h"
#include "app/devices/overview/deviceoverviewmodel.h"
#include "app/devices/overview/managerdeviceentry.h"
#include "app/start/jovmanagerwindow.h"
#include "qel/firmware/firmwarerepositoryuniversal.h"
#include "zangui/scaling/scaler.h"
#include "support/app/contrast.h"
#include "support/app/fakedeviceoverviewmodel.h"
#include "support/app/litpixels.h"
#include "support/app/modaldriver.h"
#include "support/app/programfixture.h"
#include "support/app/shownwindow.h"
#include "support/waitfor.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

class DeviceDialogsProgramTest : public ProgramFixture
{
};

// The Device Logger's three rows (file, LOG, warning and Close) each at their height with room between
// them at either scale: its fixed 200 px left them touching at 192 DPI.
TEST_F(DeviceDialogsProgramTest, TheDeviceLoggersRowsHaveRoom)
{
    QAction *open = menuAction(&startWindow(), {QStringLiteral("&Devices"), QStringLiteral("Open Device Logger")});
    ASSERT_TRUE(open);
    open->trigger();
    DeviceLoggingWindow *logger = nullptr;
    ASSERT_TRUE(waitFor([&] { return (logger = shownWindow<DeviceLoggingWindow>()) != nullptr; }));
    QCoreApplication::processEvents();
    auto *path = logger->findChild<QLineEdit *>(QStringLiteral("filePathEdit"));
    auto *log = logger->findChild<QPushButton *>(QStringLiteral("logButton"));
    auto *close = logger->findChild<QPushButton *>(QStringLiteral("closeButton"));
    ASSERT_TRUE(path && log && close);
    const std::vector<QWidget *> rows{path, log, close};
    for (QWidget *row : rows) {
        SCOPED_TRACE(row->objectName().toStdString());
        EXPECT_GE(row->height(), row->sizeHint().height());
        EXPECT_GE(row->width(), row->sizeHint().width());
    }
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_GT(rows[i]->geometry().top(), rows[i - 1]->geometry().bottom() + 1)
            << rows[i - 1]->objectName().toStdString() << " ends at " << rows[i - 1]->geometry().bottom() << ", "
            << rows[i]->objectName().toStdString() << " starts at " << rows[i]->geometry().top();
    EXPECT_LE(close->geometry().bottom(), logger->height() - 1);
    logger->close();
}

// The Set Device PIN dialog's empty fields show their placeholder alone (no mask blanks drawn as bullets
// over it), and a click anywhere in an empty field takes the digits typed next.
TEST_F(DeviceDialogsProgramTest, ThePinFieldsTakeDigitsWhereverClickedAndShowTheirPlaceholderAlone)
{
    QAction *setPin = startWindow().deviceOverviewModel()->actionForDevice(demoAmplifier(), ManagerDeviceEntry::SetPassword);
    ASSERT_TRUE(setPin);
    ASSERT_TRUE(setPin->isEnabled());
    QString typed, drawnAsPassword, drawnPlain;
    QImage password, plain;
    ModalDriver<Kos::SetPasswordDialog> driver;
    driver.onDialog([&](Kos::SetPasswordDialog *dialog) {
        auto *first = dialog->findChild<QLineEdit *>(QStringLiteral("pwEdit1"));
        auto *second = dialog->findChild<QLineEdit *>(QStringLiteral("pwEdit2"));
        if (!first || !second || !dialog->isVisible())
            return false;
        // The field without the focus, so that no cursor blinks between the two pictures.
        password = second->grab().toImage();
        second->setEchoMode(QLineEdit::Normal);
        plain = second->grab().toImage();
        second->setEchoMode(QLineEdit::Password);
        QTest::mouseClick(first, Qt::LeftButton, Qt::NoModifier, QPoint(first->width() * 3 / 4, first->height() / 2));
        QTest::keyClicks(first, QStringLiteral("1234"));
        typed = first->text();
        dialog->reject();
        return true;
    });
    setPin->trigger();
    ASSERT_TRUE(waitFor([&] { return driver.seen > 0 && !typed.isNull(); }));
    EXPECT_EQ(typed.toStdString(), "1234");
    ASSERT_FALSE(plain.isNull());
    EXPECT_GT(LitPixels::litRect(plain, 2).width(), 0) << "no placeholder drawn";
    EXPECT_EQ(password, plain) << "the empty field draws more than its placeholder in password mode";
}

// The batch firmware report's error icon is 90 design pixels square at either scale (it was 32 px, the
// largest drawing the style has).
TEST_F(DeviceDialogsProgramTest, TheFirmwareReportsErrorIconHasItsDesignSize)
{
    FakeDeviceOverviewModel overview;
    Qel::FirmwareRepositoryUniversal repository(folder().path(), folder().path());
    BatchFwUpdateDialog dialog(&overview, &repository);
    auto *icon = dialog.findChild<QLabel *>(QStringLiteral("errorIcon"));
    ASSERT_TRUE(icon);
    const QPixmap drawn = icon->pixmap(Qt::ReturnByValue);
    const int side = ZanGui::Scaler(&dialog).px(90);
    EXPECT_EQ(drawn.size(), QSize(side, side));
    // Drawn over the square, not a small drawing in its corner.
    const QImage image = drawn.toImage().convertToFormat(QImage::Format_ARGB32);
    QRect opaque;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128)
                opaque |= QRect(x, y, 1, 1);
    EXPECT_GE(opaque.width(), side * 3 / 4) << "drawn " << opaque.width() << " px wide in " << side;
}

// The device doctor's preset tables on the program's look: a preset kept though incompatible and one to be
// removed as incomplete each read on their row (4.5:1); the weak grey of an incompatible one read 2.86:1.
TEST_F(DeviceDialogsProgramTest, ThePresetsOfTheDoctorsTablesRead)
{
    using Info = Zan::PresetInfoList::UniversalPresetInfo;
    const auto info = [](int compatState) {
        Info i;
        i.name = QStringLiteral("Old Cardioid");
        i.index = Zan::PresetInfoList::Index(0, false, 0);
        i.compatState = compatState;
        return i;
    };
    const struct
    {
        const char *what;
        QVector<QVector<Info>> components;
    } cases[] = {
        {"incompatible", {{info(1)}, {info(2)}}},
        {"incomplete", {{info(1)}, {}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Zan::PresetInfoList list;
        for (const QVector<Info> &component : c.components)
            list.addComponentInternal(component, 10);
        InconsistentPresetListModel model(list);
        ASSERT_EQ(model.rowCount(), 1);
        ASSERT_EQ(model.index(0, 1).data().toString(), QLatin1String(c.what));
        QDialog window(&startWindow());
        auto *layout = new QVBoxLayout(&window);
        auto *table = new QTableView(&window);
        table->setModel(&model);
        layout->addWidget(table);
        window.show();
        QApplication::processEvents();
        const QImage drawn = table->viewport()->grab().toImage();
        for (int column = 0; column < model.columnCount(); ++column) {
            SCOPED_TRACE(column);
            const QRect cell = table->visualRect(model.index(0, column)).adjusted(1, 1, -1, -1);
            const QColor background = drawn.pixelColor(cell.topLeft());
            double strongest = 1.0;
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x)
                    strongest = std::max(strongest, Contrast::ratio(drawn.pixelColor(x, y), background));
            EXPECT_GE(strongest, 4.5) << "on " << background.name().toStdString();
        }
    }
}

// A custom controller window's overlay ("Values are in Conflict among Devices") writes its notice larger
// than the window's ordinary text at any scale: its 20 screen pixels were smaller at 192 DPI.
TEST_F(DeviceDialogsProgramTest, ACustomControllersOverlayStandsAboveTheOrdinaryText)
{
    QDialog window(&startWindow());
    QLabel ordinary(QStringLiteral("Text"), &window);
    ordinary.ensurePolished();
    CusConGlassOverlay overlay(nullptr, &window);
    int largestPx = 0;
    for (QLabel *label : overlay.findChildren<QLabel *>()) {
        label->ensurePolished();
        largestPx = std::max(largestPx, QFontInfo(label->font()).pixelSize());
    }
    // 20 design pixels beside the ordinary 10.
    EXPECT_GE(largestPx, 1.5 * QFontInfo(ordinary.font()).pixelSize());
}

} // namespace
