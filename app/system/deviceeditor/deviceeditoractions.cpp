// The device editor's readouts of the shown object (headroom, FIR, filter state, base preset, input, sample
// rate) and what its buttons and the window's export commands start.

#include "app/system/deviceeditor/deviceeditor.h"

#include "app/common/abstractconwindowfactory.h"
#include "app/common/sampleratedisplayname.h"
#include "app/logging.h"
#include "app/system/beam/beamsteeringdialog.h"
#include "app/system/deviceeditor/deviceeditor_p.h"
#include "app/system/deviceeditor/deviceeditorexports.h"

#include "qel/autoeq/systemautoeq.h"
#include "qel/mapping/devicemapper.h"
#include "qel/mapping/mappedamplifier.h"
#include "qel/mapping/presetprovidera2o.h"
#include "qel/preset/inputselectormodel.h"
#include "qel/preset/logicalchannels.h"
#include "qel/preset/pup.h"
#include "qel/preset/dcruniversal.h"
#include "qel/project/dbmanager.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/scenario/amplifier2object.h"
#include "qel/scenario/amplifierobject.h"
#include "qel/scenario/beamloudspeakersystemobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/simulation/simulation.h"
#include "qel/speakers/filterstatetext.h"
#include "qel/speakers/scenarioconfiguration.h"
#include "qel/speakers/dsddddfacadebuiltinlib.h"
#include "qel/store/kepenums.h"
#include "qel/store/scenariodbmanager.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/filters/firfilter.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetfilters.h"
#include "zan/preset/samplerate.h"
#include "zan/preset/treetags.h"
#include "zan/response/samplingmetadata.h"
#include "zangui/connector/uipresetconnector.h"
#include "zangui/input/cautiousboxes.h"
#include "zangui/meters/ledindicator.h"
#include "zangui/style/globalstyleparams.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>

namespace {

constexpr auto FirBins = Zan::StandardGridBins;
constexpr int BlinkPeriodMs = 1000;

// The path names index 0, so only the FIR of that one input entry reaches currentFir().
const Zan::TIAddr InputFirAddress{Zan::DeviceTag, Zan::InputTag, 0, Zan::FirTag};
const Zan::TIAddr SamplerateAddress{Zan::DeviceTag, Zan::SampleRateTag};

// The element that limits a headroom, by its number.
const char *const LimitingElements[] = {
    QT_TRANSLATE_NOOP("QObject", "limiter"),
    QT_TRANSLATE_NOOP("QObject", "speaker max"),
    QT_TRANSLATE_NOOP("QObject", "input clip"),
};

} // namespace

// Shows the headroom of a loudspeaker system together with what limits it. For any other object
// the box keeps its former content.
void DeviceEditor::updateHeadroomValue()
{
    auto *system = qobject_cast<Qel::LoudspeakerSystemObject *>(d->object.data());
    if (!system)
        return;
    // No simulation and a simulation without a result end the same way: an empty optional, shown
    // as not calculated.
    const auto headroom = d->simulation ? d->simulation->headroomForLss(system) : std::nullopt;
    if (!headroom) {
        // At its minimum the box shows its special text instead of number and suffix, so a suffix
        // left from an earlier result does not appear beside it.
        d->headroomBox->setValue(d->headroomBox->minimum());
        return;
    }
    const int element = headroom->limitedBy;
    // The number is checked against the table before it is used as an index. With limitedBy 1 and
    // a headroom of 3.5 the box reads "3.5 dB -> speaker max"; a number outside 0 to 2 gives an
    // empty word.
    const QString word = element >= 0 && element < int(std::size(LimitingElements))
                             ? QObject::tr(LimitingElements[element])
                             : QString();
    d->headroomBox->setSuffix(QStringLiteral(" dB -> %1").arg(word));
    d->headroomBox->setValue(headroom->headroom_dB);
}

