/*
 * Holds an amplifier's complete preset in memory beside its database row. A row with a DSP id gets
 * the preset at construction, loaded from the row or built fresh, together with a context and a
 * timer that defers writing edits back. Without a DSP id these stay null, which the methods that
 * use them allow for. The routing query reads the preset tree directly, since no base preset is
 * involved.
 */
#include "qel/scenario/amplifier2object.h"

#include "qel/logging.h"
#include "qel/preset/dcruniversal.h"
#include "qel/preset/globalpresetcontext.h"
#include "qel/preset/inputtypes.h"
#include "qel/preset/logicalchannels.h"
#include "qel/preset/xoverpresetids.h"
#include "qel/scenario/amplifierpreset_p.h"
#include "qel/scenario/connectpresettoobjectdeferred.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/portids.h"
#include "qel/speakers/speakerlibpresetsearchhelper.h"
#include "zan/binary/amplifiercharacteristic.h"
#include "zan/binary/daglobal/familyconstants.h"
#include "zan/preset/devicespecmini.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treetags.h"

#include <QIcon>
#include <QTimer>

#include <algorithm>

namespace Qel {

Amplifier2Object::Amplifier2Object(DevicesModel *model, const QSqlRecord &record)
    : AmplifierGenericObject(model, record)
{
    if (dspId() >= 0)
        initPreset();
}

Amplifier2Object::~Amplifier2Object() = default;

Zan::DPreset *Amplifier2Object::newAmplifierPreset(const DCRUniversal *repository)
{
    // The empty preset is that of the one model the family's presets are made for.
    return repository ? Amp2::buildEmptyPreset(repository, DAGlobalBin::SpecVYK260K) : nullptr;
}

bool Amplifier2Object::hasStoredPreset() const
{
    // Looks at the row, not at m_preset: a fresh preset in memory does not count as stored until
    // it is written back.
    return !variant(DspField::UserPreset).toByteArray().isEmpty();
}

void Amplifier2Object::initPreset()
{
    const DCRUniversal *repository = devicesModel()->deviceConfigRepo();
    // Files older than the stored preset hold none. The empty preset of the type has no outputs, so the
    // routing rows from the device's outputs would name ports it lacks: it plays what a newly added
    // amplifier plays instead, which its first edit writes back.
    Zan::DPreset *fresh = hasStoredPreset() ? nullptr : newAmplifierPreset(repository);
    // The fresh preset serves only when its type is the one this device type uses; any other
    // device type takes the loading path even with an empty row.
    if (fresh && fresh->presetTypeId() == DCRUniversal::kepPresetIdByDeviceId(deviceTypeId())) {
        qCWarning(lcScenario) << name() << "has no stored preset: it gets the preset of a newly added amplifier";
        // The factory leaves ownership to the caller; from here on the preset is deleted with this
        // object.
        fresh->setParent(this);
        m_preset = fresh;
    } else {
        // Either null, because the row has a preset or there was no repository, or of an
        // unsuitable type.
        delete fresh;
        m_preset = loadStoredDevicePreset(this, repository);
    }
    m_context = std::make_shared<GlobalPresetContext>(repository->modelConfigRepo());
    m_preset->setContext(m_context);
    m_context->setDeviceSpecMini(deviceSpecMini());
    // Connected once the preset and its context are in place, so what those steps signal does not
    // start a write-back.
    m_writeBackTimer = connectPresetToObjectDeferred(this, m_preset);
    updatePresetModifiedState();
}

void Amplifier2Object::prepareForSaving()
{
    // An active timer means an edit has not reached the row yet. It is stopped before the write so
    // that it does not fire later and write the same preset again.
    if (m_writeBackTimer && m_writeBackTimer->isActive()) {
        m_writeBackTimer->stop();
        syncPresetToDb();
    }
}

QStringList Amplifier2Object::availableOutputs() const
{
    QStringList ids;
    const int n = m_preset ? Zan::TreeItemAddressHelper::nOutputs(m_preset) : 0;
    for (int i = 0; i < n; ++i)
        ids << Kep::defaultLogicalOutputId(i);
    return ids;
}

QStringList Amplifier2Object::availableInputs() const
{
    QStringList ids;
    // The inputs follow from the device type alone, so they are listed even when there is no
    // preset, unlike the outputs.
    for (Zan::Inputtype type : Zan::AmplifierCharacteristic(deviceTypeId()).availablePhysicalInputs())
        ids << Kep::defaultHardwareInputId(type);
    return ids;
}

QIcon Amplifier2Object::icon() const
{
    return QIcon(QStringLiteral(":/systemamp.png"));
}

bool Amplifier2Object::isCloneable() const
{
    return true;
}

Zan::DPreset *Amplifier2Object::preset() const
{
    return m_preset;
}

const Zan::DPreset *Amplifier2Object::itypePreset() const
{
    return m_preset;
}

DeviceObject::Warnings Amplifier2Object::warnings() const
{
    // Without a DSP id no preset is played, so there is nothing to warn about.
    if (dspId() < 0 || hasStoredPreset())
        return {};
    return {{Kep::WarningLevel::Warning,
             tr("The file stores no preset for this amplifier: it plays the preset of a newly added one.")}};
}

QStringList Amplifier2Object::fieldsAffectedBy(const QString &key) const
{
    QStringList keys = AmplifierGenericObject::fieldsAffectedBy(key);
    // The first write of the preset ends the warning about a file without one.
    if (key == DspField::UserPreset)
        keys << CalcField::Warnings;
    return keys;
}

QString Amplifier2Object::verifyPreset(const Zan::DPreset *preset) const
{
    QVector<Amp2::FullId> ids = Amp2::xoverPresetIds(preset);
    // A channel without a speaker preset refers to nothing that could be missing.
    ids.erase(std::remove(ids.begin(), ids.end(), Amp2::FullId()), ids.end());
    // Checked before the library, so a preset that refers to no speakers passes even when no
    // library is set.
    if (ids.isEmpty())
        return QString();
    const SpeakerLibrary *library = devicesModel()->speakerLib();
    // With ids left to find, a missing library counts as a missing definition.
    if (library && SpeakerLibPresetSearchHelper(library).containsAllPresets(ids))
        return QString();
    return tr("Missing speaker definition");
}

QVector<AmplifierGenericObject::Source> Amplifier2Object::srcInputsForOutPort(const QString &outPortId) const
{
    QString kind;
    int number = 0;
    // Only "amp" ports are known here; the number in the port id is used directly as the output's
    // index.
    if (!splitOutPortId(outPortId, &kind, &number) || kind != QLatin1String("amp")) {
        qCWarning(lcScenario) << "Unsupported port type for Amplifier2Object:" << name() << "/" << outPortId
                              << " - not implemented!";
        return {};
    }
    const Zan::TIAddr refAddr{Zan::DeviceTag, Zan::OutputTag, number, Zan::InputRefTag};
    // One value, -1, stands for a missing preset, a negative port number and an output without an
    // input reference; a negative stored reference ends the same way below.
    const int input = m_preset && number >= 0 && m_preset->hasAddress(refAddr) ? m_preset->readValue(refAddr).toInt() : -1;
    if (input < 0)
        return {};
    const Zan::TIAddr inputAddr{Zan::DeviceTag, Zan::InputTag, input};
    const Zan::Inputtype type = inputTypeAt(*m_preset, inputAddr);
    QVector<Source> sources;
    // A type that combines several inputs gives one source per single type, all with the same
    // input address.
    for (Zan::Inputtype single : expandItype(type))
        sources.append({inputAddr, single});
    return sources;
}

void Amplifier2Object::updateContextSpec()
{
    // The context exists only after initPreset(), so this does nothing for a row without a DSP id.
    if (m_context)
        m_context->setDeviceSpecMini(deviceSpecMini());
}

void Amplifier2Object::syncPresetToDb()
{
    if (m_preset)
        writeDevicePreset(this, m_preset);
}

} // namespace Qel
