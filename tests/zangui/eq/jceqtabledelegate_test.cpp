/*
 * Shows a table view over an EQ model behind a transposing and a centring proxy, and checks what
 * its delegate creates, writes back and paints. View coordinates are a parameter as row and a band
 * as column, while checks made straight on the model use the band as row. Hover state goes in as
 * model data and comes back as pixels of a grabbed viewport, compared with the border colour of
 * the global style. Cell buttons exist only after a paint, so a test that needs them grabs the
 * view first.
 */
#include "zangui/eq/jceqtabledelegate.h"
#include "zangui/input/frequencyspinbox.h"
#include "zangui/input/stepsize.h"
#include "zangui/models/centeringproxymodel.h"
#include "zangui/models/eqtablemodel.h"
#include "zangui/models/transposingproxymodel.h"
#include "zangui/panel/jchelper.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"

#include "support/scaledlook.h"
#include "support/testrepository.h"
#include "zan/preset/dpreset.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

#include <memory>

using namespace ZanGui;

namespace {

using Role = AbstractTreeTableModel::Role;

// A controller EQ table: three bands of an output, one column each, behind both proxies.
class JcEqTableDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        preset = emptyPreset(6500);
        model.setAddress(preset.get(), Zan::TIAddr::fromString(QStringLiteral("/device/output[0]")));
        for (int i = 0; i < 3; ++i)
            model.addElement();
        transposed.setSourceModel(&model);
        centred.setSourceModel(&transposed);
        view.setModel(&centred);
        // The view does not take ownership in setItemDelegate; the delegate is freed as a child of
        // the view.
        delegate = new JcEqTableDelegate(&view);
        view.setItemDelegate(delegate);
        JcHelper::setEqTableJovControllerLayout(&view);
        view.resize(400, 300);
        view.show();
    }
    // Takes the band first although the proxies have it as the column: cell(1, 2) is row 2, column
    // 1 of the view, which is band 1, parameter 2.
    QModelIndex cell(int band, int parameter) const { return centred.index(parameter, band); }

    // Members are destroyed in reverse order: the view goes before the proxies, the proxies before
    // the model they read, and the model before the preset whose raw pointer it was given.
    std::unique_ptr<Zan::DPreset> preset;
    EqTableModel model;
    TransposingProxyModel transposed;
    CenteringProxyModel centred;
    QTableView view;
    JcEqTableDelegate *delegate = nullptr;
};

TEST_F(JcEqTableDelegateTest, EditorsByValueKind)
{
    QStyleOptionViewItem option;
    // Connected before the first createEditor call, so the single signal counted below comes from
    // that call.
    QSignalSpy hovered(delegate, &JcEqTableDelegate::elementHovered);

    // Called directly on the delegate, so the view does not know this editor. The unique_ptr
    // deletes it before the viewport, its parent, goes away, and deletion detaches it from that
    // parent.
    std::unique_ptr<QWidget> frequency(delegate->createEditor(view.viewport(), option, cell(1, 2)));
    auto *frequencyBox = qobject_cast<FrequencyDoubleSpinBox *>(frequency.get());
    ASSERT_NE(frequencyBox, nullptr);
    EXPECT_EQ(frequencyBox->minimum(), 20.0);
    EXPECT_EQ(frequencyBox->maximum(), 24000.0);
    EXPECT_EQ(frequencyBox->alignment(), Qt::AlignCenter);
    // Without keyboard tracking a half-typed frequency is not reported as a value change.
    EXPECT_FALSE(frequencyBox->keyboardTracking());
    ASSERT_EQ(hovered.count(), 1);
    // The signal carries the band, 1 here, and not the parameter, 2.
    EXPECT_EQ(hovered.first().at(0).toInt(), 1);

    std::unique_ptr<QWidget> quality(delegate->createEditor(view.viewport(), option, cell(0, 4)));
    auto *qualityBox = qobject_cast<QDoubleSpinBox *>(quality.get());
    ASSERT_NE(qualityBox, nullptr);
    EXPECT_EQ(qualityBox->decimals(), 2);
    // The step has to be worked out anew on each value change, since one and the same box goes
    // through all four values.
    for (double q : {0.5, 3.0, 20.0, 200.0}) {
        qualityBox->setValue(q);
        EXPECT_EQ(qualityBox->singleStep(), ZanGui::stepForValue(ZanGui::DefaultQualitySteps, q)) << q;
    }
    // Every change of an editor the view opened is written at once.
    view.openPersistentEditor(cell(0, 4));
    // A persistent editor is registered with the view as the cell's index widget, which is how it
    // can be fetched here.
    auto *opened = qobject_cast<QDoubleSpinBox *>(view.indexWidget(cell(0, 4)));
    ASSERT_NE(opened, nullptr);
    opened->setValue(4.0);
    // Read from the source model, so the coordinates swap: band 0 is the row. No commit or focus
    // change happens after setValue, so the change of value alone must have written it.
    EXPECT_EQ(model.data(model.index(0, EqTableModel::QualityColumn), Role::RawValueRole).toDouble(), 4.0);

    std::unique_ptr<QWidget> type(delegate->createEditor(view.viewport(), option, cell(0, 1)));
    auto *combo = qobject_cast<QComboBox *>(type.get());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->itemData(0, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
}

TEST_F(JcEqTableDelegateTest, EnableButtonsCarryTheirBand)
{
    view.grab(); // painting creates the cell buttons
    QSignalSpy hovered(delegate, &JcEqTableDelegate::elementHovered);
    for (int band = 0; band < 3; ++band) {
        auto *button = qobject_cast<QAbstractButton *>(view.indexWidget(cell(band, 0)));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isCheckable());
        EXPECT_TRUE(button->isChecked());
        EXPECT_EQ(button->property("eqId").toInt(), band);
        EXPECT_TRUE(button->property("glowing").toBool());
        // A synthetic enter event stands for the pointer. sendEvent delivers it before returning,
        // so the spy's last entry already belongs to this button.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(button, &enter);
        EXPECT_EQ(hovered.last().at(0).toInt(), band);
    }
    auto *second = qobject_cast<QAbstractButton *>(view.indexWidget(cell(1, 0)));
    // The button starts checked, as the loop has shown, so one click unchecks it and must switch
    // off row 1 of the source model, which is band 1.
    second->click();
    EXPECT_FALSE(model.isRowActive(1));
}

