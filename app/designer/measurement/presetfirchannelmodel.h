#pragma once

#include <QAbstractListModel>

namespace Zan {
class DPreset;
}

// The outputs of one preset as the sources of a FIR to copy: each row names the output, its FIR's
// state and tap count; only rows with an active, valid FIR that holds taps can be selected.
class PresetFirChannelModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit PresetFirChannelModel(QObject *parent = nullptr);

    // Borrowed; null for none.
    void setPreset(const Zan::DPreset *preset);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Two lines: the output's name, then the FIR's state and taps or "(No FIR)".
    QString channelDesc(int row) const;

private:
    const Zan::DPreset *m_preset = nullptr;
};
