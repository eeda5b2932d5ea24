/*
 * Shows the items of one channel in a table and, for EQ models, in a graph above it. The
 * constructor builds the widgets, and init() then ties them to a preset and a model; adding items
 * and filtering need that model. A filter puts a proxy between the model and the views, while new
 * items and address changes still go to the model itself. Column widths are kept as fractions and
 * turned into pixels again when rows are inserted, the model is reset or the viewport is resized.
 * For other models the graph is hidden, and a flag in the preset decides which set of fractions
 * applies.
 */
#include "app/designer/editors/eqeditor.h"

#include "app/designer/editors/copyeqstosiblingsdialog.h"
#include "app/designer/editors/ewhelpers.h"
#include "app/designer/editors/roomeqfiltermodel.h"

#include "zan/preset/dpreset.h"
#include "zan/preset/treetags.h"
#include "zan/preset/presetdescription.h"
#include "zangui/delegates/eqtabledelegate.h"
#include "zangui/eq/eqgui.h"
#include "zangui/models/eqtablemodel.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <numeric>

namespace {

constexpr int MaxOrderColumn = 5;

// Column fractions of the filter table with and without the maximum-order column.
const QList<double> SpecialFilterWidths{0.08, 0.23, 0.23, 0.16, 0.11, 0.11, 0.08};
// The 0 stands at MaxOrderColumn, which is hidden while this list is in use. Both lists add up to
// 1.
const QList<double> PlainFilterWidths{0.08, 0.28, 0.24, 0.20, 0.12, 0, 0.08};

// Widths of columns that share room by their fractions yet each keeps at least what its header and cells
// need (least): the room a column's fraction would give beyond that is what another column can take.
QVector<int> sharedColumnWidths(const QList<double> &fractions, const QVector<int> &least, int room)
{
    QVector<int> widths(fractions.size());
    int excess = 0; // what the columns take beyond their shares
    int slack = 0;  // what the others can give of theirs
    int shares = 0;
    for (int i = 0; i < fractions.size(); ++i) {
        // A column without a fraction stays 0 wide, whatever its least width.
        if (fractions.at(i) <= 0)
            continue;
        const int share = qRound(fractions.at(i) * room);
        shares += share;
        // value() reads 0 past the end, so least may be shorter than fractions.
        widths[i] = qMax(share, least.value(i));
        excess += widths[i] - share;
        slack += widths[i] - least.value(i);
    }
    // The columns cannot give more than their slack. When the excess reaches it, they all end at
    // their least widths and the sum may pass the room; updateColumnWidths() sets a minimum table
    // width for that case.
    excess = qMin(excess, slack);
    for (int i = 0; i < widths.size() && excess > 0 && slack > 0; ++i) {
        if (fractions.at(i) <= 0)
            continue;
        const int spare = widths[i] - least.value(i);
        // Since excess is never more than slack, take is never more than spare, and no column
        // falls below its least width.
        const int take = qMin(excess, (excess * spare + slack - 1) / slack); // rounded up: the room is not passed
        widths[i] -= take;
        excess -= take;
        // The whole spare leaves the slack, not just what was taken, so that the remaining excess
        // is divided among the columns still to come.
        slack -= spare;
    }
    // The shares rounded up may pass the room by a pixel or two: the last columns that can give it.
    for (int i = widths.size() - 1, over = shares - room; i >= 0 && over > 0; --i) {
        // Fractions 0.5 and 0.5 of 101 pixels both round to 51, one pixel too many, so the last
        // column goes down to 50. Shares that round down simply leave a pixel unused.
        const int take = qMin(over, widths[i] - least.value(i));
        if (fractions.at(i) <= 0 || take <= 0)
            continue;
        widths[i] -= take;
        over -= take;
    }
    return widths;
}

} // namespace

