/*
 * Checks the texts of the exception classes, what cloning and raising do to their type, and how
 * the DSP enums print. The subclasses build their message from constructor arguments and it is
 * read through what() of the base, so a copy reduced to the base must still carry the full text.
 */
#include "zan/common/dspenums.h"
#include "zan/common/exception.h"

#include <QDebug>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

TEST(Exception, WhatIsTheUtf8OfTheMessage)
{
    // Characters outside ASCII, so that a Latin-1 conversion in what() would show.
    const QString message = QStringLiteral("Grüße – Ω");
    const Zan::Exception e(message);
    EXPECT_EQ(QByteArray(e.what()), message.toUtf8());
    EXPECT_STREQ(Zan::Exception(QString()).what(), "");
}

TEST(Exception, CloneAndRaiseGiveThePlainBaseWithTheSameText)
{
    const Zan::NameNotFound original(QStringLiteral("Preset A"));
    std::unique_ptr<Zan::Exception> copy(original.clone());
    EXPECT_EQ(typeid(*copy), typeid(Zan::Exception));
    EXPECT_STREQ(copy->what(), original.what());

    // The subclass handler must come first: handlers are tried in order, and a base handler ahead
    // of it would also catch a kept NameNotFound.
    try {
        original.raise();
        FAIL() << "raise() returned";
    } catch (const Zan::NameNotFound &) {
        FAIL() << "raise() kept the subclass";
    } catch (const Zan::Exception &e) {
        EXPECT_STREQ(e.what(), "Name not found \"Preset A\".");
    }
}

TEST(Exception, MessageForms)
{
    struct Case {
        // Returns the base by value, so each subclass object is cut down to Zan::Exception and
        // only text kept in the base can reach the comparison.
        std::function<Zan::Exception()> make;
        const char *expected;
    };
    const Case cases[] = {
        {[] { return Zan::ConfigFileNotFoundError(QStringLiteral("a.json")); },
         "ConfigurationError: Couldn't parse \"a.json\": Failed to open config file"},
        {[] { return Zan::UnsupportedFormatVersion(5, 3); },
         "ConfigurationError: Couldn't parse \"config\": Found format_version 5, supported is <= 3"},
        {[] { return Zan::SplitOffParseFailed(8, 3); },
         "Failed parsing binary data: Tried reading 8 bytes, but only 3 bytes left"},
        {[] { return Zan::TreeItemAddressError(QStringLiteral("device/input"), QStringLiteral("must begin with '/'")); },
         "Address \"device/input\" invalid: must begin with '/'"},
        {[] { return Zan::IllegalChildArraySizeError(1, QStringLiteral("device"), QStringLiteral("input"), 2, 4); },
         "Size 1 forbidden device > input, allowed range is 2..4"},
        {[] { return Zan::IllegalItemData(QStringLiteral("Semi"), QStringLiteral("QString"), QStringLiteral("ir-windowing")); },
         "Illegal data Semi (QString) for item of tag ir-windowing."},
        {[] { return Zan::DuplicateInfoException(QStringLiteral("3.1"), QStringLiteral("7")); },
         "Duplicate xoverPrest encountered: 3.1 (7)"},
        {[] { return Zan::PresetIncompatible(QStringLiteral("P"), QStringLiteral("D"), QStringLiteral("why")); },
         "Preset \"P\" is not compatible to Device \"D\": why"},
        // A %-sequence inside an argument must not be substituted again.
        {[] { return Zan::IllegalPresetName(QStringLiteral("%2"), QStringLiteral("x")); },
         "Illegal preset name \"%2\": x"},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(c.make().what(), c.expected);
}

TEST(DspEnums, DebugTextsAndOutOfRange)
{
    QString text;
    // The stream is a temporary, gone at the end of the statement, so the text is complete when
    // compared; the trailing blank is the separator QDebug adds after each item.
    QDebug(&text) << Zan::EqBell << Zan::CharLinkwitzRiley;
    EXPECT_EQ(text, QStringLiteral("E::Eqtype(Bell) E::Characteristic(Linkwitz-Riley) "));

    QString spaced;
    QDebug(&spaced) << Zan::InputUltimoSum12;
    EXPECT_EQ(spaced, QStringLiteral("E::Inputtype(UltimoSum12) "));

    QString none;
    // A value without a text throws instead of printing a number.
    EXPECT_THROW(QDebug(&none) << static_cast<Zan::OpMode>(4), std::out_of_range);
}

} // namespace
