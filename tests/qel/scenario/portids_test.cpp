/*
 * Checks the textual port ids of the matrix: how an id is sorted into an input or output class,
 * which classes may be connected, which default ids are made and what name is displayed. Ids are a
 * kind followed by numbers counted from 0, separated by dots. The class is taken from the text,
 * and the connection rule works on classes alone.
 */
#include "qel/scenario/portids.h"

#include <gtest/gtest.h>

namespace {

using Qel::Kep::InputClass;
using Qel::Kep::OutputClass;

TEST(PortIds, OutputClasses)
{
    // For amp and hwo the part before the first dot decides, even if nothing usable follows. For
    // vm the whole id has to be vm.direct, so vm.direct.1 is already Other.
    const std::pair<const char *, OutputClass> cases[] = {
        {"amp.0", OutputClass::Amplifier},   {"amp.17", OutputClass::Amplifier}, {"amp", OutputClass::Amplifier},
        {"hwo.3", OutputClass::Amplifier},   {"hwo.", OutputClass::Amplifier},   {"vm.direct", OutputClass::VmDirect},
        {"vm.other", OutputClass::Other},    {"vm", OutputClass::Other},         {"vm.direct.1", OutputClass::Other},
        {"amplifier.0", OutputClass::Other}, {"hwi.3", OutputClass::Other},      {"", OutputClass::Other},
        {"component.0", OutputClass::Other},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Qel::Kep::outputClass(QString::fromLatin1(c.first)), c.second) << c.first;
}

TEST(PortIds, InputClasses)
{
    // Any id of the component kind counts, whatever follows. For hwi the number decides: 6 is the
    // last of the first analog types and 7 the first digital one, while missing, negative, too
    // large or unreadable numbers give Other.
    const std::pair<const char *, InputClass> cases[] = {
        {"component", InputClass::Component},   {"component.0", InputClass::Component},
        {"component.3.1", InputClass::Component}, {"component.x", InputClass::Component},
        {"hwi.3", InputClass::Analog},          {"hwi.20", InputClass::Analog},
        {"hwi.6", InputClass::Analog},          {"hwi.7", InputClass::Digital},
        {"hwi.14", InputClass::Digital},        {"hwi.25", InputClass::Digital},
        {"hwi.1", InputClass::Other},           {"hwi.16", InputClass::Other},
        {"hwi.26", InputClass::Other},          {"hwi.-3", InputClass::Other},
        {"hwi", InputClass::Other},             {"hwi.", InputClass::Other},
        {"hwi.x", InputClass::Other},           {"system", InputClass::Other},
        {"amp.3", InputClass::Other},           {"", InputClass::Other},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Qel::Kep::inputClass(QString::fromLatin1(c.first)), c.second) << c.first;
}

TEST(PortIds, InputClassOfEveryHardwareInputType)
{
    // Types 0..25 in order: User ×3, Analog ×4, AES ×3, Dante ×6, Off, User ×3, Analog ×3, AES ×3.
    const char classes[] = "OOOAAAADDDDDDDDDOOOOAAADDD";
    // The type is the index into the string: type 16 finds O and type 20 finds A. A type inserted
    // in the enum needs its letter at the same place.
    for (int type = 0; type <= 25; ++type) {
        const InputClass expected = classes[type] == 'A'   ? InputClass::Analog
                                    : classes[type] == 'D' ? InputClass::Digital
                                                           : InputClass::Other;
        EXPECT_EQ(Qel::Kep::inputClassForHwi(static_cast<Zan::Inputtype>(type)), expected) << type;
        // The same type sent through its text id must end in the same class, which ties making ids
        // to reading them.
        EXPECT_EQ(Qel::Kep::inputClass(Qel::Kep::defaultHardwareInputId(static_cast<Zan::Inputtype>(type))), expected)
            << type;
    }
    // Numbers outside the known types are cast on purpose; they must fall back to Other.
    for (int type : {-1, 26, 1000})
        EXPECT_EQ(Qel::Kep::inputClassForHwi(static_cast<Zan::Inputtype>(type)), InputClass::Other) << type;
}

TEST(PortIds, ConnectionRule)
{
    // Rows: outputs Amplifier, VmDirect, Other; columns: inputs Analog, Component, Digital, Other.
    const bool possible[3][4] = {
        {false, true, false, false},
        {true, true, true, true},
        {false, false, false, false},
    };
    // The loop numbers are cast to the enums, so the table holds only while their values keep the
    // order named above. The table is indexed by output first, whereas the function takes the
    // input first.
    for (int output = 0; output < 3; ++output) {
        for (int input = 0; input < 4; ++input) {
            EXPECT_EQ(Qel::Kep::isConnectionPossible(static_cast<InputClass>(input), static_cast<OutputClass>(output)),
                      possible[output][input])
                << "output " << output << " input " << input;
        }
    }
}

TEST(PortIds, DefaultIds)
{
    EXPECT_EQ(Qel::Kep::defaultHardwareInputId(Zan::InputAnalogSum), QStringLiteral("hwi.5"));
    EXPECT_EQ(Qel::Kep::defaultHardwareInputId(Zan::InputAesSum34), QStringLiteral("hwi.25"));
    EXPECT_EQ(Qel::Kep::defaultLogicalOutputId(0), QStringLiteral("amp.0"));
    EXPECT_EQ(Qel::Kep::defaultLogicalOutputId(12), QStringLiteral("amp.12"));
    EXPECT_EQ(Qel::Kep::defaultHardwareOutputId(3), QStringLiteral("hwo.3"));
    EXPECT_EQ(Qel::Kep::defaultSystemInputId(), QStringLiteral("system"));
    // Without listed inputs there is one id for the whole component. With a single listed input
    // the id still carries its index, as in component.10.0 below.
    EXPECT_EQ(Qel::Kep::defaultCompMultiInputIds(2, 0), QStringList{QStringLiteral("component.2")});
    EXPECT_EQ(Qel::Kep::defaultCompMultiInputIds(2, 3),
              (QStringList{QStringLiteral("component.2.0"), QStringLiteral("component.2.1"), QStringLiteral("component.2.2")}));
    EXPECT_EQ(Qel::Kep::defaultCompMultiInputIds(10, 1), QStringList{QStringLiteral("component.10.0")});
}

TEST(PortIds, DisplayNames)
{
    // Displayed numbers start at 1, so amp.7 is shown as Amp Out 8. An id that has no name comes
    // back unchanged, including the empty one and those with a missing or unknown number.
    const std::pair<const char *, const char *> cases[] = {
        {"amp.0", "Amp Out 1"},     {"amp.7", "Amp Out 8"},   {"hwo.3", "Out 4"},
        {"hwi.5", "Analog 1+2"},    {"hwi.0", "Device Setting 1"}, {"hwi.15", "Dante 3+4"},
        {"hwi.16", "Off"},          {"hwi.26", "hwi.26"},     {"hwi.x", "hwi.x"},
        {"vm.direct", "Direct Out"}, {"vm.other", "vm.other"}, {"vm", "vm"},
        {"system", "system"},       {"amp", "amp"},           {"amp.", "amp."},
        {"component.1", "component.1"}, {"component.1.0", "component.1.0"}, {"", ""},
    };
    // The second argument is null throughout, so these names have to come from the id alone.
    for (const auto &c : cases)
        EXPECT_EQ(Qel::Kep::portNameById(QString::fromLatin1(c.first), nullptr), QString::fromLatin1(c.second)) << c.first;
}

} // namespace
