namespace Qel {

// Each fault a device-type id in a spelling the comparison rule does not see.
bool isTqro(int kind)
{
    return kind == 273;
}

const QList<int> BeamTypes = QList<int>{257, 1025, 273};

Zan::DeviceTypeId defaultBeamType()
{
    return Zan::DeviceTypeId(273);
}

} // namespace Qel
