// The controller windows: the main window in sync, with its overlay, in conflict and with the connection
// column; the conflict dialog; the status dialog; the preview and the replace-device dialog of the
// creator; a meter row. Over two virtual amplifiers installed for real (nothing leaves the process).

#include "app/devices/cuscon/cusconaddmultictldialog.h"
#include "app/devices/cuscon/cusconcreatorwindow.h"
#include "app/devices/cuscon/cuscondefinitionsubmitdialog.h"
#include "app/devices/cuscon/cuscondetailedstatusdisplay.h"
#include "app/devices/cuscon/cusconglassoverlay.h"
#include "app/devices/cuscon/cusconmainwindow.h"
#include "app/devices/cuscon/cusconmeterwidget.h"
#include "app/devices/cuscon/cusconreplacedevicedialog.h"
#include "app/devices/cuscon/cusconresolveconflictdialog.h"
#include "app/devices/cuscon/ctlgain.h"
#include "app/devices/cuscon/detailsbutton.h"
#include "app/devices/cuscon/previewwindow.h"
#include "app/devices/cuscon/tabwidget.h"
#include "gallery/app/frozenmeters.h"
#include "gallery/app/gallery.h"

#include "qel/cuscon/definitionmodel.h"
#include "qel/cuscon/deviceselectionmodel.h"
#include "qel/cuscon/devicesyncer.h"
#include "qel/cuscon/manager.h"
#include "qel/cuscon/submissionmodel.h"
#include "qel/cuscon/virtualcuscon.h"
#include "qel/preset/dcruniversal.h"
#include "qel/preset/devicetypeexpert.h"
#include "qel/sync/devicemanager.h"
#include "qel/sync/syncmanageramp2.h"
#include "qel/virtualdevices/amp2mockdevice.h"
#include "qel/virtualdevices/answerhold.h"
#include "qel/virtualdevices/mockcusconstore.h"
#include "qel/virtualdevices/mocklivemode.h"
#include "qel/virtualdevices/mockdevicefactory.h"
#include "zan/cuscon/cusconeqvalue.h"
#include "zan/cuscondef/cuscondefinition.h"
#include "zan/devices/submitcusconvaluerequest.h"
#include "zan/devices/mockcommunicator.h"
#include "zan/devices/mockdeviceerror.h"
#include "zan/preset/dpreset.h"
#include "zangui/delegates/rowwisehovertableview.h"
#include "zangui/meters/ledindicator.h"
#include "zangui/meters/levelmeter.h"
#include "zangui/scaling/scaler.h"
#include "zan/preset/treetags.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSlider>
#include <QTableView>
#include <QThread>

#include <functional>

namespace {

using namespace std::chrono_literals;

// Polls the condition while keeping the event loop of this thread running, since the answers
// awaited here arrive as events. The condition is tested before the clock, so a state already
// reached returns true at once. A timeout returns false, and a caller that ignores it goes on with
// the state as it is.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // A short pause between rounds, so that waiting does not keep a processor core busy.
        QThread::msleep(2);
    }
    return true;
}

// Gives each device the same model name, whatever the arguments are, so the pictures do not depend
// on how a type is looked up.
class AmpTypes : public Qel::DeviceTypeExpert
{
public:
    QString modelNameOrType(const Zan::Device *, bool) const override { return QStringLiteral("VK 4-Channel"); }
};

// Builds one control of a definition. nBands matters for equalizer controls. For the others it
// stays 0 and the default value is an equalizer without bands.
Zan::CusConCtlDefinition control(const char *name, Zan::CusConCtlType type, std::vector<Zan::CusConConnection> connections,
                                 int nBands = 0)
{
    Zan::CusConCtlDefinition ctl;
    ctl.name = name;
    ctl.type = type;
    ctl.connections = std::move(connections);
    ctl.defaultValueEq = nBands ? Zan::CusConEqValue::buildZeroEq(nBands) : Zan::CusConEqValue::buildZeroEq(0);
    return ctl;
}

