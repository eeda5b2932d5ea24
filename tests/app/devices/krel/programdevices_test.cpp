// The device windows as the program's start window opens them over its demo amplifier: the virtual
// device manager and the controller window, each a window of its own in the program's look.

#include "app/common/abstractcontrollerwindow.h"
#include "app/devices/demo/demodevicecontroller.h"
#include "app/devices/dialogs/deviceinfodialog.h"
#include "app/devices/firmware/amp2presetlibuploaddialog.h"
#include "app/devices/krel/addchannelwizardbase.h"
#include "app/devices/krel/controllerwindow.h"
#include "app/devices/krel/inputmixwidget.h"
#include "app/devices/krel/wizardpagepreset.h"
#include "app/devices/krel/wizardpagerouting.h"
#include "app/devices/krel/tablogicalchannel.h"
#include "app/devices/overview/deviceoverviewmodel.h"
#include "app/devices/overview/managerdeviceentry.h"
#include "app/start/jovmanagerwindow.h"
#include "app/start/programrun.h"
#include "app/start/startdevicewindows.h"
#include "qel/devices/whichvendorserial.h"
#include "support/waitfor.h"
#include "zan/devices/device.h"
#include "zan/devices/mockdevice.h"
#include "zan/devices/presetlistsyncer.h"
#include "zangui/eq/eqgui.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/programstyle.h"
#include "support/app/assumedframe.h"
#include "support/app/contrast.h"
#include "support/app/drawntext.h"
#include "support/app/litpixels.h"
#include "support/app/modaldriver.h"
#include "support/app/programfixture.h"

#include <QAction>
#include <QApplication>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <qwt_plot_canvas.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>

#include <algorithm>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace {

class DevicesProgramTest : public ProgramFixture
{
protected:
    // The "Upload" of the preset-library gate a controller window opens behind, once the upload can run;
    // null when no gate came.
    static QPushButton *libraryGateUpload()
    {
        QPushButton *upload = nullptr;
        waitFor([&] {
            for (QWidget *window : QApplication::topLevelWidgets())
                if (qobject_cast<Kos::Sui::Amp2PresetLibUploadDialog *>(window) && window->isVisible())
                    for (QPushButton *button : window->findChildren<QPushButton *>())
                        if (button->text() == QLatin1String("Upload"))
                            upload = button;
            return upload && upload->isEnabled();
        });
        return upload && upload->isEnabled() ? upload : nullptr;
    }

    // The amplifier's first channel tab, as a user opens it: once the amplifier has told its library's
    // version, the window comes behind the library gate, and the amplifier has no channels until the user
    // uploads the library and loads a device preset of it ("Warm"). Null when a step failed (reported).
    KrelCon::TabLogicalChannel *openFirstChannelTab(KrelCon::ControllerWindow *&controller)
    {
        controller = nullptr;
        Zan::Device *amplifier = demoAmplifier();
        if (!waitFor([amplifier] { return amplifier->presetListSyncer()->presetLibVersion().has_value(); })) {
            ADD_FAILURE() << "no library version";
            return nullptr;
        }
        openControllerWindow(amplifier);
        QPushButton *upload = libraryGateUpload();
        if (!upload) {
            ADD_FAILURE() << "no library gate";
            return nullptr;
        }
        upload->click();
        KrelCon::ControllerWindow *window = nullptr;
        if (!waitFor([&] {
                window = qobject_cast<KrelCon::ControllerWindow *>(startWindow().deviceWindows()->controllerWindowFor(amplifier));
                return window && window->isVisible();
            }, 20000)) {
            ADD_FAILURE() << "no controller window after the upload";
            return nullptr;
        }
        controller = window;
        auto *presets = window->findChild<QComboBox *>(QStringLiteral("presetSelector"));
        if (!presets || !waitFor([presets] { return presets->findText(QStringLiteral("Warm")) >= 0; }, 20000)) {
            ADD_FAILURE() << "no device presets";
            return nullptr;
        }
        presets->setCurrentIndex(presets->findText(QStringLiteral("Warm")));
        QTabWidget *tabs = window->tabs();
        if (!waitFor([tabs] { return tabs->count() > 1; })) {
            ADD_FAILURE() << "no channel tab";
            return nullptr;
        }
        QTabBar *bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        QCoreApplication::processEvents();
        return qobject_cast<KrelCon::TabLogicalChannel *>(tabs->currentWidget());
    }

