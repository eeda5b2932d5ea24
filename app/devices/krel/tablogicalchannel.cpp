/*
 * Runs the page of one logical channel, bound to the address m_channel in the shared preset.
 * Simple controls are tied to preset values by the connector, while texts, alarms, meters and mute
 * display are derived here by the update functions. User input is written to the preset, whose
 * signals then bring the change back to the display; reload() refreshes everything at once. The
 * channel can be absent from the preset, so functions that read it check hasChannel() first.
 * Monitoring packets take a separate path to the meters and the footer.
 */
#include "app/devices/krel/tablogicalchannel_p.h"

#include "app/devices/krel/inputtext.h"
#include "app/devices/krel/themedicon.h"

#include "app/devices/krel/actionmanager.h"
#include "app/devices/krel/channelfooterwidget.h"
#include "app/devices/krel/krelconstants.h"
#include "app/devices/krel/outputmetergridwidget.h"
#include "app/logging.h"
#include "qel/preset/devicestringvalidator.h"
#include "qel/preset/dcruniversal.h"
#include "qel/preset/logicalchannels.h"
#include "qel/preset/mutestates.h"
#include "qel/preset/xoverpresetids.h"
#include "qel/sync/presetprovidersma2.h"
#include "qel/sync/syncmanageramp2.h"
#include "zan/binary/daglobal/familyconstants.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treeitem.h"
#include "zan/protocol/monitoringdata.h"
#include "zangui/connector/connectorfunctions.h"
#include "zangui/connector/uipresetconnector.h"
#include "zangui/editors/colourbutton.h"
#include "zangui/editors/delay192editor.h"
#include "zangui/eq/jceqgui.h"
#include "zangui/eq/toggleeqsrcplotcontrol.h"
#include "zangui/input/lineedit.h"
#include "zangui/meters/levelmeterinterface.h"
#include "zangui/models/amp2eqtablemodel.h"
#include "zangui/panel/jccusconconnector.h"
#include "zangui/panel/jchelper.h"
#include "zangui/panel/meterscaledraws.h"
#include "zangui/panel/scalelevelmeter.h"
#include "zangui/scaling/scaler.h"
#include "zangui/scaling/widgethelpers.h"
#include "zangui/style/globalstyleparams.h"
#include "zangui/widgets/fancyslider.h"
#include "zangui/widgets/plotcontrol.h"
#include "zan/preset/treetags.h"

#include <qwt_scale_widget.h>

