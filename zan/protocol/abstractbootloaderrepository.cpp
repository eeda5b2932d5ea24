#include "zan/protocol/abstractbootloaderrepository.h"

namespace Zan {

AbstractBootloaderRepository::~AbstractBootloaderRepository() = default;

QByteArray AbstractBootloaderRepository::decrypt(const QByteArray &) const
{
    return QByteArray();
}

} // namespace Zan
