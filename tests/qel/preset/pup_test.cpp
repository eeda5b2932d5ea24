/*
 * Checks how a user preset is shaped after a base preset, patched onto it and reset from it. The
 * user preset holds a compact list of the items the base marks as changeable, so its n-th eq or
 * filter stands for the n-th one flagged is-special in the base, not for the one with the same
 * index. Tests build a base with makeBase(), derive the user preset with adaptedUser(), and only
 * then write values, since the adapted shape decides which addresses exist. Structure mismatches
 * are reported as text by the verify call and as UserPresetError by the calls that copy values.
 */
#include "qel/preset/pup.h"

#include "qel/errors.h"
#include "qel/preset/developerpresets.h"
#include "support/testrepository.h"
#include "zan/preset/dpreset.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using DeveloperPresets::read;
using DeveloperPresets::resizeRaw;
using DeveloperPresets::setRaw;

// A Jov developer preset with two inputs and two outputs:
//   input 0: eq 0 and 2 user-controllable, eq 1 fixed; input 1: no eq;
//   output 0: iirs-configurable, eqs [special, fixed], filters [special, fixed, special], limiters
//             configurable;
//   output 1: iirs-configurable false although its one eq is flagged special; limiters fixed.
std::unique_ptr<Zan::DPreset> makeBase()
{
    auto base = DeveloperPresets::preset(QStringLiteral("dsp.fax"), 2);
    // Each list is resized before flags are set in it, because the flag addresses name children
    // that the resize creates.
    resizeRaw(base.get(), QStringLiteral("/device"), QStringLiteral("input"), 2);
    // Flags on 0 and 2 with a gap at 1 make the indices differ: user eq[1] stands for base eq[2].
    // A mapping by plain index would go unnoticed without that gap.
    resizeRaw(base.get(), QStringLiteral("/device/input[0]"), QStringLiteral("eq"), 3);
    setRaw(base.get(), QStringLiteral("/device/input[0]/eq[0]/is-special"), true);
    setRaw(base.get(), QStringLiteral("/device/input[0]/eq[2]/is-special"), true);
    resizeRaw(base.get(), QStringLiteral("/device/output[0]"), QStringLiteral("eq"), 2);
    resizeRaw(base.get(), QStringLiteral("/device/output[0]"), QStringLiteral("filter"), 3);
    setRaw(base.get(), QStringLiteral("/device/output[0]/iirs-configurable"), true);
    setRaw(base.get(), QStringLiteral("/device/output[0]/limiter-configurable"), true);
    setRaw(base.get(), QStringLiteral("/device/output[0]/eq[0]/is-special"), true);
    setRaw(base.get(), QStringLiteral("/device/output[0]/filter[0]/is-special"), true);
    // The same gap as in the input eqs: user filter[1] stands for base filter[2].
    setRaw(base.get(), QStringLiteral("/device/output[0]/filter[2]/is-special"), true);
    resizeRaw(base.get(), QStringLiteral("/device/output[1]"), QStringLiteral("eq"), 1);
    setRaw(base.get(), QStringLiteral("/device/output[1]/iirs-configurable"), false);
    // The flag contradicts the output's own setting on purpose, so the tests can tell which of the
    // two wins.
    setRaw(base.get(), QStringLiteral("/device/output[1]/eq[0]/is-special"), true);
    setRaw(base.get(), QStringLiteral("/device/output[1]/limiter-configurable"), false);
    return base;
}

// Gives the preset the shape the base allows. Tests that need particular values write them
// afterwards, using the compact user indices.
std::unique_ptr<Zan::DPreset> adaptedUser(const Zan::DPreset *base)
{
    auto user = emptyPreset(6501);
    Qel::Pup::adaptStructureToBasePreset(user.get(), base);
    return user;
}

int count(const Zan::DPreset *preset, const char *parent, const char *tag)
{
    return preset->nChildren(Zan::TIAddr::fromString(QString::fromLatin1(parent)), QString::fromLatin1(tag));
}

} // namespace

