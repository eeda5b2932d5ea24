#include "zan/binary/genericbinaryfile.h"

namespace Zan {

GenericBinaryFile::GenericBinaryFile(const QByteArray &bytes)
    : m_bytes(bytes)
{
    m_bytes.detach();
}

GenericBinaryFile::GenericBinaryFile(int n)
    : m_bytes(qMax(n, 0), '\0')
{
}

GenericBinaryFile::~GenericBinaryFile() = default;

FileBlock GenericBinaryFile::fileBlock()
{
    return FileBlock(m_bytes);
}

const FileBlock GenericBinaryFile::fileBlock() const
{
    // The accessor needs writable bytes; the const overload hands it out const only.
    return FileBlock(m_bytes);
}

} // namespace Zan
