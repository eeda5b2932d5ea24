/*
 * Checks how a preset is split into one preset per device component and joined again. process()
 * takes the output division from the preset's context, so presetWithOutputs() attaches a context
 * with that division. unprocess() takes the parts in component order and leaves a context whose
 * division matches their output counts. Outputs are numbered through their delay, which shows
 * where each one went.
 */
#include "support/deviceids.h"
#include "support/testrepository.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/binary/vyk/presetcontext.h"
#include "zan/binary/vyk/presetpreprocessor.h"
#include "zan/common/exception.h"
#include "zan/device/devicedata.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

#include <gtest/gtest.h>

#include <memory>

using namespace VykBin;
using Zan::DPreset;

namespace {

const Zan::TIAddr Device{Zan::DeviceTag};

Zan::DeviceData device(int nComponents)
{
    Zan::tDeviceData record;
    record.typeId = 257_dti; // configurable: the device states its components
    // The count is stored in a quint8, so nComponents has to stay within 0 to 255.
    record.nComponentsClaimed = quint8(nComponents);
    return Zan::DeviceData(record);
}

// Outputs whose delay tells them apart, and a context with the division.
std::unique_ptr<DPreset> presetWithOutputs(int n, const QVector<int> &division)
{
    std::unique_ptr<DPreset> p = emptyPreset(251);
    p->setNChildren(Device, Zan::OutputTag, n);
    // Delays run from 1 to n, so a part with delays 4 and 5 holds the fourth and fifth source
    // outputs.
    for (int o = 0; o < n; ++o)
        p->itemForAddress(Zan::outputItemAddress(o))->setChildData(QStringLiteral("delay"), o + 1);
    auto context = std::make_shared<PresetContext>(257_dti);
    context->outDivision = division;
    p->setContext(context);
    return p;
}

QVector<int> delays(const DPreset *p)
{
    QVector<int> result;
    for (const Zan::TreeItem *o : p->deviceItem()->childrenByXmlTag(Zan::OutputTag))
        result << o->childData(Zan::DelayTag, 0).toInt();
    return result;
}

} // namespace

TEST(VykPresetPreprocessor, OneComponentConvertsUnchanged)
{
    const PresetPreprocessor pre(&testRepository());
    // The empty list means that no split was needed, not that the call failed.
    EXPECT_TRUE(pre.process(presetWithOutputs(4, {4}).get(), device(1)).isEmpty());
}

TEST(VykPresetPreprocessor, SplitsAndJoinsByDivision)
{
    const PresetPreprocessor pre(&testRepository());
    const struct
    {
        QVector<int> division;
    } cases[] = {{{4, 4}}, {{3, 0, 5}}};
    for (const auto &c : cases) {
        // Division {3, 0, 5} cuts delays 1 to 8 into {1, 2, 3}, {} and {4, 5, 6, 7, 8}. A
        // component with 0 outputs still gets a part, so the number of parts equals the length of
        // the division.
        const std::unique_ptr<DPreset> whole = presetWithOutputs(8, c.division);
        const QList<DPreset *> parts = pre.process(whole.get(), device(c.division.size()));
        ASSERT_EQ(parts.size(), c.division.size());
        int first = 1;
        for (int k = 0; k < parts.size(); ++k) {
            QVector<int> expected;
            for (int j = 0; j < c.division.at(k); ++j)
                expected << first + j;
            first += c.division.at(k);
            EXPECT_EQ(delays(parts.at(k)), expected) << k;
            EXPECT_EQ(parts.at(k)->presetTypeId(), 251);
            // The input is not divided: each part has its own.
            EXPECT_EQ(Zan::nInputs(parts.at(k)), 1);
        }
        // Joining several parts gives a separate preset that the caller owns; the parts remain the
        // caller's too and are freed by qDeleteAll().
        std::unique_ptr<DPreset> joined(pre.unprocess(parts, device(c.division.size())));
        EXPECT_EQ(delays(joined.get()), (QVector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
        EXPECT_EQ(joined->readValue(Zan::TIAddr{Zan::ContextTag, Zan::OutDivisionTag}).value<QVector<int>>(), c.division);
        qDeleteAll(parts);
    }
}

TEST(VykPresetPreprocessor, Failures)
{
    const PresetPreprocessor pre(&testRepository());
    const std::unique_ptr<DPreset> noDivision = presetWithOutputs(2, {});
    try {
        pre.process(noDivision.get(), device(2));
        FAIL() << "no exception";
    } catch (const Zan::PresetIncompatible &e) {
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("Component number mismatch: 2 in device, 0 in preset")));
    }
    // The division asks for 2 + 1 outputs but the preset has 2, so the lookup of the third fails.
    EXPECT_THROW(pre.process(presetWithOutputs(2, {2, 1}).get(), device(2)), Zan::ChildNotFoundError);
    EXPECT_THROW(pre.unprocess({}, device(2)), Zan::PresetUnprocessingError);
}

TEST(VykPresetPreprocessor, SinglePartIsReturnedWithFreshContext)
{
    const PresetPreprocessor pre(&testRepository());
    const std::unique_ptr<DPreset> part = presetWithOutputs(3, {9});
    const auto before = part->context();
    // A single part comes back as the same object and still belongs to part. Putting the result
    // into a second unique_ptr would delete it twice.
    EXPECT_EQ(pre.unprocess({part.get()}, device(1)), part.get());
    EXPECT_NE(part->context(), before);
    // The division {9} is replaced by the real output count, 3.
    EXPECT_EQ(part->readValue(Zan::TIAddr{Zan::ContextTag, Zan::OutDivisionTag}).value<QVector<int>>(), QVector<int>{3});
}

TEST(VykPresetPreprocessor, ComponentIndicesOfTqroParts)
{
    const PresetPreprocessor pre(&testRepository());
    const Zan::TIAddr idx{Zan::DeviceTag, Zan::ComponentSpecMiniTag, Zan::ComponentIdxTag};
    const struct
    {
        int first;
        int second;
        QString error; // empty: accepted
    } cases[] = {
        {-1, -1, QString()},
        {0, 1, QString()},
        {0, 0, QStringLiteral("Wrong component idx: 0 (on component 1)")},
        {1, 1, QStringLiteral("Wrong component idx: 1 (on initial component)")},
    };
    // Parts carry either -1 or their own position, 0 then 1. With {1, 1} the first part already
    // fails, so the message names the initial component although the second index fits.
    for (const auto &c : cases) {
        std::unique_ptr<DPreset> a = emptyPreset(252);
        std::unique_ptr<DPreset> b = emptyPreset(252);
        ASSERT_NE(a->itemForAddressOrNull(idx), nullptr);
        a->itemForAddress(idx)->setData(c.first);
        b->itemForAddress(idx)->setData(c.second);
        QString message;
        try {
            std::unique_ptr<DPreset> joined(pre.unprocess({a.get(), b.get()}, device(2)));
            // The joined preset stands for both components, so its index is -1 even if the parts
            // had 0 and 1.
            EXPECT_EQ(joined->readValue(idx).toInt(), -1);
        } catch (const Zan::PresetUnprocessingError &e) {
            message = e.message();
        }
        // message stays empty if nothing was thrown, so an expected error that does not occur
        // fails here too.
        EXPECT_TRUE(c.error.isEmpty() ? message.isEmpty() : message.endsWith(c.error)) << message.toStdString();
    }
}
