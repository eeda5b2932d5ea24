/*
 * Combines two presets for an amplifier: the user preset stored in the row, and a base preset
 * taken from the DSP definition of the device's model. The user preset holds a reference to its
 * base, and the context holds the base made from that reference, renewed whenever the user preset
 * changes. Routing and input types are read from the base, while edits go to the user preset and
 * reach the row through a deferred write. buildPatchedPreset() joins the two into one preset.
 */
#include "qel/scenario/amplifierobject.h"

#include "qel/errors.h"
#include "qel/logging.h"
#include "qel/preset/devamplifier.h"
#include "qel/preset/dcruniversal.h"
#include "qel/preset/devinputtypes.h"
#include "qel/preset/pup.h"
#include "qel/preset/userpresetcontext.h"
#include "qel/project/dbmanager.h"
#include "qel/project/dsplibrary.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/project/projectdefaults.h"
#include "qel/scenario/amplifierpreset_p.h"
#include "qel/scenario/connectpresettoobjectdeferred.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/portids.h"
#include "zan/binary/amplifiercharacteristic.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treetags.h"
#include "zan/preset/treeaddresses.h"

#include <QIcon>
#include <QTimer>

namespace Qel {

namespace {

const Zan::TIAddr deviceNameAddr{Zan::DeviceTag, Zan::NameTag};

} // namespace

// The port kinds srcInputsForOutPort() accepts: "amp" numbers an output directly, "hwo" a hardware
// output that the base preset maps to one.
const QStringList AmplifierObject::OutPortTypes = {QStringLiteral("amp"), QStringLiteral("hwo")};

AmplifierObject::AmplifierObject(DevicesModel *model, const QSqlRecord &record)
    : AmplifierGenericObject(model, record)
{
    if (dspId() >= 0)
        initPreset();
}

AmplifierObject::~AmplifierObject() = default;

void AmplifierObject::initPreset()
{
    m_preset = loadStoredDevicePreset(this, devicesModel()->deviceConfigRepo());
    m_context = std::make_shared<UserPresetContext>();
    m_context->setDeviceSpecMini(deviceSpecMini());
    m_preset->setContext(m_context);
    // The index is read from the user preset, so that must be loaded first.
    m_context->setBasePreset(makeBaseForIndex(activeBasePresetIndex()));
    // The base must be current before anyone hears of the change.
    connect(m_preset, &Zan::DPreset::presetChanged, this, &AmplifierObject::updateContextBasePreset);
    // Connected after the base update because Qt calls directly connected slots in connection
    // order.
    m_writeBackTimer = connectPresetToObjectDeferred(this, m_preset);
    updatePresetModifiedState();
}

void AmplifierObject::prepareForSaving()
{
    // An edit whose delay has not run out would be missing from the saved row, so it is written
    // now; the stopped timer will not repeat the write.
    if (m_writeBackTimer && m_writeBackTimer->isActive()) {
        m_writeBackTimer->stop();
        syncPresetToDb();
    }
}

QVariant AmplifierObject::getCalculated(const QString &name) const
{
    // The device type shown comes from the DSP definition's project and is empty when the
    // definition cannot be found; other names go to the base class.
    if (name == QLatin1String(CalcField::DeviceType.column())) {
        const DbManager *definition = dspDefinition();
        return definition ? projectDeviceName(definition->projectSettings(), true) : QString();
    }
    return AmplifierGenericObject::getCalculated(name);
}

// Shared lookup that logs a missing definition; callers only have to handle null.
const Zan::AmplifierCharacteristic *AmplifierObject::characteristic(const DbManager *definition) const
{
    const Zan::AmplifierCharacteristic *found = definition ? definition->amplifierCharacteristic() : nullptr;
    if (!found)
        qCWarning(lcScenario) << name() << "has no definition";
    return found;
}

QStringList AmplifierObject::availableOutputs() const
{
    const DbManager *definition = dspDefinition();
    const Zan::AmplifierCharacteristic *characteristic = this->characteristic(definition);
    if (!characteristic)
        return {};
    QStringList ids;
    // With configurable outputs the hardware outputs are listed, up to the maximum for the preset
    // description and characteristic. Otherwise the logical outputs are listed, in the
    // characteristic's fixed number.
    if (characteristic->isNOutputsUserConfigurable()) {
        const Zan::PresetDescription *description = definition->kepPresetDescription();
        // Without a description the count is 0 and the list stays empty.
        const int n = description ? Dev::nOutputsMax(*description, *characteristic) : 0;
        for (int i = 0; i < n; ++i)
            ids << Kep::defaultHardwareOutputId(i);
    } else {
        for (int i = 0; i < characteristic->nOutputs(); ++i)
            ids << Kep::defaultLogicalOutputId(i);
    }
    return ids;
}

QStringList AmplifierObject::availableInputs() const
{
    const Zan::AmplifierCharacteristic *characteristic = this->characteristic(dspDefinition());
    if (!characteristic)
        return {};
    QStringList ids;
    for (Zan::Inputtype type : characteristic->availablePhysicalInputs())
        ids << Kep::defaultHardwareInputId(type);
    return ids;
}

QIcon AmplifierObject::icon() const
{
    return QIcon(QStringLiteral(":/systemamp.png"));
}

bool AmplifierObject::isCloneable() const
{
    return true;
}

Zan::DPreset *AmplifierObject::preset() const
{
    return m_preset;
}

const Zan::DPreset *AmplifierObject::itypePreset() const
{
    // The input types are read from the base, so this is null while the context has none.
    return basePreset();
}

// Finds the output behind the port, reads that output's type from the base and looks up an input
// for each type it requires. Any failure on the way is logged and gives an empty list.
QVector<AmplifierGenericObject::Source> AmplifierObject::srcInputsForOutPort(const QString &outPortId) const
{
    QString kind;
    int number = 0;
    if (!splitOutPortId(outPortId, &kind, &number) || !OutPortTypes.contains(kind)) {
        qCWarning(lcScenario) << "Unsupported port type for AmplifierObject:" << name() << "/" << outPortId
                              << " - not implemented!";
        return {};
    }
    const Zan::DPreset *base = basePreset();
    if (!base) {
        qCWarning(lcScenario) << "Preset for" << name() << "misses base - ignoring";
        return {};
    }
    int output = number;
    // A hardware output goes through the base's map: if the map of "hwo" number 2 holds 0, output
    // 0 is meant. A missing map gives -1, which the check below rejects.
    if (kind == QLatin1String("hwo")) {
        const Zan::TIAddr map{Zan::DeviceTag, Zan::HardwareOutputTag, number, Zan::OutputMapTag};
        output = base->hasAddress(map) ? base->readValue(map).toInt() : -1;
    }
    const Zan::TIAddr outTypeAddr{Zan::DeviceTag, Zan::OutputTag, output, Zan::InputTypeTag};
    if (output < 0 || !base->hasAddress(outTypeAddr)) {
        qCWarning(lcScenario) << "Preset for" << name() << "lacks addr" << outTypeAddr.toString();
        return {};
    }
    const auto outType = static_cast<Zan::Inputtype>(base->readValue(outTypeAddr).toInt());
    QVector<Zan::Inputtype> inputTypes;
    const int nInputs = base->nChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::InputTag);
    // The position in this list must equal the input's number, so an input without a type is kept
    // as Off instead of being skipped.
    for (int i = 0; i < nInputs; ++i)
        inputTypes << inputTypeAt(*base, Zan::inputItemAddress(i));
    QVector<Source> sources;
    for (Zan::Inputtype required : Dev::inputItypesRequiredByOutputItype(outType)) {
        // With input types A, B, C and a required C, this gives 2 and so the address of input 2.
        // Where two inputs have the same type, the first is taken.
        const int i = inputTypes.indexOf(required);
        if (i < 0) {
            qCWarning(lcScenario) << "Inconsistent Preset:" << required << "not found in inputs!";
            // One missing type does not discard the others, so the result can hold fewer sources
            // than the output requires.
            continue;
        }
        sources.append({Zan::inputItemAddress(i), required});
    }
    return sources;
}