// The common ground of the pages below: two virtual amplifiers, the device manager they are
// injected into, and the controller manager on top. Pages that need a running controller call
// install(), and the others just take buildDefinition() and the devices.
struct Stage
{
    Stage() : deviceManager(&repository, QHostAddress(QHostAddress::LocalHost)), manager(&deviceManager, &repository)
    {
        // Short intervals for rescanning and batching, so that the waits in the pages end soon.
        manager.setRescanIntervalMs(20);
        manager.setSyncerBatchIntervalMs(10);
        Qel::MockDeviceFactory factory(&repository);
        // The factory uses its current settings for each build, so the name is changed between the
        // two calls while the type stays the same.
        factory.setDeviceTypeId(Zan::DeviceTypeId(176));
        factory.setName(QStringLiteral("Front Left"));
        left = factory.buildAmp2Device(true);
        factory.setName(QStringLiteral("Front Right"));
        right = factory.buildAmp2Device(true);
        for (Qel::Amp2MockDevice *device : {left.get(), right.get()}) {
            device->setAnswerDelay(1ms);
            // No timed monitoring packets: their random levels, as many as the run's timing let through,
            // would fill the meters differently in every run.
            if (auto *live = device->findChild<Qel::MockLiveMode *>())
                QObject::disconnect(live, nullptr, device, nullptr);
            // The manager gets a plain pointer, and the device stays owned by the member that
            // holds it.
            deviceManager.injectDevice(device);
        }
    }

    // Returns a new object on each call, so a page may change its copy. The order of the controls
    // is relied on elsewhere: install() sets values 0 and 1 as gain and delay, and the creator
    // pages select rows 0 to 4.
    std::shared_ptr<Zan::CusConDefinition> buildDefinition() const
    {
        const Zan::TIAddr in0{Zan::DeviceTag, Zan::InputTag, 0};
        const Zan::TIAddr in1{Zan::DeviceTag, Zan::InputTag, 1};
        const auto l = left->uniqueId();
        const auto r = right->uniqueId();
        auto def = std::make_shared<Zan::CusConDefinition>(QStringLiteral("Main Stage"), QColor(0, 160, 255));
        def->addControl(control("Mains", Zan::CusConCtlType::Gain, {{l, in0}, {r, in0}}));
        def->addControl(control("Alignment", Zan::CusConCtlType::Delay, {{l, in0}, {r, in0}}));
        def->addControl(control("Kill Mains", Zan::CusConCtlType::Mute, {{l, in0}, {r, in0}}));
        def->addControl(control("Room EQ", Zan::CusConCtlType::EqParametric, {{l, in1}, {r, in1}}, 4));
        // The one control with a single connection, to the left amplifier, while the others span
        // both.
        def->addControl(control("Mains Level", Zan::CusConCtlType::LevelMeter, {{l, in0}}));
        return def;
    }

    // Puts the definition on both amplifiers, then the values, and waits for each step to finish
    // before the next starts. If one of the two submissions does not finish in time the result is
    // null. Otherwise it is the syncer that the manager lists for this definition.
    Qel::Cus::DeviceSyncer *install()
    {
        definition = buildDefinition();
        Qel::Cus::SubmissionModel model(&manager, std::make_shared<AmpTypes>());
        bool installed = false;
        bool valued = false;
        QObject::connect(&model, &Qel::Cus::SubmissionModel::submissionFinished, [&] { installed = true; });
        QObject::connect(&model, &Qel::Cus::SubmissionModel::valueSubmissionFinished, [&] { valued = true; });
        model.submitToDevices({left.get(), right.get()}, definition);
        if (!waitUntil([&] { return installed; }))
            return nullptr;
        // Starts from zero values for all controls and changes two. The variants must hold the
        // exact types, a pair of bool and double for the gain and an unsigned number for the
        // delay, because a variant remembers its type.
        Zan::CusConValues values = definition->buildZeroValues();
        values.ctlValues[0].value = QVariant::fromValue(QPair<bool, double>(false, -6.5));
        values.ctlValues[1].value = QVariant(960u);
        model.submitValues(values);
        if (!waitUntil([&] { return valued; }))
            return nullptr;
        Qel::Cus::DeviceSyncer *syncer = nullptr;
        // The manager is asked anew in each round, since the syncer may not exist yet at the first
        // one. It counts as ready when the definition is complete and no work is running.
        waitUntil([&] {
            syncer = manager.cusConById(definition->id());
            return syncer && syncer->definitionState() == Qel::Cus::DefinitionState::Complete && !syncer->isBusy();
        });
        return syncer;
    }

    // Gives a copy of what a virtual amplifier has stored for the installed definition, or empty
    // values if it has no entry. It reads the definition member, so install() must have run
    // before.
    Zan::CusConValues stored(const Qel::Amp2MockDevice *device) const
    {
        const auto &entries = device->cusConStore().entries();
        const auto found = entries.find(definition->id());
        return found == entries.end() ? Zan::CusConValues{} : found->second.values;
    }

