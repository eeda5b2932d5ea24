// Pictures of a controller window's pieces over the virtual logical-channel amplifier, with a custom
// controller installed on it the way a submission installs one. Everything stays in this process: the
// device manager knows the device only by injection and binds to loopback.

#include "gallery.h"

#include "qel/preset/dcruniversal.h"
#include "qel/preset/userpresetcontext.h"
#include "zan/cuscon/cusconeqvalue.h"
#include "zan/cuscondef/cuscondefinition.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treeitem.h"
#include "zangui/editors/delay192editor.h"
#include "zangui/editors/delayeditor.h"
#include "zangui/eq/jceqgui.h"
#include "zangui/eq/toggleeqsrcplotcontrol.h"
#include "zangui/models/amp2eqtablemodel.h"
#include "zangui/models/jceqtablemodel.h"
#include "zangui/panel/jccusconconnector.h"
#include "zangui/panel/jcglassoverlay.h"
#include "zangui/panel/jchelper.h"
#include "zangui/scaling/scaler.h"
#include "zangui/widgets/fancyslider.h"

#include "support/fakesyncmanager.h"
#include "support/virtualamp2panel.h"
#include "zan/preset/treetags.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTextStream>
#include <QVBoxLayout>

#include <memory>

using namespace ZanGui;

namespace {

using VirtualAmp2::Uid;

// Builds the address of input n below the device item. The controller's connections, the table
// models and the connector all use it, and meeting at the same address is what makes the
// controller act on the channel shown. The number is not checked.
Zan::TIAddr channel(int n)
{
    return Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, n};
}

// Makes a control with a single connection, to the virtual amplifier's input n. The band count
// matters only for a parametric EQ, which gets a default with that many zero bands; other types
// ignore it.
Zan::CusConCtlDefinition control(const char *name, Zan::CusConCtlType type, int n, int nBands = 0)
{
    Zan::CusConCtlDefinition c;
    c.name = name;
    c.type = type;
    c.connections.push_back({Uid, channel(n)});
    if (type == Zan::CusConCtlType::EqParametric)
        c.defaultValueEq = Zan::CusConEqValue::buildZeroEq(nBands);
    return c;
}

// Adds to the virtual amplifier panel the two things the pictures share: an installed controller,
// and a preset with settings of its own, so that local and external values can be told apart.
class Panel : public VirtualAmp2::Panel
{
public:
    using VirtualAmp2::Panel::Panel;

    // A gain of -6 dB, a delay of 30 samples at 192 kHz and a two-band EQ on channel 0.
    bool installController()
    {
        auto def = std::make_shared<Zan::CusConDefinition>(QStringLiteral("Room"), Qt::blue);
        def->addControl(control("Level", Zan::CusConCtlType::Gain, 0));
        def->addControl(control("Time", Zan::CusConCtlType::Delay, 0));
        def->addControl(control("Room EQ", Zan::CusConCtlType::EqParametric, 0, 2));
        // The values stand in the order the controls were added, so 0 is Level, 1 is Time and 2 is
        // Room EQ. Adding a control in between would shift the indexes below.
        Zan::CusConValues values = def->buildZeroValues();
        // Each control type expects its own kind of value: gain a pair of a flag and a level,
        // delay a plain double, EQ a whole set of bands. The 30 samples come to 30 / 192000 s,
        // about 0.156 ms.
        values.ctlValues[0].value = QVariant::fromValue(QPair<bool, double>(true, -6.0));
        values.ctlValues[1].value = QVariant(30.0);
        // Two bands, matching the count given to the Room EQ control above. The value takes
        // ownership of them, so the pointer is empty after the move.
        auto bands = std::make_unique<Zan::CusConEqValue::Bands>();
        bands->push_back({Zan::BiquadParam{3000.0, Zan::EqBell, 2.0, -6.0}, true});
        bands->push_back({Zan::BiquadParam{9000.0, Zan::EqHighShelf12, 0.7, 4.0}, true});
        values.ctlValues[2].value = QVariant::fromValue(Zan::CusConEqValue(std::move(bands)));
        return install(def, values);
    }

