/*
 * Makes two keys in place, then passes keys as text, as typed constants and as a variable to the
 * store calls.
 */
namespace Qel {

namespace {
inline constexpr FieldKey<double> SpotX{"spot_x"};
const auto SpotY = FieldKey<double>("spot_y");
} // namespace

void Spotlight::aim()
{
    set(QStringLiteral("spot_angle"), 30.0);
    set(LsField::PosX, 1.0);
    setNull(LsField::PosX);
    setNull("spot_target");
}

void Spotlight::handOn(AbstractPersistentObject *member, const QVariant &value)
{
    writeField(*member, QLatin1String("spot_gain"), value);
    // The key comes from a variable, so this call spells no text.
    writeField(*member, key, value);
    const QVariant held = readField(*member, key);
    const QString name = member->get(QStringLiteral("spot_name")).toString();
}

} // namespace Qel
