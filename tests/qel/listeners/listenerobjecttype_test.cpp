/*
 * Pins the listener object kinds to the numbers 0 to 6 and checks the validity test and the two
 * name lookups, first inside that range and then outside it.
 */
#include "qel/listeners/listenerobjecttype.h"

#include <gtest/gtest.h>

using namespace Qel::Kep;

namespace {

TEST(ListenerObjectType, NamesOfEveryStoredValue)
{
    const struct
    {
        int value;
        const char *defaultName;
        const char *typeName;
    } cases[] = {
        {int(ListenerObjectType::Position), "Position", "Position"},
        {int(ListenerObjectType::Rectangle), "Rectangle", "Rectangular Area"},
        {int(ListenerObjectType::Trapezium), "Trapezium", "Trapezoidal Area"},
        {int(ListenerObjectType::RightTrapezium), "Right Trapezium", "Right Trapezoidal Area"},
        {int(ListenerObjectType::CircularSector), "Circular Sector", "Circular Sector Area"},
        {int(ListenerObjectType::AnnularSector), "Annular Sector", "Annular Sector Area"},
        {int(ListenerObjectType::AveragingGroup), "Averaging Group", "Averaging Group"},
    };
    for (int i = 0; i < int(std::size(cases)); ++i) {
        // The row index doubles as the expected number, so inserting or reordering enumerators
        // fails here even when the names still match; AveragingGroup has to stay 6.
        EXPECT_EQ(cases[i].value, i);
        EXPECT_TRUE(isListenerObjectType(i));
        EXPECT_EQ(defaultListenerObjectName(i), QString::fromUtf8(cases[i].defaultName));
        EXPECT_EQ(listenerObjectTypeName(i), QString::fromUtf8(cases[i].typeName));
    }
}

TEST(ListenerObjectType, ValuesOutsideTheKindsAreUnknown)
{
    // 7 is the first number after AveragingGroup. The two lookups differ on unknown input: the
    // type name becomes a visible placeholder, the default name an empty string.
    for (int value : {-1, 7, 100, std::numeric_limits<int>::min()}) {
        EXPECT_FALSE(isListenerObjectType(value)) << value;
        EXPECT_EQ(listenerObjectTypeName(value), QStringLiteral("-- unknown --")) << value;
        EXPECT_TRUE(defaultListenerObjectName(value).isEmpty()) << value;
    }
}

} // namespace