#include <QAbstractProxyModel>
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace KrelCon {

namespace {

// The full-strength colours; updateEqBypassEffectsState passes copies with its own alpha to the
// model.
const QColor EqColorOn(6, 170, 224);
const QColor EqColorOff(100, 100, 100);
const QColor EqColorCusCon(151, 149, 255);

} // namespace

TabLogicalChannel::TabLogicalChannel(Zan::DPreset *preset, Qel::SyncManagerAmp2 *syncManager,
                                     const Qel::Cus::DeviceWatcher *watcher, ZanGui::JcCusConConnector *cusConConnector,
                                     const Qel::DCRUniversal *dcr, QAction *showPhaseAction,
                                     ActionManager *actionManager, Zan::TIAddr channelAddr, QWidget *parent)
    : QWidget(parent),
      d(std::make_unique<Private>()),
      m_preset(preset),
      m_syncManager(syncManager),
      m_channel(std::move(channelAddr)),
      m_actionManager(actionManager)
{
    // The connector for cusCon is not in this list because it may be null, and its use below is
    // guarded.
    Q_ASSERT(m_preset && m_syncManager && m_actionManager && showPhaseAction);
    const ZanGui::Scaler scaler;
    // Creates the widgets that everything below configures, so it has to run first.
    d->setupUi(this, scaler);
    d->cusConConnector = cusConConnector;
    d->showPhaseAction = showPhaseAction;
    d->eqModel = new ZanGui::Amp2EqTableModel(watcher, dcr, this);
    d->connector = new ZanGui::UiPresetConnector(m_preset, this);
    d->addEq = new QAction(themedIcon("plus32"), tr("Add EQ"), this);

    // Input meter and gain scale.
    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    d->inputMeter->setRange(-60, 0, 7);
    auto *meterScale = new ZanGui::DecibelScaleDraw;
    meterScale->setZeroLabelColour(FontColorSlightAccent);
    d->inputMeter->setScaleDraw(meterScale);
    d->inputMeter->setBarWidth(scaler.px(21));
    d->inputMeter->setFixedWidth(scaler.px(62));
    d->inputMeter->setCornerRadius(style ? style->defaultCornerRadius() : 0);
    d->inputMeter->setContentsMargins(0, 0, scaler.px(5), 0);
    const Zan::TIAddr gain = m_channel.child(Zan::GainTag);
    // The range can only be asked for when the address exists. Without the channel the scale falls
    // back to -80 to 20.
    const Zan::DPreset::Range range =
        m_preset->hasAddress(gain) ? m_preset->deviceSpecRange(gain) : Zan::DPreset::Range(-80.0, 20.0);
    d->gainScale->setScaleDiv(ZanGui::JcHelper::makeLinearScaleDiv(range.first, range.second, 10.0, 1, 3));
    auto *gainScaleDraw = new ZanGui::DecibelScaleDraw;
    gainScaleDraw->setZeroLabelShown(true);
    gainScaleDraw->setZeroLabelColour(FontColorSlightAccent);
    d->gainScale->setScaleDraw(gainScaleDraw);
    d->gainScale->setBorderDist(scaler.px(12), scaler.px(12));
    d->gainScale->setMargin(0);

    // Bindings, relative to the channel.
    ZanGui::UiPresetConnector *c = d->connector;
    // The addresses in the calls below hold just the last step, such as the gain tag; this base
    // supplies the rest.
    c->setBaseAddr(m_channel);
    c->addBox(d->gainBox, Zan::TIAddr{Zan::GainTag});
    c->initBoxRange(d->gainBox);
    c->addBox(d->gainSlider, Zan::TIAddr{Zan::GainTag});
    // The slider runs on its own scale, so its position is converted to gain and back, while the
    // box beside it works on the same preset value directly.
    c->setUiTransformationsForBox(d->gainSlider, ZanGui::JcHelper::sliderToGain, ZanGui::JcHelper::gainToSlider);
    c->initBoxRange(d->gainSlider);
    c->addBox(d->phaseInvertButton2, Zan::TIAddr{Zan::PhaseInversionTag});
    c->addBox(d->colourButton, Zan::TIAddr{Zan::ColourTag});
    d->delayEditor->setAvailableUnits({ZanGui::Delay192Editor::Unit::Ms, ZanGui::Delay192Editor::Unit::M,
                                       ZanGui::Delay192Editor::Unit::Ft, ZanGui::Delay192Editor::Unit::SamplesCurrent});
    c->addBox(d->delayEditor, Zan::TIAddr{Zan::Delay192Tag});
    c->initBoxRange(d->delayEditor);
    c->addBox(d->bypassEqButton, Zan::TIAddr{Zan::BypassEqTag});
    c->addBox(d->delayCheckBox, Zan::TIAddr{Zan::BypassDelayTag});
    // The box means "delay on" but the preset stores "bypass delay", so the value is inverted both
    // ways: bypass false shows as checked.
    c->setUiTransformationsForBox(d->delayCheckBox, ZanGui::invert, ZanGui::invert);
    auto *nameValidator = new Qel::DeviceStringValidator(this);
    nameValidator->setValidationStrategy(DAGlobalBin::SpecVYK260K, Qel::DeviceStringValidator::PresetName);
    d->nameEdit->setValidator(nameValidator);
    ZanGui::registerLineEditForStyleUpdate(d->nameEdit);
    c->addBox(d->nameEdit, Zan::TIAddr{Zan::NameTag});
    if (cusConConnector) {
        cusConConnector->addGainSlider(d->gainSlider, m_channel);
        cusConConnector->addMuteWidget(d->muteButton, m_channel);
        cusConConnector->addDelay192Editor(d->delayEditor, m_channel);
    }

    // EQ table and plot.
    d->eqModel->setUseAbbreviations(true);
    d->eqModel->setColours(EqColorOn, EqColorOff, EqColorCusCon);
    d->eqModel->setAddress(m_preset, m_channel);
    QTableView *view = d->eqTableView;
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::AllEditTriggers);
    view->setFocusPolicy(Qt::NoFocus);
    view->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->horizontalHeader()->setMinimumSectionSize(scaler.px(50));
    view->horizontalHeader()->setDefaultSectionSize(scaler.px(50));
    view->horizontalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view->verticalHeader()->hide();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    ZanGui::JcEqGui *plot = d->eqGui;
    ZanGui::JcHelper::prepareEqGui(plot, view, d->eqModel);
    plot->setPhaseAxisPermanent(true);
    plot->addAction(d->addEq);
    plot->setMinimumHeight(scaler.px(100));
    plot->setDisplayMode(ZanGui::JcEqGui::Total);
    plot->setCusConWatcher(watcher);
    for (int axis : {QwtPlot::xBottom, QwtPlot::yLeft, QwtPlot::yRight}) {
        // The title moves into the tooltip to save room. It has to be read before the next line
        // clears it.
        plot->axisWidget(axis)->setToolTip(plot->axisTitle(axis).text());
        plot->setAxisTitle(axis, QString());
    }
    d->showPhase = new QCheckBox(tr("Show Phase"), this);
    auto *phaseControl = new ZanGui::PlotControl(ZanGui::PlotControl::BottomRight, plot->canvas());
    auto *phaseLayout = new QHBoxLayout(phaseControl);
    phaseLayout->setContentsMargins(0, 0, 0, 0);
    phaseLayout->addWidget(d->showPhase);
    auto *sourceSelector = new ZanGui::ToggleEqSrcPlotControl(plot->canvas());
    // Lets eventFilter see the axis change its width, which is what the rows around the plot are
    // aligned to.
    plot->axisWidget(QwtPlot::yLeft)->installEventFilter(this);

    // The channel menu, copying and the toast that says so.
    d->copyButton->setFixedSize(scaler.size(ActionButtonSize));
    d->settingsButton->setFixedSize(scaler.size(ActionButtonSize));
    // Either action can be null; tooltip, shortcuts and connections are set up only for those that
    // exist.
    QAction *copy = m_actionManager->copyActionForAddr(m_channel);
    QAction *paste = m_actionManager->pasteActionForAddr(m_channel);
    if (copy)
        d->copyButton->setToolTip(copy->text());
    auto *menu = new QMenu(d->settingsButton);
    menu->addActions(m_actionManager->actionsForAddr(m_channel));
    d->settingsButton->setMenu(menu);
    d->toast = new QLabel(tr("Settings have been copied to your clipboard"), this);
    d->toast->setProperty("vid4_style", QStringLiteral("toast"));
    // The animation drives the opacity of this effect, since a child widget has no opacity of its
    // own. The toast takes ownership of the effect.
    auto *opacity = new QGraphicsOpacityEffect(d->toast);
    d->toast->setGraphicsEffect(opacity);
    d->toastAnimation = new QPropertyAnimation(opacity, "opacity", this);
    d->toast->raise();
    d->toast->hide();

    if (copy) {
        connect(d->copyButton, &QPushButton::clicked, copy, &QAction::trigger);
        // Tied to the action, not the button, so the toast also appears when the action is
        // triggered by the shortcut or elsewhere.
        connect(copy, &QAction::triggered, this, &TabLogicalChannel::showCopyToast);
        // Works wherever the focus is in the window. Qt activates a shortcut only while its parent
        // widget is visible, so several pages can hold the same keys as long as one of them is
        // shown.
        auto *copyShortcut = new QShortcut(QKeySequence::Copy, this, nullptr, nullptr, Qt::WindowShortcut);
        connect(copyShortcut, &QShortcut::activated, copy, [copy] {
            if (copy->isEnabled())
                copy->activate(QAction::Trigger);
        });
    }
    if (paste) {
        auto *pasteShortcut = new QShortcut(QKeySequence::Paste, this, nullptr, nullptr, Qt::WindowShortcut);
        connect(pasteShortcut, &QShortcut::activated, paste, [paste] {
            if (paste->isEnabled())
                paste->activate(QAction::Trigger);
        });
    }
    connect(m_preset, &Zan::DPreset::presetChanged, this, &TabLogicalChannel::reload);
    connect(m_preset, &Zan::DPreset::structureChanged, this, &TabLogicalChannel::onPresetStructureChanged);
    connect(m_preset, &Zan::DPreset::valueChanged, this, &TabLogicalChannel::onPresetValueChanged);
    connect(d->eqModel, &QAbstractItemModel::modelReset, this, &TabLogicalChannel::updateAddEqActionState);
    connect(m_syncManager, &Qel::SyncManagerAmp2::xoverPresetInfoListChanged, this, &TabLogicalChannel::reload);
    connect(view, &QWidget::customContextMenuRequested, this, &TabLogicalChannel::openEqContextMenu);
    connect(showPhaseAction, &QAction::toggled, this, &TabLogicalChannel::onShowPhaseToggled);
    // The check box toggles the shared action, and the action's signal then calls
    // onShowPhaseToggled, which updates the plot and this box. Pages given the same action
    // therefore stay in step.
    connect(d->showPhase, &QCheckBox::toggled, showPhaseAction, &QAction::toggle);
    connect(d->addEq, &QAction::triggered, d->eqModel, &ZanGui::Amp2EqTableModel::addElement);
    connect(d->addEqButton, &QPushButton::clicked, d->eqModel, &ZanGui::Amp2EqTableModel::addElement);
    connect(d->bypassEqButton, &QPushButton::toggled, this, &TabLogicalChannel::updateEqBypassEffectsState);
    connect(d->flattenEqButton, &QPushButton::clicked, this, &TabLogicalChannel::flattenEq);
    connect(d->toggleEqButton, &QPushButton::clicked, this, &TabLogicalChannel::toggleEq);
    connect(d->delayCheckBox, &QCheckBox::toggled, this, &TabLogicalChannel::updateDelayBypassEffectState);
    connect(d->chanFooter, &ChannelFooterWidget::inputSettingsRequested, this, &TabLogicalChannel::inputSettingsRequested);
    connect(d->chanFooter, &ChannelFooterWidget::outputSettingsRequested, this, &TabLogicalChannel::outputSettingsRequested);
    connect(d->chanFooter, &ChannelFooterWidget::changeSpeakerPresetRequested, this,
            &TabLogicalChannel::changeSpeakerPresetRequested);
    connect(sourceSelector, &ZanGui::ToggleEqSrcPlotControl::modeChanged, this,
            [this](ZanGui::Jc::EqMode mode) { onEqModeToggled(int(mode)); });
    // Uses clicked, which only the user causes; toggled would also fire when
    // updateMuteButtonStyles sets the button.
    connect(d->muteButton, &QPushButton::clicked, this, &TabLogicalChannel::onInputMuteClicked);
    connect(d->toastAnimation, &QPropertyAnimation::finished, d->toast, &QWidget::hide);

    // The footer first: the grid hands it the output labels.
    d->chanFooter->init(m_channel, true);
    d->outMeterGrid->init(m_preset, m_channel, d->chanFooter, true);

    // Fills the page once everything is connected. The two calls after it are needed because
    // toggled reports changes only: a bypass that equals the button's initial state would
    // otherwise never set its style.
    reload();
    updateEqBypassEffectsState();
    ZanGui::setStyleProperty(d->delayEditor, "isBypass", !d->delayCheckBox->isChecked());
}

