/*
 * Adds a check against a cached list of taken names to the regular-expression check. setDevice
 * switches the rule, the cache and the signal connection together; each later list from the syncer
 * refreshes the cache before changed() tells users of the validator to check again.
 */
#include "qel/preset/userpresetnamevalidator.h"

#include "qel/preset/dcruniversal.h"
#include "zan/devices/device.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/preset/presetdescription.h"

namespace Qel {

UserPresetNameValidator::UserPresetNameValidator(QObject *parent)
    : QRegularExpressionValidator(Zan::PresetDescription::DefaultPresetNameRegExp, parent)
{
}

void UserPresetNameValidator::setDevice(const Zan::PresetListSyncer *syncer)
{
    // Without this the previous syncer would go on triggering refreshes. On the first call the
    // connection is empty and nothing happens.
    disconnect(m_listConnection);
    m_syncer = syncer;
    if (syncer) {
        m_listConnection = connect(syncer, &Zan::PresetListSyncer::retrievedPresetList, this, [this] {
            takePresetList();
            emit changed();
        });
        setRegularExpression(DCRUniversal::presetNameRegExpForDevice(syncer->deviceData()));
    } else {
        setRegularExpression(Zan::PresetDescription::DefaultPresetNameRegExp);
    }
    takePresetList();
    emit changed();
}

QValidator::State UserPresetNameValidator::validate(QString &input, int &pos) const
{
    const State verdict = QRegularExpressionValidator::validate(input, pos);
    // Intermediate lets typing go on: with "Rock" taken, the user can still reach "Rock 2". The
    // m_syncer test makes leftover names count for nothing once the syncer is destroyed, as the
    // QPointer is then null.
    if (verdict == Acceptable && m_syncer && m_takenNames.contains(input))
        return Intermediate;
    return verdict;
}

void UserPresetNameValidator::takePresetList()
{
    m_takenNames = m_syncer ? m_syncer->presetList().names() : QStringList();
}

} // namespace Qel
