#pragma once

#include <QStringListModel>

// The crossover types a preset's "xover-type" can take, row = stored value. A device without IIR filters
// offers only the FIR types and "Custom".
class XoverTypeListModel : public QStringListModel
{
    Q_OBJECT

public:
    explicit XoverTypeListModel(QObject *parent = nullptr);

    // Emits nothing: the owner refreshes its box.
    void setDeviceHasIirFilters(bool has);
    bool isXoverTypeAllowed(int type) const;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    bool m_deviceHasIirFilters = true;
};
