#pragma once

#include <QList>
#include <QTableView>

class QAction;

namespace ZanGui {

class AbstractPresetListModel;

// The table of a preset list: whole rows selected, a menu button per row, and a context menu with
// the row's actions or, over several rows, the actions for several presets.
class PresetListView : public QTableView
{
    Q_OBJECT

public:
    explicit PresetListView(AbstractPresetListModel *model, QWidget *parent = nullptr);
    ~PresetListView() override;

    // The selected rows, each once, ascending.
    QList<int> selectedRows() const;
    void setMultiPresetActions(const QList<QAction *> &actions) { m_multiPresetActions = actions; }
    // What the context menu offers for the present selection; empty: no menu.
    QList<QAction *> contextMenuActions() const;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    AbstractPresetListModel *m_model;
    QList<QAction *> m_multiPresetActions;
    QAction *m_separator;
};

} // namespace ZanGui