    // The order of these members matters. They are destroyed from bottom to top, so both managers
    // go before the amplifiers they point to, and the repository, which everything uses, goes
    // last.
    Qel::DCRUniversal repository{QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams()};
    std::unique_ptr<Qel::Amp2MockDevice> left;
    std::unique_ptr<Qel::Amp2MockDevice> right;
    Qel::DeviceManager deviceManager;
    Qel::Cus::Manager manager;
    std::shared_ptr<Zan::CusConDefinition> definition;
};

// Values in sync are not enough: while the syncer is busy its state may still change under the
// picture.
bool settled(const Qel::Cus::DeviceSyncer *syncer)
{
    return syncer->valueState() == Qel::Cus::ValueState::InSync && !syncer->isBusy();
}

} // namespace

// The installation over a window of the creator's size: the warning, the work, a partial failure (one
// device busy) and the end.
CORVANA_GALLERY_PAGES("cuscon")
{
    Stage stage;
    const QSize size(936, 625);
    QWidget creator;
    creator.resize(ZanGui::Scaler().px(size.width()), ZanGui::Scaler().px(size.height()));
    // The dialog has the creator as its parent, and the pictures are taken of the creator, so they
    // show the dialog over it.
    CusConDefinitionSubmitDialog dialog(&stage.manager, std::make_shared<AmpTypes>(), &creator);
    const auto definition = stage.buildDefinition();
    // Waits for a named state of the dialog. The names are compared as text and must match what
    // stateName() returns. A state that is not reached costs the full ten seconds.
    const auto state = [&](const char *name) {
        return waitUntil([&] { return dialog.stateName() == QLatin1String(name); });
    };
    // Pictured installed on the left amplifier, the right one held before it answers the definition.
    Qel::holdAfterWrites(stage.right.get(), Zan::BasicHeader::MsgCusConDefinition, 0);
    // The hold on the right amplifier is already set, so it is in place when the definition
    // arrives. The dialog takes ownership of what it is given and therefore gets a copy, while the
    // local definition remains for the zero values.
    dialog.run({stage.left.get(), stage.right.get()}, std::make_unique<Zan::CusConDefinition>(*definition), nullptr,
               definition->buildZeroValues());
    creator.show();
    state("Instruction");
    gallery.save(&creator, QStringLiteral("installation-instruction"), size);
    // show() does nothing on a visible window, so it can be repeated before each step whatever
    // state the last picture left the window in.
    creator.show();
    dialog.qpOkButton()->click();
    state("Installing");
    const QAbstractItemModel *rows = dialog.findChild<QTableView *>()->model();
    // Reads the displayed text of the state column, so the wait below depends on the exact wording
    // of the model.
    const auto rowState = [&](int row) {
        return rows->index(row, Qel::Cus::SubmissionModel::ColState).data().toString();
    };
    // All three conditions are needed. The hold alone says nothing about the left amplifier, which
    // might still be at work, and the rows alone could change again if the right one were not
    // held.
    waitUntil([&] {
        return stage.right->mockCommunicator()->isHolding() && rowState(0) == QLatin1String("Installed") &&
               rowState(1) == QLatin1String("In Progress");
    });
    gallery.save(&creator, QStringLiteral("installation-installing"), size);
    // Lets the right amplifier answer at last. Without this the installation could not finish, and
    // the wait for "Complete" would run into its time limit.
    stage.right->mockCommunicator()->releaseHold();
    creator.show();
    state("Complete");
    gallery.save(&creator, QStringLiteral("installation-complete"), size);
    dialog.closeButton()->click();
}

