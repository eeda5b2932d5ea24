// The device table and the demo amplifier as a user meets them in the whole program: choices made in the
// table's cells reach the device, and the demo amplifier can be played once its library is installed.

#include "app/devices/cuscon/cusconcreatorwindow.h"
#include "app/devices/cuscon/cuscondefinitionsubmitdialog.h"
#include "app/devices/cuscon/cusconmainwindow.h"
#include "app/devices/cuscon/previewwindow.h"
#include "app/devices/cuscon/tabwidget.h"
#include "app/devices/firmware/amp2presetlibuploaddialog.h"
#include "app/devices/krel/controllerwindow.h"
#include "app/devices/krel/logicalchannelcontrol.h"
#include "app/devices/krel/outputconfigurationmodel.h"
#include "app/devices/krel/outputconfigurationwidget.h"
#include "app/devices/krel/outputsettingsdialog.h"
#include "app/devices/krel/tabmain.h"
#include "app/devices/demo/demodevicecontroller.h"
#include "app/devices/overview/devicemanagertableview.h"
#include "app/devices/overview/managerdeviceentry.h"
#include "app/devices/overview/deviceoverviewmodel.h"
#include "app/designer/document/presetmanager.h"
#include "app/start/jovmanagerwindow.h"
#include "app/start/programrun.h"
#include "app/start/startdevicewindows.h"
#include "app/start/startcuscontab.h"
#include "qel/cuscon/connectionmodel.h"
#include "qel/cuscon/definitionmodel.h"
#include "qel/cuscon/devicesyncer.h"
#include "qel/cuscon/manager.h"
#include "qel/cuscon/overviewmodel.h"
#include "qel/preset/deviceinputs.h"
#include "qel/project/dbmanager.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/sync/devicemanager.h"
#include "qel/sync/syncmanageramp2.h"
#include "qel/virtualdevices/amp2mockdevice.h"
#include "qel/virtualdevices/jovmockdevice.h"
#include "qel/virtualdevices/mockcusconstore.h"
#include "qel/virtualdevices/mockdevicefactory.h"
#include "support/app/programfixture.h"
#include "support/logcapture.h"
#include "support/projectfile.h"
#include "support/sqltestconnection.h"
#include "support/waitfor.h"
#include "zan/devices/mockdevice.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetxmlwriter.h"
#include "zan/preset/tiaddr.h"
#include "zangui/input/cautiousboxes.h"

#include <QAction>
#include <QTest>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <map>

namespace {

using M = DeviceOverviewModel;

// The cell's text fits the rectangle the style draws it in, and the cell lies in the table's view.
void expectWholeText(QTableView *table, const QModelIndex &cell)
{
    QStyleOptionViewItem option;
    option.initFrom(table);
    option.rect = table->visualRect(cell);
    option.text = cell.data().toString();
    option.features = QStyleOptionViewItem::HasDisplay;
    SCOPED_TRACE(option.text.toStdString());
    const QRect textRect = table->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, table);
    EXPECT_GE(textRect.width(), table->fontMetrics().horizontalAdvance(option.text))
        << "column " << table->columnWidth(cell.column()) << " wide";
    EXPECT_LE(option.rect.right(), table->viewport()->width()) << "the column lies out of view";
}

class DeviceTableProgramTest : public ProgramFixture
{
protected:
    // Devices injected into the program's device manager; they outlive it (members go after the tear-down).
    std::vector<std::unique_ptr<Zan::MockDevice>> injected;

    DeviceManagerTableView *table() const
    {
        return startWindow().findChild<DeviceManagerTableView *>(QStringLiteral("deviceTableView"));
    }

    // The device's cell in the table as shown (through the window's sort model).
    QModelIndex cellOf(const Zan::Device *device, M::Column column) const
    {
        const QAbstractItemModel *shown = table()->model();
        for (int row = 0; row < shown->rowCount(); ++row)
            if (shown->index(row, M::Name).data().toString() == device->name())
                return shown->index(row, column);
        return {};
    }

    // Opens the cell's editor as a double click does; the combo box with its popup closed.
    QComboBox *openChoice(const QModelIndex &cell) const
    {
        table()->edit(cell);
        auto *box = table()->viewport()->findChild<QComboBox *>();
        if (box)
            box->hidePopup();
        return box;
    }

