namespace Qel {

// A key that is no tag is free to be a constant; a tag written at its one use is not a copy.
const QString ReadOnlyKey = QStringLiteral("read-only");
bool hasContext(const Zan::DPreset *preset) { return preset->itemForAddressOrNull(Zan::TIAddr{QStringLiteral("context")}); }

// The fault: a second name for Zan::DeviceTypeIdTag.
const QString DeviceTypeIdText = QStringLiteral("device-type-id");

// An SQL table's name belongs to the schema, even where it reads like a tag.
constexpr char ContextTableName[] = "context";

} // namespace Qel
