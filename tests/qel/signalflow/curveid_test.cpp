/*
 * Checks the identifier of a curve, made of kind, side and channel, as a key in sets and as a
 * value in variants, and the texts and flags derived from it. The id tests cover the default,
 * equality with hashing, the meta type and the printed form. The helper tests run through tables
 * that pair an id or a kind with the expected answer, so a new kind needs its rows there.
 */
#include "qel/signalflow/curveid.h"

#include <QSet>
#include <QVariant>

#include <gtest/gtest.h>

using namespace Qel;

namespace {

// The default id equals kind 11, side 0, channel -1. The channel lies outside the valid indices,
// so a default id cannot be mistaken for a real channel's curve.
TEST(FullCurveId, DefaultIsNoCurveOnNoChannel)
{
    const FullCurveId none;
    EXPECT_EQ(none, FullCurveId(11, 0, -1));
    EXPECT_EQ(none.kind, NoCurve);
}

TEST(FullCurveId, EqualOnlyWhenAllThreeAreAndHashesFollowEquality)
{
    QSet<FullCurveId> ids;
    int count = 0;
    // Twelve kinds, two sides and the channels -1 to 15 give 12 * 2 * 17 = 408 ids. The set keeps
    // one of several equal ids, so its size matches the count only when no two compare equal.
    for (int kind = 0; kind <= NoCurve; ++kind) {
        for (int side : {InputSide, OutputSide}) {
            for (int channel = -1; channel < 16; ++channel) {
                ids.insert(FullCurveId(kind, side, channel));
                ++count;
            }
        }
    }
    EXPECT_EQ(ids.size(), count);
    // Ids that swap or shift their parts stay distinct.
    EXPECT_NE(FullCurveId(2, 1, 0), FullCurveId(2, 0, 10));
    // Adding up the parts would give 4 for both of these.
    EXPECT_NE(FullCurveId(0, 1, 3), FullCurveId(3, 1, 0));
    for (const FullCurveId &id : {FullCurveId(4, 0, 3), FullCurveId(), FullCurveId(10, 1, 5)}) {
        const FullCurveId copy = id;
        EXPECT_EQ(copy, id);
        // Equal ids must hash alike under the same seed, or lookups in a set would miss them.
        EXPECT_EQ(qHash(copy, 7), qHash(id, 7));
        EXPECT_TRUE(ids.contains(copy));
    }
}

TEST(FullCurveId, TravelsInAVariantUnderItsName)
{
    // Registering must come before the lookup by name. Doing it again returns the same type id, so
    // callers need not coordinate who registers first.
    const int typeId = registerFullCurveIdMetaType();
    EXPECT_EQ(QMetaType::type("Qel::FullCurveId"), typeId);
    EXPECT_EQ(registerFullCurveIdMetaType(), typeId);
    const QVariant variant = QVariant::fromValue(FullCurveId(5, 1, 2));
    EXPECT_EQ(variant.userType(), typeId);
    EXPECT_EQ(variant.value<FullCurveId>(), FullCurveId(5, 1, 2));
}

// Pairs an id with a text. The first table below expects the printed form there, the second the
// file prefix.
struct TextCase
{
    FullCurveId id;
    const char *text;
};

// Kinds 0 to 6 print by name. Kind 10, the default's 11 and out-of-range values fall back to their
// number, as does side 2.
TEST(FullCurveId, ToStringNamesKnownKindsAndSides)
{
    const TextCase cases[] = {
        {{0, 1, 2}, "FullCurveId(Measurement, Output, 2)"},
        {{1, 1, 0}, "FullCurveId(PreFir, Output, 0)"},
        {{2, 0, 3}, "FullCurveId(Iir, Input, 3)"},
        {{3, 1, 5}, "FullCurveId(Fir, Output, 5)"},
        {{4, 0, 0}, "FullCurveId(Net, Input, 0)"},
        {{5, 1, 1}, "FullCurveId(NetFilter, Output, 1)"},
        {{6, 0, 7}, "FullCurveId(Sum, Input, 7)"},
        {{10, 1, 4}, "FullCurveId(10, Output, 4)"},
        {{}, "FullCurveId(11, Input, -1)"},
        {{-3, 2, 0}, "FullCurveId(-3, 2, 0)"},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(c.id.toString(), QString::fromLatin1(c.text));
}

TEST(CurveIdHelpers, FilePrefixByKindAndSide)
{
    const TextCase cases[] = {
        {{Iir, InputSide, 0}, "master_eq_by_input"},
        {{Iir, OutputSide, 2}, "iir_pre_fir_eq_by_output"},
        {{Fir, OutputSide, 1}, "fir_by_output"},
        {{Net, InputSide, 0}, "total_by_input"},
        {{Net, OutputSide, 0}, "total_by_output"},
        {{NetFilter, OutputSide, 3}, "total_filter_by_output"},
        {{Sum, InputSide, 1}, "total_without_master_eq_by_input"},
        {{Measurement, OutputSide, 0}, ""},
        {{PreFir, OutputSide, 0}, ""},
        {{Crossover, OutputSide, 0}, ""},
        {{}, ""},
        {{Fir, 2, 0}, ""},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(filePrefix(c.id), QString::fromLatin1(c.text)) << c.id.toString().toStdString();
}

struct KindCase
{
    int kind;
    bool processed;
    bool relative;
    const char *legend;
};

// The answers depend on the kind alone, so both sides are tried against one row. No kind is both
// processed and relative.
TEST(CurveIdHelpers, LevelsAndLegendsByKind)
{
    const KindCase cases[] = {
        {Measurement, false, false, "Measurement"}, {PreFir, false, false, "Measurement"},
        {Iir, false, true, "IIR + Ch. EQ"},         {Fir, false, true, "FIR + Delay"},
        {Net, true, false, "Total"},                {NetFilter, false, true, "Total Filter"},
        {Sum, true, false, "Total (w/o EQ)"},       {Overlay, false, false, ""},
        {MasterEq, false, true, "Master EQ"},       {RoomEq, false, true, "Room EQ"},
        {Crossover, false, false, "Measurement"},   {NoCurve, false, false, "Measurement"},
    };
    for (const KindCase &c : cases) {
        for (const int side : {InputSide, OutputSide}) {
            const FullCurveId id(c.kind, side, 1);
            EXPECT_EQ(isProcessedCurve(id), c.processed) << c.kind;
            EXPECT_EQ(isRelativeAmplitude(id), c.relative) << c.kind;
            EXPECT_EQ(legendName(id), QString::fromUtf8(c.legend)) << c.kind;
        }
    }
}

} // namespace