    static QString activePresetName(const Zan::Device *device)
    {
        const Zan::PresetListSyncer *syncer = device->presetListSyncer();
        const auto active = syncer ? syncer->activePreset() : std::nullopt;
        return active ? syncer->presetList().nameByPresetIdx(*active) : QString();
    }

    static QVariant played(Qel::Amp2MockDevice *device, const QString &address)
    {
        return device->getLivePresetClone()->readValue(Zan::TIAddr::fromString(address));
    }

    // The demo amplifier's controller opened (its preset library installed first, as the controller asks)
    // and the preset recalled from the table; the controller window in *controller.
    void recallOnTheDemoAmplifier(const QString &preset, KrelCon::ControllerWindow **controller)
    {
        auto *amp = dynamic_cast<Qel::Amp2MockDevice *>(demoAmplifier());
        ASSERT_NE(amp, nullptr);
        // Once the amplifier has told its library version, its controller asks for the library first.
        ASSERT_TRUE(waitFor([&] { return amp->presetListSyncer()->presetLibVersion().has_value(); }, 10000));
        ASSERT_EQ(openControllerWindow(amp), nullptr) << "the controller opened without the library";
        Kos::Sui::Amp2PresetLibUploadDialog *library = nullptr;
        ASSERT_TRUE(waitFor([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<Kos::Sui::Amp2PresetLibUploadDialog *>(w))
                    library = d->isVisible() ? d : library;
            return library != nullptr;
        }, 10000));
        QPushButton *upload = nullptr;
        for (QPushButton *b : library->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Upload"))
                upload = b;
        ASSERT_NE(upload, nullptr);
        ASSERT_TRUE(waitFor([&] { return upload->isEnabled(); }, 20000));
        upload->click();
        ASSERT_TRUE(waitFor([&] { return startWindow().deviceWindows()->controllerWindowFor(amp) != nullptr; }, 30000));
        AbstractControllerWindow *opened = startWindow().deviceWindows()->controllerWindowFor(amp);
        ASSERT_TRUE(waitFor([&] { return amp->presetListSyncer()->presetList().names().contains(preset); }, 30000))
            << amp->presetListSyncer()->presetList().names().join(QLatin1Char(',')).toStdString();
        *controller = qobject_cast<KrelCon::ControllerWindow *>(opened);
        ASSERT_NE(*controller, nullptr);
        QComboBox *presets = openChoice(cellOf(amp, M::CurrentPreset));
        ASSERT_NE(presets, nullptr);
        const int index = presets->findText(preset);
        ASSERT_GE(index, 0);
        presets->setCurrentIndex(index);
        ASSERT_TRUE(waitFor([&] { return amp->presetListSyncer()->activePreset().has_value()
                                         && activePresetName(amp) == preset; }, 20000));
        ASSERT_TRUE(waitFor([&] { return (*controller)->dashboard()->strips().size() >= 2; }, 20000));
    }
};

// The table opens sorted by name A to Z, whatever order the devices were found in: the names read from
// the rows as they are laid out from the top.
TEST_F(DeviceTableProgramTest, RowsShownReadAToZ)
{
    Qel::MockDeviceFactory factory(repository());
    factory.setDeviceTypeId(Zan::DeviceTypeId(154));
    for (const char *name : {"Mid Fill", "Zone West", "Balcony"}) {
        factory.setName(QLatin1String(name));
        injected.push_back(factory.buildJovDevice(Zan::DeviceTypeId(154)));
        injected.back()->setAnswerDelay(std::chrono::milliseconds(1));
        run().deviceManager()->injectDevice(injected.back().get());
    }
    const QAbstractItemModel *shown = table()->model();
    const int rows = startWindow().deviceOverviewModel()->rowCount();
    ASSERT_TRUE(waitFor([&] { return shown->rowCount() == rows && rows >= 4; }));
    QCoreApplication::processEvents();
    std::map<int, QString> byTop;
    for (int row = 0; row < shown->rowCount(); ++row)
        byTop[table()->visualRect(shown->index(row, M::Name)).top()] = shown->index(row, M::Name).data().toString();
    QStringList names;
    for (const auto &[top, name] : byTop)
        names << name;
    ASSERT_EQ(names.size(), shown->rowCount()) << "rows laid over each other";
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names.join(QLatin1String(", ")).toStdString(), sorted.join(QLatin1String(", ")).toStdString());
    EXPECT_EQ(names.first().toStdString(), "Balcony");
}

