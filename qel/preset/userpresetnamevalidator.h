#pragma once

#include <QPointer>
#include <QRegularExpressionValidator>
#include <QStringList>

namespace Zan {
class PresetListSyncer;
}

namespace Qel {

// Checks the name of a new user preset against the preset-name rule of a device and the names its
// preset list already holds: a name the rule accepts but the device already uses is only
// Intermediate. Without a device the default rule holds and no name is taken. Each preset list the
// device reports is taken over and announced with changed().
class UserPresetNameValidator : public QRegularExpressionValidator
{
    Q_OBJECT

public:
    explicit UserPresetNameValidator(QObject *parent = nullptr);

    // The syncer may be null; it must outlive this binding or be destroyed as a QObject (then the
    // validator falls back to no device).
    void setDevice(const Zan::PresetListSyncer *syncer);

    State validate(QString &input, int &pos) const override;

private:
    void takePresetList();

    QPointer<const Zan::PresetListSyncer> m_syncer;
    QMetaObject::Connection m_listConnection;
    QStringList m_takenNames;
};

} // namespace Qel
