/*
 * Provides what several block editors share: reading an item's special flag, and creating or
 * setting up their widgets in one common way.
 */
#include "app/designer/editors/ewhelpers.h"

#include "app/designer/widgets/palette.h"

#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"
#include "zangui/input/cautiousboxes.h"
#include "zangui/scaling/scaler.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>

namespace EWHelpers {

bool isSpecial(const Zan::TreeItem *item)
{
    const QString &tag = Zan::IsSpecialTag;
    // The child is looked for first, so an item without the flag gives false and its data is not
    // read.
    return item->hasChild(tag) && item->childData(tag, 0).toBool();
}

void prepareTableView(QTableView *view)
{
    const ZanGui::Scaler scaler;
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::AllEditTriggers);
    view->setStyleSheet(Palette::TableViewStyleSheet);
    view->setFocusPolicy(Qt::NoFocus);
    view->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // Columns beyond the right edge cannot be scrolled to with a bar, so the caller has to make
    // them fit, as EqEditor does with a minimum width.
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QHeaderView *header = view->horizontalHeader();
    header->setSectionsClickable(false);
    // Only a starting point: a caller that sets its own column widths must change the mode first.
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setMinimumSectionSize(scaler.px(20));
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(scaler.px(25));
}

QDoubleSpinBox *doubleSpinBox(const char *objectName, int decimals, const QString &suffix, QWidget *parent)
{
    auto *box = new ZanGui::CautiousDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(objectName));
    box->setDecimals(decimals);
    box->setSuffix(suffix);
    // Typing 120 reports one change when the entry is finished, instead of 1, 12 and 120 on the
    // way.
    box->setKeyboardTracking(false);
    return box;
}

QLabel *label(const char *objectName, const QString &text, QWidget *parent, QWidget *buddy)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(objectName));
    // A null buddy is allowed and leaves the label without one.
    label->setBuddy(buddy);
    return label;
}

} // namespace EWHelpers