// The start window at its own size: the cell buttons show their whole text ("Configure" in the Input cell).
TEST_F(DeviceTableProgramTest, CellButtonsShowTheirWholeText)
{
    QCoreApplication::processEvents();
    for (M::Column column : {M::Input, M::Controller, M::Menu}) {
        auto *button = qobject_cast<QPushButton *>(table()->indexWidget(cellOf(demoAmplifier(), column)));
        ASSERT_NE(button, nullptr) << column;
        EXPECT_GE(button->width(), button->sizeHint().width()) << column << ": " << button->text().toStdString();
    }
}

// The controller window as the program opens it: its corner buttons get their height.
TEST_F(DeviceTableProgramTest, ControllerCornerButtonsAreNotCut)
{
    auto *controller = qobject_cast<KrelCon::ControllerWindow *>(openControllerWindow(demoAmplifier()));
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller));
    QCoreApplication::processEvents();
    for (const char *name : {"addChannelButton", "loadFromFileButton"}) {
        const auto *button = controller->findChild<QPushButton *>(QLatin1String(name));
        ASSERT_TRUE(button) << name;
        const QWidget *corner = button->parentWidget();
        EXPECT_GE(button->height(), button->sizeHint().height()) << name;
        EXPECT_LE(button->geometry().bottom(), corner->rect().bottom()) << name;
    }
}

// A demo device made from a signed definition of a Jov module (type 141), as Help › "Create Demo Device
// from DDD…" makes it: its preset and its input are chosen in the table.
TEST_F(DeviceTableProgramTest, PresetAndInputChosenInTheTableReachTheDevice)
{
    // Two presets of the designer's own project (a Jov module 141), named apart, in a project whose demo
    // device has a digital input too; written by the project's own export.
    const Qel::PresetListSqlModel *designed = run().presetManager()->dbManager()->presetListModel();
    ASSERT_GE(designed->rowCount(), 1);
    const std::unique_ptr<Zan::DPreset> preset = designed->preset(0, true);
    ASSERT_TRUE(preset);
    QVector<QPair<QString, QString>> named;
    for (const QString &name : {QStringLiteral("First"), QStringLiteral("Second")}) {
        preset->writeValue(Zan::TIAddr::fromString(QStringLiteral("/device/name")), name, true);
        named.append({name, QString::fromUtf8(Zan::PresetXmlWriter::presetToXml(preset.get()))});
    }
    const ProjectFile project(141, 1, ProjectFile::NamedXml(named));
    {
        SqlTestConnection sql(project.fileName());
        QSqlQuery query(sql.db());
        ASSERT_TRUE(query.exec(QStringLiteral("UPDATE demo_device SET name = 'Front Fill', has_aes = 1")));
    }
    QTemporaryDir exports;
    const QString definition = exports.filePath(QStringLiteral("module.ddd"));
    {
        const auto db = Qel::DbManager::makeProjectDbManager(projectTestRepository(), project.fileName());
        ASSERT_EQ(db->exportProject(definition, false, true), Qel::ExportErrorCode::Success);
    }
    {
        const auto db = Qel::DbManager::makeReadonlyDbManager(projectTestRepository(), definition);
        ASSERT_TRUE(db->verifyDddSignature());
        run().demoDevices()->injectDdd(db.get());
    }
    ASSERT_FALSE(run().demoDevices()->definitionDevices().empty());
    Zan::Device *device = run().demoDevices()->definitionDevices().back().get();
    ASSERT_TRUE(waitFor([&] { return startWindow().deviceOverviewModel()->syncerForDevice(device) != nullptr; }, 10000));
    device->presetListSyncer()->resyncPresetList();
    ASSERT_TRUE(waitFor([&] { return device->presetListSyncer()->presetList().data().size() >= 2; }, 10000))
        << device->presetListSyncer()->presetList().names().join(QLatin1Char(',')).toStdString();

    QComboBox *presets = openChoice(cellOf(device, M::CurrentPreset));
    ASSERT_NE(presets, nullptr);
    ASSERT_EQ(presets->count(), 2);
    const int second = presets->findText(QStringLiteral("Second"));
    ASSERT_GE(second, 0);
    presets->setCurrentIndex(second);
    EXPECT_TRUE(waitFor([&] { return activePresetName(device) == QStringLiteral("Second"); }, 10000))
        << activePresetName(device).toStdString();

    const QModelIndex inputCell = cellOf(device, M::Input);
    ASSERT_EQ(inputCell.data(M::CellKindRole).toString(), QStringLiteral("valuelist"));
    const QList<int> inputs = Qel::availableInputIdsAsInt(device->deviceData());
    ASSERT_GE(inputs.size(), 2);
    QComboBox *choices = openChoice(inputCell);
    ASSERT_NE(choices, nullptr);
    ASSERT_EQ(choices->count(), inputs.size());
    const QString wanted = Qel::nameForUserInput(Zan::UserInputType(inputs.last()));
    ASSERT_NE(Qel::activeInputNameForDevice(device), wanted);
    choices->setCurrentIndex(inputs.size() - 1);
    EXPECT_TRUE(waitFor([&] { return Qel::activeInputNameForDevice(device) == wanted; }, 10000));
}