TabLogicalChannel::~TabLogicalChannel() = default;

bool TabLogicalChannel::hasChannel() const
{
    return m_preset->hasAddress(m_channel);
}

// Brings the whole page in line with the preset. The meter structure is rebuilt first, because the
// output text and mute updates after it hand their results to that grid. Without the channel only
// the add button and the bound controls are refreshed; the other updates return at once.
void TabLogicalChannel::reload()
{
    if (hasChannel()) {
        qCDebug(lcApp) << "updateMeterStruct in" << m_channel.toString();
        d->outMeterGrid->updateMeterStructure(m_syncManager->xoverPresetInfoList());
    }
    updateInputMixText();
    updateOutputSettingText();
    updateSpeakerPresetText();
    updateAddEqActionState();
    d->connector->updateUiFromPreset();
    updateMuteButtonStyles();
}

// The button and the menu action offer the same command, so both are switched together.
void TabLogicalChannel::updateAddEqActionState()
{
    const bool may = d->eqModel->mayAddElement();
    d->addEqButton->setEnabled(may);
    d->addEq->setEnabled(may);
}

void TabLogicalChannel::onPresetStructureChanged(const Zan::TIAddr &parent, Zan::ChangeType, const Zan::TIAddr &child)
{
    // A change directly below the device node can add or remove whole channels and calls for a
    // full reload. An added or removed EQ band affects only whether another one may be added.
    if (!parent.isEmpty() && parent.last().first == Zan::DeviceTag)
        reload();
    else if (!child.isEmpty() && child.last().first == Zan::EqTag)
        updateAddEqActionState();
}

