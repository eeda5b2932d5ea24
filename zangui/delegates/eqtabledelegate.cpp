/*
 * Serves table cells in two ways, by the editor type the model gives. Value lists and scalars get
 * an editor from createEditor() when editing starts, while "button" cells get a lasting widget
 * that paint() puts into the view. Combo boxes, buttons and the boxes of createValueEditor()
 * report a change to forceCommit(), which marks the sender and emits commitData; the view then has
 * setModelData() write the value. Code that only shows the model's state in a combo box or button
 * blocks signals, or it would start that path itself.
 */
#include "zangui/delegates/eqtabledelegate.h"

#include "zangui/delegates/spinboxresolution.h"
#include "zangui/input/frequencyspinbox.h"
#include "zangui/input/stepsize.h"
#include "zangui/logging.h"
#include "zangui/models/abstracttreetablemodel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionSpinBox>

namespace ZanGui {

namespace {

// Set by forceCommit() and cleared by setModelData(), which writes a button's state only while it
// is set.
const char *const JustClicked = "justclicked";

QString editorType(const QModelIndex &index)
{
    return index.data(AbstractTreeTableModel::EditorTypeRole).toString();
}

// Sets the box up for the cell and makes it at least as wide as it needs to show the cell's value whole
// at the style's metrics (the view widens an editor to its minimum where the column is narrower).
void setUpScalarEditor(QDoubleSpinBox *box, const QModelIndex &index)
{
    // Comes before the range and the text, since the number of decimals decides how both are
    // rounded.
    applyResolution(box, index.data(AbstractTreeTableModel::StepRole).toDouble());
    box->setRange(index.data(AbstractTreeTableModel::MinimumRole).toDouble(),
                  index.data(AbstractTreeTableModel::MaximumRole).toDouble());
    box->setSuffix(index.data(AbstractTreeTableModel::SuffixRole).toString());
    const QString text = box->textFromValue(index.data(Qt::EditRole).toDouble()) + box->suffix();
    // Applies the style's font and metrics now; a box that was never shown could otherwise be
    // measured with the wrong ones.
    box->ensurePolished();
    // What the box keeps of its width around its line edit, as it lays that out.
    QStyleOptionSpinBox option;
    option.initFrom(box);
    option.buttonSymbols = box->buttonSymbols();
    option.frame = box->hasFrame();
    option.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField;
    // The width of 1000 is arbitrary, as only the difference to the edit field counts. If the
    // field is 994 wide, the frame takes 6; with the 5 for the line edit and a text of 40, the
    // minimum width is 51.
    option.rect = QRect(0, 0, 1000, box->sizeHint().height());
    const QRect field = box->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, box);
    // The line edit keeps 2 px either side of its text and room for the cursor.
    constexpr int LineEditMargins = 2 * 2 + 1;
    box->setMinimumWidth(option.rect.width() - field.width() + LineEditMargins + box->fontMetrics().horizontalAdvance(text));
}

} // namespace

EqTableDelegate::EqTableDelegate(QAbstractItemView *view)
    : QStyledItemDelegate(view)
    , m_view(view)
{
}

EqTableDelegate::~EqTableDelegate() = default;

// Measures a scalar cell with a hidden box that is made once and set up again for each further
// cell, so no widget is created per call.
QSize EqTableDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize hint = QStyledItemDelegate::sizeHint(option, index);
    if (editorType(index) != QLatin1String("scalar"))
        return hint;
    // The qualified call bypasses overrides in subclasses. Together with the type check above it
    // guarantees that the result is a QDoubleSpinBox, which the cast relies on. Without a parent,
    // the box belongs to the unique_ptr alone.
    if (!m_measuredEditor)
        m_measuredEditor.reset(static_cast<QDoubleSpinBox *>(EqTableDelegate::createEditor(nullptr, option, index)));
    else
        setUpScalarEditor(m_measuredEditor.get(), index);
    // The editor lies in the cell's text rectangle, which keeps the style's margins inside the cell.
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    item.rect = QRect(0, 0, 1000, hint.height());
    const QWidget *widget = option.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    // Measured like the frame of the box: a text rectangle of 994 in a cell of 1000 means margins
    // of 6.
    const int margins = item.rect.width() - style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget).width();
    hint.setWidth(qMax(hint.width(), m_measuredEditor->minimumWidth() + margins));
    return hint;
}

QWidget *EqTableDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const QString type = editorType(index);
    if (type == QLatin1String("valuelist")) {
        auto *combo = new QComboBox(parent);
        combo->setFrame(false);
        const QStringList texts = index.data(AbstractTreeTableModel::ValueListRole).toStringList();
        const QVariantList values = index.data(AbstractTreeTableModel::ValueListDataRole).toList();
        // A text without its value would write an invalid value: offer only complete pairs.
        for (int i = 0; i < texts.size() && i < values.size(); ++i)
            combo->addItem(texts.at(i), values.at(i));
        // Connected only after filling, because adding the first item makes it current and would
        // commit it.
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &EqTableDelegate::forceCommit);
        return combo;
    }
    if (type == QLatin1String("scalar")) {
        auto *box = new QDoubleSpinBox(parent);
        // A cell is narrow: the arrows would leave too little of it for the value (the wheel and the
        // arrow keys still step it).
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
        setUpScalarEditor(box, index);
        return box;
    }
    // These cells have their widget from paint(), so there is nothing to open and nothing to warn
    // about.
    if (type == QLatin1String("button"))
        return nullptr;
    qCWarning(lcWidgets).noquote() << "No editor implemented for type" << type << "in EqTableDelegate!";
    return nullptr;
}

