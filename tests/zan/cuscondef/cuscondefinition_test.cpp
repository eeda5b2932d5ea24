/*
 * Tests CusConDefinition as a data model, apart from its binary shares: construction, names,
 * adding controls, removing devices, zero values and the check of a value set against the
 * controls. addControl collects the devices of the connections, which then show in the data
 * sources, the device count and the completeness query. The order of the controls matters, since
 * values are matched with them by position. The last tests cover the ordering of connections and
 * the 64-byte list record from which a definition can be built.
 */
#include "zan/cuscondef/cuscondefinition.h"

#include "support/deviceids.h"
#include "zan/common/exception.h"
#include "zan/cuscon/cusconvalue.h"
#include "zan/cuscon/tcusconinfo.h"
#include "zan/cuscondef/tcusconinfowithname.h"

#include <QRegularExpression>

#include <functional>

#include <gtest/gtest.h>

using namespace Zan;

namespace {

using GainPair = QPair<bool, double>;

TIAddr addr(const char *text)
{
    return TIAddr::fromString(QString::fromLatin1(text));
}

CusConCtlDefinition control(const char *name, CusConCtlType type, std::vector<CusConConnection> connections,
                            int nBands = -1)
{
    CusConCtlDefinition c;
    c.name = name;
    c.type = type;
    c.connections = std::move(connections);
    // A negative count leaves defaultValueEq as constructed, with null bands, so the default
    // argument suits controls that have no EQ.
    if (nBands >= 0)
        c.defaultValueEq = CusConEqValue::buildZeroEq(nBands);
    return c;
}

tCusConInfoWithName listRecord(const QByteArray &id, const QByteArray &name, quint8 nDevices, quint16 trailerSize)
{
    tCusConInfo info;
    info.setId(id);
    info.setNDevicesInvolved(nDevices);
    info.setTrailerSize(trailerSize);
    return tCusConInfoWithName(info, name);
}

TEST(CusConDefinitionRecord, NewDefinitionHasARandomBase64Id)
{
    // Name and colour are the same on purpose: the ids still have to differ, because they come
    // from chance and not from the arguments.
    const CusConDefinition a(QStringLiteral("Stage"), Qt::red);
    const CusConDefinition b(QStringLiteral("Stage"), Qt::red);
    // 16 bytes need 22 Base64 characters once the two padding signs are dropped. That leaves one
    // byte of the 23-byte id field for a terminating zero.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9+/]{22}$")).match(QString::fromLatin1(a.id())).hasMatch())
        << a.id().constData();
    EXPECT_NE(a.id(), b.id());
    EXPECT_EQ(a.trailerSize, 36u);
    EXPECT_TRUE(a.isConsistent);
    EXPECT_TRUE(a.hasDisplayName);
    EXPECT_TRUE(a.controls.empty());
    EXPECT_EQ(a.nDevicesInvolved, 0);
    EXPECT_EQ(a.colour, QColor(Qt::red));

    // A default-constructed definition has no id, colour or display name yet, but it already
    // starts consistent and with the trailer size 36.
    const CusConDefinition fromFile;
    EXPECT_TRUE(fromFile.id().isEmpty());
    EXPECT_FALSE(fromFile.colour.isValid());
    EXPECT_EQ(fromFile.trailerSize, 36u);
    EXPECT_FALSE(fromFile.hasDisplayName);
    EXPECT_TRUE(fromFile.isConsistent);
}

TEST(CusConDefinitionRecord, LatinOneNamesAndTechnicalName)
{
    CusConDefinition def(QStringLiteral("B\u00fchne"), QColor());
    // In Latin-1 the umlaut is the single byte 0xFC. The escape ends before the h, which is no hex
    // digit.
    EXPECT_EQ(def.displayNameLatin1(), QByteArray("B\xfchne"));
    EXPECT_EQ(def.displayName(), QStringLiteral("B\u00fchne"));
    def.setDisplayNameLatin1("Stage");
    def.setId("AbC");
    EXPECT_EQ(def.technicalName(), QStringLiteral("Stage (AbC)"));
}

TEST(CusConDefinitionRecord, FromListRecordTakesIdNameCountAndTrailer)
{
    struct Case {
        quint16 trailerSize;
        bool hasDisplayName;
    };
    // The name alone takes 32 trailer bytes, so 31 means that there is no display name in the
    // trailer, and 32 that there is a name without a colour. The name from the list record is kept
    // in either case.
    for (const Case &c : {Case{31, false}, Case{32, true}, Case{36, true}}) {
        // Id and name fill their fields completely, so neither has a terminating zero at which
        // reading could stop.
        const CusConDefinition def(listRecord(QByteArray(23, 'i'), QByteArray(32, 'n'), 200, c.trailerSize));
        EXPECT_EQ(def.id(), QByteArray(23, 'i'));
        EXPECT_EQ(def.displayNameLatin1(), QByteArray(32, 'n'));
        EXPECT_EQ(def.nDevicesInvolved, 200);
        EXPECT_EQ(def.trailerSize, c.trailerSize);
        EXPECT_EQ(def.hasDisplayName, c.hasDisplayName) << c.trailerSize;
        EXPECT_FALSE(def.colour.isValid());
        EXPECT_TRUE(def.isConsistent);
        EXPECT_TRUE(def.controls.empty());
        EXPECT_TRUE(def.dataSources.empty());
    }
    const CusConDefinition shortName(listRecord("AbC", "Stage", 1, 36));
    EXPECT_EQ(shortName.id(), QByteArray("AbC"));
    EXPECT_EQ(shortName.displayNameLatin1(), QByteArray("Stage"));
}

TEST(CusConDefinitionRecord, AddControlAndRemoveDevice)
{
    CusConDefinition def(QStringLiteral("x"), Qt::blue);
    def.addControl(control("g", CusConCtlType::Gain,
                           {{5_uid, addr("/device/input[0]")}, {7_uid, addr("/device/output[1]")}, {5_uid, addr("/device/output[0]")}}));
    // Device 5 has two connections but counts once, since the devices form a set.
    EXPECT_EQ(def.dataSources, (std::set<DeviceUniqueId>{5_uid, 7_uid}));
    EXPECT_EQ(def.nDevicesInvolved, 2);
    def.addControl(control("d", CusConCtlType::Delay, {{9_uid, addr("/device/output[3]")}, {7_uid, addr("/device/output[2]")}}));
    // Device 7 is known already, so the second control adds just device 9.
    EXPECT_EQ(def.nDevicesInvolved, 3);
    EXPECT_TRUE(def.isCompleteForDevice(9_uid));
    EXPECT_FALSE(def.isCompleteForDevice(11_uid));

    def.removeDevice(7_uid);
    EXPECT_EQ(def.dataSources, (std::set<Zan::DeviceUniqueId>{5_uid, 9_uid}));
    // removeDevice takes out the connections and the data source but leaves the count, so
    // nDevicesInvolved can be larger than the number of data sources.
    EXPECT_EQ(def.nDevicesInvolved, 3);
    const std::vector<CusConConnection> first{{5_uid, addr("/device/input[0]")}, {5_uid, addr("/device/output[0]")}};
    EXPECT_EQ(def.controls[0].connections, first);
    const std::vector<CusConConnection> second{{9_uid, addr("/device/output[3]")}};
    EXPECT_EQ(def.controls[1].connections, second);
}

TEST(CusConDefinitionRecord, InfoStructBytes)
{
    struct Case {
        QByteArray id;
        int nDevices;
        QByteArray idField;
        quint8 countByte;
    };
    const Case cases[] = {
        {QByteArray(22, 'a'), 3, QByteArray(22, 'a') + QByteArray(1, '\0'), 3},
        {QByteArray(23, 'b'), 300, QByteArray(23, 'b'), 44},
        {QByteArray(30, 'c'), 1, QByteArray(23, 'c'), 1},
    };
    // The count wraps at one byte, 300 becoming 44, and the id is cut or filled with zeros to 23
    // bytes.
    for (const Case &c : cases) {
        CusConDefinition def(QStringLiteral("n"), Qt::red);
        def.setId(c.id);
        def.nDevicesInvolved = c.nDevices;
        def.trailerSize = 40; // whatever was read: this program always announces 36
        const tCusConInfo info = def.infoStruct();
        const QByteArray bytes(reinterpret_cast<const char *>(info.bytes), 32);
        EXPECT_EQ(quint8(bytes[0]), c.countByte);
        EXPECT_EQ(bytes.mid(1, 6), QByteArray(6, '\0'));
        EXPECT_EQ(bytes.mid(7, 23), c.idField);
        EXPECT_EQ(bytes.mid(30, 2), QByteArray("\x24\x00", 2));
    }
}

TEST(CusConDefinitionRecord, ZeroValuesAndConsistency)
{
    CusConDefinition def(QStringLiteral("x"), Qt::blue);
    // No controls and no values fit each other, so an empty set is consistent with an empty
    // definition.
    EXPECT_TRUE(def.isConsistentWith(CusConValues{}));
    def.addControl(control("g", CusConCtlType::Gain, {}));
    def.addControl(control("d", CusConCtlType::Delay, {}));
    def.addControl(control("m", CusConCtlType::Mute, {}));
    def.addControl(control("l", CusConCtlType::LevelMeter, {}));
    def.addControl(control("e", CusConCtlType::EqParametric, {}, 6));
    EXPECT_TRUE(def.containsAbsControls());

    const CusConValues zero = def.buildZeroValues();
    EXPECT_FALSE(zero.isBypass);
    ASSERT_EQ(zero.ctlValues.size(), 5);
    EXPECT_EQ(zero.ctlValues[0].value.value<GainPair>(), qMakePair(false, 0.0));
    EXPECT_EQ(zero.ctlValues[1].value, QVariant(0.0));
    // QVariant compares numbers across types, so the check above would also pass for an int 0; the
    // stored type needs its own check.
    EXPECT_EQ(zero.ctlValues[1].value.userType(), QMetaType::Double);
    // The zero value of a mute is NoState and that of a level meter an invalid QVariant. Both
    // still count as consistent below.
    EXPECT_EQ(zero.ctlValues[2].value.value<CusConMuteValue>(), CusConMuteValue::NoState);
    EXPECT_FALSE(zero.ctlValues[3].value.isValid());
    EXPECT_EQ(zero.ctlValues[4].value.value<CusConEqValue>().bands, def.controls[4].defaultValueEq.bands);
    for (const CusConValue &v : zero.ctlValues)
        EXPECT_FALSE(v.isBypass);
    EXPECT_TRUE(def.isConsistentWith(zero));

    struct Case {
        const char *what;
        std::function<void(CusConValues &)> change;
    };
    // Each change breaks one rule of consistency: as many values as controls, the same type at
    // each position, and an EQ with as many bands as the control's default.
    const Case cases[] = {
        {"one value missing", [](CusConValues &v) { v.ctlValues.removeLast(); }},
        {"one value too many", [](CusConValues &v) { v.ctlValues.append(v.ctlValues.first()); }},
        {"types swapped", [](CusConValues &v) { std::swap(v.ctlValues[0], v.ctlValues[1]); }},
        {"EQ of 5 bands for 6", [](CusConValues &v) {
             v.ctlValues[4].value = QVariant::fromValue(CusConEqValue::buildZeroEq(5));
         }},
        {"EQ without bands", [](CusConValues &v) { v.ctlValues[4].value = QVariant(); }},
    };
    for (const Case &c : cases) {
        // A fresh copy for each row keeps one change from masking the next.
        CusConValues values = zero;
        c.change(values);
        EXPECT_FALSE(def.isConsistentWith(values)) << c.what;
    }
    // Level, mute flag and bypass may differ freely, because consistency is about the shape of the
    // value set and not about its contents.
    CusConValues other = zero;
    other.ctlValues[0].value = QVariant::fromValue(qMakePair(true, -6.0));
    other.isBypass = true;
    EXPECT_TRUE(def.isConsistentWith(other));
    EXPECT_FALSE(CusConDefinition().containsAbsControls());
}

TEST(CusConConnectionRecord, EqualityAndOrder)
{
    const CusConConnection a{5_uid, addr("/device/input[1]")};
    EXPECT_EQ(a, (CusConConnection{5_uid, addr("/device/input[1]")}));
    EXPECT_NE(a, (CusConConnection{5_uid, addr("/device/input[2]")}));
    EXPECT_NE(a, (CusConConnection{6_uid, addr("/device/input[1]")}));
    EXPECT_NE(a, (CusConConnection{5_uid, addr("/device/input[1]/eq[0]")}));
    // The device id decides first: input[0] on device 6 sorts after input[1] on device 5, although
    // its index is lower.
    EXPECT_LT(a, (CusConConnection{6_uid, addr("/device/input[0]")}));
    EXPECT_LT(a, (CusConConnection{5_uid, addr("/device/input[2]")}));
    EXPECT_FALSE(a < a);

    // The same connection may occur twice; it is neither merged nor refused, and nConnectionsTo
    // counts both.
    const CusConCtlDefinition twice = control("g", CusConCtlType::Gain, {a, {7_uid, addr("/device/input[1]")}, a});
    EXPECT_EQ(twice.nConnectionsTo(5_uid, addr("/device/input[1]")), 2);
    EXPECT_EQ(twice.nConnectionsTo(7_uid, addr("/device/input[1]")), 1);
    EXPECT_EQ(twice.nConnectionsTo(7_uid, addr("/device/input[2]")), 0);
    EXPECT_EQ(CusConCtlDefinition{}.defaultValueEq.bands, nullptr);
}

TEST(tCusConInfoWithNameRecord, NameFieldAfterTheInfo)
{
    tCusConInfo info;
    info.setId("AbC");
    info.setTrailerSize(36);
    const tCusConInfoWithName full(info, QByteArray(40, 'x'));
    const QByteArray bytes = full.toByteArray();
    // fromBytes below gets a bare pointer without a length, so the 64 bytes have to be there
    // before it is called. A wrong size therefore ends the test here.
    ASSERT_EQ(bytes.size(), 64);
    EXPECT_EQ(bytes.mid(32), QByteArray(32, 'x'));
    EXPECT_EQ(full.name(), QByteArray(32, 'x'));
    EXPECT_EQ(full.info().id(), QByteArray("AbC"));
    const tCusConInfoWithName back = tCusConInfoWithName::fromBytes(bytes.constData());
    EXPECT_EQ(back.toByteArray(), bytes);
    tCusConInfoWithName renamed = back;
    renamed.setName("ab");
    // The shorter name has to overwrite the whole field, or the old x characters would follow the
    // two letters.
    EXPECT_EQ(renamed.toByteArray().mid(32), QByteArray("ab") + QByteArray(30, '\0'));
    EXPECT_EQ(renamed.info().trailerSize(), 36);
}

} // namespace
