#pragma once

// The outputs of a logical-channel amplifier preset as a grid: one row per logical channel, one column per
// output. A channel occupies a contiguous block of outputs, as many as its speaker preset has component
// channels; the user places the block by clicking, and the model lists overlapping blocks, channels
// without outputs and blocks that run past the last output, then writes the assignment back. A channel whose
// speaker preset the catalogue does not hold keeps the outputs that name it, as they are, until it is freed.
//
// Item roles: Display the short category name of an occupied cell, Edit occupied (bool), Qt::UserRole cell
// state (0 free, 1 occupied, 2 in conflict), Qt::UserRole + 1 hover relation (0, 1 related, 2 hovered).
// Vertical header: name, colour (Background), formula (UserRole + 2), dimmed (UserRole + 3).

#include "zan/device/xoverpresetinfoprovider.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QMap>
#include <QPair>
#include <QPersistentModelIndex>
#include <QStringList>
#include <QVector>

namespace Zan {
class DPreset;
class TIAddr;
} // namespace Zan

namespace KrelCon {

class OutputConfigurationModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit OutputConfigurationModel(QObject *parent = nullptr);
    ~OutputConfigurationModel() override;

    void readFromPreset(const Zan::DPreset *preset, const Zan::XoverPresetInfoProvider &catalogue);
    // Re-references and mutes only the outputs whose assignment changes.
    void writeToPreset(Zan::DPreset *preset) const;
    // (logical channel, component channel) of the first block holding the output; (255, 0) for none.
    QPair<int, int> sourceOfOutput(int output) const;
    void updateChannelNamesAndColoursFromPreset(const Zan::DPreset *preset);
    void setAccentChannel(const Zan::TIAddr &channel);

    bool isActive(const QModelIndex &cell) const;
    bool hasConflict(const QModelIndex &cell) const;
    // Whether a click on other would occupy the cell too.
    bool isRelated(const QModelIndex &cell, const QModelIndex &other) const;
    // Problems that keep the configuration from being saved.
    QStringList issues() const;
    // What the user should know but may save: channels whose outputs are kept unread.
    QStringList notes() const;
    QString channelsString(const QVector<int> &rows) const;
    QVector<QVector<int>> outputSelection() const;
    QVector<int> outsForChannel(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Row
    {
        QString name;
        QColor colour;
        QVector<Zan::SpeakerChannelCategory> categories;
        // For a channel without categories: (output, component) as read, kept while the channel is assigned.
        QVector<QPair<int, int>> keptOutputs;
    };
    int firstOutput(int row) const;
    int componentCount(int row) const;
    bool blockContains(int row, int column) const;
    int keptComponent(int row, int column) const;
    void emitAll();

    int m_nOutputs = 0;
    QVector<Row> m_rows;
    QMap<int, int> m_firstOutputs;
    int m_accentChannel = -1;
    QPersistentModelIndex m_hovered;
};

} // namespace KrelCon
