/*
 * Joins a preset list view and a button for new presets around one model. A press makes the model
 * add its placeholder row and the view open an editor on it. A committed name goes from the view
 * to the model's setData(), while a cancelled one comes back here through the delegate's
 * closeEditor signal.
 */
#include "zangui/presetlibrary/librarywidget.h"

#include "zangui/presetlibrary/abstractpresetlistmodel.h"
#include "zangui/presetlibrary/presetlistview.h"
#include "zangui/style/zanpalette.h"

#include <QAbstractItemDelegate>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ZanGui {

LibraryWidget::LibraryWidget(AbstractPresetListModel *model, const QIcon &buttonIcon, const QString &buttonText,
                             const QString &buttonToolTip, QWidget *parent)
    : QGroupBox(parent), m_view(new PresetListView(model, this)), m_model(model),
      m_button(new QPushButton(buttonIcon, buttonText, this))
{
    m_button->setToolTip(buttonToolTip);
    // Taking the focus would commit an open name editor: a second press would store the placeholder's
    // name instead of keeping the one placeholder row.
    m_button->setFocusPolicy(Qt::NoFocus);
    setStyleSheet(ZanPalette::instance().tableStyleSheet);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_button);

    // This connection and the next hold for the delegate and the selection model the view has now;
    // giving the view another one later would cut this widget off from their signals.
    connect(m_view->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
                // The hint of a cancelled edit. After a commit the model has already removed the
                // placeholder itself, and where there is none the call does nothing.
                if (hint == QAbstractItemDelegate::RevertModelCache)
                    m_model->endInsertion();
            });
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &LibraryWidget::selectionChanged);
    connect(m_button, &QPushButton::clicked, this, &LibraryWidget::startInsertion);
}

LibraryWidget::~LibraryWidget()
{
    // The view's selection and editor report to this widget; it goes first, while this is whole.
    m_view->selectionModel()->disconnect(this);
    m_view->itemDelegate()->disconnect(this);
    delete m_view;
}

QList<int> LibraryWidget::currentlySelected() const
{
    return m_view->selectedRows();
}

int LibraryWidget::nItemsSelected() const
{
    return m_view->selectedRows().size();
}

void LibraryWidget::setMultiPresetActions(const QList<QAction *> &actions)
{
    m_view->setMultiPresetActions(actions);
}

void LibraryWidget::setNewPresetButtonEnabled(bool enabled)
{
    m_button->setEnabled(enabled);
}

void LibraryWidget::startInsertion()
{
    const QModelIndex index = m_model->startInsertion();
    m_view->setCurrentIndex(index);
    m_view->edit(index);
}

} // namespace ZanGui
