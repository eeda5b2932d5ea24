#pragma once

#include <QDialog>
#include <QPointer>

#include <vector>

class QLabel;

namespace Zan {
class Device;
}

namespace Qel::Cus {
class DeviceSyncer;
}

// The per-device status of a controller: which of its devices are online, offline or not found yet.
class CusConDetailedStatusDisplay : public QDialog
{
    Q_OBJECT

public:
    CusConDetailedStatusDisplay(const Qel::Cus::DeviceSyncer *syncer, QWidget *parent = nullptr);

    // The message for a status line, the known devices and the number the definition involves.
    static QString composeMessage(const QString &status, bool inconsistent, std::vector<const Zan::Device *> devices,
                                  int nInvolved);

    QString buildMessage() const;
    QLabel *label() const { return m_label; }

public slots:
    void updateMessage();
    void updateTitle();

private:
    QPointer<const Qel::Cus::DeviceSyncer> m_syncer;
    QLabel *m_label;
};