// The demo amplifier's job: open its controller (the preset library is installed first), recall a
// preset from the table, move a channel's gain and mute it; the amplifier plays each.
TEST_F(DeviceTableProgramTest, DemoAmplifierCanBeRecalledMovedAndMuted)
{
    auto *amp = dynamic_cast<Qel::Amp2MockDevice *>(demoAmplifier());
    KrelCon::ControllerWindow *controller = nullptr;
    ASSERT_NO_FATAL_FAILURE(recallOnTheDemoAmplifier(QStringLiteral("Warm"), &controller));
    ASSERT_TRUE(waitFor([&] { return played(amp, QStringLiteral("/device/input[0]/name")).toString() == QStringLiteral("Main"); }, 20000));

    // The channels are live in the controller, and there is room for another.
    ASSERT_TRUE(waitFor([&] { return controller->dashboard()->strips().size() >= 2; }, 20000));
    QStringList tabs;
    for (int i = 0; i < controller->tabs()->count(); ++i)
        tabs << controller->tabs()->tabText(i);
    EXPECT_TRUE(tabs.join(QLatin1Char(',')).contains(QStringLiteral("Main"))) << tabs.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(controller->findChild<QPushButton *>(QStringLiteral("addChannelButton"))->isEnabled());

    KrelCon::LogicalChannelControl *main = controller->dashboard()->strips().first();
    auto *gain = main->findChild<QDoubleSpinBox *>(QStringLiteral("gainBox"));
    ASSERT_NE(gain, nullptr);
    gain->setValue(-6.0);
    EXPECT_TRUE(waitFor([&] { return played(amp, QStringLiteral("/device/input[0]/gain")).toDouble() == -6.0; }, 20000));
    auto *mute = main->findChild<QPushButton *>(QStringLiteral("muteButton"));
    ASSERT_NE(mute, nullptr);
    mute->click();
    EXPECT_TRUE(waitFor([&] { return played(amp, QStringLiteral("/device/output[0]/mute")).toBool(); }, 20000));
}