// Builds the filter anew from the preset's coefficients. It relies on hasDsp() being false when no
// object is shown, because the object is dereferenced right after.
void DeviceEditor::updateCurrentFir()
{
    std::shared_ptr<const Zan::FirFilter> fir;
    Zan::DPreset *preset = hasDsp() ? d->object->preset() : nullptr;
    if (preset) {
        // A preset without this entry leaves the filter null. The sample rate comes from the same
        // preset as the coefficients, so both describe the same filter.
        if (const Zan::TreeItem *item = preset->itemForAddressOrNull(InputFirAddress))
            fir = Zan::buildFirFilterFromCoeffsItem(item, Zan::SamplingMetaData(Zan::readSamplerate(preset), FirBins, 0.0),
                                                    Zan::FirFilter::MinimumPhase);
    }
    // Going from no filter to no filter is no change and stays silent. Every other case is
    // announced, even with equal coefficients, because filters are not compared.
    if (!fir && !d->currentFir)
        return;
    // The member is replaced before the signal goes out, so a receiver that calls currentFir()
    // gets the new filter.
    d->currentFir = std::move(fir);
    emit currentFirChanged();
}

void DeviceEditor::updateFilterStateLed()
{
    using State = Qel::Kep::FilterState;
    // Without an object the state counts as Uninitialized, which no case below names, so the LED
    // takes the out-of-sync brush.
    const auto state = State(d->object ? d->object->get(Qel::CalcField::FilterStateEff).toInt()
                                       : int(State::Uninitialized));
    ZanGui::LedIndicator *led = d->filterStateLed;
    // Set ahead of the style test, so the tool tip is right even when there is no style to take
    // colours from.
    led->setToolTip(Qel::Kep::filterStateToDisplayString(state));
    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    if (!style)
        return;
    // NeedRecompute is the one state that blinks, between the syncing and in-sync colours. The
    // default also catches stored numbers that match no named state.
    switch (state) {
    case State::Off:
        led->setBrush(style->meterBackground());
        break;
    case State::UpToDate:
        led->setBrush(style->linkIndicatorInSync());
        break;
    case State::NeedRecompute:
        led->setBlinkingColor(style->linkIndicatorSyncing(), style->linkIndicatorInSync(), BlinkPeriodMs);
        break;
    case State::NotReproducible:
    case State::OldAlgorithm:
    case State::NewAlgorithm:
        led->setBrush(style->linkIndicatorSyncing());
        break;
    default:
        led->setBrush(style->linkIndicatorOutOfSync());
        break;
    }
}

// Refills the base preset box from the amplifier's definition and selects the preset in use.
// Without a definition the box stays empty and a warning is logged.
void DeviceEditor::updatePresetSelection()
{
    auto *amp = qobject_cast<Qel::AmplifierObject *>(d->object.data());
    if (!amp)
        return;
    // Swapping models and setting the index would otherwise emit index changes that a receiver
    // cannot tell from the user's choice.
    const QSignalBlocker block(d->basePresetSelector);
    // Clearing a combo box asks its model to drop its rows, which the definition's preset table refuses
    // (and must not do): the previous amplifier's presets would stay. The box gets an empty model instead.
    d->basePresetSelector->setModel(new QStandardItemModel(d->basePresetSelector));
    if (Qel::DbManager *definition = amp->dspDefinition()) {
        // QComboBox deletes a replaced model when the box is that model's parent, so the empty
        // placeholder goes away here and does not pile up with each update.
        d->basePresetSelector->setModel(definition->presetListModel());
        d->basePresetSelector->setModelColumn(1);
        const Zan::PresetInfoList::Index index = Qel::Pup::basePresetIndex(amp->preset());
        qCDebug(lcApp) << "bpi is at" << index.position;
        // Row and base preset position are the same number: position 4 selects row 4, and
        // onBasePresetSelectorChanged turns row 4 back into position 4. A model that sorted or
        // filtered its rows would break both directions.
        d->basePresetSelector->setCurrentIndex(index.position);
    } else {
        qCWarning(lcApp) << "Cannot access DDD for" << amp->name();
    }
}

