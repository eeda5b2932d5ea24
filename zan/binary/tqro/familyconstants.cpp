#include "zan/binary/tqro/familyconstants.h"

namespace TqroBin {

const Zan::FirmwareVersionNumber MinimumFirmwareEncryptedFW(0, 3, 0, 0);

} // namespace TqroBin