// A custom controller with a gain and a mute on the demo amplifier's live channel "Main", built in the
// creator from the start window's menu with the mute set in its preview: it installs whole (the mute as
// the amplifier takes it, through its preset), and its own window moves and mutes the channel.
TEST_F(DeviceTableProgramTest, CustomControllerOnALiveChannelInstallsAndPlays)
{
    auto *amp = dynamic_cast<Qel::Amp2MockDevice *>(demoAmplifier());
    KrelCon::ControllerWindow *controller = nullptr;
    ASSERT_NO_FATAL_FAILURE(recallOnTheDemoAmplifier(QStringLiteral("Warm"), &controller));
    ASSERT_TRUE(waitFor([&] { return played(amp, QStringLiteral("/device/input[0]/name")).toString() == QStringLiteral("Main"); }, 20000));
    ASSERT_FALSE(played(amp, QStringLiteral("/device/output[0]/mute")).toBool());

    // Custom Controllers › "Create Custom Controller..." › "New Controller".
    auto *create = startWindow().findChild<QPushButton *>(QStringLiteral("cusConCreateButton"));
    ASSERT_TRUE(create && create->menu());
    QAction *newController = nullptr;
    for (QAction *action : create->menu()->actions())
        if (action->text() == QStringLiteral("New Controller"))
            newController = action;
    ASSERT_NE(newController, nullptr);
    newController->trigger();
    CusConCreatorWindow *creator = startWindow().cusConTab()->cusConCreator();
    ASSERT_TRUE(creator->isVisible());
    const Zan::TIAddr main{Zan::DeviceTag, Zan::InputTag, 0};
    for (Zan::CusConCtlType type : {Zan::CusConCtlType::Gain, Zan::CusConCtlType::Mute}) {
        creator->controlTypeBox->setCurrentIndex(int(type));
        creator->addControlButton->click();
        creator->definitionModel()->updateAndGetConnectionModel(creator->definitionModel()->rowCount() - 1)
            ->addConnection({amp->uniqueId(), main});
    }
    ASSERT_TRUE(waitFor([&] { return creator->definitionModel()->modelState() == Qel::Cus::DefinitionModel::Ready; }, 10000));

    // The first values: -6 dB and muted.
    creator->editValuesButton->click();
    ASSERT_TRUE(creator->preview());
    QPushButton *previewMute = nullptr;
    for (QPushButton *button : creator->preview()->findChildren<QPushButton *>())
        if (button->property("vid4_style").toString() == QStringLiteral("mute") && button->isVisible())
            previewMute = button;
    ASSERT_NE(previewMute, nullptr);
    ASSERT_TRUE(previewMute->isEnabled());
    previewMute->click();
    const auto previewGains = creator->preview()->findChildren<ZanGui::CautiousDoubleSpinBox *>();
    ASSERT_EQ(previewGains.size(), 1);
    previewGains.first()->setValue(-6.0);
    creator->preview()->close();

    creator->controllerNameEdit->setText(QStringLiteral("Main Level"));
    creator->okButton->click();
    CusConDefinitionSubmitDialog *installing = creator->submitDialog();
    ASSERT_TRUE(waitFor([&] { return installing->stateName() == QLatin1String("Instruction"); }));
    installing->qpOkButton()->click();
    ASSERT_TRUE(waitFor([&] {
        const QString state = installing->stateName();
        return state == QLatin1String("Complete") || state.startsWith(QLatin1String("Failed"));
    }, 20000));
    EXPECT_EQ(installing->stateName(), QStringLiteral("Complete")) << installing->msgLabel()->text().toStdString();
    // The report's cells show their whole texts, the amplifier's firmware among them.
    QTableView *report = installing->devicesTable();
    ASSERT_TRUE(report->isVisible());
    for (int column = 0; column < report->model()->columnCount(); ++column)
        expectWholeText(report, report->model()->index(0, column));
    ASSERT_EQ(amp->cusConStore().entries().size(), 1u);
    const Zan::CusConValues stored = amp->cusConStore().entries().begin()->second.values;
    ASSERT_EQ(stored.ctlValues.size(), 2);
    using GainValue = QPair<bool, double>;
    EXPECT_EQ(stored.ctlValues[0].value.value<GainValue>().second, -6.0);
    EXPECT_TRUE(waitFor([&] { return played(amp, QStringLiteral("/device/output[0]/mute")).toBool(); }, 20000))
        << "the mute chosen in the preview did not reach the channel";
    installing->closeButton()->click();

    // Its window from the Custom Controllers table moves the gain and unmutes.
    Qel::Cus::DeviceSyncer *syncer = nullptr;
    ASSERT_TRUE(waitFor([&] {
        const QVector<QByteArray> ids = run().customControllers()->cusConIds();
        syncer = ids.isEmpty() ? nullptr : run().customControllers()->cusConById(ids.first());
        return syncer && syncer->definitionState() == Qel::Cus::DefinitionState::Complete && !syncer->isBusy();
    }, 20000));
    auto *overview = startWindow().findChild<Qel::Cus::OverviewModel *>();
    ASSERT_NE(overview, nullptr);
    QAction *toggle = nullptr;
    ASSERT_TRUE(waitFor([&] { return (toggle = overview->actionForCusCon(syncer, Qel::Cus::OverviewModel::ActToggleController)); }));
    ASSERT_FALSE(toggle->isChecked());
    toggle->trigger(); // the row's Controller button
    CusConMainWindow *window = startWindow().cusConTab()->cusConWindowFor(syncer);
    ASSERT_NE(window, nullptr);
    ZanGui::CautiousDoubleSpinBox *gain = nullptr;
    QPushButton *mute = nullptr;
    ASSERT_TRUE(waitFor([&] {
        for (auto *box : window->tabWidget()->findChildren<ZanGui::CautiousDoubleSpinBox *>())
            gain = box->isVisible() ? box : gain;
        for (QPushButton *button : window->tabWidget()->findChildren<QPushButton *>())
            if (button->property("vid4_style").toString() == QStringLiteral("mute") && button->isVisible())
                mute = button;
        return gain && gain->isEnabled() && mute && mute->isEnabled();
    }, 20000));
    EXPECT_TRUE(mute->isChecked());
    EXPECT_EQ(gain->value(), -6.0);
    gain->setValue(-12.0);
    EXPECT_TRUE(waitFor([&] {
        const Zan::CusConValues now = amp->cusConStore().entries().begin()->second.values;
        return now.ctlValues[0].value.value<GainValue>().second == -12.0;
    }, 20000));
    mute->click();
    EXPECT_TRUE(waitFor([&] { return !played(amp, QStringLiteral("/device/output[0]/mute")).toBool(); }, 20000));
}