void DeviceEditor::onBasePresetSelectorChanged(int index)
{
    auto *amp = qobject_cast<Qel::AmplifierObject *>(d->object.data());
    // An index of -1 means no selection, as in an emptied box, and must not become a preset. The
    // position is held in one byte, so rows 0 to 255 pass through the mask unchanged.
    if (amp && index >= 0)
        amp->setActiveBasePreset(Zan::PresetInfoList::Index(quint8(index & 0xFF), false, 0));
}

// Shows the input choice only for a base preset that offers one; otherwise label and box are
// hidden together and the list is left as it was.
void DeviceEditor::updateInputSelection()
{
    auto *amp = qobject_cast<Qel::AmplifierObject *>(d->object.data());
    if (!amp || amp->dspId() < 0)
        return;
    const Zan::DPreset *base = amp->basePreset();
    const bool selectable = base && Qel::Pup::hasSelectableInput(base);
    d->dspInputLabel->setVisible(selectable);
    d->dspInputSelector->setVisible(selectable);
    if (!selectable)
        return;
    const QSignalBlocker block(d->dspInputSelector);
    Qel::MappedAmplifier *mapped = d->mapper ? d->mapper->mappedAmplifier(amp) : nullptr;
    // An amplifier without a mapped counterpart gets an empty list, so no inputs of the previous
    // amplifier remain on offer.
    d->inputModel->setAvailableInputs(mapped ? mapped->availableInputTypes() : QVector<Zan::UserInputType>());
    // The input is looked up by its stored value, not by its row. If it is not listed, findData
    // gives -1 and the box shows no selection.
    d->dspInputSelector->setCurrentIndex(d->dspInputSelector->findData(int(amp->dspUserInput())));
}

// Meant to run once, after buildForm: a second call would add both rates again and connect the
// handler twice.
void DeviceEditor::initSamplerateSelector()
{
    d->srSelector->addItem(samplerateDisplayName(Zan::Samplerate48000), 48000.0);
    d->srSelector->addItem(samplerateDisplayName(Zan::Samplerate96000), 96000.0);
    ZanGui::dataBox(d->srSelector);
    // Connected last because adding the first item to an empty combo box makes it current and
    // emits the very signal handled here.
    connect(d->srSelector, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DeviceEditor::onSamplerateEdited);
}

void DeviceEditor::updateSrSelector()
{
    Zan::DPreset *preset = d->object ? d->object->preset() : nullptr;
    if (!preset)
        return;
    // The rate can change only before inputs are configured.
    d->srSelector->setEnabled(Zan::nInputs(preset) == 0);
    updateSrSelectorValue();
}

// Refreshes the shown rate alone and leaves the enabled state to updateSrSelector.
void DeviceEditor::updateSrSelectorValue()
{
    Zan::DPreset *preset = d->object ? d->object->preset() : nullptr;
    if (!preset)
        return;
    // The flag silences only this editor's own handler; other receivers of the box's signals still
    // hear of the change, which a signal blocker would prevent.
    d->samplerateGuard = true;
    ZanGui::setDataOnBox(d->srSelector, Zan::readSamplerate(preset));
    d->samplerateGuard = false;
}

void DeviceEditor::onSamplerateEdited()
{
    if (d->samplerateGuard || !d->object)
        return;
    // A fresh provider reaches the preset and, with a mapper present, the mapped device too.
    const std::unique_ptr<Qel::PresetProviderA2o> provider = d->presetProvider();
    if (Zan::DPreset *preset = provider->preset())
        preset->writeValue(SamplerateAddress, d->srSelector->currentData(), false);
    // Has to follow the write, or the rate just chosen would not be part of what is pushed.
    // Picking the second row writes 96000.0 first and pushes then.
    provider->push();
}

// The button needs a free output and a window factory, since runAddChannelDialog does nothing
// without the factory.
void DeviceEditor::updateAddChannelButtonState()
{
    Zan::DPreset *preset = d->object ? d->object->preset() : nullptr;
    if (preset)
        d->addChannelButton->setEnabled(d->windowFactory && Qel::Amp2::nOutputsUnused(preset) > 0);
}