void TabLogicalChannel::onPresetValueChanged(const Zan::TIAddr &address)
{
    if (address.isEmpty())
        return;
    // The last tag of the address picks the parts to refresh. The channel is not compared, because
    // some of these values lie outside it, such as the fallback flags that belong to the device.
    const QString &tag = address.last().first;
    if (tag == Zan::InputTypeTag || tag == Zan::FallbackToAesTag
        || tag == Zan::FallbackToAnalogTag)
        updateInputMixText();
    if (tag == Zan::InputRefTag || tag == Zan::SpeakerComponentChannelIdTag)
        updateOutputSettingText();
    // The whole address is searched, since the changed value can lie below the preset reference
    // instead of being the reference itself.
    if (address.contains(Zan::SpeakerPresetRefTag))
        updateSpeakerPresetText();
    if (tag == Zan::MuteTag || tag == Zan::SoloTag)
        updateMuteButtonStyles();
}

void TabLogicalChannel::updateInputMixText()
{
    if (!hasChannel())
        return;
    const auto type = Zan::Inputtype(m_preset->readValue(m_channel.child(Zan::InputTypeTag)).toInt());
    // The fallback settings are shared by the device, so they are read from the device node and
    // not from m_channel.
    const bool toAnalog = m_preset->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::FallbackToAnalogTag}).toBool();
    const bool toAes = m_preset->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::FallbackToAesTag}).toBool();
    d->chanFooter->setInLabel(inputText(type, toAnalog, toAes));
    // Whether a type counts as no input also depends on the device having Dante.
    d->chanFooter->setNoInputAlarm(Qel::Amp2::isInputNull(type, Qel::Amp2::hasDante(m_syncManager)));
}