TEST(PupReference, StoresNameAndPositionAndReadsTheBaseIndex)
{
    // 0 and 255 are the ends of the quint8 range in which the index holds the position.
    for (int position : {0, 7, 255}) {
        auto user = emptyPreset(6501);
        Qel::Pup::setPresetReference(user.get(), QStringLiteral("Factory %1").arg(position), position);
        EXPECT_EQ(read(user.get(), QStringLiteral("/device/base/name")).toString(),
                  QStringLiteral("Factory %1").arg(position));
        const Zan::PresetInfoList::Index idx = Qel::Pup::basePresetIndex(user.get());
        // The index is rebuilt from the stored position; the name is kept beside it and read back
        // separately.
        EXPECT_EQ(idx, Zan::PresetInfoList::Index(quint8(position), false, 0)) << position;
    }
}

TEST(PupStructure, AdaptShapesTheUserPresetLikeWhatTheBaseLetsTheUserChange)
{
    auto base = makeBase();
    auto user = adaptedUser(base.get());
    EXPECT_EQ(count(user.get(), "/device", "input"), 2);
    EXPECT_EQ(count(user.get(), "/device", "output"), 2);
    // Two of the three eqs are flagged in the base, so the user preset gets two. The filters of
    // output 0 likewise shrink from three to two, and its eqs from two to one.
    EXPECT_EQ(count(user.get(), "/device/input[0]", "eq"), 2);
    EXPECT_EQ(count(user.get(), "/device/input[1]", "eq"), 0);
    EXPECT_EQ(count(user.get(), "/device/output[0]", "eq"), 1);
    EXPECT_EQ(count(user.get(), "/device/output[0]", "filter"), 2);
    EXPECT_EQ(count(user.get(), "/device/output[0]", "peaklimiter"), 1);
    EXPECT_EQ(count(user.get(), "/device/output[0]", "rmslimiter"), 1);
    EXPECT_EQ(count(user.get(), "/device/output[0]", "extgain"), 1);
    // iirs-configurable false outranks the special flag of its eq.
    EXPECT_EQ(count(user.get(), "/device/output[1]", "eq"), 0);
    EXPECT_EQ(count(user.get(), "/device/output[1]", "peaklimiter"), 0);
    // An empty string is the answer for a matching structure, and adapting has to produce exactly
    // that.
    EXPECT_EQ(Qel::Pup::verifyStructureCompatible(user.get(), base.get()), QString());
}

TEST(PupStructure, VerifyListsEveryMismatch)
{
    struct Case
    {
        const char *name;
        // Changes a freshly adapted user preset so that it no longer fits the base.
        std::function<void(Zan::DPreset *)> spoil;
        // The complete message, compared as a whole: mismatches are joined by line breaks in
        // output order, so an additional or missing line fails the case.
        QString expected;
    };
    const std::vector<Case> cases = {
        {"one output too few",
         [](Zan::DPreset *u) { resizeRaw(u, QStringLiteral("/device"), QStringLiteral("output"), 1); },
         QStringLiteral("UP has 1 outputs, 2 expected")},
        {"input eq missing",
         [](Zan::DPreset *u) { resizeRaw(u, QStringLiteral("/device/input[0]"), QStringLiteral("eq"), 1); },
         QStringLiteral("UP input 0 has 1 EQs, 2 expected")},
        {"filter added and eq on a fixed output",
         [](Zan::DPreset *u) {
             // The base has three filters on output 0, but the comparison is with its two flagged
             // ones, so three in the user preset is one too many.
             resizeRaw(u, QStringLiteral("/device/output[0]"), QStringLiteral("filter"), 3);
             // Output 1 of the base does have an eq flagged special, yet the expected count is 0
             // because iirs-configurable is false there.
             resizeRaw(u, QStringLiteral("/device/output[1]"), QStringLiteral("eq"), 1);
         },
         QStringLiteral("UP output 0 has 3 filters, 2 expected\nUP output 1 has 1 EQs, 0 expected")},
        {"limiters where the base forbids them",
         [](Zan::DPreset *u) { resizeRaw(u, QStringLiteral("/device/output[1]"), QStringLiteral("rmslimiter"), 1); },
         QStringLiteral("UP output 1 has limiters the base does not allow")},
        {"limiters missing",
         [](Zan::DPreset *u) {
             // Both kinds of limiter are removed, and the result is still a single line for the
             // output. In the opposite case above, one rmslimiter alone is enough to be reported.
             resizeRaw(u, QStringLiteral("/device/output[0]"), QStringLiteral("rmslimiter"), 0);
             resizeRaw(u, QStringLiteral("/device/output[0]"), QStringLiteral("peaklimiter"), 0);
         },
         QStringLiteral("UP output 0 lacks its limiters")},
    };
    auto base = makeBase();
    for (const Case &c : cases) {
        // Rebuilt for each case, so the damage done by one spoil function does not reach the next.
        auto user = adaptedUser(base.get());
        c.spoil(user.get());
        EXPECT_EQ(Qel::Pup::verifyStructureCompatible(user.get(), base.get()), c.expected) << c.name;
    }
}

