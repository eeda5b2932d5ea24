namespace Qel {

// Numbers that are no device type: a count, a role, a case of another switch.
constexpr int MaxInputs = 176;
int role(int column)
{
    switch (column) {
    case 273:
        return Qt::UserRole + 273;
    }
    return 0;
}

// The fault: a device-type id without its name.
bool isBeamDspType(Zan::DeviceTypeId type)
{
    return type == 273;
}

} // namespace Qel