// The partial failure: a virtual amplifier that refuses the definition as a busy device would.
CORVANA_GALLERY_PAGES("cuscon")
{
    // Refuses each definition message that does not carry the REQ flag, every time one arrives.
    // All other commands go to the base class, so the device still behaves like a normal virtual
    // amplifier when it is scanned.
    class BusyOnce : public Qel::Amp2MockDevice
    {
    public:
        using Qel::Amp2MockDevice::Amp2MockDevice;
        QPair<QSharedPointer<Zan::AbstractHeader>, QByteArray> executeCmd(const Zan::DeviceCommand &cmd) override
        {
            const Zan::BasicHeader header(cmd.header->data());
            // Requests that merely ask for a definition carry the REQ flag and must pass. The
            // exception stands for the error answer of a device.
            if (header.msgTypeEnum() == Zan::BasicHeader::MsgCusConDefinition && !header.isFlagSet(Zan::BasicHeader::REQ))
                throw Zan::MockDeviceError(Zan::DeviceError::Busy);
            return Qel::Amp2MockDevice::executeCmd(cmd);
        }
    };
    Stage stage;
    Zan::tDeviceData record;
    record.typeId = Zan::DeviceTypeId(176);
    record.firmwareVersion = 0x00090A00;
    const QByteArray name("Delay Tower");
    std::copy(name.begin(), name.end(), record.name.begin());
    BusyOnce busy(Zan::DeviceData(record), &stage.repository, Zan::DeviceUniqueId(0xFFFF7000), false);
    busy.setAnswerDelay(1ms);
    stage.deviceManager.injectDevice(&busy);
    const QSize size(936, 625);
    QWidget creator;
    creator.resize(ZanGui::Scaler().px(size.width()), ZanGui::Scaler().px(size.height()));
    CusConDefinitionSubmitDialog dialog(&stage.manager, std::make_shared<AmpTypes>(), &creator);
    // Not const here, because the next statement connects the third device to the first control.
    // The copy for the dialog is made afterwards and so includes it.
    auto definition = stage.buildDefinition();
    definition->controls[0].connections.push_back({busy.uniqueId(), Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0}});
    dialog.run({stage.left.get(), stage.right.get(), &busy}, std::make_unique<Zan::CusConDefinition>(*definition),
               nullptr, definition->buildZeroValues());
    creator.show();
    // Same course as on the page before, but without a hold: the installation runs through, and
    // its end is the state "FailedPartially".
    waitUntil([&] { return dialog.stateName() == QLatin1String("Instruction"); });
    dialog.qpOkButton()->click();
    waitUntil([&] { return dialog.stateName() == QLatin1String("FailedPartially"); });
    gallery.save(&creator, QStringLiteral("installation-failed-partially"), size);
    dialog.cancelButton()->click();
}

