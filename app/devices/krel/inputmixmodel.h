#pragma once

// The input mix of a logical-channel amplifier preset: one row per logical channel, one column per physical
// input (four analog, four AES/EBU, four network). A row selects one input or an adjacent pair, which is
// what the channel's input type can express; the model converts between the grid and the input types.
//
// Item roles: Display/Edit the cell is active (bool), Qt::UserRole 1 when active, Qt::UserRole + 1 2 for the
// hovered cell. Vertical header: name, colour (Background), formula (UserRole + 2), dimmed (UserRole + 3).

#include <QAbstractTableModel>
#include <QColor>
#include <QMap>
#include <QPersistentModelIndex>
#include <QSet>
#include <QVector>

namespace Zan {
class DPreset;
class TIAddr;
} // namespace Zan

namespace KrelCon {

class InputMixModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column : int { A1, A2, A3, A4, D1, D2, D3, D4, N1, N2, N3, N4, NColumns };

    explicit InputMixModel(QObject *parent = nullptr);
    ~InputMixModel() override;

    void readFromPreset(const Zan::DPreset *preset);
    // Writes the input type of each channel the grid holds. A channel whose stored type the grid cannot
    // show keeps it until one of its cells is toggled; channels beyond the rows keep theirs.
    void writeToPreset(Zan::DPreset *preset) const;
    void updateChannelNamesAndColoursFromPreset(const Zan::DPreset *preset);
    void updateFallbackValueFromPreset(const Zan::DPreset *preset);
    void setAccentChannel(const Zan::TIAddr &channel);
    void setDanteAvailable(bool available);
    void setChannelFormulas(const QVector<QVector<int>> &outputsPerChannel);

    bool isActive(const QModelIndex &cell) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // The columns of a stored input type; false for a type the grid cannot show.
    static bool columnsOfInputtype(int inputtype, QSet<Column> *columns);
    // The input type of a selection of at most one pair.
    static int inputtypeOfColumns(const QSet<Column> &columns);

private:
    struct Row
    {
        QString name;
        QColor colour;
        QString formula;
    };
    QSet<Column> selection(int row) const;
    void emitWholeRows(int first, int last, int firstColumn);

    QVector<Row> m_rows;
    QMap<int, QSet<Column>> m_selections;
    // Rows whose stored type the grid could not show, not toggled since.
    QSet<int> m_keptRows;
    bool m_fallbackToAnalog = false;
    bool m_fallbackToAes = false;
    bool m_danteAvailable = true;
    int m_accentChannel = -1;
    QPersistentModelIndex m_hovered;
};

} // namespace KrelCon