int EqTableDelegate::eqIdOf(const QModelIndex &index)
{
    return index.data(AbstractTreeTableModel::RowRole).toInt();
}

// The result is optional because 0 can be an id. A widget without the property fails the
// conversion and so gives nothing.
std::optional<int> EqTableDelegate::enteredEqId(const QObject *watched, const QEvent *event)
{
    if (event->type() != QEvent::Enter)
        return std::nullopt;
    bool ok = false;
    const int id = watched->property(EqIdProperty).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return id;
}

QWidget *EqTableDelegate::createValueEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const
{
    const QString kind = editorType(index);
    // The suffix starts with a blank, so " Hz" has to be trimmed before it is compared.
    const QString unit = index.data(AbstractTreeTableModel::SuffixRole).toString().trimmed();
    const double minimum = index.data(AbstractTreeTableModel::MinimumRole).toDouble();
    const double maximum = index.data(AbstractTreeTableModel::MaximumRole).toDouble();
    QWidget *editor = nullptr;
    if (kind == QLatin1String("scalar") && unit == QLatin1String("Hz")) {
        auto *box = new FrequencyDoubleSpinBox(false, parent);
        box->setRange(minimum, maximum);
        editor = box;
    } else if (kind == QLatin1String("scalar") && unit.isEmpty()) {
        auto *box = new QDoubleSpinBox(parent);
        box->setDecimals(2);
        box->setRange(minimum, maximum);
        connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), box,
                [box](double value) { box->setSingleStep(stepForValue(DefaultQualitySteps, value)); });
        editor = box;
    } else {
        // Qualified so that a subclass whose createEditor() calls this method does not end up
        // calling itself without end.
        editor = EqTableDelegate::createEditor(parent, option, index);
    }
    if (auto *box = qobject_cast<QDoubleSpinBox *>(editor)) {
        // Without keyboard tracking, typing 150 reports one value when editing ends instead of 1,
        // 15 and 150. Input out of range is moved to the nearest limit rather than replaced by the
        // previous value.
        box->setKeyboardTracking(false);
        box->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
        // Connected after the range is set: a minimum of 20 moves the box from 0 to 20, and that
        // change must not be committed.
        connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &EqTableDelegate::forceCommit);
    }
    return editor;
}

void EqTableDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // Showing the stored choice is no pick: it must not be written back.
        const QSignalBlocker blocker(combo);
        // Picks the entry by its text; a text that is not in the list leaves the current entry as
        // it is.
        combo->setCurrentText(index.data(Qt::DisplayRole).toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void EqTableDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        model->setData(index, combo->currentData(Qt::UserRole), Qt::EditRole);
        return;
    }
    auto *button = qobject_cast<QAbstractButton *>(editor);
    if (!button) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // A commit that no click caused ends here. Clearing the mark below makes one click count for
    // one write.
    if (!button->property(JustClicked).toBool())
        return;
    button->setProperty(JustClicked, false);
    // The row is removed from the top level of the model. A check box is written only if it
    // differs from the model.
    if (index.data(AbstractTreeTableModel::ButtonTypeRole).toString() == QLatin1String("remove"))
        model->removeRows(index.row(), 1, QModelIndex());
    else if (button->isChecked() != index.data(Qt::DisplayRole).toBool())
        model->setData(index, button->isChecked(), Qt::EditRole);
}

void EqTableDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QVariant background = index.data(Qt::BackgroundRole);
    // Filled here for button cells too, which return before the base class draws anything.
    if (background.isValid()) {
        painter->save();
        painter->setPen(Qt::NoPen);
        painter->setBrush(QBrush(background.value<QColor>()));
        painter->drawRect(option.rect);
        painter->restore();
    }
    if (editorType(index) != QLatin1String("button")) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The view takes ownership of the widget, hence the release().
    if (!m_view->indexWidget(index))
        m_view->setIndexWidget(index, createButtonForIndex(index).release());
    auto *button = qobject_cast<QAbstractButton *>(m_view->indexWidget(index));
    if (!button)
        return;
    button->setEnabled(index.flags() & Qt::ItemIsEnabled);
    const QVariant checked = index.data(Qt::DisplayRole);
    // Only a bool sets the check state; a button whose cell holds another value is left alone.
    if (checked.userType() == QMetaType::Bool) {
        // Showing the model's state is no click.
        const QSignalBlocker blocker(button);
        button->setChecked(checked.toBool());
    }
}

std::unique_ptr<QAbstractButton> EqTableDelegate::createButtonForIndex(const QModelIndex &index) const
{
    if (index.data(AbstractTreeTableModel::ButtonTypeRole).toString() == QLatin1String("remove")) {
        auto button = std::make_unique<QPushButton>(QIcon(QStringLiteral(":/zan_icons/remove_icon")), QString());
        connect(button.get(), &QPushButton::clicked, this, &EqTableDelegate::forceCommit);
        return button;
    }
    auto box = std::make_unique<QCheckBox>();
    // toggled() also fires on setChecked(), which is why paint() blocks signals while it copies
    // the model's state.
    connect(box.get(), &QCheckBox::toggled, this, &EqTableDelegate::forceCommit);
    return box;
}

// Works only as a slot, since the widget to commit is the sender; a direct call from outside a
// slot does nothing.
void EqTableDelegate::forceCommit()
{
    auto *editor = qobject_cast<QWidget *>(sender());
    if (!editor)
        return;
    // Must come before the signal, because setModelData() reads the mark while the commit is
    // handled.
    editor->setProperty(JustClicked, true);
    emit commitData(editor);
}

} // namespace ZanGui