    // A logical channel 0 with three bands of its own.
    std::unique_ptr<Zan::DPreset> channelPreset() const
    {
        // The repository returns a bare pointer that the caller must delete; wrapping it at once
        // passes that duty on with the return value.
        std::unique_ptr<Zan::DPreset> preset(repo->createEmptyPreset(4001));
        Zan::TreeItem *input = preset->deviceItem()->createChild(QStringLiteral("input"));
        const struct
        {
            Zan::Eqtype type;
            double hz, q, dB;
        } bands[] = {{Zan::EqHighPass12, 60.0, 0.7, 0.0}, {Zan::EqBell, 400.0, 1.4, 4.0}, {Zan::EqLowShelf12, 120.0, 0.7, -3.0}};
        // Every pass creates another eq item under the input, so the bands follow the order of the
        // table above.
        for (const auto &b : bands) {
            Zan::TreeItem *eq = input->createChild(QStringLiteral("eq"));
            eq->setChildData(QStringLiteral("eqtype"), int(b.type));
            eq->setChildData(QStringLiteral("frequency"), b.hz);
            eq->setChildData(QStringLiteral("quality"), b.q);
            eq->setChildData(QStringLiteral("gain"), b.dB);
            eq->setChildData(QStringLiteral("active"), true);
        }
        input->setChildData(QStringLiteral("gain"), -3.0);
        // At 192 kHz, 960 samples are 5 ms.
        input->setChildData(QStringLiteral("delay192"), 960);
        return preset;
    }

};

// The EQ section: the plot over its table, the source toggle in the plot's corner.
struct EqSection
{
    // Keeps pointers to the preset and to the panel's watcher and repository without owning them,
    // so both arguments must outlive the section.
    EqSection(Panel &panel, Zan::DPreset *preset) : model(&panel.watcher, panel.repo)
    {
        auto *layout = new QVBoxLayout(&widget);
        layout->setContentsMargins(0, 0, 0, 0);
        // Created without a parent; adding the plot and the view to the layout makes them children
        // of the widget, which deletes them. The toggle belongs to the plot from the start.
        plot = new JcEqGui;
        toggle = new ToggleEqSrcPlotControl(plot);
        // The toggle's modes are numbered one below the plot's display modes, so mode 0 becomes
        // display mode 1. With the plot as context, the connection ends when the plot is
        // destroyed.
        QObject::connect(toggle, &ToggleEqSrcPlotControl::modeChanged, plot,
                         [this](Jc::EqMode mode) { plot->setDisplayMode(JcEqGui::DisplayMode(mode + 1)); });
        view = new QTableView;
        // Stretches of 3 and 2 split the height: of 520 pixels the plot gets about 312 and the
        // table about 208, less the spacing.
        layout->addWidget(plot, 3);
        layout->addWidget(view, 2);
        // The model is pointed at its channel before the plot and table are attached, so they
        // start out with that channel's bands.
        model.setAddress(preset, channel(0));
        JcHelper::setEqTableJovControllerLayout(view);
        JcHelper::prepareEqGui(plot, view, &model);
        plot->setCusConWatcher(&panel.watcher);
    }

    // Declared before the widget and therefore destroyed after it, so the plot and table never
    // outlast the model they show.
    Amp2EqTableModel model;
    QWidget widget;
    JcEqGui *plot;
    ToggleEqSrcPlotControl *toggle;
    QTableView *view;
};