// Looks the definition up by model id on each call, so a change of the library takes effect at
// once. Null without a library, without a DSP id or for a model the library lacks.
DbManager *AmplifierObject::dspDefinition() const
{
    const DspLibrary *library = devicesModel()->dspLibrary();
    if (!library || dspId() < 0)
        return nullptr;
    const int row = library->rowForModelId(dspFullModelId());
    return row < 0 ? nullptr : library->dbManager(row);
}

const Zan::DPreset *AmplifierObject::basePreset() const
{
    return m_context ? m_context->basePreset() : nullptr;
}

Zan::PresetInfoList::Index AmplifierObject::activeBasePresetIndex() const
{
    if (!m_preset)
        return {};
    return Pup::basePresetIndex(m_preset);
}

void AmplifierObject::setActiveBasePreset(const Zan::PresetInfoList::Index &index)
{
    // Choosing the active base again must change nothing, because the switch below restores
    // default values in the user preset.
    if (index == activeBasePresetIndex())
        return;
    setActiveBasePresetInternal(index);
}

void AmplifierObject::setActiveBasePresetInternal(const Zan::PresetInfoList::Index &index)
{
    if (!m_preset)
        return;
    // The new base is made before anything is touched, so an unknown index leaves both presets as
    // they were.
    std::unique_ptr<Zan::DPreset> base = makeBaseForIndex(index);
    if (!base) {
        qCCritical(lcScenario) << "setActiveBasePreset failed: Index not found" << index;
        return;
    }
    // A step that fails must not leave the user preset half adapted: work on a copy.
    std::unique_ptr<Zan::DPreset> adapted(m_preset->clone());
    try {
        // The reference records the device name found in the new base along with the position;
        // activeBasePresetIndex() reads it back from the user preset.
        Pup::setPresetReference(adapted.get(), base->readValue(deviceNameAddr).toString(), index.position);
        Pup::adaptStructureToBasePreset(adapted.get(), base.get());
        Pup::restoreDefaultValues(adapted.get(), base.get());
    } catch (const Pup::UserPresetError &error) {
        qCCritical(lcScenario) << "Failed restoring defaults for" << name() << ":" << error.message();
        // The adapted copy is dropped here, and the user preset and the context keep their old
        // state.
        return;
    }
    // The state is copied into the existing object instead of replacing it, so pointers handed out
    // by preset() and the signal connections stay valid.
    m_preset->copyStateFrom(adapted.get(), true);
    // The context takes ownership; base is null afterwards.
    m_context->setBasePreset(std::move(base));
}

