#include "zan/binary/daglobal/familyconstants.h"

#include "support/deviceids.h"

#include <gtest/gtest.h>

namespace {

bool wholeMatch(const QRegularExpression &re, const QString &text)
{
    const QRegularExpressionMatch m = re.match(text, 0, QRegularExpression::NormalMatch);
    return m.hasMatch() && m.capturedStart() == 0 && m.capturedLength() == text.size();
}

} // namespace

TEST(DAGlobalConstants, PresetNameRule)
{
    const struct
    {
        QString name;
        bool accepted;
    } cases[] = {
        {QString(22, QLatin1Char('a')), true}, {QString(23, QLatin1Char('a')), false},
        {QStringLiteral("a b"), true},         {QStringLiteral(" ab"), false},
        {QStringLiteral("ab "), false},        {QStringLiteral("a*b"), false},
        {QStringLiteral("x"), true},           {QString(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(wholeMatch(Zan::Krel::PresetNameRegExp, c.name), c.accepted) << c.name.toStdString();
}

TEST(DAGlobalConstants, DeviceNameRuleAndIdentity)
{
    EXPECT_TRUE(wholeMatch(Zan::Krel::DeviceNameRegExp, QString(31, QLatin1Char('d'))));
    EXPECT_FALSE(wholeMatch(Zan::Krel::DeviceNameRegExp, QString(32, QLatin1Char('d'))));
    EXPECT_FALSE(wholeMatch(Zan::Krel::DeviceNameRegExp, QStringLiteral(" d")));
    EXPECT_EQ(DAGlobalBin::SpecVYK260K.deviceTypeId, 176_dti);
    EXPECT_EQ(DAGlobalBin::SpecVYK260K.modelIds, QVector<quint16>{1});
    EXPECT_TRUE(DAGlobalBin::MinimumFirmwareEncryptedFW < DAGlobalBin::MinimumFirmwareSpecialReset);
    EXPECT_TRUE(Zan::Krel::MinimumFirmwareSignalDante < Zan::Krel::FirmwareReleaseVersion);
    EXPECT_EQ(Zan::Krel::HwInputsOrder[2], 20);
}
