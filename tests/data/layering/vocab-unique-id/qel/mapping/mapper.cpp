namespace Qel {

// A device's unique id kept in a bare integer: an id taken from the device, a member, the constants,
// the function and the parameter of a factory.
void map(Zan::Device *device)
{
    const uint id = device->uniqueId();
}
class Watcher
{
    quint32 m_deviceUid;
};
class Factory
{
    static constexpr quint32 FirstUid = 0xFFFF0000;
    static quint32 takeUid();
    void take(unsigned int uid);
};

} // namespace Qel