void TabLogicalChannel::updateOutputSettingText()
{
    if (!hasChannel())
        return;
    const Zan::TreeItem *ref = m_preset->itemForAddressOrNull(m_channel.child(Zan::SpeakerPresetRefTag));
    // Without a reference item the grid gets an empty info and still receives the output map.
    const Zan::XoverPresetInfoProvider::Info info =
        ref ? Qel::Amp2::infoForItem(ref, m_syncManager->xoverPresetInfoList()) : Zan::XoverPresetInfoProvider::Info();
    d->outMeterGrid->updateMeterAssociation(info, Qel::Amp2::outputMapForLogicalChannel(m_preset, m_channel));
}

void TabLogicalChannel::updateSpeakerPresetText()
{
    if (!hasChannel())
        return;
    const Zan::XoverPresetInfoProvider::Info info =
        Qel::Amp2::infoForChannel(m_preset, m_channel, m_syncManager->xoverPresetInfoList());
    // An info without channel categories is taken as no speaker preset and raises the alarm.
    d->chanFooter->setNoPresetAlarm(info.channelCategories.isEmpty());
    d->chanFooter->setSpeakerPresetText(Qel::Amp2::fullPresetName(info));
}

// Derives the mute display from the outputs the channel feeds. The button is checked only when all
// of them are muted; a mixture sets "extMute" instead. With two of four outputs silenced the
// button is unchecked with extMute true, and with all four muted it is checked with extMute false.
// While onInputMuteClicked is writing, the call returns at once.
void TabLogicalChannel::updateMuteButtonStyles()
{
    if (!hasChannel() || m_writingMutes)
        return;
    const Qel::Amp2::MuteStates states = Qel::Amp2::muteStatesForChannel(m_preset, m_channel);
    const bool allMuted = states.areAllOutputsMuted();
    d->muteButton->setProperty("extMute", states.anySilenced && !allMuted);
    d->muteButton->setChecked(allMuted);
    QVector<bool> partial;
    for (char silenced : states.outputSilenced)
        partial.append(silenced != 0);
    d->outMeterGrid->setPartialMutes(partial);
    // The input meter follows the channel's own mute value, not the state of its outputs.
    ZanGui::setLevelMeterDefaultScheme(d->inputMeter, m_preset->readValue(m_channel.child(Zan::MuteTag)).toBool());
}

