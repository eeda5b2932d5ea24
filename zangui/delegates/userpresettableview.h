#pragma once

#include <QList>
#include <QTableView>

class QAction;

namespace ZanGui {

// The table of user presets (on a device or in a preset library): Copy and Paste through the
// clipboard, drag and drop of user presets between tables, and a context menu with the row's actions.
class UserPresetTableView : public QTableView
{
    Q_OBJECT

public:
    explicit UserPresetTableView(QWidget *parent = nullptr);
    ~UserPresetTableView() override;

    void setModel(QAbstractItemModel *model) override;
    void setSelectionModel(QItemSelectionModel *selectionModel) override;

    void copy();
    void paste();
    bool mayPaste() const;
    bool mayCopy() const;
    void updatePasteActionState();
    void updateCopyActionState();
    void setCopyEnabled(bool enabled);

    QAction *copyAction() const { return m_copyAction; }
    QAction *pasteAction() const { return m_pasteAction; }
    // What the context menu at a viewport position offers: the view's own actions, then (for a
    // click on a cell with exactly one row selected) a separator and the row's actions.
    QList<QAction *> contextMenuActions(const QPoint &pos) const;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    Qt::DropAction dropActionFor(const QDropEvent *event) const;

    QAction *m_copyAction;
    QAction *m_pasteAction;
    bool m_copyEnabled = false;
    QAction *m_separator;
};

} // namespace ZanGui