// The preset is declared before the section that points to it, so it is still there when the
// section is torn down.
void eqPictures(Panel &panel)
{
    const std::unique_ptr<Zan::DPreset> preset = panel.channelPreset();
    EqSection section(panel, preset.get());
    const struct
    {
        const char *name;
        JcEqGui::DisplayMode mode;
        const char *button;
    } modes[] = {
        {"jceqgui-local", JcEqGui::Local, "buttonLocal"},
        {"jceqgui-external", JcEqGui::External, "buttonCusCon"},
        {"jceqgui-total", JcEqGui::Total, "buttonTotal"},
        {"jceqgui-separate-total", JcEqGui::SeparateTotal, "buttonTotal"},
    };
    for (const auto &m : modes) {
        // The button is checked first because that may itself change the plot's mode; the explicit
        // call after it has the last word. It is needed for the fourth picture, where buttonTotal
        // is already checked and checking it again signals nothing.
        section.toggle->findChild<QPushButton *>(QString::fromLatin1(m.button))->setChecked(true);
        section.plot->setDisplayMode(m.mode);
        Gallery::save(&section.widget, QString::fromLatin1(m.name), QSize(640, 520));
    }
    Gallery::save(section.view, QStringLiteral("amp2-eq-table"), QSize(520, 170));

    // A second toggle on an empty host, with no plot behind it, shows the control by itself. The
    // host deletes it.
    QWidget host;
    auto *toggle = new ToggleEqSrcPlotControl(&host);
    toggle->findChild<QPushButton *>(QStringLiteral("buttonCusCon"))->setChecked(true);
    Gallery::save(&host, QStringLiteral("toggle-eq-source"), QSize(316, 66));
}

// A user preset's input 1, stereo-linked to input 0 with fewer bands: the last rows are disabled.
void userTablePicture(Panel &panel)
{
    std::unique_ptr<Zan::DPreset> user(panel.repo->createEmptyPreset(6501));
    Zan::TreeItem *device = user->deviceItem();
    device->resizeChildArray(QStringLiteral("input"), 2);
    // The single link entry stands for the pair of inputs 0 and 1, and setting it true is what
    // ties input 1 to input 0.
    device->resizeChildArray(QStringLiteral("stereo-link"), 1);
    device->child(QStringLiteral("stereo-link"), 0)->setData(true);
    // Input 0 has three bands and input 1 gets five, so the two rows beyond the shorter list are
    // the disabled ones.
    device->child(QStringLiteral("input"), 0)->resizeChildArray(QStringLiteral("eq"), 3);
    Zan::TreeItem *input = device->child(QStringLiteral("input"), 1);
    input->resizeChildArray(QStringLiteral("eq"), 5);
    for (Zan::TreeItem *eq : input->childrenByXmlTag(QStringLiteral("eq"))) {
        eq->setChildData(QStringLiteral("active"), true);
        // With positions counted from 0, the bands run from 250 Hz at -4 dB to 1250 Hz at +4 dB in
        // steps of 250 Hz and 2 dB, so each row can be told from the next.
        eq->setChildData(QStringLiteral("frequency"), 250.0 * (eq->position() + 1));
        eq->setChildData(QStringLiteral("gain"), 2.0 * eq->position() - 4.0);
    }
    // The context, with its base preset, is in place before the model is built, so the model sees
    // the user preset complete.
    auto context = std::make_shared<Qel::UserPresetContext>();
    user->setContext(context);
    context->setBasePreset(std::unique_ptr<Zan::DPreset>(panel.repo->createEmptyPreset(6500)));
    JcEqTableModel model(user.get(), channel(1), &panel.watcher);
    // prepareEqGui() wires a plot and a table together, so a plot is needed here although only the
    // table is saved.
    JcEqGui plot;
    QTableView view;
    JcHelper::setEqTableJovControllerLayout(&view);
    JcHelper::prepareEqGui(&plot, &view, &model);
    Gallery::save(&view, QStringLiteral("user-eq-table"), QSize(560, 200));
}