TEST(PupPatch, ApplyWritesOnlyTheUserControllableItems)
{
    auto base = makeBase();
    // These three values sit in items the user may not change. They differ from what the user
    // preset writes, so an overwrite would show in the table below.
    setRaw(base.get(), QStringLiteral("/device/input[0]/eq[1]/gain"), -3.0);
    setRaw(base.get(), QStringLiteral("/device/output[0]/filter[1]/frequency"), 500.0);
    setRaw(base.get(), QStringLiteral("/device/output[1]/eq[0]/gain"), -2.0);
    auto user = adaptedUser(base.get());
    setRaw(user.get(), QStringLiteral("/device/input[0]/gain"), -6.0);
    setRaw(user.get(), QStringLiteral("/device/input[0]/eq[0]/gain"), 4.0);
    // User eq[1] is meant for base eq[2]. Base eq[1] has to keep its -3.0 even though the index is
    // the same.
    setRaw(user.get(), QStringLiteral("/device/input[0]/eq[1]/gain"), 5.0);
    setRaw(user.get(), QStringLiteral("/device/output[0]/eq[0]/frequency"), 250.0);
    setRaw(user.get(), QStringLiteral("/device/output[0]/filter[1]/frequency"), 2000.0);
    setRaw(user.get(), QStringLiteral("/device/output[0]/mute"), true);
    // The user preset has one plain rmslimiter, while the base stores the value under
    // band-rmslimiter[0]; applying translates between the two addresses.
    setRaw(user.get(), QStringLiteral("/device/output[0]/rmslimiter/powerthreshold"), 100.0);

    Qel::Pup::applyToBasePreset(user.get(), base.get());

    const struct
    {
        const char *address;
        QVariant expected;
    } expectations[] = {
        {"/device/input[0]/gain", -6.0},
        {"/device/input[0]/eq[0]/gain", 4.0},
        {"/device/input[0]/eq[1]/gain", -3.0}, // fixed: untouched
        {"/device/input[0]/eq[2]/gain", 5.0},  // second user eq lands on the second special one
        {"/device/output[0]/eq[0]/frequency", 250.0},
        {"/device/output[0]/filter[1]/frequency", 500.0},
        {"/device/output[0]/filter[2]/frequency", 2000.0},
        {"/device/output[0]/mute", true},
        {"/device/output[0]/band-rmslimiter[0]/powerthreshold", 100.0},
        {"/device/output[1]/eq[0]/gain", -2.0},
    };
    // Everything is compared as a double, so the mute flag counts as 1.0 when set.
    for (const auto &e : expectations)
        EXPECT_EQ(read(base.get(), QString::fromLatin1(e.address)).toDouble(), e.expected.toDouble()) << e.address;
}

TEST(PupPatch, MismatchThrowsBeforeWritingAnything)
{
    auto base = makeBase();
    auto user = adaptedUser(base.get());
    // A valid change that would be copied if the structure fitted. It reveals a call that writes
    // first and checks later.
    setRaw(user.get(), QStringLiteral("/device/input[0]/gain"), -6.0);
    // Leaves one eq where the base expects two, which is the mismatch both calls below must
    // detect.
    resizeRaw(user.get(), QStringLiteral("/device/input[0]"), QStringLiteral("eq"), 1);
    const double before = read(base.get(), QStringLiteral("/device/input[0]/gain")).toDouble();
    EXPECT_THROW(Qel::Pup::applyToBasePreset(user.get(), base.get()), Qel::Pup::UserPresetError);
    EXPECT_EQ(read(base.get(), QStringLiteral("/device/input[0]/gain")).toDouble(), before);
    // Restoring copies in the other direction, so here it is the user preset that has to keep its
    // value when the call throws.
    EXPECT_THROW(Qel::Pup::restoreDefaultValues(user.get(), base.get()), Qel::Pup::UserPresetError);
    EXPECT_EQ(read(user.get(), QStringLiteral("/device/input[0]/gain")).toDouble(), -6.0);
}

