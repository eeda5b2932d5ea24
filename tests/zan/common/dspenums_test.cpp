#include "zan/common/dspenums.h"

#include <QVariant>

#include <gtest/gtest.h>

namespace {

// Menu actions carry a band type in a property and read it back as the type or as its number.
TEST(EqtypeMetaTypeTest, TravelsInAVariant)
{
    const QVariant v = QVariant::fromValue(Zan::EqHighShelf12);
    EXPECT_EQ(v.userType(), qMetaTypeId<Zan::Eqtype>());
    EXPECT_EQ(v.value<Zan::Eqtype>(), Zan::EqHighShelf12);
    EXPECT_EQ(v.toInt(), 8);
    EXPECT_STREQ(QMetaType::typeName(qMetaTypeId<Zan::Eqtype>()), "Zan::Eqtype");
}

} // namespace
