/*
 * Gathers into one set the texts a window shows, each put through ManualTexts::shownText. of()
 * takes the window itself and then its visible descendants; addWidget() picks the texts by widget
 * class and passes actions to addActions() and item views to addView(). As the result is a set, a
 * text shown twice counts once and no order is kept.
 */
#include "windowtexts.h"

#include "manualtexts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QToolBox>

namespace WindowTexts {

namespace {

// Enough rows to hold a tree's group headings and a table's devices; not a whole library.
constexpr int MaxRowsPerLevel = 200;
// Depth starts at 0 under the view's root and the check is "greater than", so four levels (0 to 3)
// are read. The bound also ends the recursion in a model that nests without end.
constexpr int MaxDepth = 3;

void add(QSet<QString> &texts, const QString &text)
{
    // Markup goes first, so a label "<b>Gain</b>" is stored as "Gain" and can match a quote.
    const QString shown = ManualTexts::shownText(Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText()
                                                                           : text);
    if (!shown.isEmpty())
        texts.insert(shown);
}

void addRows(QSet<QString> &texts, const QAbstractItemModel *model, const QModelIndex &parent, int depth)
{
    if (depth > MaxDepth)
        return;
    const int rows = qMin(model->rowCount(parent), MaxRowsPerLevel);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < model->columnCount(parent); ++column)
            add(texts, model->index(row, column, parent).data(Qt::DisplayRole).toString());
        // By Qt's convention children hang below column 0, so the other columns are not descended
        // into.
        addRows(texts, model, model->index(row, 0, parent), depth + 1);
    }
}

void addView(QSet<QString> &texts, const QAbstractItemView *view)
{
    const QAbstractItemModel *model = view->model();
    if (!model)
        return;
    for (int column = 0; column < model->columnCount(); ++column)
        add(texts, model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    // Starting at the view's root index leaves out model rows above or beside the part this view
    // shows.
    addRows(texts, model, view->rootIndex(), 0);
}

void addWidget(QSet<QString> &texts, const QWidget *widget)
{
    // A child may carry a window title that nothing displays, so only real windows count here;
    // docks are the exception below.
    if (widget->isWindow())
        add(texts, widget->windowTitle());
    addActions(texts, widget->actions());
    // A push button is also an abstract button, so its menu has to be looked up inside this
    // branch; a later else-if would not be reached.
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        add(texts, button->text());
        if (const auto *menuButton = qobject_cast<const QPushButton *>(widget); menuButton && menuButton->menu())
            addActions(texts, menuButton->menu()->actions());
    } else if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        add(texts, label->text());
    } else if (const auto *box = qobject_cast<const QGroupBox *>(widget)) {
        add(texts, box->title());
    } else if (const auto *tabs = qobject_cast<const QTabBar *>(widget)) {
        for (int i = 0; i < tabs->count(); ++i)
            add(texts, tabs->tabText(i));
    } else if (const auto *toolBox = qobject_cast<const QToolBox *>(widget)) {
        for (int i = 0; i < toolBox->count(); ++i)
            add(texts, toolBox->itemText(i));
    } else if (const auto *combo = qobject_cast<const QComboBox *>(widget)) {
        for (int i = 0; i < combo->count(); ++i)
            add(texts, combo->itemText(i));
    } else if (const auto *view = qobject_cast<const QAbstractItemView *>(widget)) {
        addView(texts, view);
    }
    if (widget->inherits("QDockWidget"))
        add(texts, widget->windowTitle());
}

} // namespace

void addActions(QSet<QString> &texts, const QList<QAction *> &actions)
{
    for (const QAction *action : actions) {
        // A hidden entry (one the menu shows only in some state, such as the firmware updates while the
        // repository is empty) is none of the texts the user reads now.
        if (!action->isVisible())
            continue;
        add(texts, action->text());
        if (const QMenu *menu = action->menu()) {
            // Often equal to the action's text, in which case the set keeps one.
            add(texts, menu->title());
            addActions(texts, menu->actions());
        }
    }
}

QSet<QString> of(const QWidget *window)
{
    QSet<QString> texts;
    // Taken without a visibility check: the window need not be on screen, and isVisibleTo() below
    // asks only whether a child would show if the window did.
    addWidget(texts, window);
    // Windows it owns (its dialogs, its menus' popups) are windows of their own.
    for (const QWidget *child : window->findChildren<QWidget *>())
        if (child->window() == window && child->isVisibleTo(window))
            addWidget(texts, child);
    return texts;
}

} // namespace WindowTexts
