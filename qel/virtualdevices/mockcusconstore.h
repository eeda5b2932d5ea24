#pragma once

#include "zan/cuscon/cusconvalue.h"
#include "zan/cuscondef/cuscondefinition.h"

#include <QByteArray>
#include <QVariant>

#include <functional>
#include <map>
#include <optional>

namespace Zan {
class BinaryConverter;
class DPreset;
class TreeItem;
} // namespace Zan

namespace Qel {

class MockCommandFrame;

// The custom controllers a virtual device stores, by id, and the handling the device families share:
// installing, the definition, list and value reads, writing all values, erasing, and the part of a
// value transfer that checks the request and sets the controller bypass. Refusals throw
// Zan::MockDeviceError before anything is changed.
class MockCusConStore
{
public:
    struct Entry
    {
        Zan::CusConDefinition definition;
        Zan::CusConValues values;
    };
    using Map = std::map<QByteArray, Entry>;

    // A checked value transfer of one control, for the device to apply in its own way.
    struct ControlChange
    {
        Entry *entry = nullptr;
        int position = 0;
        QVariant value;
        // CRT bit 0: the control is bypassed.
        bool bypass = false;
    };

    // The id of the 34-byte request record (types 13, 15, 16) at the start of the message data: code 1
    // when shorter, Zan::TreeImportFailure when the id field holds no NUL.
    static QByteArray requestId(const QByteArray &messageData);

    const Map &entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.empty(); }
    void clear() { m_entries.clear(); }

    // Type 13 read: the answer header's message data becomes two zero bytes and the definition's
    // record, the payload the definition's share for this device; code 2 for an unknown id.
    void answerDefinition(MockCommandFrame &frame, Zan::DeviceUniqueId uniqueId,
                          const Zan::BinaryConverter &converter) const;
    // Type 13 write: builds the controller from the request record and the definition data; code 2 for
    // an id already stored, code 1 for a bad name distance or data that do not read.
    void install(const QByteArray &messageData, const QByteArray &payload, Zan::DeviceUniqueId uniqueId,
                 const Zan::BinaryConverter &converter);
    // 2 as a 32-bit word, then per controller in id order its record and display name (64 bytes).
    QByteArray listAnswer() const;
    // Type 16 read: the values with their header; code 2 for an unknown id.
    QByteArray valuesAnswer(const QByteArray &id, const Zan::BinaryConverter &converter) const;
    // Type 16 write: replaces all values of a controller. Mutes other than "no state" are refused
    // (they are set by value transfers only), as are values that do not decode or do not fit.
    void setValues(const QByteArray &id, const QByteArray &data, const Zan::BinaryConverter &converter);
    // Type 15: takes the controller out; code 2 for an unknown id.
    Entry take(const QByteArray &id);

    // Type 14: checks the 27-byte record and takes the value off the rest. A message that sets the
    // controller bypass (CRT bit 1) is carried out here and gives nothing; otherwise the checked change
    // of one control, not yet stored.
    std::optional<ControlChange> valueTransfer(QByteArray data, Zan::BinaryConverter &converter);

private:
    Map m_entries;
};

// Calls apply for every item of the preset that a control of the controller reaches, skipping a
// bypassed controller, bypassed controls and level meters.
void mockForEachControlledItem(
    const Zan::CusConDefinition &definition, const Zan::CusConValues &values, Zan::DPreset *preset,
    const std::function<void(const Zan::CusConCtlDefinition &, const Zan::CusConValue &, const Zan::CusConConnection &,
                             Zan::TreeItem *)> &apply);

// The state a mute control's value names; nothing for a value that is no such state.
std::optional<Zan::CusConMuteValue> mockMuteValue(const QVariant &value);

} // namespace Qel