TEST(PupPatch, RestoreTakesTheBaseValuesBack)
{
    auto base = makeBase();
    // Set on the second flagged eq, so after restoring it is looked up under user eq[1].
    setRaw(base.get(), QStringLiteral("/device/input[0]/eq[2]/frequency"), 1234.0);
    setRaw(base.get(), QStringLiteral("/device/output[0]/gain"), -4.5);
    auto user = adaptedUser(base.get());
    // Written before the restore, so the last check would notice if the reference were replaced
    // along with the values.
    Qel::Pup::setPresetReference(user.get(), QStringLiteral("Base"), 3);
    Qel::Pup::restoreDefaultValues(user.get(), base.get());
    // The frequency is compared with a tolerance of 1.0, whereas the gain must match exactly.
    EXPECT_NEAR(read(user.get(), QStringLiteral("/device/input[0]/eq[1]/frequency")).toDouble(), 1234.0, 1.0);
    EXPECT_EQ(read(user.get(), QStringLiteral("/device/output[0]/gain")).toDouble(), -4.5);
    // The reference to the base is the user preset's own.
    EXPECT_EQ(read(user.get(), QStringLiteral("/device/base/name")).toString(), QStringLiteral("Base"));
}

TEST(PupPatch, PreparedBaseFollowsTheOutputFlag)
{
    auto base = makeBase();
    Qel::Pup::prepareBasePresetForPatching(base.get(), &testRepository());
    // Preparing rewrites the item flags from the output's iirs-configurable setting. The flagged
    // eq of output 1 loses its flag, and filter[1] of output 0, which makeBase() leaves fixed,
    // gains one.
    EXPECT_FALSE(read(base.get(), QStringLiteral("/device/output[1]/eq[0]/is-special")).toBool());
    EXPECT_TRUE(read(base.get(), QStringLiteral("/device/output[0]/filter[1]/is-special")).toBool());
}

TEST(PupCompatibility, NewBaseKeepsUserPresetsWhenTheUserShapeStays)
{
    auto installed = makeBase();
    auto same = makeBase();
    // Changes a value inside a fixed filter. The number of changeable items stays the same, so
    // existing user presets still fit.
    setRaw(same.get(), QStringLiteral("/device/output[0]/filter[1]/frequency"), 700.0);
    EXPECT_TRUE(Qel::Pup::isCompatibleWithRespectToUserPresets(installed.get(), same.get()));
    auto fewer = makeBase();
    // One flagged filter remains instead of two, so a user preset's filter[1] would have no
    // counterpart in the new base.
    setRaw(fewer.get(), QStringLiteral("/device/output[0]/filter[2]/is-special"), false);
    EXPECT_FALSE(Qel::Pup::isCompatibleWithRespectToUserPresets(installed.get(), fewer.get()));
}

TEST(PupNaming, SuggestsTheCurrentTime)
{
    // Anchored at both ends, so nothing may surround the name. The digits are checked for form,
    // not against the clock: "Preset 01-02-03 04:05" matches.
    const QRegularExpression pattern(QStringLiteral("^Preset \\d\\d-\\d\\d-\\d\\d \\d\\d:\\d\\d$"));
    EXPECT_TRUE(pattern.match(Qel::Pup::dateTimeBasedPresetNamingSuggestion()).hasMatch());
}

