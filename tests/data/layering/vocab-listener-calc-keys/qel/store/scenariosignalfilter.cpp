/*
 * Picks out one key by exact, case-sensitive comparison with its text.
 */
namespace Qel {
bool isSilentDeviceKey(const QString &key)
{
    return key == QLatin1String("calc.warnings");
}
} // namespace Qel