// Lays out a channel's controls beside its EQ section, then lets one connector tie them to the
// controller's values on channel 0.
void stripPicture(Panel &panel)
{
    const std::unique_ptr<Zan::DPreset> preset = panel.channelPreset();
    QWidget strip;
    auto *layout = new QHBoxLayout(&strip);
    auto *controls = new QVBoxLayout;
    auto *slider = new FancySlider;
    slider->setOrientation(Qt::Vertical);
    slider->setRange(-800, 120);
    // Read as tenths of a decibel, -30 is the preset's gain of -3.0 dB, and the range runs from
    // -80 to +12 dB.
    slider->setValue(-30);
    auto *mute = new QPushButton(QStringLiteral("Mute"));
    auto *delay = new DelayEditor;
    auto *delay192 = new Delay192Editor;
    controls->addWidget(slider, 1);
    controls->addWidget(mute);
    controls->addWidget(new QLabel(QStringLiteral("Delay with controllers")));
    controls->addWidget(delay);
    controls->addWidget(delay192);
    layout->addLayout(controls);
    // The section's widget is a member, not a heap object, yet joining the layout makes it a child
    // of the strip. Declared after the strip, it is destroyed first and takes itself out; in the
    // other order the strip would try to delete it.
    EqSection section(panel, preset.get());
    layout->addWidget(&section.widget, 1);
    // Made after the widgets and the preset it refers to, so it is gone before any of them. All
    // four controls get channel 0, where the controller has its gain and delay.
    JcCusConConnector connector(&panel.watcher, preset.get());
    connector.addGainSlider(slider, channel(0));
    connector.addMuteWidget(mute, channel(0));
    connector.addDelayEditor(delay, channel(0));
    connector.addDelay192Editor(delay192, channel(0));
    delay192->setValue(960);
    Gallery::save(&strip, QStringLiteral("channel-strip"), QSize(980, 560));
}

void overlayPictures(Panel &panel)
{
    using Cat = Qel::AbstractSyncManager::LinkCategory;
    using State = Qel::AbstractSyncManager::LinkState;
    // A fake manager lets each link state be set directly, with no real synchronization running.
    FakeSyncManager manager;
    manager.registerInterest({Cat::Connection});
    // Three rows share OutOfSync and differ only in the two flags: online with takeover allowed,
    // online without it, and offline.
    const struct
    {
        const char *name;
        State state;
        bool online;
        bool mayTakeOver;
    } states[] = {
        {"overlay-synchronizing", State::Syncing, true, false},
        {"overlay-engaged", State::OutOfSync, true, true},
        {"overlay-lost-sync", State::OutOfSync, true, false},
        {"overlay-unreadable", State::Unreadable, true, false},
        {"overlay-no-connection", State::OutOfSync, false, false},
    };
    for (const auto &s : states) {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(QStringLiteral("Controller window of \"Amp Two\"")));
        layout->addStretch();
        // The flag is set before the signal is emitted by hand, so that listeners asking the
        // device find the new state.
        panel.amp2->setOnline(s.online);
        emit panel.amp2->onlineStateChanged(panel.amp2.get());
        manager.takeOverAllowed = s.mayTakeOver;
        // Puts the link back in sync before the overlay is built, so each round starts alike and
        // the overlay then sees a change to the state under test, as it would in a running window.
        manager.setLinkState(Cat::Connection, State::InSync);
        JcGlassOverlay overlay(panel.amp2.get(), &manager, &window);
        manager.setLinkState(Cat::Connection, s.state);
        // Only a running synchronization has progress to show; 0.4 puts the bar at 40 percent.
        if (s.state == State::Syncing) {
            emit manager.presetSyncStarted();
            overlay.updateProgressBar(0.4);
        }
        Gallery::save(&window, QString::fromLatin1(s.name), QSize(900, 400));
    }
    // The last row leaves the amplifier offline, so it is put back online for whatever uses the
    // panel next.
    panel.amp2->setOnline(true);
    emit panel.amp2->onlineStateChanged(panel.amp2.get());
}

} // namespace

namespace Gallery {

void controlPanelPictures()
{
    // Static, so that it is built once, on the first call, and outlives each panel that holds its
    // address.
    static const Qel::DCRUniversal repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    Panel panel(&repository);
    // Without the controller the external and total curves would have nothing to show, so a
    // failure is reported on stderr and no picture is taken.
    if (!panel.installController()) {
        QTextStream(stderr) << "the controller did not reach the virtual amplifier; no control-panel pictures\n";
        return;
    }
    // All four share one panel. The overlays, which switch the amplifier's online state, come
    // last.
    eqPictures(panel);
    userTablePicture(panel);
    stripPicture(panel);
    overlayPictures(panel);
}

} // namespace Gallery