CORVANA_GALLERY_PAGES("cuscon")
{
    Stage stage;
    Qel::Cus::DeviceSyncer *syncer = stage.install();
    // Without an installed controller there is nothing to show, so the whole page is left out.
    if (!syncer)
        return;
    const QSize windowSize(462, 629);
    {
        CusConMainWindow window(syncer, &stage.deviceManager, &stage.repository, &stage.manager);
        window.show();
        // Waits for the values from both amplifiers, so that the indicator and its tool tip
        // describe the settled state.
        waitUntil([&] { return settled(syncer); });
        gallery.saveWithHoverText(&window, QStringLiteral("main-window-in-sync"), windowSize, QPoint(40, 70),
                                  window.syncStateLed()->toolTip());

        // The overlay as a lost synchronisation leaves it.
        window.show();
        // Sets the overlay by hand. The syncer stays in sync, so the matching call with InSync
        // below is needed to clear the overlay for the pictures after it.
        window.overlay()->applyChange(CusConGlassOverlay::changeFor(Qel::Cus::DefinitionState::Complete,
                                                                    Qel::Cus::ValueState::OutOfSync,
                                                                    Qel::Cus::SyncLossReason::Unknown));
        gallery.save(&window, QStringLiteral("main-window-overlay-lost-sync"), windowSize);
        window.show();
        window.overlay()->applyChange(CusConGlassOverlay::changeFor(Qel::Cus::DefinitionState::Complete,
                                                                    Qel::Cus::ValueState::InSync,
                                                                    Qel::Cus::SyncLossReason::Unknown));

        // Another program changes one device: a real conflict.
        window.show();
        // Starts from what the right amplifier has stored, so just the gain, from -6.5 to -2.0,
        // and the bypass differ from the left one.
        Zan::CusConValues other = stage.stored(stage.right.get());
        other.ctlValues[0].value = QVariant::fromValue(QPair<bool, double>(false, -2.0));
        other.isBypass = true;
        // Goes straight to the device and past the syncer, which therefore does not learn of the
        // change until the reload below.
        auto *request = new Zan::SubmitCusConValueRequest(stage.right.get(), stage.definition->infoStruct(), other);
        bool done = false;
        // Connected before send(), so that the end of the request cannot be missed.
        QObject::connect(request, &Zan::AbstractRequest::finished, [&] { done = true; });
        request->send();
        waitUntil([&] { return done; });
        // The window shows the values of the device that answers the reload first: the left one, always.
        stage.right->setAnswerDelay(100ms);
        syncer->triggerValueReload();
        waitUntil([&] { return syncer->valueState() == Qel::Cus::ValueState::InSyncConflict && !syncer->isBusy(); });
        // Back to the short delay once the conflict is reached, or each later answer of this
        // amplifier would take 100 ms.
        stage.right->setAnswerDelay(1ms);
        gallery.saveWithHoverText(&window, QStringLiteral("main-window-conflict"), windowSize, QPoint(40, 70),
                                  window.syncStateLed()->toolTip());

        // This dialog and the status display need the conflict, so both are pictured before the
        // amplifiers are brought together again below.
        CusConResolveConflictDialog dialog(syncer);
        gallery.save(&dialog, QStringLiteral("conflict-dialog"), QSize(520, 200));

        CusConDetailedStatusDisplay status(syncer);
        gallery.save(&status, QStringLiteral("status-dialog"), QSize(430, 233));

        // Ends the conflict with the left amplifier as the given device. The pictures after this
        // need a settled controller again.
        syncer->triggerInterDeviceSync(stage.left.get());
        waitUntil([&] { return settled(syncer); });
        window.show();
        window.tabWidget()->setCurrentIndex(0);
        // Relies on the first control of the definition being a gain: for any other class the cast
        // gives null, and the slider is used right below.
        auto *gain = qobject_cast<CusConUI::CtlGain *>(window.tabWidget()->controls().value(0).control);
        // The click opens the connection column, which is why the picture is 712 wide and not 462.
        // The second click after the picture closes it again for the next tab.
        window.detailsButton()->button()->click();
        gain->slider()->setFocus();
        // Called directly after the slider has taken the focus, so that the column is brought up
        // to date before the picture.
        window.updateConnInfoCtl();
        gallery.save(&window, QStringLiteral("main-window-connection-column"), QSize(712, 629));
        window.detailsButton()->button()->click();

        window.show();
        window.tabWidget()->setCurrentIndex(1);
        gallery.save(&window, QStringLiteral("main-window-eq-tab"), windowSize);
    }

    // The creator's preview and replace-device dialog over the same definition.
    {
        Qel::Cus::DefinitionModel model(&stage.deviceManager, &stage.manager);
        // Fills the model before the preview is built on it. Model, preview and window each refer
        // to the one before, so their order of declaration must stay.
        model.restoreStateFromDefinition(*stage.buildDefinition());
        Qel::Cus::VirtualCusCon preview(&model);
        CusConUI::PreviewWindow window(&preview, &stage.repository);
        gallery.save(&window, QStringLiteral("preview"), QSize(480, 420));

        CusConReplaceDeviceDialog replace(&model);
        replace.showForUniqueId(stage.right->uniqueId());
        replace.replacementBox()->setCurrentIndex(0);
        gallery.save(&replace, QStringLiteral("replace-device-dialog"), replace.sizeHint());
    }

    // A meter row on a channel with outputs on ways 0 and 2, one of them muted.
    {
        auto *amp2 = qobject_cast<Qel::SyncManagerAmp2 *>(stage.deviceManager.syncerForDevice(stage.left.get()));
        if (!amp2)
            return;
        // Asks for the active preset for as long as this object lives. It is kept to the end of
        // the block because the preset is read and written throughout it.
        Qel::SyncInterest interest({Qel::AbstractSyncManager::ActivePreset}, amp2);
        // The code below writes to outputs 1 and 2, so at least three outputs must have been read.
        waitUntil([&] {
            return amp2->preset()->nChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::OutputTag) >= 3;
        });
        Zan::DPreset *preset = amp2->preset();
        const int nOutputs = preset->nChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::OutputTag);
        for (int k = 0; k < nOutputs; ++k) {
            // First outputs 0 to 2 go to input 0 and the rest to input 1. Each output gets its own
            // index as its way.
            preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, k, Zan::InputRefTag}, k < 3 ? 0 : 1, false);
            preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, k, Zan::SpeakerComponentChannelIdTag}, k, false);
        }
        // Moves output 1 away again, which leaves a gap. With four outputs the inputs are then 0,
        // 1, 0, 1, so input 0 has ways 0 and 2.
        preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 1, Zan::InputRefTag}, 1, false);
        preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 2, Zan::MuteTag}, true, false);
        CusConMeterWidget meter;
        meter.setAddress(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0});
        meter.setSyncerForRouting(amp2);
        meter.resize(ZanGui::Scaler().px(360), meter.sizeHint().height());
        // Frozen before the levels are set, so that the values below stay as written until the
        // picture is taken.
        GalleryMeters::freeze(&meter);
        meter.mainMeter()->setLevel(-14.0);
        // Three meters for two outputs, as way 1 keeps its place in the row. With any other count
        // the small meters are left alone, so no index is used that does not exist.
        if (meter.nOutMeters() == 3) {
            meter.outMeter(0)->setLevel(-9.0);
            meter.outMeter(2)->setLevel(-24.0);
        }
        gallery.save(&meter, QStringLiteral("meter-row"), QSize(360, 60));
    }
}

