#pragma once

// Shared by the Tqro image and mapper tests: the description of type 252 and little-endian field reads.

#include "support/testrepository.h"
#include "zan/preset/presetdescription.h"

#include <QByteArray>
#include <QtEndian>

namespace TqroTestSupport {

inline const Zan::PresetDescription *tqroDescription()
{
    return testRepository().configByPresetTypeId(252);
}

inline quint16 u16(const QByteArray &image, int offset)
{
    return qFromLittleEndian<quint16>(image.constData() + offset);
}

inline quint32 u32(const QByteArray &image, int offset)
{
    return qFromLittleEndian<quint32>(image.constData() + offset);
}

} // namespace TqroTestSupport