TEST(PupPatch, RestoreEqTakesOneEqBackFromTheEqItPatches)
{
    struct Case
    {
        // Address in the user preset, with the compact index.
        const char *eq;
        const char *baseEq; // null: the base has none, the user preset stays as it was
    };
    const Case cases[] = {
        {"/device/input[0]/eq[0]", "/device/input[0]/eq[0]"},
        {"/device/input[0]/eq[1]", "/device/input[0]/eq[2]"}, // the second user EQ patches the second special one
        {"/device/output[0]/eq[0]", "/device/output[0]/eq[0]"},
        {"/device/input[0]/eq[2]", nullptr}, // one more than the base lets the user have
        {"/device/input[1]/eq[0]", nullptr},
        {"/device/input[0]/gain", nullptr}, // no EQ at all
    };
    // The fields that one restore has to bring back together. All five are set in the base below,
    // and frequency and gain also get different values in the user preset.
    const QStringList leaves = {QStringLiteral("frequency"), QStringLiteral("gain"), QStringLiteral("quality"),
                                QStringLiteral("eqtype"), QStringLiteral("active")};
    for (const Case &c : cases) {
        auto base = makeBase();
        // Just the flagged eqs receive the marked values, as they are the possible sources of a
        // restore.
        for (const char *baseEq : {"/device/input[0]/eq[0]", "/device/input[0]/eq[2]", "/device/output[0]/eq[0]"}) {
            const QString at = QString::fromLatin1(baseEq);
            setRaw(base.get(), at + QStringLiteral("/frequency"), 2500.0);
            setRaw(base.get(), at + QStringLiteral("/gain"), -4.0);
            setRaw(base.get(), at + QStringLiteral("/quality"), 2.0);
            setRaw(base.get(), at + QStringLiteral("/eqtype"), 4);
            setRaw(base.get(), at + QStringLiteral("/active"), true);
        }
        auto user = adaptedUser(base.get());
        // Makes the user preset larger than the base allows, so that input 0 eq[2] and input 1
        // eq[0] exist and can be passed in. The structure therefore no longer matches, and
        // restoring a single eq must still work for those that have a counterpart.
        resizeRaw(user.get(), QStringLiteral("/device/input[0]"), QStringLiteral("eq"), 3);
        resizeRaw(user.get(), QStringLiteral("/device/input[1]"), QStringLiteral("eq"), 1);
        for (const char *userEq : {"/device/input[0]/eq[0]", "/device/input[0]/eq[1]", "/device/input[0]/eq[2]",
                                   "/device/input[1]/eq[0]", "/device/output[0]/eq[0]"}) {
            const QString at = QString::fromLatin1(userEq);
            // 100.0 and 6.0 differ from the 2500.0 and -4.0 of the base, so a restored eq can be
            // told from an untouched one.
            setRaw(user.get(), at + QStringLiteral("/frequency"), 100.0);
            setRaw(user.get(), at + QStringLiteral("/gain"), 6.0);
        }
        setRaw(user.get(), QStringLiteral("/device/input[0]/gain"), -6.0);

        const Zan::TIAddr eq = Zan::TIAddr::fromString(QString::fromLatin1(c.eq));
        if (!c.baseEq) {
            // Besides a surplus eq, an address that is no eq at all, such as the input gain, must
            // be refused with the same error.
            EXPECT_THROW(Qel::Pup::restoreEqValues(user.get(), base.get(), eq), Qel::Pup::UserPresetError) << c.eq;
        } else {
            Qel::Pup::restoreEqValues(user.get(), base.get(), eq);
            // Both sides are read back from presets, so any rounding done on storing affects them
            // alike.
            for (const QString &leaf : leaves)
                EXPECT_EQ(read(user.get(), QString::fromLatin1(c.eq) + '/' + leaf),
                          read(base.get(), QString::fromLatin1(c.baseEq) + '/' + leaf))
                    << c.eq << ' ' << leaf.toStdString();
        }
        // Every other value stays the user's.
        for (const char *other : {"/device/input[0]/eq[0]", "/device/input[0]/eq[1]", "/device/input[0]/eq[2]",
                                  "/device/input[1]/eq[0]", "/device/output[0]/eq[0]"}) {
            // Skips the eq that was restored. When the call was expected to throw, nothing is
            // skipped, so the requested eq itself must still hold 100.0.
            if (c.baseEq && qstrcmp(other, c.eq) == 0)
                continue;
            EXPECT_EQ(read(user.get(), QString::fromLatin1(other) + QStringLiteral("/frequency")).toDouble(), 100.0)
                << c.eq << " touched " << other;
        }
        EXPECT_EQ(read(user.get(), QStringLiteral("/device/input[0]/gain")).toDouble(), -6.0) << c.eq;
    }
}
