#pragma once

#include "zan/binary/fileblock.h"

#include <QByteArray>

namespace Zan {

// The bytes of one binary preset image.
class GenericBinaryFile
{
public:
    explicit GenericBinaryFile(const QByteArray &bytes);
    // n zero bytes.
    explicit GenericBinaryFile(int n);
    virtual ~GenericBinaryFile();

    const QByteArray &bytes() const { return m_bytes; }

    // Throws TreeImportFailure when the image is shorter than its header.
    FileBlock fileBlock();
    const FileBlock fileBlock() const;

private:
    mutable QByteArray m_bytes;
};

} // namespace Zan