TEST_F(JcEqTableDelegateTest, HoveredBandGetsABorderDownToTheLastRow)
{
    model.setHoveredEq(1);
    // The grab paints at once and covers the viewport alone, so visualRect, which is in viewport
    // coordinates, can address the image without a header offset.
    const QImage image = view.viewport()->grab().toImage();
    const QColor border = GlobalStyleParams::instance()->eqTableHoverBorder();
    const auto at = [&image](const QPoint &p) { return image.pixelColor(p); };
    // Row 3 is inside the column, so it has the left and right lines but no bottom one; the line
    // is closed under row 4. QRect's right() and bottom() are the last pixels still inside the
    // cell.
    const QRect gain = view.visualRect(cell(1, 3));
    EXPECT_EQ(at(QPoint(gain.left(), gain.center().y())), border);
    EXPECT_EQ(at(QPoint(gain.right(), gain.center().y())), border);
    EXPECT_NE(at(QPoint(gain.center().x(), gain.bottom())), border);
    const QRect last = view.visualRect(cell(1, 4));
    EXPECT_EQ(at(QPoint(last.center().x(), last.bottom())), border);
    // The right edge of band 2 does not touch the hovered band 1, so no line of that band can be
    // picked up here.
    const QRect other = view.visualRect(cell(2, 3));
    EXPECT_NE(at(QPoint(other.right(), other.center().y())), border);
}

// The parameter names down the left of a controller EQ table fit their header in the program's font,
// at scale 1 and 2.
TEST(JcEqTableLayoutTest, ParameterNamesAreNotClipped)
{
    for (double factor : {1.0, 2.0}) {
        // Declared first and so destroyed last: the scaled look outlasts the view and models of
        // this round.
        const ScaledLook look(factor);
        const std::unique_ptr<Zan::DPreset> preset = emptyPreset(6500);
        EqTableModel model;
        model.setAddress(preset.get(), Zan::TIAddr::fromString(QStringLiteral("/device/output[0]")));
        for (int i = 0; i < 3; ++i)
            model.addElement();
        TransposingProxyModel transposed;
        transposed.setSourceModel(&model);
        CenteringProxyModel centred;
        centred.setSourceModel(&transposed);
        QTableView view;
        view.setModel(&centred);
        view.setItemDelegate(new JcEqTableDelegate(&view));
        JcHelper::setEqTableJovControllerLayout(&view);
        view.resize(Scaler().size(QSize(360, 190)));
        view.show();
        // Lets pending layout and resize events run, so that the header is measured at its final
        // size.
        QApplication::processEvents();

        const QHeaderView *names = view.verticalHeader();
        const int margin = names->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, names);
        // With no rows the loop below would pass without checking a name.
        ASSERT_GT(centred.rowCount(), 0);
        for (int row = 0; row < centred.rowCount(); ++row) {
            const QString name = centred.headerData(row, Qt::Vertical, Qt::DisplayRole).toString();
            // The text needs the header margin on both sides: an advance of 50 with a margin of 4
            // needs 58 pixels.
            const int needed = names->fontMetrics().horizontalAdvance(name) + 2 * margin;
            EXPECT_LE(needed, names->width()) << "factor " << factor << ": " << name.toStdString();
            EXPECT_GE(names->sectionSize(row), names->fontMetrics().height()) << "factor " << factor << " row " << row;
        }
    }
}

TEST(JcEqTableDelegatePaintTest, ReadOnlyCellsGetNoBorder)
{
    // Plain items replace the EQ model, so the two cells have the same text, hover flag and editor
    // type and differ only in being editable.
    QStandardItemModel cells(1, 2);
    for (int column = 0; column < 2; ++column) {
        auto *item = new QStandardItem(QStringLiteral("x"));
        item->setData(true, Role::HoveredRole);
        item->setData(QStringLiteral("string"), Role::EditorTypeRole);
        item->setEditable(column == 0);
        // The model takes ownership of the item.
        cells.setItem(0, column, item);
    }
    QTableView view;
    view.setModel(&cells);
    view.setItemDelegate(new JcEqTableDelegate(&view));
    view.resize(300, 100);
    view.show();
    const QImage image = view.viewport()->grab().toImage();
    const QColor border = GlobalStyleParams::instance()->eqTableHoverBorder();
    const QRect editable = view.visualRect(cells.index(0, 0));
    const QRect readOnly = view.visualRect(cells.index(0, 1));
    EXPECT_EQ(image.pixelColor(editable.left(), editable.center().y()), border);
    // One pixel in from the left, away from the boundary shared with the bordered cell.
    EXPECT_NE(image.pixelColor(readOnly.left() + 1, readOnly.center().y()), border);
    EXPECT_NE(image.pixelColor(readOnly.right(), readOnly.center().y()), border);
}

} // namespace
