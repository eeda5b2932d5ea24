/*
 * Checks the one-row table model of a single connected device and the icons for warning levels.
 * The model reads the name from the device and the model name from a DeviceTypeExpert. The icons
 * come from the registered StyleHooks, replaced here by hooks that paint one colour per icon name
 * and count the requests, which tells the icons apart and shows that they are kept.
 */
#include "qel/sync/iconforwarninglevel.h"
#include "qel/sync/singleconnecteddevicemodel.h"

#include "qel/preset/devicetypeexpert.h"
#include "qel/stylehooks.h"

#include "support/testdevice.h"
#include "zan/device/devicedata.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

class NamingExpert : public Qel::DeviceTypeExpert
{
public:
    QString modelNameOrType(const Zan::Device *device, bool fullIdIfUnknown) const override
    {
        // The text depends on the flag: "Front model" in the table shows that the model passed
        // false, as true would give "full id".
        return fullIdIfUnknown ? QStringLiteral("full id") : device->name() + QStringLiteral(" model");
    }
};

// Icons told apart by colour; counts how often each is asked for.
class ColouredIcons : public Qel::StyleHooks
{
public:
    QIcon icon(const QString &name, Zan::IconColourScheme scheme, const QString &extra) const override
    {
        ++asked[name];
        lastScheme = scheme;
        lastExtra = extra;
        QPixmap pixmap(4, 4);
        // A name missing from colours gives black, which none of the cases expects, so a wrong
        // name fails the comparison.
        pixmap.fill(colours.value(name, Qt::black));
        return QIcon(pixmap);
    }
    QMap<QString, QColor> colours{{QStringLiteral("check32"), Qt::green},
                                  {QStringLiteral("warning32"), Qt::yellow},
                                  {QStringLiteral("block32"), Qt::red}};
    mutable QMap<QString, int> asked;
    mutable Zan::IconColourScheme lastScheme = Zan::IconColourScheme::Button;
    mutable QString lastExtra = QStringLiteral("unset");
};

QColor colourOf(const QIcon &icon)
{
    return icon.pixmap(4, 4).toImage().pixelColor(1, 1);
}

} // namespace

TEST(SingleConnectedDeviceModelTest, OneRowOfTheOneDevice)
{
    TestDevice device;
    device.data = Zan::DeviceData(Zan::tDeviceData{});
    device.data.setName(QStringLiteral("Front"));
    Qel::SingleConnectedDeviceModel model(&device, std::make_shared<NamingExpert>());
    // The tester checks the model against the rules of Qt item models by itself and, in Fatal
    // mode, aborts at the first breach.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("Front"));
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("Front model"));
    EXPECT_FALSE(model.data(model.index(0, 2)).isValid());
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::ToolTipRole).isValid());
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(model.data(model.index(0, column), Qt::UserRole).value<Zan::Device *>(), &device);
    TestDevice other;
    // The arguments do not narrow the answer: a device that is not in the model still gives row 0,
    // and row 3, past the end, still gives the device.
    EXPECT_EQ(model.rowForDevice(&other), 0);
    EXPECT_EQ(model.deviceForRow(3), &device);
    EXPECT_EQ(model.parent(), nullptr);
}

TEST(IconForWarningLevelTest, ThreeIconsBuiltOnceAndNoneForOtherLevels)
{
    ColouredIcons hooks;
    Qel::setStyleHooks(&hooks);
    using Qel::Kep::WarningLevel;
    const struct
    {
        WarningLevel level;
        QColor colour;
    } cases[] = {{WarningLevel::Okay, Qt::green}, {WarningLevel::Warning, Qt::yellow}, {WarningLevel::Error, Qt::red}};
    // The first call of the process builds the three icons; later calls ask the hooks nothing.
    for (const auto &c : cases)
        EXPECT_EQ(colourOf(Qel::Kep::iconForWarningLevel(c.level)), c.colour) << int(c.level);
    const QMap<QString, int> askedOnce = hooks.asked;
    for (const auto &c : cases)
        Qel::Kep::iconForWarningLevel(c.level);
    EXPECT_TRUE(Qel::Kep::iconForWarningLevel(WarningLevel(3)).isNull());
    EXPECT_TRUE(Qel::Kep::iconForWarningLevel(WarningLevel(-1)).isNull());
    EXPECT_EQ(hooks.asked, askedOnce);
    // The icons outlive this test, so when it is repeated in the same process these hooks are
    // asked nothing and the map stays empty. Hence at most one request per name, and the check for
    // an empty map below.
    for (const char *name : {"check32", "warning32", "block32"})
        EXPECT_LE(askedOnce.value(QString::fromLatin1(name)), 1) << name;
    if (!askedOnce.isEmpty()) {
        EXPECT_EQ(hooks.lastScheme, Zan::IconColourScheme::Table);
        EXPECT_TRUE(hooks.lastExtra.isEmpty());
    }
    // hooks is a local object, so its registration has to end before it is destroyed.
    Qel::setStyleHooks(nullptr);
}
