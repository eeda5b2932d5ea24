#pragma once
// The apply page's channel lists over the DSP channel overview: the channels feeding the subsystem's
// speakers, and every channel a user may pick.

#include "app/system/autoeq/applyautoeqwidget.h"

#include <QSet>
#include <QSortFilterProxyModel>

namespace Qel {
class DCRUniversal;
class LoudspeakerSystemObject;
} // namespace Qel

// The overview rows of the channels that feed the subsystem's loudspeaker systems and can take the EQ
// (in FIR mode only channels whose kind has an input FIR); a system with a channel that cannot is a
// problem speaker.
class ApplyAutoEqWidget::ChannelAssociatedModel : public QSortFilterProxyModel
{
public:
    ChannelAssociatedModel(DspChannelOverviewModel *overview, const Qel::DCRUniversal *repository,
                           const Qel::AutoEqObject *autoEq, QObject *parent = nullptr);
    ~ChannelAssociatedModel() override;

    // Rebuilds the channel list; nothing happens without a live subsystem or inside a transition.
    void updateChannels();
    bool fir() const { return m_fir; }
    void setFir(bool fir) { m_fir = fir; }
    const QSet<Qel::LoudspeakerSystemObject *> &problemSpeakers() const { return m_problemSpeakers; }
    const QVector<Channel> &channels() const { return m_channels; }
    bool containsChannel(const Qel::DeviceObject *device, const Zan::TIAddr &address) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    bool tryAdd(Qel::DeviceObject *device, const Zan::TIAddr &address);

    const Qel::DCRUniversal *m_repository;
    DspChannelOverviewModel *m_overview;
    QPointer<const Qel::AutoEqObject> m_autoEq;
    QSet<Qel::LoudspeakerSystemObject *> m_problemSpeakers;
    QVector<Channel> m_channels;
    bool m_fir = true;
};

// Every overview row whose channel is not an output.
class ApplyAutoEqWidget::ChannelFilterModel : public QSortFilterProxyModel
{
public:
    explicit ChannelFilterModel(DspChannelOverviewModel *overview, QObject *parent = nullptr);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    DspChannelOverviewModel *m_overview;
};

// Whether channels of that kind in the device's system-design preset carry an input FIR.
bool applyAutoEqChannelHasFir(const Qel::DCRUniversal *repository, const Qel::DeviceObject *device,
                              const Zan::TIAddr &address);