    QAction *demoInfoAction() const
    {
        return startWindow().deviceOverviewModel()->actionForDevice(demoAmplifier(), ManagerDeviceEntry::ShowDeviceInfo);
    }
};

TEST_F(DevicesProgramTest, VirtualDeviceManagerAndControllerWindowWearTheProgramsLook)
{
    QWidget *manager = openVirtualDeviceManager();
    ASSERT_TRUE(manager);
    AbstractControllerWindow *controller = openControllerWindow(demoAmplifier());
    ASSERT_TRUE(controller);
    for (QWidget *window : {manager, static_cast<QWidget *>(controller)}) {
        SCOPED_TRACE(window->metaObject()->className());
        EXPECT_TRUE(window->isWindow());
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(ownBackground(window).rgb(), WindowBackground);
    }
}

// At any scale the controller window and its frame, title bar included, lie on the screen, and it can be
// made as small as its screen holds it: at 192 DPI on 1920x1200 its client area took the screen's whole
// height, and the title bar pushed the status line and "More details" below the screen.
TEST_F(DevicesProgramTest, ControllerWindowWithItsFrameFitsItsScreen)
{
    const AssumedFrame frame;
    AbstractControllerWindow *controller = openControllerWindow(demoAmplifier());
    ASSERT_TRUE(controller);
    QCoreApplication::processEvents();
    const QRect available = controller->screen()->availableGeometry();
    const QRect shown = frame.frameOf(controller);
    EXPECT_TRUE(available.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                           << shown.height() << " on " << available.width() << "x"
                                           << available.height();
    auto *details = controller->findChild<QStatusBar *>();
    ASSERT_TRUE(details);
    EXPECT_LE(controller->mapToGlobal(QPoint(0, details->geometry().bottom())).y(), available.bottom());
    const QSize smallest = controller->minimumSize().grownBy(frame.margins);
    EXPECT_LE(smallest.width(), available.width());
    EXPECT_LE(smallest.height(), available.height());
}

// Every text of a channel tab draws whole in the DEMO Amp's controller window at the size it opens at on a
// 1920x1200 desktop: "Inverted Polarity" read "Inverted Polarit"
// in the 949x655 window at 96 DPI.
TEST_F(DevicesProgramTest, ChannelTabTextsDrawWholeInTheWindowAsOpened)
{
    const AssumedFrame frame;
    KrelCon::ControllerWindow *controller = nullptr;
    KrelCon::TabLogicalChannel *tab = openFirstChannelTab(controller);
    ASSERT_TRUE(tab);
    int measured = 0;
    const auto expectWhole = [&](QWidget *part, const QString &text, std::pair<int, int> shown, int roomyPx) {
        if (!part->isVisibleTo(controller) || text.isEmpty())
            return;
        SCOPED_TRACE(text.toStdString());
        ++measured;
        EXPECT_EQ(DrawnText::width(shown), roomyPx) << part->metaObject()->className() << " " << part->width() << " px wide";
        // Nor covered where it draws its text.
        const QRect inSight = part->visibleRegion().boundingRect();
        EXPECT_TRUE(inSight.left() <= shown.first && shown.second <= inSight.right())
            << "text at " << shown.first << ".." << shown.second << ", in sight " << inSight.left() << ".."
            << inSight.right();
    };
    for (QAbstractButton *button : tab->findChildren<QAbstractButton *>())
        if (qobject_cast<QPushButton *>(button) || qobject_cast<QCheckBox *>(button))
            expectWhole(button, button->text(), DrawnText::columns(button), DrawnText::roomyWidthPx(button));
    for (QLabel *label : tab->findChildren<QLabel *>())
        expectWhole(label, label->text(), DrawnText::columns(label), DrawnText::roomyWidthPx(label));
    EXPECT_GE(measured, 5);
}

// The channel tab's EQ plot shows on its axes only labels that stand apart, half a label's height at least:
// at 192 DPI it put nine gain labels (20 ... -20) in under 190 px, a few pixels apart.
TEST_F(DevicesProgramTest, ChannelTabEqGainLabelsStandApart)
{
    const AssumedFrame frame;
    KrelCon::ControllerWindow *controller = nullptr;
    KrelCon::TabLogicalChannel *tab = openFirstChannelTab(controller);
    ASSERT_TRUE(tab);
    QTest::qWait(100);
    int shown = 0;
    for (ZanGui::EqGui *plot : tab->findChildren<ZanGui::EqGui *>()) {
        if (!plot->isVisibleTo(controller))
            continue;
        ++shown;
        for (int axis : {QwtPlot::yLeft, QwtPlot::yRight}) {
            if (!plot->axisEnabled(axis))
                continue;
            const QwtScaleWidget *scale = plot->axisWidget(axis);
            const QList<double> ticks = plot->axisScaleDiv(axis).ticks(QwtScaleDiv::MajorTick);
            EXPECT_GE(ticks.size(), 2) << "a gain axis without a scale";
            for (int k = 1; k < ticks.size(); ++k) {
                const QRect a = scale->scaleDraw()->boundingLabelRect(scale->font(), ticks.at(k - 1));
                const QRect b = scale->scaleDraw()->boundingLabelRect(scale->font(), ticks.at(k));
                const int gapPx = qMax(a.top(), b.top()) - qMin(a.bottom(), b.bottom()) - 1;
                EXPECT_GE(gapPx, a.height() / 2) << "labels " << ticks.at(k - 1) << " and " << ticks.at(k)
                                                 << " in a drawing area " << plot->canvas()->height() << " px tall";
            }
        }
    }
    EXPECT_GT(shown, 0) << "no EQ plot shown";
}

// The channel tab's footer shows its buttons ("A1", the speaker preset, "OUT 1") whole, their bottom borders
// too: they were as tall as they liked in a line of 24 design pixels, and it cut them at both scales; "OUT 1",
// under the last meter, stood out of the line's right edge.
TEST_F(DevicesProgramTest, ChannelFooterButtonsAreWhole)
{
    const AssumedFrame frame;
    KrelCon::ControllerWindow *controller = nullptr;
    KrelCon::TabLogicalChannel *tab = openFirstChannelTab(controller);
    ASSERT_TRUE(tab);
    auto *footer = tab->findChild<QFrame *>(QStringLiteral("chanFooter"));
    ASSERT_TRUE(footer);
    QTest::qWait(100);
    int shown = 0;
    for (QPushButton *button : footer->findChildren<QPushButton *>()) {
        if (!button->isVisibleTo(controller))
            continue;
        SCOPED_TRACE(button->text().toStdString());
        ++shown;
        const QRect inFooter(button->mapTo(footer, QPoint(0, 0)), button->size());
        EXPECT_TRUE(footer->contentsRect().contains(inFooter))
            << "at " << inFooter.x() << "," << inFooter.y() << " " << inFooter.width() << "x" << inFooter.height()
            << " in a footer of " << footer->width() << "x" << footer->height();
        // Its text whole inside its borders.
        EXPECT_LE(button->fontMetrics().height() + 2, button->height()) << "squeezed";
        const QRect seen = button->visibleRegion().boundingRect();
        EXPECT_EQ(seen, button->rect()) << "cut: " << seen.x() << "," << seen.y() << " " << seen.width() << "x" << seen.height();
    }
    EXPECT_GE(shown, 2);
}

// The virtual device manager opens at a size its contents fit in at either scale, with a list of several
// lines (at 192 DPI it opened 256 px tall, its list a few rows high).
TEST_F(DevicesProgramTest, VirtualDeviceManagerOpensWithRoomForItsContents)
{
    QWidget *manager = openVirtualDeviceManager();
    ASSERT_TRUE(manager);
    QCoreApplication::processEvents();
    EXPECT_EQ(manager->size().expandedTo(manager->sizeHint()), manager->size())
        << manager->width() << "x" << manager->height() << ", needs " << manager->sizeHint().width() << "x"
        << manager->sizeHint().height();
    for (QWidget *part : manager->findChildren<QWidget *>()) {
        if (!part->isVisibleTo(manager) || !(qobject_cast<QLabel *>(part) || qobject_cast<QPushButton *>(part)
                                             || qobject_cast<QLineEdit *>(part)))
            continue;
        SCOPED_TRACE(part->objectName().toStdString());
        EXPECT_GE(part->width(), part->sizeHint().width());
        EXPECT_GE(part->height(), part->sizeHint().height());
    }
    auto *list = manager->findChild<QListView *>(QStringLiteral("deviceListView"));
    ASSERT_TRUE(list);
    EXPECT_GE(list->viewport()->height(), 8 * list->fontMetrics().lineSpacing());
}

// The preset-library gate a controller window opens behind: once the upload can run, the keyboard focus
// (and so Return) is on it, and it is the default, never "Ignore (FOR TESTING ONLY)", which had the focus
// because the upload was not ready when the gate opened.
TEST_F(DevicesProgramTest, LibraryGateHasTheKeyboardOnTheUpload)
{
    // The gate comes once the amplifier has told its library's version, as a user clicking later sees it.
    Zan::Device *amplifier = demoAmplifier();
    ASSERT_TRUE(waitFor([amplifier] { return amplifier->presetListSyncer()->presetLibVersion().has_value(); }));
    QAction *toggle = startWindow().deviceOverviewModel()->actionForDevice(amplifier, ManagerDeviceEntry::ToggleController);
    ASSERT_TRUE(toggle);
    toggle->setChecked(true);
    QPushButton *upload = libraryGateUpload();
    ASSERT_TRUE(upload) << "no library gate with an upload ready";
    auto *gate = qobject_cast<Kos::Sui::Amp2PresetLibUploadDialog *>(upload->window());
    ASSERT_TRUE(gate);
    gate->activateWindow();
    QCoreApplication::processEvents();
    auto *focused = qobject_cast<QPushButton *>(gate->focusWidget());
    ASSERT_TRUE(focused) << "focus on " << (gate->focusWidget() ? gate->focusWidget()->metaObject()->className() : "nothing");
    EXPECT_EQ(focused->text().toStdString(), "Upload");
    for (QPushButton *button : gate->findChildren<QPushButton *>())
        EXPECT_EQ(button->isDefault(), button == upload) << button->text().toStdString();
    gate->reject();
}

// While it lives, dialog buttons wear their icons as on the desktops of X (the offscreen platform's theme
// asks for none).
struct DialogButtonIcons
{
    DialogButtonIcons() { ZanGui::ProgramStyle::assumeDialogButtonIcons(true); }
    ~DialogButtonIcons() { ZanGui::ProgramStyle::assumeDialogButtonIcons(false); }
};

// What a button draws of its icon alone: the pixels where it differs from the bare button, and the
// bare button's colour under each.
struct DrawnIcon
{
    QRect box;
    std::vector<double> contrasts;
};

DrawnIcon drawnIcon(QPushButton *button)
{
    const QString text = button->text();
    const QIcon icon = button->icon();
    button->setText(QString());
    const QImage withIcon = button->grab().toImage();
    button->setIcon(QIcon());
    const QImage bare = button->grab().toImage();
    button->setIcon(icon);
    button->setText(text);
    DrawnIcon drawn;
    for (int y = 0; y < bare.height(); ++y)
        for (int x = 0; x < bare.width(); ++x)
            if (withIcon.pixel(x, y) != bare.pixel(x, y)) {
                drawn.box |= QRect(x, y, 1, 1);
                drawn.contrasts.push_back(Contrast::ratio(withIcon.pixelColor(x, y), bare.pixelColor(x, y)));
            }
    return drawn;
}

// Opens the device-info dialog through a device row's action, modal as the program opens it, runs the
// step on it once it is up and closes it; answers how often the step ran.
int onDeviceInfoDialog(QAction *info, const std::function<void(DeviceInfoDialog *)> &step)
{
    EXPECT_TRUE(info);
    if (!info)
        return 0;
    ModalDriver<DeviceInfoDialog> driver;
    driver.onDialog([&](DeviceInfoDialog *dialog) {
        QCoreApplication::processEvents();
        step(dialog);
        dialog->reject();
        return true;
    });
    info->trigger();
    return driver.seen;
}

// The device-info dialog's buttons as the device row opens it: their icons at the scale of their text
// (16 px beside text twice as large at 192 DPI), and Close's cross not dark on the dark button.
TEST_F(DevicesProgramTest, DialogButtonIconsReadAndGrowWithTheirText)
{
    const DialogButtonIcons icons;
    int measured = 0;
    EXPECT_EQ(onDeviceInfoDialog(demoInfoAction(), [&](DeviceInfoDialog *dialog) {
        auto *box = dialog->findChild<QDialogButtonBox *>();
        EXPECT_TRUE(box);
        for (QAbstractButton *b : box ? box->buttons() : QList<QAbstractButton *>()) {
            auto *button = qobject_cast<QPushButton *>(b);
            if (!button || !button->isVisible())
                continue;
            SCOPED_TRACE(button->text().toStdString());
            const DrawnIcon drawn = drawnIcon(button);
            ++measured;
            const int lineHeight = button->fontMetrics().height();
            EXPECT_GE(drawn.box.height(), 0.6 * lineHeight)
                << "icon drawn " << drawn.box.width() << "x" << drawn.box.height() << " beside text " << lineHeight
                << " high";
            if (box->standardButton(button) != QDialogButtonBox::Close)
                continue;
            // Its strokes, not the edges they fade out at: the strongest tenth of the pixels it draws.
            std::vector<double> contrasts = drawn.contrasts;
            EXPECT_FALSE(contrasts.empty()) << "Close draws no icon";
            if (contrasts.empty())
                continue;
            const auto strongest = contrasts.begin() + contrasts.size() * 9 / 10;
            std::nth_element(contrasts.begin(), strongest, contrasts.end());
            EXPECT_GE(*strongest, 3.0);
        }
    }), 1);
    EXPECT_GE(measured, 1);
}

// The columns a group box's title draws in.
std::pair<int, int> titleColumns(QGroupBox *box)
{
    return DrawnText::columns(box, &QGroupBox::title, &QGroupBox::setTitle);
}

// The device-info dialog's box titles draw whole: as wide as the same box draws them with room to
// spare (at 192 DPI "Hardware Flags" showed as "Hardware Flag" in a box of a fixed 140 px).
TEST_F(DevicesProgramTest, DeviceInfoBoxTitlesDrawWhole)
{
    int measured = 0;
    EXPECT_EQ(onDeviceInfoDialog(demoInfoAction(), [&](DeviceInfoDialog *dialog) {
        for (QGroupBox *box : dialog->findChildren<QGroupBox *>()) {
            if (!box->isVisible() || box->title().isEmpty())
                continue;
            SCOPED_TRACE(box->title().toStdString());
            ++measured;
            const auto shown = titleColumns(box);
            const QRect geometry = box->geometry();
            box->resize(geometry.width() * 3, geometry.height());
            const auto roomy = titleColumns(box);
            box->setGeometry(geometry);
            EXPECT_EQ(shown.second - shown.first, roomy.second - roomy.first)
                << "title drawn " << shown.first << ".." << shown.second << " in a box " << geometry.width()
                << " wide, " << roomy.first << ".." << roomy.second << " with room";
            EXPECT_TRUE(dialog->rect().contains(QRect(box->mapTo(dialog, QPoint(0, 0)), box->size())));
        }
    }), 1);
    EXPECT_GE(measured, 2);
}

// The device type box keeps its shape at any scale: its widest number takes at most half its width, as
// at scale 1 (at 192 DPI its fixed 107 px were no more than the five digits need, the number filling
// the box).
TEST_F(DevicesProgramTest, DeviceTypeBoxHoldsItsWidestNumberWithRoom)
{
    int measured = 0;
    EXPECT_EQ(onDeviceInfoDialog(demoInfoAction(), [&](DeviceInfoDialog *dialog) {
        auto *box = dialog->findChild<QSpinBox *>(QStringLiteral("deviceIdBox"));
        ASSERT_TRUE(box);
        ASSERT_TRUE(box->isVisible());
        const int shown = box->value();
        box->setValue(box->maximum());
        QCoreApplication::processEvents();
        const QRect digits = LitPixels::litRect(box->grab().toImage(), ZanGui::Scaler(box).px(2));
        box->setValue(shown);
        ASSERT_FALSE(digits.isEmpty()) << "no number drawn";
        ++measured;
        EXPECT_LE(2 * digits.width(), box->width())
            << "digits " << digits.width() << " px wide in a box " << box->width() << " px wide";
    }), 1);
    EXPECT_EQ(measured, 1);
}

// The colour of a text's strokes where the dialog draws it over rect: the pixel farthest from the colour
// most pixels there have (the background), as the strongest stroke of a glyph is drawn.
QColor strokeColour(const QImage &image, const QRect &rect)
{
    std::map<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[image.pixel(x, y)];
    const QColor background(
        std::max_element(counts.begin(), counts.end(), [](auto a, auto b) { return a.second < b.second; })->first);
    QColor strongest = background;
    for (const auto &count : counts)
        if (Contrast::ratio(QColor(count.first), background) > Contrast::ratio(strongest, background))
            strongest = QColor(count.first);
    return strongest;
}

// The largest difference of the two colours in one channel.
int colourDistance(const QColor &a, const QColor &b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// The box round a form row's inputs, in the dialog's pixels (a spin box's own line edit is the spin box).
QRect inputBox(QLayoutItem *field, QWidget *dialog)
{
    QList<QWidget *> parts;
    if (field->widget())
        parts << field->widget() << field->widget()->findChildren<QWidget *>();
    else if (QLayout *layout = field->layout())
        for (int i = 0; i < layout->count(); ++i)
            if (QWidget *widget = layout->itemAt(i)->widget())
                parts << widget;
    QRect box;
    for (QWidget *part : parts) {
        const bool input = qobject_cast<QAbstractSpinBox *>(part)
            || (qobject_cast<QLineEdit *>(part) && !qobject_cast<QAbstractSpinBox *>(part->parentWidget()));
        if (input && part->isVisibleTo(dialog))
            box |= QRect(part->mapTo(dialog, QPoint(0, 0)), part->size());
    }
    return box;
}

// Every row of a device-info box reads alike: its label in the colour of the others, its input from the
// same left to the same right edge, as far below the row above as the others ("Serial No. (Vendor)" was
// drawn in the editable label colour, its field inset by its page's margins, and where a device has none
// its hidden row left a gap twice the others; "Preset Library Version" in the editable colour). Seen as
// a user sees them a moment after the start: the amplifier's once it told its library's version, a
// module's of the shipped demo projects with its vendor serial number.
TEST_F(DevicesProgramTest, DeviceInfoRowsShareTheirLabelColourAndInputEdges)
{
    programOptions.demoFolder = DemoDeviceController::demoFolder(QStringLiteral(CORVANA_PROGRAM_FOLDER)).path();
    ASSERT_NO_FATAL_FAILURE(startAgain());
    Zan::Device *amplifier = demoAmplifier();
    ASSERT_TRUE(amplifier);
    ASSERT_TRUE(waitFor([amplifier] { return amplifier->presetListSyncer()->presetLibVersion().has_value(); }));
    std::vector<std::pair<Zan::Device *, const char *>> shown{{amplifier, "presetLibraryVersionLineEdit"}};
    for (const auto &device : run().demoDevices()->demoDevices()) {
        const auto serial = Qel::WhichVendorSerial::fromData(device->deviceData(), device->deviceDataExtension(), 0);
        if (serial.kind != Qel::WhichVendorSerial::None) {
            shown.emplace_back(device.get(), "serialNoVendorStack");
            break;
        }
    }
    ASSERT_EQ(shown.size(), 2u) << "no demo device with a vendor serial number";

    for (const auto &[device, row] : shown) {
        SCOPED_TRACE(device->name().toStdString());
        ASSERT_TRUE(waitFor([&] { return startWindow().deviceOverviewModel()->syncerForDevice(device) != nullptr; }));
        int rows = 0;
        const int opened = onDeviceInfoDialog(
            startWindow().deviceOverviewModel()->actionForDevice(device, ManagerDeviceEntry::ShowDeviceInfo),
            [&, row = row](DeviceInfoDialog *dialog) {
                auto *part = dialog->findChild<QWidget *>(QLatin1String(row));
                EXPECT_TRUE(part && part->isVisible()) << row << " not shown";
                auto *info = dialog->findChild<QGroupBox *>(QStringLiteral("deviceInfoGroup"));
                auto *form = info ? qobject_cast<QFormLayout *>(info->layout()) : nullptr;
                ASSERT_TRUE(form);
                const QImage image = dialog->grab().toImage();
                QString firstName;
                QColor firstColour;
                std::pair<int, int> firstSpan;
                QRect above;
                int firstGap = 0;
                for (int i = 0; i < form->rowCount(); ++i) {
                    QLayoutItem *labelItem = form->itemAt(i, QFormLayout::LabelRole);
                    QLayoutItem *field = form->itemAt(i, QFormLayout::FieldRole);
                    auto *label = labelItem ? qobject_cast<QLabel *>(labelItem->widget()) : nullptr;
                    if (!label || !field || !label->isVisibleTo(dialog))
                        continue;
                    SCOPED_TRACE(label->text().toStdString());
                    const QColor colour = strokeColour(image, QRect(label->mapTo(dialog, QPoint(0, 0)), label->size()));
                    const QRect box = inputBox(field, dialog);
                    const std::pair<int, int> span{box.left(), box.right()};
                    const int gap = box.top() - above.bottom();
                    above = box;
                    if (rows++ == 0) {
                        firstName = label->text();
                        firstColour = colour;
                        firstSpan = span;
                        continue;
                    }
                    if (rows == 2)
                        firstGap = gap;
                    EXPECT_LE(std::abs(gap - firstGap), 1) << gap << " px below the row above, the second row " << firstGap;
                    // A shade apart at most: the strongest pixel of a glyph's stroke lands a little off its colour.
                    EXPECT_LE(colourDistance(colour, firstColour), 8)
                        << colour.name().toStdString() << ", \"" << firstName.toStdString() << "\" "
                        << firstColour.name().toStdString();
                    EXPECT_EQ(span, firstSpan) << "input " << span.first << ".." << span.second << ", \""
                                               << firstName.toStdString() << "\"'s " << firstSpan.first << ".."
                                               << firstSpan.second;
                }
            });
        EXPECT_EQ(opened, 1);
        EXPECT_GE(rows, 8);
    }
}

} // namespace

namespace {

// The channel wizard's Input Mix grid, as "Add channel" opens it over the amplifier's window: its inputs'
// titles ("A1" ... "N4") whole. The header was as tall as 24 design pixels, unscaled, and cut them at the
// top and bottom at 192 DPI.
TEST_F(DevicesProgramTest, ChannelWizardInputMixHeadersAreWhole)
{
    const AssumedFrame frame;
    KrelCon::ControllerWindow *controller = nullptr;
    ASSERT_TRUE(openFirstChannelTab(controller));
    auto *add = controller->findChild<QPushButton *>(QStringLiteral("addChannelButton"));
    ASSERT_TRUE(add && add->isEnabled());
    add->click();
    KrelCon::AddChannelWizardBase *wizard = nullptr;
    ASSERT_TRUE(waitFor([&] {
        wizard = controller->findChild<KrelCon::AddChannelWizardBase *>();
        return wizard && wizard->isVisible();
    }));
    // The first product line, speaker and preset, each list as it fills.
    const bool chosen = waitFor([&] {
        for (QListView *list : wizard->presetPage()->findChildren<QListView *>())
            if (list->isVisible() && list->model() && list->model()->rowCount(list->rootIndex()) > 0
                && !list->selectionModel()->hasSelection())
                list->setCurrentIndex(list->model()->index(0, 0, list->rootIndex()));
        return wizard->presetPage()->isComplete();
    });
    ASSERT_TRUE(chosen);
    wizard->next();
    QTest::qWait(100);
    auto *mix = wizard->routingPage()->findChild<KrelCon::InputMixWidget *>();
    ASSERT_TRUE(mix && mix->isVisible());
    QHeaderView *header = mix->view()->horizontalHeader();
    const QImage shown = header->grab().toImage();
    ASSERT_GT(header->count(), 0);
    for (int section = 0; section < header->count(); ++section) {
        const QString label = header->model()->headerData(section, Qt::Horizontal).toString();
        SCOPED_TRACE(label.toStdString());
        // The columns the label is centred in, clear of the section's side borders.
        const int textPx = header->fontMetrics().horizontalAdvance(label);
        const int centre = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
        const QImage cell = shown.copy(centre - textPx / 2 - 1, 0, textPx + 2, shown.height());
        const QRect ink = DrawnText::inkRect(cell);
        const int wholePx = header->fontMetrics().tightBoundingRect(label).height();
        EXPECT_GE(ink.height(), wholePx) << "label drawn " << ink.top() << ".." << ink.bottom() << " in a header "
                                         << shown.height() << " px tall";
        EXPECT_TRUE(ink.top() > 0 && ink.bottom() < cell.height() - 1) << "label at the header's edge";
    }
}

} // namespace
