/*
 * Pins down how presets are numbered into the device's reserved banks, how the library version is
 * packed into bytes, and which inputs are refused. The tests call presetLibSlots with a factory
 * count, a crossover count and an optional version, then look at the returned slots or the thrown
 * error. Both kinds of preset start at position 1 of bank 16 and are told apart by the flag in the
 * middle of the index.
 */
#include "qel/speakers/presetlibslots.h"

#include "qel/errors.h"
#include "qel/speakers/presetlibmissingerror.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Index = Zan::PresetInfoList::Index;

TEST(PresetLibSlots, FactoryPresetsFillTheReservedBanksFromPositionOne)
{
    struct Case {
        int count;
        Index last;
    };
    // A bank holds positions 0 to 254, and position 0 of bank 16 is skipped. Preset n thus lands
    // in bank 16 + n / 255 at position n % 255: 255 gives bank 17, position 0, and 4079 gives 15 *
    // 255 + 254, the last position of bank 31.
    const Case cases[] = {
        {1, {1, true, 16}},
        {254, {254, true, 16}},
        {255, {0, true, 17}},
        {4079, {254, true, 31}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        const Qel::PresetLibSlots indices = Qel::presetLibSlots(c.count, 0, 3);
        // The size has to be asserted first, since front() and back() need a list that isn't
        // empty.
        ASSERT_EQ(indices.factorySlots.size(), c.count);
        EXPECT_EQ(indices.factorySlots.front(), Index(1, true, 16));
        EXPECT_EQ(indices.factorySlots.back(), c.last);
        EXPECT_TRUE(indices.crossoverSlots.isEmpty());
    }
}

TEST(PresetLibSlots, CrossoverPresetsCountApartWithoutTheUserFlag)
{
    // The two counts don't push each other along: crossover preset 255 is at position 0 of bank
    // 17, and factory preset 300 is at 300 - 255 = 45 in that same bank.
    const Qel::PresetLibSlots indices = Qel::presetLibSlots(300, 255, 7);
    ASSERT_EQ(indices.crossoverSlots.size(), 255);
    EXPECT_EQ(indices.crossoverSlots.front(), Index(1, false, 16));
    EXPECT_EQ(indices.crossoverSlots.back(), Index(0, false, 17));
    EXPECT_EQ(indices.factorySlots.back(), Index(45, true, 17));
}

TEST(PresetLibSlots, VersionBytes)
{
    struct Case {
        int version;
        std::array<quint8, 4> bytes;
    };
    // The version goes into the second byte after a constant 4, and 255 is the largest that fits.
    // Zero presets of both kinds are a valid request.
    const Case cases[] = {{0, {4, 0, 0, 0}}, {3, {4, 3, 0, 0}}, {255, {4, 255, 0, 0}}};
    for (const Case &c : cases)
        EXPECT_EQ(Qel::presetLibSlots(0, 0, c.version).versionInfo.bytes, c.bytes) << c.version;
}

TEST(PresetLibSlots, RefusedInputs)
{
    struct Case {
        const char *name;
        int nFactory;
        int nCrossover;
        std::optional<int> version;
        QString message;
    };
    const QString tooMany = QStringLiteral("Number of presets exceeds number of reserved banks on device.");
    // One preset more than 4079 would need bank 32, and the limit holds for each kind separately.
    const Case cases[] = {
        {"4080 factory presets", 4080, 0, 1, tooMany},
        {"4080 crossover presets", 0, 4080, 1, tooMany},
        {"no library", 1, 1, std::nullopt, QStringLiteral("Preset Lib missing during upload process.")},
        {"version 300", 1, 1, 300, QStringLiteral("Inconsistent preset lib: version 300 does not fit into one byte")},
        {"version -1", 1, 1, -1, QStringLiteral("Inconsistent preset lib: version -1 does not fit into one byte")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Qel::presetLibSlots(c.nFactory, c.nCrossover, c.version);
            // Reached only if nothing was thrown; without it a call that wrongly succeeds would go
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const Zan::Exception &e) {
            EXPECT_EQ(e.message(), c.message);
            // An error counts as a library inconsistency exactly when a version was given. This
            // includes the too-many-presets error, which therefore has to derive from
            // InconsistentPresetLibError, while the missing-library error must not.
            const bool libraryError = dynamic_cast<const Qel::InconsistentPresetLibError *>(&e) != nullptr;
            EXPECT_EQ(libraryError, c.version.has_value());
            if (c.message == tooMany) {
                EXPECT_NE(dynamic_cast<const Qel::TooManyPresetsError *>(&e), nullptr);
            } else if (!c.version) {
                EXPECT_NE(dynamic_cast<const Qel::PresetLibMissingError *>(&e), nullptr);
            }
        }
    }
}

} // namespace
