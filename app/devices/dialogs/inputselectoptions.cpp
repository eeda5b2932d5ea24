// The options of the input selection dialog: their texts, level lists and the matching of a device's
// setting.

#include "app/devices/dialogs/inputselectplusdialog.h"

#include "app/logging.h"

namespace {

using D = InputSelectPlusDialog;

// The levels of each option for channel "1"; channels "2" and "1+2" follow by input family.
const QVector<Zan::Inputtype> ChannelOneLevels[] = {
    {Zan::InputAnalog1},
    {Zan::InputAnalog2},
    {Zan::InputAnalogSum},
    {Zan::InputAes1},
    {Zan::InputAes2},
    {Zan::InputAesSum},
    {Zan::InputUltimo1},
    {Zan::InputUltimo2},
    {Zan::InputUltimoSum12},
    {Zan::InputUltimo1, Zan::InputAes1},
    {Zan::InputUltimo1, Zan::InputAnalog1},
    {Zan::InputAes1, Zan::InputUltimo1},
    {Zan::InputAes1, Zan::InputAnalog1},
    {Zan::InputUltimo1, Zan::InputAes1, Zan::InputAnalog1},
    {Zan::InputAes1, Zan::InputUltimo1, Zan::InputAnalog1},
};

// Of one input family: the input of channel "1", "2" and "1+2".
Zan::Inputtype onChannel(Zan::Inputtype channelOne, D::ChannelNo channel)
{
    static const Zan::Inputtype families[3][3] = {
        {Zan::InputAnalog1, Zan::InputAnalog2, Zan::InputAnalogSum},
        {Zan::InputAes1, Zan::InputAes2, Zan::InputAesSum},
        {Zan::InputUltimo1, Zan::InputUltimo2, Zan::InputUltimoSum12},
    };
    return families[D::channelType(channelOne)][channel];
}

} // namespace

QVector<Zan::Inputtype> InputSelectPlusDialog::itypesForIs(InputSelect option, ChannelNo channel)
{
    if (option < Analog1 || option >= Unknown || channel < Channel1 || channel > Channel12)
        return {};
    const QVector<Zan::Inputtype> &levels = ChannelOneLevels[option];
    // The simple options name their channel themselves.
    if (!isFallbackOption(option))
        return levels;
    QVector<Zan::Inputtype> onIt;
    for (Zan::Inputtype type : levels)
        onIt.append(onChannel(type, channel));
    return onIt;
}

InputSelectPlusDialog::InputSelect InputSelectPlusDialog::inputSelectForIsp(const Zan::InputSelectPlus &isp)
{
    const QVector<Zan::Inputtype> wanted = isp.inputtypes();
    for (int option = Analog1; option < Unknown; ++option)
        for (int channel = Channel1; channel <= Channel12; ++channel)
            if (itypesForIs(InputSelect(option), ChannelNo(channel)) == wanted)
                return InputSelect(option);
    qCDebug(lcApp) << "Got unsupported InputSelectPlus with" << isp.size() << "Prios";
    return Unknown;
}

InputSelectPlusDialog::ChannelNo InputSelectPlusDialog::channelNo(Zan::Inputtype type)
{
    switch (type) {
    case Zan::InputUser1: case Zan::InputAnalog1: case Zan::InputAes1: case Zan::InputUltimo1: return Channel1;
    case Zan::InputUser2: case Zan::InputAnalog2: case Zan::InputAes2: case Zan::InputUltimo2: return Channel2;
    case Zan::InputUserSum: case Zan::InputAnalogSum: case Zan::InputAesSum: case Zan::InputUltimoSum12:
        return Channel12;
    default: return NoChannel;
    }
}

int InputSelectPlusDialog::channelType(Zan::Inputtype type)
{
    switch (type) {
    case Zan::InputAnalog1: case Zan::InputAnalog2: case Zan::InputAnalogSum: return 0;
    case Zan::InputAes1: case Zan::InputAes2: case Zan::InputAesSum: return 1;
    case Zan::InputUltimo1: case Zan::InputUltimo2: case Zan::InputUltimoSum12: return 2;
    default: return 3;
    }
}