// Mutes or unmutes all outputs mapped to this channel; the channel's own mute value is not
// written.
void TabLogicalChannel::onInputMuteClicked(bool checked)
{
    {
        // Each write can signal a value change that leads back to updateMuteButtonStyles. The flag
        // holds that off, as the button would otherwise show half-written states, such as one of
        // four outputs muted. The inner block ends the guard before the final update, which would
        // return early if the flag were still set.
        const QScopedValueRollback<bool> writing(m_writingMutes, true);
        for (const Zan::TIAddr &output : Qel::Amp2::outputMapForLogicalChannel(m_preset, m_channel))
            m_preset->writeValue(output.child(Zan::MuteTag), checked, false);
    }
    updateMuteButtonStyles();
}

// Neutralises the curve without removing bands: each gets gain 0 and the bell type, and its other
// values stay.
void TabLogicalChannel::flattenEq()
{
    const int n = m_preset->nChildren(m_channel, Zan::EqTag);
    for (int i = 0; i < n; ++i) {
        const Zan::TIAddr band = m_channel.child(Zan::EqTag, i);
        m_preset->writeValue(band.child(Zan::GainTag), 0.0, false);
        m_preset->writeValue(band.child(Zan::EqTypeTag), int(Zan::EqBell), false);
    }
}

// Inverts each band by itself instead of setting all alike: on, off, on becomes off, on, off, and
// a second click restores the first pattern.
void TabLogicalChannel::toggleEq()
{
    const int n = m_preset->nChildren(m_channel, Zan::EqTag);
    for (int i = 0; i < n; ++i) {
        const Zan::TIAddr active = m_channel.child(Zan::EqTag, i).child(Zan::ActiveTag);
        m_preset->writeValue(active, !m_preset->readValue(active).toBool(), false);
    }
}

void TabLogicalChannel::updateEqBypassEffectsState()
{
    const bool bypassed = d->bypassEqButton->isChecked();
    const double alpha = bypassed ? 0.3 : 1.0;
    // Takes the colour by value, so the constants keep their full alpha.
    const auto faded = [alpha](QColor colour) {
        colour.setAlphaF(alpha);
        return colour;
    };
    d->eqModel->setColours(faded(EqColorOn), faded(EqColorOff), faded(EqColorCusCon));
    ZanGui::setStyleProperty(d->eqTableView, "isBypass", bypassed);
    // Repaints the cells at once with the new colours.
    d->eqTableView->viewport()->update();
}

void TabLogicalChannel::updateDelayBypassEffectState()
{
    // The box is checked while the delay is active, hence the negation.
    ZanGui::setStyleProperty(d->delayEditor, "isBypass", !d->delayCheckBox->isChecked());
}

void TabLogicalChannel::openEqContextMenu(const QPoint &pos)
{
    // Created on the first call, when the application object already exists, and then reused.
    static const QIcon removeIcon = themedIcon("minus32");
    QMenu menu;
    menu.addAction(d->addEq);
    // The table shows the bands transposed, a column per band: the band is the row of the EQ model
    // under the proxies, not the row of the cell.
    QModelIndex index = d->eqTableView->indexAt(pos);
    // Peels off one proxy per turn, however many are stacked. For a click beside the cells the
    // index is invalid, its model is null and the loop ends at once; the menu then offers only
    // adding a band.
    while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(index.model()))
        index = proxy->mapToSource(index);
    if (index.isValid() && index.model() == d->eqModel) {
        const int band = index.row();
        // Bands are numbered from 1 for the user: row 2 is offered as "Remove EQ 3".
        QAction *remove = menu.addAction(removeIcon, tr("Remove EQ %1").arg(band + 1));
        // Rows the model marks as cusCon cannot be removed, so their entry is greyed out.
        remove->setEnabled(!d->eqModel->data(index, ZanGui::IsCusConRowRole).toBool());
        // The row is copied into the handler because index is local. The removal goes through the
        // model, which leaves the view and preset to it.
        connect(remove, &QAction::triggered, d->eqModel, [this, band] { d->eqModel->removeRows(band, 1); });
    }
    menu.exec(d->eqTableView->viewport()->mapToGlobal(pos));
}

