#pragma once

#include "zan/binary/pointercorrection.h"
#include "zan/common/exception.h"

#include <QString>

#include <typeinfo>

namespace Zan {

// Base of every accessor of one record inside an image. Owns nothing: valid only while the image
// bytes live and are not reallocated. Address fields read from an image are turned into records only
// through pointer() and arrayPointer(), which check the whole element or array against the image in
// integer arithmetic first.
template <typename T>
class StructWrapperBase
{
public:
    StructWrapperBase(T *record, const PointerCorrection &correction)
        : m_record(record)
        , m_correction(correction)
    {
    }
    virtual ~StructWrapperBase() = default;

    T *raw() const { return m_record; }
    const PointerCorrection &correction() const { return m_correction; }

    // Element index of the U array at the image address; throws TreeImportFailure
    // "pointer<U> out of bounds" unless the whole element lies inside the image.
    template <typename U>
    U *pointer(quint32 address, int index = 0) const
    {
        const qint64 size = qint64(sizeof(U));
        const qint64 offset = m_correction.offsetOf(address) + qint64(index) * size;
        if (!m_correction.fits(offset, size))
            throw TreeImportFailure(QStringLiteral("pointer<%1> out of bounds").arg(QString::fromLatin1(typeid(U).name())));
        return reinterpret_cast<U *>(m_correction.begin + offset);
    }

    // The count U elements at the image address; throws TreeImportFailure
    // "arrayPointer<U> out of bounds" unless all of them lie inside the image (count 0 at the end is fine).
    template <typename U>
    U *arrayPointer(quint32 address, int count) const
    {
        const qint64 offset = m_correction.offsetOf(address);
        if (count < 0 || !m_correction.fits(offset, qint64(count) * qint64(sizeof(U))))
            throw TreeImportFailure(
                QStringLiteral("arrayPointer<%1> out of bounds").arg(QString::fromLatin1(typeid(U).name())));
        return reinterpret_cast<U *>(m_correction.begin + offset);
    }

protected:
    T *m_record;
    PointerCorrection m_correction;
};

} // namespace Zan
