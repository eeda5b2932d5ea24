#pragma once

#include "zan/preset/tiaddr.h"

#include <QList>
#include <QString>
#include <QWidget>

class QAbstractItemModel;
class QPushButton;
class QTableView;
class RoomEqFilterModel;

namespace Zan {
class DPreset;
}
namespace ZanGui {
class AbstractTreeTableModel;
class EqGui;
} // namespace ZanGui

// The designer's editor of the EQ (or IIR filter) items below one channel: a graphical EQ, the table,
// and the buttons that add an item and copy the items to the sibling channels. A view may show only the
// special items (those a user of the finished preset may still change) or only the others.
class EqEditor : public QWidget
{
    Q_OBJECT

public:
    enum EqFilter { All = 0, SpecialOnly = 1, NonSpecialOnly = 2 };

    explicit EqEditor(QWidget *parent = nullptr);
    ~EqEditor() override;

    // Preset and model are borrowed and outlive the editor. Called once.
    void init(Zan::DPreset *preset, ZanGui::AbstractTreeTableModel *model, const QString &elementName,
              const Zan::TIAddr &addr, bool allowCopyToSiblings);
    void setFilter(EqFilter filter);
    EqFilter filter() const { return m_filter; }
    // Moves the editor to another channel.
    void setAddr(const Zan::TIAddr &addr);
    const Zan::TIAddr &addr() const { return m_addr; }
    // Fractions of the table's width, per column.
    void setColumnWidths(const QList<double> &widths);
    const QList<double> &columnWidths() const { return m_columnWidths; }

    QTableView *tableView() const { return m_tableView; }
    ZanGui::EqGui *eqGui() const { return m_eqGui; }

public slots:
    void addElement();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateButtonState();
    void copyEqsToSiblings();
    void updateColumnWidths();
    void prepareFilterTable();
    void updateMaxOrderColumnState();
    // The table and, for EQ tables, the graphical EQ, onto a model.
    void showModel(QAbstractItemModel *model);

    Zan::DPreset *m_preset = nullptr;
    ZanGui::AbstractTreeTableModel *m_model = nullptr;
    QString m_elementName;
    Zan::TIAddr m_addr;
    RoomEqFilterModel *m_proxy = nullptr;
    EqFilter m_filter = All;
    QList<double> m_columnWidths;

    ZanGui::EqGui *m_eqGui;
    QTableView *m_tableView;
    QPushButton *m_addEqButton;
    QPushButton *m_copyButton;
};