void TabLogicalChannel::onShowPhaseToggled(bool on)
{
    d->eqGui->setPhaseVisible(on);
    // Without the blocker, setting the box would emit toggled and switch the action straight back:
    // turning it on from a menu would end with it off again.
    const QSignalBlocker blocker(d->showPhase);
    d->showPhase->setChecked(on);
}

void TabLogicalChannel::onEqModeToggled(int mode)
{
    // The selector's modes start one below the matching display modes, so mode 0 selects display
    // mode 1. The two enums have to keep the same order.
    d->eqGui->setDisplayMode(ZanGui::JcEqGui::DisplayMode(mode + 1));
}

void TabLogicalChannel::showCopyToast()
{
    // A second copy while the toast is showing starts the animation over. Stopping early does not
    // emit finished, so the toast is not hidden by it.
    d->toastAnimation->stop();
    QLabel *toast = d->toast;
    toast->resize(toast->sizeHint());
    // The toast is a child of this page, so the button's corner is mapped to page coordinates.
    // With the button at x 400 and a toast 250 wide, the toast starts at 150 and ends at the
    // button.
    const QPoint buttonTopLeft = d->settingsButton->mapTo(this, QPoint(0, 0));
    toast->move(buttonTopLeft.x() - toast->width(), buttonTopLeft.y());
    toast->show();
    toast->raise();
    d->toastAnimation->setDuration(5000);
    // Opaque up to progress 0.7, then fading to nothing. The easing curve bends the progress, so
    // 0.7 is reached after about 3.1 of the 5 seconds. When the animation finishes, the toast is
    // hidden.
    d->toastAnimation->setKeyValues({{0.0, 1.0}, {0.7, 1.0}, {1.0, 0.0}});
    d->toastAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    d->toastAnimation->start();
}

void TabLogicalChannel::displayMonitoringData(const Zan::MonitoringData &data, float value)
{
    d->outMeterGrid->displayMonitoringData(data);
    const QVector<float> levels = data.inputLevels();
    // Only a packet with exactly 12 input levels is used. Any other count empties the input meter
    // and leaves the footer as it was, while the output grid above has already had the packet.
    if (levels.size() != 12) {
        d->inputMeter->setLevel(d->inputMeter->emptyLevel());
        return;
    }
    d->inputMeter->setLevel(Qel::Amp2::monitoringLevel_dB(levels, data, m_channel));
    d->chanFooter->displayMonitoringData(data, value,
                                         m_preset->readValue(m_channel.child(Zan::MuteTag)).toBool());
}

bool TabLogicalChannel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == d->eqGui->axisWidget(QwtPlot::yLeft))
        alignWidgetsWithLeftEqAxis();
    // The resize is only observed here and is passed on, so the axis still handles it.
    return QWidget::eventFilter(watched, event);
}

// Gives the rows around the plot the same side margins as the curve area. With a left axis 48 wide
// and an end distance of 8 the margins are 48 and 8.
void TabLogicalChannel::alignWidgetsWithLeftEqAxis()
{
    // getBorderDistHint fills both values, but only the end distance is used.
    int start = 0;
    int end = 0;
    d->eqGui->axisWidget(QwtPlot::yRight)->getBorderDistHint(start, end);
    const int left = d->eqGui->axisWidget(QwtPlot::yLeft)->width();
    for (QLayout *row : std::initializer_list<QLayout *>{d->underEqTable, d->eqTableLayout, d->topElements})
        row->setContentsMargins(left, 0, end, 0);
}

// The slider's right padding is read again at each show and applied to the mute button and the
// gain box, so that both end where the slider does; the mute wrapper gets two scaled pixels less.
void TabLogicalChannel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    static const int two = ZanGui::Scaler().px(2);
    const int padding = d->gainSlider->rightPadding();
    d->wrapMute->setContentsMargins(0, 0, padding - two, 0);
    d->gainBoxLayout->setContentsMargins(ZanGui::Scaler().px(5), 0, padding, 0);
}

} // namespace KrelCon
