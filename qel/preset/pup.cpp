/*
 * Treats a user preset as a patch over a base preset and copies values between the two in either
 * direction. Flags in the base decide which EQs, filters and limiters the user may change, and a
 * fitting user preset holds just these, so its items pair with the changeable items of the base by
 * order, not by equal index. The counts of such items form a shape, and comparing shapes must come
 * before the pairing, which indexes both trees in step. One walk over the pairs serves restoring
 * and applying; a callback sets the direction of the copy.
 */
#include "qel/preset/pup.h"

#include "qel/errors.h"
#include "qel/preset/inputtypes.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

#include <QDateTime>
#include <QStringList>

#include <functional>

namespace Qel::Pup {

namespace {

using namespace Zan::Tags;
using Zan::TreeItem;

// Leaves patched directly under each kind of item. Only leaves both descriptions hold are paired.
const QStringList &inputLeaves()
{
    static const QStringList tags = {GainTag, DelayTag, MuteTag};
    return tags;
}
const QStringList &outputLeaves()
{
    static const QStringList tags = {GainTag, PostFirDelayTag, MuteTag, PhaseInversionTag, ActiveTag};
    return tags;
}
const QStringList &limiterOutputLeaves()
{
    static const QStringList tags = {ExtGainTag, MaxWTag, ImpedanceTag};
    return tags;
}
const QStringList &eqLeaves()
{
    static const QStringList tags = {EqTypeTag, FrequencyTag, GainTag, QualityTag, ActiveTag};
    return tags;
}
const QStringList &filterLeaves()
{
    static const QStringList tags = {FrequencyTag, FilterTypeTag, CharacteristicTag, OrderTag, ActiveTag};
    return tags;
}
const QStringList &peakLimiterLeaves()
{
    static const QStringList tags = {PowerThresholdTag, ActiveTag};
    return tags;
}
const QStringList &rmsLimiterLeaves()
{
    static const QStringList tags = {TimeConstantTag, ReleaseRateTag, PowerThresholdTag, ActiveTag};
    return tags;
}

// Reads an optional boolean leaf. The caller chooses what an absent leaf means: configurable for
// the IIRs of a channel, not changeable for a single EQ or filter.
bool flag(const TreeItem *item, const QString &tag, bool missing)
{
    const TreeItem *child = item->childOrNull(tag, 0);
    return child ? child->data().toBool() : missing;
}

// The EQs or filters of a base channel that the user may change.
QList<TreeItem *> userControllable(const TreeItem *baseChannel, const QString &tag)
{
    // One flag at the channel closes all its EQs and filters, whatever their own flags say.
    if (!flag(baseChannel, IirsConfigurableTag, true))
        return {};
    QList<TreeItem *> result;
    // If base EQs 3 and 4 of five carry the flag, the result holds these two, and EQ 0 of the user
    // preset stands for base EQ 3.
    for (TreeItem *item : baseChannel->childrenByXmlTag(tag)) {
        if (flag(item, IsSpecialTag, false))
            result << item;
    }
    return result;
}

bool limitersConfigurable(const TreeItem *baseOutput)
{
    return flag(baseOutput, LimiterConfigurableTag, false);
}

bool hasUserLimiters(const TreeItem *userOutput)
{
    // One of the two limiters is enough, since the base allows both with a single flag.
    return userOutput->hasChild(PeakLimiterTag) || userOutput->hasChild(RmsLimiterTag);
}

// What the base lets the user change, or what a user preset holds, as counts.
struct Shape
{
    QVector<int> inputEqs;
    // The three output lists grow together, one entry per output, so an index valid in one is
    // valid in the others. mismatches() relies on this when it bounds its loop by outputEqs alone.
    QVector<int> outputEqs;
    QVector<int> outputFilters;
    QVector<bool> outputLimiters;

