// Each fault a tag copied in another spelling than a string constant.
#define DEVICE_TAG "device"

namespace Qel {

const std::string NameText = "name";

static const Zan::TIAddr DeviceNameAddress{QStringLiteral("device"), QStringLiteral("name")};

const QStringList ValueTags{QStringLiteral("name"), QStringLiteral("gain")};

} // namespace Qel