EqEditor::EqEditor(QWidget *parent)
    : QWidget(parent)
{
    const ZanGui::Scaler scaler;
    setObjectName(QStringLiteral("EqEditor"));
    setWindowTitle(QStringLiteral("Form"));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(scaler.px(2));
    layout->setContentsMargins(0, 0, 0, scaler.px(5));

    m_eqGui = new ZanGui::EqGui(this);
    m_eqGui->setObjectName(QStringLiteral("eqGui"));
    m_eqGui->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_eqGui->setMaximumHeight(scaler.px(300));
    layout->addWidget(m_eqGui);

    m_tableView = new QTableView(this);
    m_tableView->setObjectName(QStringLiteral("eqTableView"));
    m_tableView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_tableView->setMinimumHeight(scaler.px(100));
    layout->addWidget(m_tableView);

    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    m_addEqButton = new QPushButton(tr("Add EQ"), this);
    m_addEqButton->setObjectName(QStringLiteral("addEqButton"));
    m_addEqButton->setIcon(ZanGui::GlobalStyleParams::instance()->icon(QStringLiteral("plus32"), Zan::IconColourScheme::Button));
    m_addEqButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_copyButton = new QPushButton(tr("Copy to siblings..."), this);
    m_copyButton->setObjectName(QStringLiteral("copyButton"));
    m_copyButton->setIcon(ZanGui::GlobalStyleParams::instance()->icon(QStringLiteral("glitter32"), Zan::IconColourScheme::Button));
    buttons->addWidget(m_addEqButton);
    buttons->addWidget(m_copyButton);
    layout->addLayout(buttons);
    resize(scaler.size(QSize(400, 265)));

    // The view does not take ownership of a delegate, so the table is made its parent as well.
    m_tableView->setItemDelegate(new ZanGui::EqTableDelegate(m_tableView));
    EWHelpers::prepareTableView(m_tableView);
    // The widths depend on the viewport, which also changes size when a scroll bar comes or goes;
    // eventFilter() catches that.
    m_tableView->viewport()->installEventFilter(this);
    m_eqGui->setGainScale(-20, 20);
}

EqEditor::~EqEditor()
{
    // The views must let go of the proxy before it goes.
    m_tableView->setModel(nullptr);
    m_eqGui->setEqModel(nullptr);
    // Null while no filter is set, and deleting null does nothing. The widgets are children and
    // still exist here, as QWidget's destructor deletes them later.
    delete m_proxy;
}

// The members are set first because prepareFilterTable() already reads them. A second call would
// connect the slots twice.
void EqEditor::init(Zan::DPreset *preset, ZanGui::AbstractTreeTableModel *model, const QString &elementName,
                    const Zan::TIAddr &addr, bool allowCopyToSiblings)
{
    Q_ASSERT(preset && model);
    m_preset = preset;
    m_model = model;
    m_elementName = elementName;
    m_addr = addr;
    m_tableView->setModel(model);
    m_addEqButton->setText(tr("Add %1").arg(elementName));
    // The type of the model decides between the two forms of the editor: graph and table, or the
    // table alone with its switchable column.
    if (qobject_cast<ZanGui::EqTableModel *>(model)) {
        m_eqGui->setEqModel(model);
    } else {
        m_eqGui->hide();
        prepareFilterTable();
    }
    // Replaces the ResizeToContents mode set by prepareTableView(), under which the header would
    // size the columns itself and override the shared widths.
    m_tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    connect(m_addEqButton, &QPushButton::clicked, this, &EqEditor::addElement);
    connect(model, &QAbstractItemModel::rowsInserted, this, &EqEditor::updateButtonState);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &EqEditor::updateButtonState);
    connect(model, &QAbstractItemModel::modelReset, this, &EqEditor::updateButtonState);
    // The columns keep what the cells' texts need: new rows can need more.
    connect(model, &QAbstractItemModel::rowsInserted, this, &EqEditor::updateColumnWidths);
    connect(model, &QAbstractItemModel::modelReset, this, &EqEditor::updateColumnWidths);
    if (allowCopyToSiblings) {
        m_copyButton->setText(tr("Copy %1 to...").arg(elementName));
        connect(m_copyButton, &QPushButton::clicked, this, &EqEditor::copyEqsToSiblings);
    } else {
        m_copyButton->hide();
    }
    // Comes last, so that any signals the model sends while it takes the address reach the slots
    // connected above.
    model->setAddress(preset, addr);
}

void EqEditor::showModel(QAbstractItemModel *model)
{
    m_tableView->setModel(model);
    // The test is on m_model, not on the argument: a filter proxy is no EqTableModel even when it
    // stands in front of one.
    if (qobject_cast<ZanGui::EqTableModel *>(m_model))
        m_eqGui->setEqModel(model);
    updateColumnWidths();
}

void EqEditor::setFilter(EqFilter filter)
{
    Q_ASSERT(m_model);
    m_filter = filter;
    // The old proxy is kept until the views show the new model, so that they do not point to a
    // deleted one in between.
    RoomEqFilterModel *previous = m_proxy;
    m_proxy = nullptr;
    if (filter == All) {
        showModel(m_model);
    } else {
        m_proxy = new RoomEqFilterModel(m_model, filter == SpecialOnly);
        showModel(m_proxy);
    }
    delete previous;
}

void EqEditor::setAddr(const Zan::TIAddr &addr)
{
    m_addr = addr;
    // Before init() there is no model and only the address is stored; init() then replaces it with
    // its own.
    if (m_model)
        m_model->setAddress(m_preset, addr);
}

void EqEditor::setColumnWidths(const QList<double> &widths)
{
    m_columnWidths = widths;
    updateColumnWidths();
}