// Output Settings from a channel's "OUT" button while a channel's speaker preset is gone from the
// amplifier's library: pointing at that channel's row and clicking its free outputs log nothing critical
// (each cell of the row under the pointer logged "Unsupported number of channels: 0" as it was drawn).
TEST_F(DeviceTableProgramTest, OutputSettingsOverAChannelWithoutItsSpeakerPresetLogNothingCritical)
{
    Zan::Device *amplifier = demoAmplifier();
    KrelCon::ControllerWindow *controller = nullptr;
    ASSERT_NO_FATAL_FAILURE(recallOnTheDemoAmplifier(QStringLiteral("Warm"), &controller));
    auto *manager = qobject_cast<Qel::SyncManagerAmp2 *>(startWindow().deviceOverviewModel()->syncerForDevice(amplifier));
    ASSERT_TRUE(manager);
    manager->preset()->writeValue(Zan::TIAddr::fromString(QStringLiteral("/device/input[0]/speaker-preset-ref/preset-id")),
                                  QStringLiteral("gone"), true);
    QCoreApplication::processEvents();
    QPushButton *out = nullptr;
    for (QPushButton *button : controller->findChildren<QPushButton *>())
        if (!out && button->isVisible() && button->text().startsWith(QLatin1String("OUT ")))
            out = button;
    ASSERT_TRUE(out) << "no output button shown";

    const LogCapture log;
    QTest::mouseClick(out, Qt::LeftButton);
    KrelCon::OutputSettingsDialog *dialog = nullptr;
    ASSERT_TRUE(waitFor([&] { return (dialog = controller->findChild<KrelCon::OutputSettingsDialog *>()) && dialog->isVisible(); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    KrelCon::OutputConfigurationModel *model = dialog->configuration()->model();
    ASSERT_FALSE(model->notes().isEmpty()) << "no channel without its speaker preset";
    QTableView *view = dialog->configuration()->view();
    int pointedAt = 0;
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex cell = model->index(row, column);
            const QPoint at = view->visualRect(cell).center();
            QTest::mouseMove(dialog->windowHandle(), view->viewport()->mapTo(dialog, at));
            pointedAt += cell.data(Qt::UserRole + 1).toInt() == 2;
            view->viewport()->grab();
            if (!cell.data(Qt::EditRole).toBool())
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        }
    }
    EXPECT_EQ(pointedAt, model->rowCount() * model->columnCount()) << "cells the pointer reached";
    dialog->reject();
    EXPECT_EQ(log.messages({QtCriticalMsg, QtWarningMsg}), QStringList()) << log.text().toStdString();
}

} // namespace