    bool operator==(const Shape &o) const
    {
        // Vectors of different length are unequal, so this also catches a different number of
        // inputs or outputs.
        return inputEqs == o.inputEqs && outputEqs == o.outputEqs && outputFilters == o.outputFilters
            && outputLimiters == o.outputLimiters;
    }
};

Shape baseShape(const Zan::DPreset *base)
{
    Shape shape;
    const TreeItem *device = base->deviceItem();
    for (const TreeItem *input : device->childrenByXmlTag(InputTag))
        shape.inputEqs << userControllable(input, EqTag).size();
    for (const TreeItem *output : device->childrenByXmlTag(OutputTag)) {
        shape.outputEqs << userControllable(output, EqTag).size();
        shape.outputFilters << userControllable(output, FilterTag).size();
        shape.outputLimiters << limitersConfigurable(output);
    }
    return shape;
}

// Counts every EQ and filter without looking at flags, because a user preset holds only the items
// it patches. The base side is the one filtered by flags.
Shape userShape(const Zan::DPreset *user)
{
    Shape shape;
    const TreeItem *device = user->deviceItem();
    for (const TreeItem *input : device->childrenByXmlTag(InputTag))
        shape.inputEqs << input->childCountByXmlTag(EqTag);
    for (const TreeItem *output : device->childrenByXmlTag(OutputTag)) {
        shape.outputEqs << output->childCountByXmlTag(EqTag);
        shape.outputFilters << output->childCountByXmlTag(FilterTag);
        shape.outputLimiters << hasUserLimiters(output);
    }
    return shape;
}

QStringList mismatches(const Shape &user, const Shape &expected)
{
    QStringList lines;
    if (user.inputEqs.size() != expected.inputEqs.size())
        lines << QStringLiteral("UP has %1 inputs, %2 expected").arg(user.inputEqs.size()).arg(expected.inputEqs.size());
    if (user.outputEqs.size() != expected.outputEqs.size())
        lines << QStringLiteral("UP has %1 outputs, %2 expected")
                     .arg(user.outputEqs.size())
                     .arg(expected.outputEqs.size());
    // Only channels present on both sides are compared: with 2 inputs against 4, the count is
    // reported above and inputs 0 and 1 are checked here.
    for (int i = 0; i < std::min(user.inputEqs.size(), expected.inputEqs.size()); ++i) {
        if (user.inputEqs[i] != expected.inputEqs[i])
            lines << QStringLiteral("UP input %1 has %2 EQs, %3 expected")
                         .arg(i)
                         .arg(user.inputEqs[i])
                         .arg(expected.inputEqs[i]);
    }
    for (int o = 0; o < std::min(user.outputEqs.size(), expected.outputEqs.size()); ++o) {
        if (user.outputEqs[o] != expected.outputEqs[o])
            lines << QStringLiteral("UP output %1 has %2 EQs, %3 expected")
                         .arg(o)
                         .arg(user.outputEqs[o])
                         .arg(expected.outputEqs[o]);
        if (user.outputFilters[o] != expected.outputFilters[o])
            lines << QStringLiteral("UP output %1 has %2 filters, %3 expected")
                         .arg(o)
                         .arg(user.outputFilters[o])
                         .arg(expected.outputFilters[o]);
        if (user.outputLimiters[o] != expected.outputLimiters[o])
            lines << (expected.outputLimiters[o] ? QStringLiteral("UP output %1 lacks its limiters").arg(o)
                                                 : QStringLiteral("UP output %1 has limiters the base does not allow").arg(o));
    }
    return lines;
}

using Visit = std::function<void(TreeItem *user, TreeItem *base)>;

// A null item or a leaf missing on one side is skipped without an error, so callers can pass the
// result of childOrNull() directly.
void pairLeaves(const TreeItem *user, const TreeItem *base, const QStringList &tags, const Visit &visit)
{
    if (!user || !base)
        return;
    for (const QString &tag : tags) {
        TreeItem *u = user->childOrNull(tag, 0);
        TreeItem *b = base->childOrNull(tag, 0);
        if (u && b)
            visit(u, b);
    }
}

void pairEach(const QList<TreeItem *> &users, const QList<TreeItem *> &bases, const QStringList &tags,
              const Visit &visit)
{
    // The assertion is compiled out of release builds, so the equal sizes must come from the
    // structure check made before the walk; the loop indexes bases by the size of users.
    Q_ASSERT(users.size() == bases.size());
    for (int k = 0; k < users.size(); ++k)
        pairLeaves(users[k], bases[k], tags, visit);
}

// Visits every (user leaf, base leaf) pair of the patch. The structures must fit.
void pairPatch(const Zan::DPreset *user, const Zan::DPreset *base, const Visit &visit)
{
    const TreeItem *userDevice = user->deviceItem();
    const TreeItem *baseDevice = base->deviceItem();
    // The name is visited like any other leaf; a visitor that must keep it has to filter it out.
    pairLeaves(userDevice, baseDevice, {NameTag}, visit);
    const QList<TreeItem *> userLinks = userDevice->childrenByXmlTag(StereoLinkTag);
    const QList<TreeItem *> baseLinks = baseDevice->childrenByXmlTag(StereoLinkTag);
    // Stereo links are not part of the shape, so their counts may differ even when the structures
    // fit; the surplus is left alone.
    for (int i = 0; i < std::min(userLinks.size(), baseLinks.size()); ++i)
        visit(userLinks[i], baseLinks[i]);

    const QList<TreeItem *> userInputs = userDevice->childrenByXmlTag(InputTag);
    const QList<TreeItem *> baseInputs = baseDevice->childrenByXmlTag(InputTag);
    for (int i = 0; i < userInputs.size(); ++i) {
        // Indexing the base by the user's position relies on equal input counts, which the shape
        // comparison establishes.
        pairLeaves(userInputs[i], baseInputs[i], inputLeaves(), visit);
        pairEach(userInputs[i]->childrenByXmlTag(EqTag), userControllable(baseInputs[i], EqTag), eqLeaves(), visit);
    }
    const QList<TreeItem *> userOutputs = userDevice->childrenByXmlTag(OutputTag);
    const QList<TreeItem *> baseOutputs = baseDevice->childrenByXmlTag(OutputTag);
    for (int o = 0; o < userOutputs.size(); ++o) {
        const TreeItem *u = userOutputs[o];
        const TreeItem *b = baseOutputs[o];
        pairLeaves(u, b, outputLeaves(), visit);
        pairEach(u->childrenByXmlTag(EqTag), userControllable(b, EqTag), eqLeaves(), visit);
        pairEach(u->childrenByXmlTag(FilterTag), userControllable(b, FilterTag), filterLeaves(), visit);
        // The base decides, as everywhere in the patch; in a fitting pair the user preset has
        // limiters exactly where this is true.
        if (limitersConfigurable(b)) {
            pairLeaves(u, b, limiterOutputLeaves(), visit);
            // The two presets keep the limiter under different tags, so the items are looked up
            // separately and then paired by their leaves. A user output may hold just one of the
            // two limiters; the missing one is null and is skipped.
            pairLeaves(u->childOrNull(PeakLimiterTag, 0), b->childOrNull(BandPeakLimiterTag, 0), peakLimiterLeaves(),
                       visit);
            pairLeaves(u->childOrNull(RmsLimiterTag, 0), b->childOrNull(BandRmsLimiterTag, 0), rmsLimiterLeaves(),
                       visit);
        }
    }
}

void requireFit(const Zan::DPreset *user, const Zan::DPreset *base)
{
    // Runs before the first value is copied, so a misfit leaves the target as it was. The error
    // text carries all differences, one per line.
    const QString problems = verifyStructureCompatible(user, base);
    if (!problems.isEmpty())
        throw UserPresetError(problems);
}

// Copies the value of from into to; a value the target kind refuses becomes a user-preset error.
void copyValue(const TreeItem *from, TreeItem *to)
{
    try {
        // A refusal ends the walk at this leaf; values copied before it stay in the target.
        to->setData(from->data());
    } catch (const Zan::Exception &e) {
        throw UserPresetError(QStringLiteral("Value of %1 does not fit: %2").arg(to->xmlTag(), e.message()));
    }
}

const Zan::TIAddr &presetIdxAddress()
{
    static const Zan::TIAddr address{DeviceTag, BaseTag, PresetIdxTag};
    return address;
}

} // namespace

Zan::PresetInfoList::Index basePresetIndex(const Zan::DPreset *userPreset)
{
    // The stored position is narrowed to eight bits, so it has to lie in 0 to 255.
    return {quint8(userPreset->readValue(presetIdxAddress()).toInt()), false, 0};
}

void setPresetReference(Zan::DPreset *userPreset, const QString &baseName, int position)
{
    userPreset->writeValue(Zan::TIAddr{DeviceTag, BaseTag, NameTag}, baseName, false);
    // This is the value basePresetIndex() reads back; the name written above plays no part in that
    // lookup.
    userPreset->writeValue(presetIdxAddress(), position, false);
}

QString verifyStructureCompatible(const Zan::DPreset *userPreset, const Zan::DPreset *basePreset)
{
    // An empty string means that the structures fit, which is what requireFit() tests for.
    return mismatches(userShape(userPreset), baseShape(basePreset)).join(QLatin1Char('\n'));
}

bool isCompatibleWithRespectToUserPresets(const Zan::DPreset *installedBase, const Zan::DPreset *newBase)
{
    // Whether a user preset fits depends on the shape of its base alone, so equal shapes mean that
    // the same user presets fit both. Differing values in the bases do not matter.
    return baseShape(installedBase) == baseShape(newBase);
}

void adaptStructureToBasePreset(Zan::DPreset *userPreset, const Zan::DPreset *basePreset)
{
    const Shape shape = baseShape(basePreset);
    TreeItem *device = userPreset->deviceItem();
    try {
        // The channels are resized first: the lists read below then have as many entries as the
        // shape, which the indexing by i and o needs.
        device->resizeChildArray(InputTag, shape.inputEqs.size());
        device->resizeChildArray(OutputTag, shape.outputEqs.size());
        device->resizeChildArray(StereoLinkTag, basePreset->deviceItem()->childCountByXmlTag(StereoLinkTag));
        const QList<TreeItem *> inputs = device->childrenByXmlTag(InputTag);
        for (int i = 0; i < inputs.size(); ++i)
            inputs[i]->resizeChildArray(EqTag, shape.inputEqs[i]);
        const QList<TreeItem *> outputs = device->childrenByXmlTag(OutputTag);
        for (int o = 0; o < outputs.size(); ++o) {
            TreeItem *output = outputs[o];
            output->resizeChildArray(EqTag, shape.outputEqs[o]);
            output->resizeChildArray(FilterTag, shape.outputFilters[o]);
            // These five items come and go together, one of each or none, following the single
            // limiter flag of the base output.
            for (const QString &tag : {PeakLimiterTag, RmsLimiterTag, ExtGainTag, MaxWTag, ImpedanceTag})
                output->resizeChildArray(tag, shape.outputLimiters[o] ? 1 : 0);
        }
    } catch (const Zan::TreeItemError &e) {
        throw UserPresetError(QStringLiteral("Cannot shape the user preset like its base: %1").arg(e.message()));
    }
}

void restoreDefaultValues(Zan::DPreset *userPreset, const Zan::DPreset *source)
{
    requireFit(userPreset, source);
    pairPatch(userPreset, source, [](TreeItem *user, TreeItem *base) {
        // The preset keeps its own name; the other paired leaves take the value of the source.
        if (user->xmlTag() != NameTag)
            copyValue(base, user);
    });
}

void restoreEqValues(Zan::DPreset *userPreset, const Zan::DPreset *basePreset, const Zan::TIAddr &eqAddress)
{
    // Throws on every call, so code after a check can rely on what was checked, such as userEq not
    // being null.
    const auto refuse = [&eqAddress](const QString &why) {
        throw UserPresetError(QStringLiteral("Cannot restore %1: %2").arg(eqAddress.toString(), why));
    };
    // The level is tested first, because at(1) and at(2) need three steps.
    const bool shaped = eqAddress.level() == 3 && eqAddress.at(0).first == DeviceTag
                     && (eqAddress.at(1).first == InputTag || eqAddress.at(1).first == OutputTag)
                     && eqAddress.at(2).first == EqTag;
    if (!shaped)
        refuse(QStringLiteral("no EQ of a channel"));
    const QString channelTag = eqAddress.at(1).first;
    const int channel = eqAddress.at(1).second;
    const int eq = eqAddress.at(2).second;
    const TreeItem *userChannel = userPreset->deviceItem()->childOrNull(channelTag, channel);
    TreeItem *userEq = userChannel ? userChannel->childOrNull(EqTag, eq) : nullptr;
    if (!userEq)
        refuse(QStringLiteral("the user preset has no such EQ"));
    const TreeItem *baseChannel = basePreset->deviceItem()->childOrNull(channelTag, channel);
    // The index counts among the changeable EQs of the base: if base EQs 3 and 4 are the
    // changeable ones, eq[1] of the user preset is restored from base EQ 4. No full structure
    // check is made, since a single partner is all that is needed.
    const QList<TreeItem *> baseEqs = baseChannel ? userControllable(baseChannel, EqTag) : QList<TreeItem *>();
    if (eq >= baseEqs.size())
        refuse(QStringLiteral("the base preset has no EQ it patches"));
    pairLeaves(userEq, baseEqs[eq], eqLeaves(), [](TreeItem *user, TreeItem *base) { copyValue(base, user); });
}

void applyToBasePreset(const Zan::DPreset *userPreset, Zan::DPreset *basePreset)
{
    requireFit(userPreset, basePreset);
    // The same walk as in restoring, with the copy reversed; here the name is copied too, so the
    // base takes that of the user preset.
    pairPatch(userPreset, basePreset, [](TreeItem *user, TreeItem *base) { copyValue(user, base); });
}

void prepareBasePresetForPatching(Zan::DPreset *basePreset, [[maybe_unused]] const Zan::DeviceConfigRepo *repository)
{
    for (TreeItem *output : basePreset->deviceItem()->childrenByXmlTag(OutputTag)) {
        // The channel's flag is written into each EQ and filter that has the special leaf, so
        // userControllable() then finds all of these or none. This changes the shape of the base
        // and so has to run before a user preset is checked against it or shaped like it. Inputs
        // are left as they are.
        const bool configurable = flag(output, IirsConfigurableTag, true);
        for (const QString &tag : {EqTag, FilterTag}) {
            for (TreeItem *item : output->childrenByXmlTag(tag)) {
                if (TreeItem *special = item->childOrNull(IsSpecialTag, 0))
                    special->setData(configurable);
            }
        }
    }
}

bool hasSelectableInput(const Zan::DPreset *basePreset)
{
    if (!basePreset)
        return false;
    const Zan::TIBAddr inputTypes{DeviceTag, InputTag, Zan::TIBAddr::Wildcard{}, InputTypeTag};
    // One input set to a user type is enough; a null base counts as having none.
    for (const QVariant &type : Zan::TreeItemAddressHelper::readList(basePreset, inputTypes)) {
        if (UserInputs.contains(Zan::Inputtype(type.toInt())))
            return true;
    }
    return false;
}

QString dateTimeBasedPresetNamingSuggestion()
{
    // The time stops at the minute, so two suggestions within one minute are equal and the name is
    // not unique.
    return QStringLiteral("Preset %1").arg(QDateTime::currentDateTime().toString(QStringLiteral("yy-MM-dd HH:mm")));
}

} // namespace Qel::Pup
