// Typed tags only: the tag rules have nothing to judge.
namespace Qel {

const Zan::Tag *const BandTags[] = {&Zan::GainTag, &Zan::EqTag};
const Zan::TIAddr DeviceGain{Zan::DeviceTag, Zan::GainTag};
const QString Unit = QStringLiteral("dB");

} // namespace Qel