// Makes a new base for each call and gives it to the caller. Null, with a log entry, when there is
// no definition or the position lies past the end of the list.
std::unique_ptr<Zan::DPreset> AmplifierObject::makeBaseForIndex(const Zan::PresetInfoList::Index &index) const
{
    const DbManager *definition = dspDefinition();
    if (!definition) {
        qCCritical(lcScenario) << "makeBaseForIndex failed: No DSP definition";
        return nullptr;
    }
    const PresetListSqlModel *presets = definition->presetListModel();
    if (!presets || index.position >= presets->rowCount()) {
        qCCritical(lcScenario) << "makeBaseForIndex failed: No preset at position" << index.position;
        return nullptr;
    }
    std::unique_ptr<Zan::DPreset> base = presets->preset(index.position, true);
    // A preset the list could not deliver is passed on as null; any other is prepared before a
    // user preset is applied to it.
    if (base)
        Pup::prepareBasePresetForPatching(base.get(), devicesModel()->deviceConfigRepo());
    return base;
}

void AmplifierObject::updateContextBasePreset()
{
    // Runs on every change of the user preset, since any change may have altered the reference. If
    // no base can be made for it, the context is handed null.
    if (m_context)
        m_context->setBasePreset(makeBaseForIndex(activeBasePresetIndex()));
}

std::unique_ptr<Zan::DPreset> AmplifierObject::buildPatchedPreset() const
{
    const Zan::DPreset *base = basePreset();
    if (!base || !m_preset)
        return nullptr;
    // The patch goes into a clone because the context's base is also read for routing and must
    // stay unpatched.
    std::unique_ptr<Zan::DPreset> patched(base->clone());
    try {
        Pup::applyToBasePreset(m_preset, patched.get());
    } catch (const Pup::UserPresetError &error) {
        qCWarning(lcScenario) << "Failed to build patched preset:" << error.message();
        // The clone may be patched only in part by now, so it is discarded and the caller gets
        // null.
        return nullptr;
    }
    return patched;
}

bool AmplifierObject::validatePresetCompat() const
{
    // Without a base there is nothing to compare with; the missing definition is reported as such.
    if (!m_preset || !basePreset())
        return true;
    // The check returns a text of problems; an empty one means the structures fit.
    const QString problems = Pup::verifyStructureCompatible(m_preset, basePreset());
    if (problems.isEmpty())
        return true;
    qCWarning(lcScenario) << "Error while validating preset" << problems;
    return false;
}

void AmplifierObject::syncPresetToDb()
{
    if (m_preset)
        writeDevicePreset(this, m_preset);
}

int AmplifierObject::inputPosByHwInput(Zan::Inputtype type) const
{
    const Zan::AmplifierCharacteristic *characteristic = this->characteristic(dspDefinition());
    // Gives the type's position among the physical inputs, or -1 when the device lacks it; without
    // a characteristic the answer is 0.
    return characteristic ? characteristic->availablePhysicalInputs().indexOf(type) : 0;
}

} // namespace Qel
