#pragma once

#include "qel/scenario/beamdspchannels.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QVector>

namespace Qel {

class MappedSpeaker;

// The channels of a mapped beam-steering loudspeaker system, one row per channel in the order of its
// sorted channel mapping, for the channel test: each row carries its DSP and channel numbers.
class BsaChannelListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { DspRole = Qt::UserRole, ChannelRole = Qt::UserRole + 1 };

    explicit BsaChannelListModel(QObject *parent = nullptr);
    ~BsaChannelListModel() override;

    // Not owned; null empties the list.
    void setSpeaker(const MappedSpeaker *speaker);
    void updateAddrList();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // "element (Cmpt n - component)"; "-" once the speaker is gone.
    QString nameForAddr(const Kep::ChannelAddr &address) const;

private:
    QPointer<const MappedSpeaker> m_speaker;
    QVector<Kep::ChannelAddr> m_addresses;
};

} // namespace Qel
