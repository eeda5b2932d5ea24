#include "zan/protocol/abstractheader.h"

namespace Zan {

AbstractHeader::~AbstractHeader() = default;

} // namespace Zan