void DeviceEditor::cloneCurrentDevice()
{
    d->devices->cloneDevice(d->object.data());
}

void DeviceEditor::triggerOpeningAutoEqForCurrentSpeaker()
{
    auto *system = qobject_cast<Qel::LoudspeakerSystemObject *>(d->object.data());
    if (!system) {
        qCCritical(lcApp) << "Can't open auto EQ for non-speaker object";
        return;
    }
    // The editor opens no window for this itself: it emits the request and leaves the dialog to
    // the receiver.
    if (Qel::AutoEqObject *autoEq = Qel::autoEqObject(system))
        emit autoEqDialogRequested(autoEq);
    else
        qCCritical(lcApp) << "Auto EQ for" << system->name() << "not found";
}

void DeviceEditor::runBeamsteeringDialog()
{
    // The cast is the filter: for an object that is not a beam system the command does nothing.
    if (auto *system = qobject_cast<Qel::BeamLoudspeakerSystemObject *>(d->object.data()))
        d->beamDialog->showForLoudspeaker(system);
}

namespace {

// The dialog closes with the object it edits.
void closeWith(Qel::DeviceObject *object, QWidget *dialog)
{
    if (dialog)
        QObject::connect(object, &QObject::destroyed, dialog, &QWidget::close);
}

} // namespace

// Makes a new provider per call and hands over its ownership: a dialog keeps the one moved into
// it, while onSamplerateEdited drops its own on return. Callers check that an object is shown
// first.
std::unique_ptr<Qel::PresetProviderA2o> DeviceEditorPrivate::presetProvider() const
{
    return std::make_unique<Qel::PresetProviderA2o>(object, mapper ? mapper->mappedDevice(object) : nullptr);
}

void DeviceEditor::runInputConfigDialog()
{
    if (!d->windowFactory || !d->object)
        return;
    auto provider = d->presetProvider();
    // The provider is moved into the dialog, so the local pointer is empty from here on. A null
    // dialog is accepted by closeWith.
    closeWith(d->object, d->windowFactory->openInputConfigDialogForPresetProvider(std::move(provider), this));
}

void DeviceEditor::runOutputConfigDialog()
{
    // The output dialog takes the facade by reference, so a missing one has to end the command
    // before the dialog is opened.
    Qel::DsdDddFacadeBuiltInLib *facade = d->configuration->dsdDddFacadeBuiltInLib();
    if (!d->windowFactory || !d->object || !facade)
        return;
    auto provider = d->presetProvider();
    closeWith(d->object, d->windowFactory->openOutputConfigDialog(std::move(provider), *facade, this));
}

void DeviceEditor::runAddChannelDialog()
{
    if (!d->windowFactory || !d->object)
        return;
    auto provider = d->presetProvider();
    closeWith(d->object, d->windowFactory->openSpeakerPresetSelectionKepDialog(
                             std::move(provider), Qel::SpPrSel::Mode(Qel::SpPrSel::ModeDefault{}), d->builtInFacade, this));
}

void DeviceEditor::exportCurrentDbPresetToBinary()
{
    if (Zan::DPreset *preset = d->object ? d->object->preset() : nullptr)
        DeviceEditorExports::exportPresetToBinary(this, preset, d->manager->deviceConfigRepo());
}

void DeviceEditor::exportCurrentDbPresetToXml()
{
    if (Zan::DPreset *preset = d->object ? d->object->preset() : nullptr)
        DeviceEditorExports::exportPresetToXml(this, preset);
}

void DeviceEditor::exportXglc()
{
    auto *system = qobject_cast<Qel::BeamLoudspeakerSystemObject *>(d->object.data());
    if (!system)
        return;
    const Qel::Scenario *scenario = d->manager->scenario();
    // Passed as a function so that the array is computed only after the user has picked a file;
    // cancelling costs no calculation.
    DeviceEditorExports::exportXglc(this, system, [scenario](const Qel::BeamLoudspeakerSystemObject *s) {
        return Qel::Simulation::buildBeamsteeringArray(s, scenario, true);
    });
}
