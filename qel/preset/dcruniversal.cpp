/*
 * Tells callers what a device type or firmware supports and hands out the descriptions, binary
 * mappers and preprocessors that belong to its presets. Lookups take two steps: a device type id
 * becomes a preset type id, and that id picks a description and a mapper factory from two constant
 * tables. The constructor creates the empty descriptions first, then the helpers that receive the
 * repository, and fills the descriptions from their files last. The capability queries are static:
 * they work from a type id or a device record and need no instance.
 */
#include "qel/preset/dcruniversal.h"

#include "qel/devicetypeids.h"
#include "qel/preset/developerpresetdescription.h"
#include "qel/preset/devicetypenames.h"
#include "zan/binary/binaryconverter.h"
#include "zan/binary/daglobal/familyconstants.h"
#include "zan/binary/daglobal/presetbinaryfilemapper.h"
#include "zan/binary/daxover/presetbinaryfilemapper.h"
#include "zan/binary/jov/firmwarethresholds.h"
#include "zan/binary/jov/presetbinaryfilemapper.h"
#include "zan/binary/jov/presetnameregexp.h"
#include "zan/binary/jov/userpresetbinaryfilemapper.h"
#include "zan/binary/tqro/presetbinaryfilemapper.h"
#include "zan/binary/vyk/presetbinaryfilemapper.h"
#include "zan/binary/vyk/presetpreprocessor.h"
#include "zan/cuscon/cusconeqvalue.h"
#include "zan/device/devicedata.h"
#include "zan/device/firmwareversionnumber.h"
#include "zan/preset/devicespecmini.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/modelconfigrepo.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/presetdescriptionxmlreader.h"
#include "zan/preset/presetxmlwriter.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/trivialpresetpreprocessor.h"

#include <QHash>
#include <QPair>

