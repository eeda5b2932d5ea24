#pragma once

#include "qel/speakers/riggingcomponent.h"
#include "qel/speakers/speakersystemdescription.h"

#include <QMetaType>
#include <QString>
#include <QVector>

namespace Qel {

// How a rigged loudspeaker system is assembled: the system, the pinpoint and the rigged elements in
// the system's order.
class RiggingSummary
{
public:
    // The multi-line text the speaker-group display shows; no final line feed.
    QString toDisplayString() const;

    SpeakerSystemDescription systemDescription;
    bool isManualPinpoint = false;
    int pinpoint = 0;
    QVector<RiggingComponent> components;
};

// Equal when both systems have the same non-empty id, the pinpoint settings agree and the elements
// agree position by position (non-empty equal ids, mount angles, gains, filter settings). A summary
// without a system id equals nothing, not even itself.
bool operator==(const RiggingSummary &a, const RiggingSummary &b);
inline bool operator!=(const RiggingSummary &a, const RiggingSummary &b) { return !(a == b); }

} // namespace Qel

Q_DECLARE_METATYPE(Qel::RiggingSummary)