// The creator empty and on the page of each kind of control, with the devices of the stage.
CORVANA_GALLERY_PAGES("cuscon")
{
    Stage stage;
    // One request for the active preset per amplifier, held for the whole page. The channel names
    // in the connections come from these presets.
    std::vector<Qel::SyncInterest> interests;
    for (Zan::Device *device : std::initializer_list<Zan::Device *>{stage.left.get(), stage.right.get()})
        interests.emplace_back(QSet<Qel::AbstractSyncManager::LinkCategory>{Qel::AbstractSyncManager::ActivePreset},
                               stage.deviceManager.syncerForDevice(device));
    CusConCreatorWindow creator(&stage.deviceManager, &stage.manager, std::make_shared<AmpTypes>());
    creator.resetUi();
    creator.controllerNameEdit->setText(QStringLiteral("Main Stage"));
    const QSize size(936, 625);
    gallery.save(&creator, QStringLiteral("creator-empty"), size);

    creator.loadDefinitionToUi(*stage.buildDefinition(), false, nullptr);
    // The definition is loaded into the model step by step, so the pages are not turned before it
    // reports that it is ready.
    waitUntil([&] { return creator.definitionModel()->modelState() == Qel::Cus::DefinitionModel::Ready; });
    // The rows follow the order in which buildDefinition() adds the controls. A control inserted
    // there shifts these numbers.
    const struct
    {
        int row;
        const char *name;
    } pages[] = {{0, "creator-gain-page"}, {1, "creator-delay-page"}, {2, "creator-mute-page"},
                 {3, "creator-eq-page"}, {4, "creator-meter-page"}};
    // A connection names its channel once the device's preset has been read; until then "<channel #n>".
    const auto channelsNamed = [&creator] {
        // Looks through each item view of the creator and fails at the first placeholder. Views
        // without a model are skipped, and if there are no cells at all the answer is true.
        for (const QAbstractItemView *view : creator.findChildren<QAbstractItemView *>()) {
            const QAbstractItemModel *model = view->model();
            for (int row = 0; model && row < model->rowCount(); ++row)
                for (int column = 0; column < model->columnCount(); ++column)
                    if (model->index(row, column).data().toString().startsWith(QLatin1String("<channel #")))
                        return false;
        }
        return true;
    };
    for (const auto &page : pages) {
        creator.show();
        creator.controlsList->selectRow(page.row);
        // This condition never holds, so it is a plain 50 ms of event handling. It gives the
        // creator time to build the selected page, as otherwise the next check could pass on views
        // that are still empty.
        waitUntil([] { return false; }, 50);
        // After five seconds the picture is taken anyway, with whatever names are there.
        waitUntil(channelsNamed, 5000);
        gallery.save(&creator, QLatin1String(page.name), size);
    }
}

// The multi-control wizard with both amplifiers and two of their common channels chosen.
CORVANA_GALLERY_PAGES("cuscon")
{
    Stage stage;
    Qel::Cus::DeviceSelectionModel selection(&stage.deviceManager);
    CusConAddMultiCtlDialog wizard(&selection, Zan::CusConCtlType::Gain);
    // The devices are chosen before the channel list is read, since the channels offered are those
    // the chosen devices have in common.
    wizard.devicesView()->selectAll();
    const QAbstractItemModel *channels = wizard.channelsView()->model();
    // The smaller of 2 and the row count guards against a shorter list. Select adds to the
    // selection, so the first row stays chosen when the second is added.
    for (int row = 0; row < std::min(2, channels->rowCount()); ++row)
        wizard.channelsView()->selectionModel()->select(channels->index(row, 0), QItemSelectionModel::Select);
    gallery.save(&wizard, QStringLiteral("multi-control-wizard"), QSize(400, 300));
}