namespace Qel {

namespace {

using Zan::DeviceTypeId;
using Zan::FirmwareVersionNumber;
using Zan::PresetTypeId;

using MapperPtr = std::unique_ptr<Zan::PresetBinaryFileMapperInterface>;
using MapperFactory = MapperPtr (*)(const Zan::PresetDescription *);

// Gives every mapper constructor the same plain function signature, so that the table below can
// hold them as function pointers. A mapper class must be constructible from a description pointer
// alone.
template <typename Mapper>
MapperPtr makeMapper(const Zan::PresetDescription *description)
{
    return std::make_unique<Mapper>(description);
}

// Preset type id to the mapper of its family; a family adds its line here, e.g.
// {6500, &makeMapper<JovBin::PresetBinaryFileMapper>}. Types without a line have no binary form.
const QHash<PresetTypeId, MapperFactory> &mapperFactories()
{
    // Built on the first call and constant afterwards. Each type listed here also needs a line in
    // descriptionFileByPresetType, otherwise its factory would be handed a null description.
    static const QHash<PresetTypeId, MapperFactory> factories = {
        {6401, &makeMapper<JovBin::PresetBinaryFileMapper>},
        {6500, &makeMapper<JovBin::PresetBinaryFileMapper>},
        {6501, &makeMapper<JovBin::UserPresetBinaryFileMapper>},
        {4000, &makeMapper<DAXoverBin::PresetBinaryFileMapper>},
        {4001, &makeMapper<DAGlobalBin::PresetBinaryFileMapper>},
        {250, &makeMapper<VykBin::PresetBinaryFileMapper>},
        {251, &makeMapper<VykBin::PresetBinaryFileMapper>},
        {360, &makeMapper<VykBin::PresetBinaryFileMapper>},
        {252, &makeMapper<TqroBin::PresetBinaryFileMapper>},
    };
    return factories;
}

// The preprocessor of devices whose presets are split over their DSP components.
std::unique_ptr<Zan::AbstractPresetPreprocessor> makeComponentPreprocessor(const DCRUniversal &repository)
{
    return std::make_unique<VykBin::PresetPreprocessor>(&repository);
}

// Preset type id to the family file (index 1 to 9) whose description it uses.
const QHash<PresetTypeId, int> &descriptionFileByPresetType()
{
    // Several types may share one file: 250, 251 and 360 all use file 6. The types 2000, 6502,
    // 6504 and 4003 have a description here but no mapper above, so they can be described but not
    // converted to binary.
    static const QHash<PresetTypeId, int> files = {
        {6500, 1}, {2000, 2}, {6401, 3}, {6501, 4}, {6502, 5}, {6504, 5},
        {250, 6},  {251, 6},  {360, 6},  {252, 7},  {4000, 8}, {4001, 9}, {4003, 9},
    };
    return files;
}

// Family files whose description takes the model configuration.
bool usesModelConfig(int file)
{
    return file == 4 || file == 9;
}

// Developer (factory and crossover) presets follow the write rules of their own description. The
// user presets of file 4 stay plain: they are patches over a developer preset.
bool holdsDeveloperPresets(int file)
{
    return file == 1 || file == 2 || file == 3 || file == 8;
}

// The two predicates do not overlap: files 4 and 9 take the model configuration, files 1, 2, 3 and
// 8 hold developer presets. A DeveloperPresetDescription therefore gets a null configuration, and
// files 5, 6 and 7 become plain descriptions without one.
std::unique_ptr<Zan::PresetDescription> makeDescription(int file, const Zan::ModelConfigRepo *modelConfig)
{
    const Zan::ModelConfigRepo *config = usesModelConfig(file) ? modelConfig : nullptr;
    if (holdsDeveloperPresets(file))
        return std::make_unique<DeveloperPresetDescription>(config);
    return std::make_unique<Zan::PresetDescription>(config);
}

using namespace Dti;

// These are the same devices to which developerPresetIdByDeviceId gives 251 or 252, the ids that
// presetPreprocessor tests. A device added to one place belongs in the other too.
bool isVykOrTqro(DeviceTypeId dti)
{
    return dti == Vyk257 || dti == Tqro273 || dti == Vyk1025;
}

// Tests the developer preset type and not the id range, so Kt5 (2000) and JovController (6401) do
// not count.
bool isDeveloperJov(DeviceTypeId dti)
{
    return DCRUniversal::developerPresetIdByDeviceId(dti) == 6500;
}

// Module 154 numbers its firmware apart from the other Jov modules.
const FirmwareVersionNumber Module154Features(0, 101, 0, 0);
// A later threshold than the one above: a module between the two passes byFamilyThreshold but not
// hasCusConSupport.
const FirmwareVersionNumber Module154CusCon(0, 102, 0, 100);

DeviceTypeId dtiOf(const Zan::DeviceData &device)
{
    return Zan::DeviceConfigRepo::deviceTypeId(device);
}

FirmwareVersionNumber fwOf(const Zan::DeviceData &device)
{
    return device.firmwareVersion();
}

template <typename T>
void registerComparatorsOnce(const char *failure)
{
    // Asks first because Qt refuses a second registration and returns false. Without the check,
    // building a second repository would end the program through qFatal.
    if (!QMetaType::hasRegisteredComparators<T>() && !QMetaType::registerComparators<T>())
        qFatal("%s", failure);
}

// QVariant needs registered comparators to compare custom types by value; without them two equal
// values in separate variants could count as different. The constructor calls this before it reads
// any description.
void registerComparators()
{
    registerComparatorsOnce<Zan::TIAddr>("Failed to register comparators for TIA");
    registerComparatorsOnce<QPair<bool, double>>("Failed to register comparators for CusConGainValue");
    // Equalisers have no order, only equality.
    if (!QMetaType::hasRegisteredComparators<Zan::CusConEqValue>()
        && !QMetaType::registerEqualsComparator<Zan::CusConEqValue>())
        qFatal("Failed to register comparators for CusConEqValue");
    // Registers the vector's value comparison itself.
    if (QMetaType::hasRegisteredComparators(Zan::registerFloatVectorMetaType()) == false)
        qFatal("Failed to register comparators for FloatVector");
}

} // namespace

DCRUniversal::DCRUniversal(const QDir &dir, const FaxFnams &names, QObject *parent)
    : Zan::DeviceConfigRepo(parent)
    , m_modelConfig(std::make_unique<Zan::ModelConfigRepo>())
{
    // Descriptions 4 and 9 receive a pointer to the model configuration while it is still empty.
    // It is filled further down, before the description files are read, so the object must stay
    // the same one.
    for (int file = 1; file <= int(m_descriptions.size()); ++file)
        m_descriptions[std::size_t(file - 1)] = makeDescription(file, m_modelConfig.get());
    m_preprocessors.first = std::make_unique<Zan::TrivialPresetPreprocessor>();
    m_preprocessors.second = makeComponentPreprocessor(*this);
    // Not deleted in the destructor: the repository is passed as parent and Qt's object tree
    // releases the converter.
    m_converter = new Zan::BinaryConverter(this, this);

    registerComparators();

    if (!names.modelConfig.isEmpty())
        m_modelConfig->addModelInfoFromFile(dir.absoluteFilePath(names.modelConfig));

    Zan::PresetDescriptionXmlReader reader;
    reader.addBaseFile(dir.absoluteFilePath(names.base));
    // The order is the file numbering: entry i fills the description of file i + 1. For example,
    // virtualMatrix is entry 4 and so file 5, the one used by types 6502 and 6504. Moving a name
    // here without changing descriptionFileByPresetType would give types the wrong description.
    const QString families[] = {names.dsp,  names.dsp1, names.dsp2,        names.dspUser,     names.virtualMatrix,
                                names.vyk,  names.tqro, names.dspAmpXover, names.dspAmpGlobal};
    // One reader serves all nine files, so the base file is added only once. If a file throws, the
    // destructor does not run, but the members unwind in reverse order of declaration, and the
    // descriptions still go before the model configuration they point to.
    for (std::size_t i = 0; i < m_descriptions.size(); ++i)
        reader.readDescription(dir.absoluteFilePath(families[i]), m_descriptions[i].get());

    initDeviceTypeNames();
}

// Releases users before what they use: the preprocessors, which were given the repository, then
// the descriptions, last to first, and finally the model configuration that two of them point to.
DCRUniversal::~DCRUniversal()
{
    m_preprocessors = {};
    for (auto it = m_descriptions.rbegin(); it != m_descriptions.rend(); ++it)
        it->reset();
    m_modelConfig.reset();
}

// Returns null for an id without a line in the table, 0 included. Files count from 1 and the array
// from 0: type 360 gives file 6 and so element 5. The repository keeps ownership.
const Zan::PresetDescription *DCRUniversal::configByPresetTypeId(PresetTypeId presetTypeId) const
{
    const auto it = descriptionFileByPresetType().constFind(presetTypeId);
    return it == descriptionFileByPresetType().constEnd() ? nullptr : m_descriptions[std::size_t(*it - 1)].get();
}

// Null means that the type has no binary form. The caller owns the mapper, but the description
// passed to it stays with the repository, so a mapper should not outlive it.
MapperPtr DCRUniversal::buildBinaryMapperForPresetTypeId(PresetTypeId presetTypeId) const
{
    const MapperFactory factory = mapperFactories().value(presetTypeId, nullptr);
    return factory ? factory(configByPresetTypeId(presetTypeId)) : nullptr;
}

// Never null after construction: a device with developer type 251 or 252 gets the component
// preprocessor and every other one, unknown types included, the trivial one.
const Zan::AbstractPresetPreprocessor *DCRUniversal::presetPreprocessor(DeviceTypeId deviceTypeId) const
{
    const PresetTypeId developer = developerPresetIdByDeviceId(deviceTypeId);
    return developer == 251 || developer == 252 ? m_preprocessors.second.get() : m_preprocessors.first.get();
}

// Null for a device type without developer presets, because its id is then 0.
const Zan::PresetDescription *DCRUniversal::defaultDescriptionByDeviceId(DeviceTypeId dti) const
{
    return configByPresetTypeId(developerPresetIdByDeviceId(dti));
}

// Finds a description for any device type, since each id that kepPresetIdByDeviceId can return has
// a line in the table.
const Zan::PresetDescription *DCRUniversal::kepDescriptionByDeviceId(DeviceTypeId dti) const
{
    return configByPresetTypeId(kepPresetIdByDeviceId(dti));
}

QByteArray DCRUniversal::createEmptyXmlPreset(PresetTypeId presetTypeId) const
{
    // Takes ownership, so the preset is freed even if the writer throws.
    const std::unique_ptr<Zan::DPreset> preset(createEmptyPreset(presetTypeId));
    return Zan::PresetXmlWriter::presetToXml(preset.get());
}

QString DCRUniversal::deviceNameByTypeId(DeviceTypeId dti) const
{
    return deviceTypeName(dti);
}

bool DCRUniversal::isConversionPossible(DeviceTypeId a, DeviceTypeId b) const
{
    return developerPresetIdByDeviceId(a) == developerPresetIdByDeviceId(b);
}

// The named devices are decided before the module range is looked at, so Kt5 gets 2000 wherever
// its id lies. JovModule65 is named beside the range and does not depend on it. The result 0 means
// no developer presets, and configByPresetTypeId turns it into null.
PresetTypeId DCRUniversal::developerPresetIdByDeviceId(DeviceTypeId dti)
{
    switch (dti.value()) {
    case JovController.value(): return 6401;
    case Kt5.value(): return 2000;
    case KrelAmp.value(): return 4000;
    case Vyk257.value():
    case Vyk1025.value(): return 251;
    case Tqro273.value(): return 252;
    default: return dti == JovModule65 || isInJovModuleRange(dti) ? 6500 : 0;
    }
}

// Differs from the developer id for KrelAmp (4001 instead of 4000) and for everything that reaches
// the default, which gets the user preset type 6501. Unlike above, there is no 0 for unknown
// devices.
PresetTypeId DCRUniversal::kepPresetIdByDeviceId(DeviceTypeId dti)
{
    switch (dti.value()) {
    case KrelAmp.value(): return 4001;
    case Vyk257.value():
    case Vyk1025.value(): return 251;
    case Tqro273.value(): return 252;
    default: return 6501;
    }
}

// Goes by type alone; presetStructure corrects the answer for old firmware. The last value, 3,
// covers what is left, such as Kt5 and JovController.
int DCRUniversal::presetStructureForDti(DeviceTypeId dti)
{
    if (dti == KrelAmp)
        return 2;
    if (isVykOrTqro(dti))
        return 0;
    return isDeveloperJov(dti) ? 1 : 3;
}

bool DCRUniversal::hasHwVersions(DeviceTypeId dti)
{
    return isInJovModuleRange(dti) && dti != Kt5 && dti != JovModule154;
}

bool DCRUniversal::isJovHardware(DeviceTypeId dti)
{
    return hasHwVersions(dti);
}

// Wider than hasHwVersions: JovModule154 counts here although it is excluded there.
bool DCRUniversal::usesJovHardwareFeatures(DeviceTypeId dti)
{
    if (dti == JovModule154)
        return true;
    if (isVykOrTqro(dti))
        return false;
    return isDeveloperJov(dti);
}

int DCRUniversal::inputFirSize(DeviceTypeId dti)
{
    return isVykOrTqro(dti) ? 1024 : 0;
}

double DCRUniversal::latencyShiftFirstComponent(DeviceTypeId dti)
{
    return isVykOrTqro(dti) ? -1.04e-5 : 0.0;
}

QRegularExpression DCRUniversal::deviceNameRegExpForDti(DeviceTypeId dti)
{
    // Accepts 1 to 31 characters: one visible character, then optionally up to 29 printable ones
    // and a visible one at the end. Spaces may stand inside a name but not at either end. The
    // pattern has no anchors, so the user of the expression must ask for a match of the whole
    // text.
    static const QRegularExpression defaultRule(
        QStringLiteral("[[:graph:]\\xc0-\\xff](?:[[:print:]\\xc0-\\xff]{0,29}[[:graph:]\\xc0-\\xff])?"));
    return dti == KrelAmp ? Zan::Krel::DeviceNameRegExp : defaultRule;
}

QRegularExpression DCRUniversal::presetNameRegExpForDti(DeviceTypeId dti)
{
    // Must come before the isDeveloperJov test, so that this module keeps the default rule
    // whatever its developer preset type is.
    if (dti == JovModule154)
        return Zan::PresetDescription::DefaultPresetNameRegExp;
    if (dti == KrelAmp)
        return Zan::Krel::PresetNameRegExp;
    return isDeveloperJov(dti) ? Jov::PresetNameRegExp : Zan::PresetDescription::DefaultPresetNameRegExp;
}

bool DCRUniversal::usesLongSerial(const Zan::DeviceData &device)
{
    return device.vendorId() == 4;
}

// The comparison is strict: a module with exactly the minimum firmware can be read.
// presetStructure uses the same condition and must change together with this one.
bool DCRUniversal::isReadingUserPresetsBroken(const Zan::DeviceData &device)
{
    const DeviceTypeId dti = dtiOf(device);
    return dti != JovModule154 && isDeveloperJov(dti) && fwOf(device) < Jov::MinimumFirmwareReadUserPreset;
}

bool DCRUniversal::hasEditableLimiters(const Zan::DeviceData &device)
{
    // JovModule154 is answered without looking at its firmware, because its version numbers cannot
    // be measured against a Jov threshold.
    return dtiOf(device) == JovModule154 || fwOf(device) >= Jov::MinimumFirmwareEditableLimiters;
}

bool DCRUniversal::hasV2FWU(const Zan::DeviceData &device)
{
    const DeviceTypeId dti = dtiOf(device);
    return dti == JovModule154 || dti == KrelAmp || fwOf(device) >= Jov::MinimumFirmwareV2FWU;
}

bool DCRUniversal::hasLiveModeStereoLinkCmd(const Zan::DeviceData &device)
{
    return dtiOf(device) == JovModule154 || fwOf(device) >= Jov::MinimumFirmwareLiveCmdStereoLink;
}

bool DCRUniversal::supportsIdentifyCmd(const Zan::DeviceData &device)
{
    const DeviceTypeId dti = dtiOf(device);
    return dti == JovModule154 || dti == KrelAmp || dti == Tqro273;
}

bool DCRUniversal::supportsEraseCusConCmd(const Zan::DeviceData &device)
{
    return dtiOf(device) == KrelAmp && fwOf(device) >= DAGlobalBin::MinimumFirmwareSpecialReset;
}

// Shares its condition with the erase command, so a new threshold there moves this answer too.
bool DCRUniversal::supportsResetLiveDataCmd(const Zan::DeviceData &device)
{
    return supportsEraseCusConCmd(device);
}

namespace {

// Krel always; the 154 module from its own threshold; everything else from the Jov threshold.
bool byFamilyThreshold(const Zan::DeviceData &device, const FirmwareVersionNumber &jovMinimum)
{
    const DeviceTypeId dti = dtiOf(device);
    if (dti == KrelAmp)
        return true;
    return fwOf(device) >= (dti == JovModule154 ? Module154Features : jovMinimum);
}

} // namespace

bool DCRUniversal::hasFWVariantIdentification(const Zan::DeviceData &device)
{
    return byFamilyThreshold(device, Jov::MinimumFirmwareIdentifyVariant);
}

bool DCRUniversal::hasSaneDeviceDataNotification(const Zan::DeviceData &device)
{
    return byFamilyThreshold(device, Jov::MinimumFirmwareDeviceDataNotification);
}

// Does not use byFamilyThreshold, because that would say yes for KrelAmp. Here a device other than
// JovModule154 must have developer type 6500 as well as the firmware.
bool DCRUniversal::hasPresetListBasePreset(const Zan::DeviceData &device)
{
    const DeviceTypeId dti = dtiOf(device);
    if (dti == JovModule154)
        return fwOf(device) >= Module154Features;
    return isDeveloperJov(dti) && fwOf(device) >= Jov::MinimumFirmwarePresetListBasePresets;
}

bool DCRUniversal::hasCusConSupport(const Zan::DeviceData &device)
{
    const DeviceTypeId dti = dtiOf(device);
    return dti == KrelAmp || (dti == JovModule154 && fwOf(device) >= Module154CusCon);
}

bool DCRUniversal::hasPresetReorderSupport(const Zan::DeviceData &device)
{
    const DeviceTypeId dti = dtiOf(device);
    if (dti == JovModule154 || isVykOrTqro(dti))
        return true;
    return isDeveloperJov(dti) && fwOf(device) >= Jov::MinimumFirmwareReorderUserPreset;
}

bool DCRUniversal::hasReadOnlyPresetLib(const Zan::DeviceData &device)
{
    return dtiOf(device) == KrelAmp && device.vendorId() == 49;
}

bool DCRUniversal::hasHardcodedKepSupport(const Zan::DeviceSpecMini &spec)
{
    return spec == DAGlobalBin::SpecVYK260K;
}

// Tqro273 is kept apart from the Vyk devices here, which get 0 like the remaining types.
int DCRUniversal::inputSelectMechanism(const Zan::DeviceData &device)
{
    const DeviceTypeId dti = dtiOf(device);
    return dti == Tqro273 ? 1 : dti == KrelAmp ? 2 : 0;
}

int DCRUniversal::presetStructure(const Zan::DeviceData &device)
{
    const DeviceTypeId dti = dtiOf(device);
    // Has to precede the answer by type. A Jov module below the minimum gets 0, while the same
    // module from the minimum on gets 1 from presetStructureForDti.
    if (dti != JovModule154 && isDeveloperJov(dti) && fwOf(device) < Jov::MinimumFirmwareReadUserPreset)
        return 0;
    return presetStructureForDti(dti);
}

// An empty result means that nothing is stated about the library, which is not the same as a type
// 0.
std::optional<int> DCRUniversal::presetLibraryType(const Zan::DeviceData &device)
{
    return hasReadOnlyPresetLib(device) ? std::optional<int>(1) : std::nullopt;
}

QRegularExpression DCRUniversal::presetNameRegExpForDevice(const Zan::DeviceData &device)
{
    return presetNameRegExpForDti(dtiOf(device));
}

} // namespace Qel