void EqEditor::addElement()
{
    const int row = m_model->addElement();
    // A negative row means that nothing was added, so there is no item to flag.
    if (row < 0)
        return;
    // The new item gets the flag the filter asks for: true under SpecialOnly, false under
    // NonSpecialOnly. With the other value it would not belong in the view it was added from.
    if (m_filter != All) {
        m_model->setChildItemData(row, Zan::IsSpecialTag, m_filter == SpecialOnly);
        return;
    }
    // New filters of an output follow its "iirs-configurable"; inputs keep the default.
    const Zan::TIAddr channel = m_model->address();
    const Zan::TIAddr configurable = channel.child(Zan::IirsConfigurableTag);
    if (!channel.isEmpty() && channel.last().first == Zan::OutputTag
        && m_preset->presetDescription()->hasAddress(configurable))
        m_model->setChildItemData(row, Zan::IsSpecialTag, m_preset->readValue(configurable).toBool());
}

void EqEditor::updateButtonState()
{
    // Without an address there is no channel to ask about, and both buttons stay as they are.
    if (m_addr.isEmpty())
        return;
    m_addEqButton->setEnabled(m_model->mayAddElement());
    m_copyButton->setEnabled(m_preset->hasAddress(m_addr.sibling(1)));
}

void EqEditor::copyEqsToSiblings()
{
    CopyEqsToSiblingsDialog dialog(m_preset, m_addr, m_filter, m_elementName, nullptr);
    // The result of exec() is not needed, since the dialog has the preset and the address to work
    // on.
    dialog.exec();
}

void EqEditor::updateColumnWidths()
{
    // Each column keeps what its header and its cells' texts need.
    const QHeaderView *header = m_tableView->horizontalHeader();
    // QTableView declares sizeHintForColumn() protected, while it is public in QAbstractItemView;
    // hence the call through the base class.
    const QAbstractItemView *view = m_tableView;
    QVector<int> least(m_columnWidths.size());
    for (int i = 0; i < least.size(); ++i)
        least[i] = header->isSectionHidden(i) ? 0 : qMax(header->sectionSizeHint(i), view->sizeHintForColumn(i));
    // The viewport's width leaves out the frame and the scroll bar, so the shares cover only what
    // the columns can use. Without fractions both lists are empty and no column is touched.
    const QVector<int> widths =
        sharedColumnWidths(m_columnWidths, least, m_tableView->viewport()->rect().width());
    for (int i = 0; i < widths.size(); ++i)
        m_tableView->setColumnWidth(i, widths.at(i));
    // Never narrower than the columns need: the page makes the room rather than cutting the last columns.
    const QScrollBar *bar = m_tableView->verticalScrollBar();
    // The minimum applies to the whole table, so frame and scroll bar are added back.
    // isVisibleTo() also answers for a table whose window is not shown yet.
    const int chrome = 2 * m_tableView->frameWidth() + (bar->isVisibleTo(m_tableView) ? bar->sizeHint().width() : 0);
    // Summed from the least widths, not from those just set. The resize this may cause leads back
    // here through eventFilter(), and a minimum that grew with the room would never shrink again.
    m_tableView->setMinimumWidth(std::accumulate(least.cbegin(), least.cend(), 0) + chrome);
}

bool EqEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Only watches: the event goes on, so the viewport still handles its own resize.
    if (watched == m_tableView->viewport() && event->type() == QEvent::Resize)
        updateColumnWidths();
    return QWidget::eventFilter(watched, event);
}

void EqEditor::prepareFilterTable()
{
    // The address is built when the signal arrives, so the comparison follows a later setAddr().
    connect(m_preset, &Zan::DPreset::valueChanged, this, [this](const Zan::TIAddr &changed) {
        if (changed == m_addr.child(Zan::IsSpecialTag))
            updateMaxOrderColumnState();
    });
    // The flag can also appear, vanish or change along with its surroundings, without a
    // valueChanged for its own address.
    connect(m_preset, &Zan::DPreset::structureChanged, this, &EqEditor::updateMaxOrderColumnState);
    connect(m_preset, &Zan::DPreset::presetChanged, this, &EqEditor::updateMaxOrderColumnState);
    updateMaxOrderColumnState();
}

void EqEditor::updateMaxOrderColumnState()
{
    if (m_addr.isEmpty() || !m_preset->hasAddress(m_addr))
        return;
    const Zan::TIAddr flag = m_addr.child(Zan::IsSpecialTag);
    // A missing flag counts as not special, which hides the column.
    const bool special = m_preset->hasAddress(flag) && m_preset->readValue(flag).toBool();
    // Hidden or shown before the widths are set, because updateColumnWidths() gives a hidden
    // column a least width of 0 and a visible one what its texts need.
    m_tableView->setColumnHidden(MaxOrderColumn, !special);
    setColumnWidths(special ? SpecialFilterWidths : PlainFilterWidths);
}
