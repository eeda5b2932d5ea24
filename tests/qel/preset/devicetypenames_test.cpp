/*
 * Checks the lookups that turn device types and hardware inputs into readable names, together with
 * the splitting of sum inputs into single ones. The device names must be set up by
 * initDeviceTypeNames before deviceTypeName is asked for them. The input names come from the ready
 * map NameForHwInput, which is checked against expandItype so that a sum and its parts stay named
 * alike. The last test covers the sample rate read without a preset.
 */
#include "qel/preset/devicetypenames.h"
#include "qel/preset/inputtypes.h"
#include "support/deviceids.h"
#include "zan/preset/presetfilters.h"

#include <QSet>

#include <gtest/gtest.h>

// Every device type the repository knows a preset type for has a readable, unique name.
TEST(QelDeviceTypeNames, KnownTypesHaveDistinctNames)
{
    Qel::initDeviceTypeNames();
    Qel::initDeviceTypeNames(); // a second call changes nothing
    // With the 30 ids from 128 to 157 added below, 36 types must each yield a name that no other
    // type in the list has.
    QList<Zan::DeviceTypeId> known = {64_dti, 65_dti, 176_dti, 257_dti, 273_dti, 1025_dti};
    for (quint16 n = 128; n <= 157; ++n)
        known << Zan::DeviceTypeId(n);
    QSet<QString> seen;
    for (Zan::DeviceTypeId dti : known) {
        const QString name = Qel::deviceTypeName(dti);
        EXPECT_FALSE(name.trimmed().isEmpty()) << dti;
        EXPECT_FALSE(seen.contains(name)) << name.toStdString();
        seen.insert(name);
    }
    EXPECT_TRUE(Qel::deviceTypeName(Zan::DeviceTypeId(135)).contains(QStringLiteral("Generic")));
    // 127 and 158 lie just outside the range tested above and 256 just before 257, so a range
    // taken one too wide shows up here. An unknown type gives an empty string, not a placeholder.
    for (Zan::DeviceTypeId dti : {0_dti, 1_dti, 127_dti, 158_dti, 256_dti, 0xFFFF_dti})
        EXPECT_TRUE(Qel::deviceTypeName(dti).isEmpty()) << dti;
}

TEST(QelInputTypes, ExpandItype)
{
    using namespace Zan;
    const struct
    {
        Inputtype type;
        // A sum yields its two parts in ascending order, Off yields nothing, and a single input
        // yields itself.
        QVector<Inputtype> singles;
    } cases[] = {
        {InputUserSum, {InputUser1, InputUser2}},
        {InputAnalogSum, {InputAnalog1, InputAnalog2}},
        {InputAesSum, {InputAes1, InputAes2}},
        {InputUltimoSum12, {InputUltimo1, InputUltimo2}},
        {InputUltimoSum34, {InputUltimo3, InputUltimo4}},
        {InputUserSum34, {InputUser3, InputUser4}},
        {InputAnalogSum34, {InputAnalog3, InputAnalog4}},
        {InputAesSum34, {InputAes3, InputAes4}},
        {InputOff, {}},
        {InputAnalogDrc, {InputAnalogDrc}},
        {InputUltimo3, {InputUltimo3}},
        {InputAes4, {InputAes4}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Qel::expandItype(c.type), c.singles) << int(c.type);
}

TEST(QelInputTypes, HardwareInputNames)
{
    EXPECT_EQ(Qel::NameForHwInput.size(), 26);
    EXPECT_EQ(Qel::NameForHwInput.value(Zan::InputUserSum34), QStringLiteral("Device Setting 3+4"));
    EXPECT_EQ(Qel::NameForHwInput.value(Zan::InputAnalogDrc), QStringLiteral("Analog DRC"));
    EXPECT_EQ(Qel::NameForHwInput.value(Zan::InputUltimoSum12), QStringLiteral("Dante 1+2"));
    EXPECT_EQ(Qel::NameForHwInput.value(Zan::InputAesSum34), QStringLiteral("AES 3+4"));
    EXPECT_EQ(Qel::NameForHwInput.value(Zan::InputOff), QStringLiteral("Off"));
    // A key outside the map yields a default-constructed QString, which also compares equal to an
    // empty one.
    EXPECT_EQ(Qel::NameForHwInput.value(Zan::Inputtype(26)), QString());
    // A sum's name joins the names of its two inputs.
    for (auto it = Qel::NameForHwInput.cbegin(); it != Qel::NameForHwInput.cend(); ++it) {
        const QVector<Zan::Inputtype> singles = Qel::expandItype(it.key());
        if (singles.size() == 2) {
            // For "Device Setting 3+4" the part before the plus is "Device Setting 3", which the
            // name of the first single input has to start with.
            EXPECT_TRUE(Qel::NameForHwInput.value(singles.at(0)).startsWith(it.value().section(QLatin1Char('+'), 0, 0)))
                << it.value().toStdString();
        }
    }
}

TEST(QelInputTypes, SamplerateOfNoPresetIsTheDefault)
{
    EXPECT_EQ(Zan::readSamplerate(nullptr), 48000.0);
}
