#pragma once

#include <QSortFilterProxyModel>

namespace Qel {

class DevicesModel;

// The loudspeaker systems of the devices model that have a DSP of their own.
class FilterModelDspSpeakers : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit FilterModelDspSpeakers(DevicesModel *source, QObject *parent = nullptr);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    DevicesModel *m_source;
};

} // namespace Qel
