#include "zangui/input/comboboxwidth.h"

#include "support/comboboxfield.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Under a sheet like the program's entry fields (border, padding, a narrow drop-down), at the text sizes of
// 96 and 192 DPI and in a row that gives the box no more than it asks for, the widest item fits its field.
TEST(HoldWidestItem, TheEditFieldHoldsTheWidestItemWhole)
{
    const struct
    {
        const char *what;
        int pixelSize;
        QStringList items;
    } cases[] = {
        {"band types, large", 24, {QStringLiteral("broadband"), QStringLiteral("1/12 octave"), QStringLiteral("octave")}},
        {"band types, small", 12, {QStringLiteral("broadband"), QStringLiteral("1/12 octave"), QStringLiteral("octave")}},
        {"signal, large", 24, {QStringLiteral("Simulation Off"), QStringLiteral("Simulation On")}},
        {"one item ending in a slanted glyph", 24, {QStringLiteral("7/7/7/7/7/7/7/7/7/7/")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget row;
        row.setStyleSheet(QStringLiteral("QComboBox { border: 2px solid gray; border-radius: 4px; padding: 4px 8px; "
                                         "spacing: 4px; } QComboBox::drop-down { width: 28px; }"));
        auto *layout = new QHBoxLayout(&row);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        auto *box = new QComboBox;
        QFont font = box->font();
        font.setPixelSize(c.pixelSize);
        box->setFont(font);
        box->addItems(c.items);
        layout->addWidget(box);
        ZanGui::holdWidestItem(box);
        row.show();
        layout->activate();
        EXPECT_GE(comboBoxFieldWidth(box), comboBoxWidestItem(box)) << "box " << box->width() << " px";
    }
}

} // namespace
