#pragma once

// The tags of preset trees, one name each for the whole program: the tree's items, their value children
// and the few tags the readers and writers add ("context", "routing-connection").
//
// A tag is a Zan::Tag, which only this file makes: an address is built from tags, indices and other
// addresses, never from a text, so a misspelt tag does not compile. Texts from files become addresses
// through TIAddr::fromString, which checks each step against this table (Tag::find).
//
// Inline variables: a namespace-scope constant built from them in another file is initialised after
// them, which a tag defined in a .cpp could not promise. The names stand in an inline namespace, so
// that code outside namespace Zan takes them all with `using namespace Zan::Tags;`.

#include <QHashFunctions>
#include <QString>
#include <QVector>

class QDebug;

// Name and text of every tag, in the order of their names.
#define ZAN_PRESET_TREE_TAGS(X) \
    X(ActiveTag, "active") \
    X(ActivityDiscriminatorTag, "activity-discriminator") \
    X(ActivityThresholdSoloTag, "activity-threshold-solo") \
    X(ActivityThresholdTag, "activity-threshold") \
    X(AdcInDbuTag, "adc-in-dbu") \
    X(AesGainTag, "aes-gain") \
    X(AesSpdifSwitchTag, "aesspdifswitch") \
    X(AlgorithmIdTag, "algorithm-id") \
    X(AlgorithmVersionTag, "algorithm-version") \
    X(AmpChannelTag, "amp-channel") \
    X(AmpIdTag, "amp-id") \
    X(AmpRefTag, "amp-ref") \
    X(AmpTag, "amp") \
    X(AmplifierCharacteristicTag, "amplifier-characteristic") \
    X(AnalogGainTag, "analog-gain") \
    X(AttackRateTag, "attack-rate") \
    X(AttackTag, "attack") \
    X(AttenuateTag, "attenuate") \
    X(AutoEqTag, "auto-eq") \
    X(AutoGainFlagTag, "auto-gain-flag") \
    X(AutoMuteTag, "auto-mute") \
    X(AutoPreDelayTag, "auto-pre-delay") \
    X(AutoRangeTag, "auto-range") \
    X(AutomixerSoloTag, "automixer-solo") \
    X(AutomixerTag, "automixer") \
    X(AvailableInputsTag, "available-inputs") \
    X(BandPeakLimiterTag, "band-peaklimiter") \
    X(BandRmsLimiterTag, "band-rmslimiter") \
    X(BasePresetTag, "base-preset") \
    X(BaseTag, "base") \
    X(BeamAcTag, "beam-ac") \
    X(BeamBlobTag, "beam-blob") \
    X(BeamFocusTag, "beam-focus") \
    X(BeamParameterTag, "beam-parameter") \
    X(BeamReciprocalFocusTag, "beam-reciprocal-focus") \
    X(BeamTiltTag, "beam-tilt") \
    X(BeamWidthTag, "beam-width") \
    X(BypassDelayTag, "bypass-delay") \
    X(BypassEqTag, "bypass-eq") \
    X(CharacteristicLockedTag, "characteristic-locked") \
    X(CharacteristicTag, "characteristic") \
    X(ColourTag, "colour") \
    X(ComponentIdxTag, "component-idx") \
    X(ComponentSpecMiniTag, "component-spec-mini") \
    X(CompressorTag, "compressor") \
    X(ConfigurationTag, "configuration") \
    X(ContextTag, "context") \
    X(CrcFirTag, "crc-fir") \
    X(CrossoverFirTag, "crossover-fir") \
    X(DacOutDbuTag, "dac-out-dbu") \
    X(Delay192Tag, "delay192") \
    X(DelayLockedTag, "delay-locked") \
    X(DelayTag, "delay") \
    X(DescriptionTag, "description") \
    X(DeviceTag, "device") \
    X(DeviceTypeIdTag, "device-type-id") \
    X(EqTag, "eq") \
    X(EqTypeTag, "eqtype") \
    X(EqualizeMeasurementTag, "equalize-measurement") \
    X(ExtGainTag, "extgain") \
    X(FallbackThresholdTag, "fallback-threshold") \
    X(FallbackToAesTag, "fallback-to-aes") \
    X(FallbackToAnalogTag, "fallback-to-analog") \
    X(FilterTag, "filter") \
    X(FilterTypeTag, "filtertype") \
    X(FiltersetIdTag, "filterset-id") \
    X(FirLatencyTag, "fir-latency") \
    X(FirTag, "fir") \
    X(FrequencyLockedTag, "frequency-locked") \
    X(FrequencyTag, "frequency") \
    X(GainInactiveMicTag, "gain-inactive-mic") \
    X(GainTag, "gain") \
    X(GroupIdTag, "group-id") \
    X(HardwareInputTag, "hardwareinput") \
    X(HardwareOutputTag, "hardwareoutput") \
    X(HighpassTag, "highpass") \
    X(HoldTimeTag, "hold-time") \
    X(IgnoredByPowerLimiterTag, "ignoredbypowerlimiter") \
    X(IirsConfigurableTag, "iirs-configurable") \
    X(ImpedanceTag, "impedance") \
    X(InputRefTag, "input-ref") \
    X(InputTag, "input") \
    X(InputTypeTag, "inputtype") \
    X(IrWindowingTag, "ir-windowing") \
    X(IsEqPreFirTag, "is-eq-pre-fir") \
    X(IsSpecialTag, "is-special") \
    X(LimiterConfigurableTag, "limiter-configurable") \
    X(LimiterTypeTag, "limiter-type") \
    X(LookaheadTag, "lookahead") \
    X(LowPassOnlyTag, "low-pass-only") \
    X(MatrixTag, "matrix") \
    X(MaxOrderTag, "max-order") \
    X(MaxVTag, "maxv") \
    X(MaxWTag, "maxw") \
    X(MeasurementDelayTag, "measurement-delay") \
    X(MeasurementIdTag, "measurement-id") \
    X(MeasurementMicDistanceTag, "measurement-mic-distance") \
    X(ModelIdTag, "model-id") \
    X(MountAngleTag, "mount-angle") \
    X(MuteTag, "mute") \
    X(MuteThresholdTag, "mute-threshold") \
    X(NUnitsTag, "n-units") \
    X(NameTag, "name") \
    X(NominalBandTag, "nominal-band") \
    X(NrTag, "nr") \
    X(OpModeTag, "op-mode") \
    X(OpenMicControlTag, "open-mic-control") \
    X(OrderLockedTag, "order-locked") \
    X(OrderTag, "order") \
    X(OtherTag, "other") \
    X(OutDivisionTag, "out-division") \
    X(OutputMapTag, "output-map") \
    X(OutputTag, "output") \
    X(OverlapActiveTag, "overlap-active") \
    X(OverlapRatioTag, "overlap-ratio") \
    X(PeakLimiterTag, "peaklimiter") \
    X(PhantomPowerTag, "phantom-power") \
    X(PhaseInversionTag, "phase-inversion") \
    X(PilotActiveTag, "pilot-active") \
    X(PilotFrequencyTag, "pilot-frequency") \
    X(PilotThresholdTag, "pilot-threshold") \
    X(PostFirDelayTag, "post-fir-delay") \
    X(PowerLimiterTag, "powerlimiter") \
    X(PowerThresholdTag, "powerthreshold") \
    X(PreFirDelayTag, "pre-fir-delay") \
    X(PresetDisplayNameTag, "preset-display-name") \
    X(PresetIdTag, "preset-id") \
    X(PresetIdxTag, "preset-idx") \
    X(ProductLineIdTag, "product-line-id") \
    X(ProductLineNameTag, "product-line-name") \
    X(QualityTag, "quality") \
    X(RatioTag, "ratio") \
    X(ReleaseRateTag, "release-rate") \
    X(ReleaseTag, "release") \
    X(RequiredHwFeaturesTag, "required-hw-features") \
    X(RippleTag, "ripple") \
    X(RmsLimiterTag, "rmslimiter") \
    X(RoutingConnectionTag, "routing-connection") \
    X(SampleRateTag, "samplerate") \
    X(SensitivityMaxTag, "sensitivity-max") \
    X(SensitivityMinTag, "sensitivity-min") \
    X(SensitivityTag, "sensitivity") \
    X(SettingsLibIdTag, "settings-lib-id") \
    X(SlsTag, "sls") \
    X(SmoothingOctFractionTag, "smoothing-oct-fraction") \
    X(SoloTag, "solo") \
    X(SpeakerChannelCategoryTag, "speaker-channel-category") \
    X(SpeakerChannelMetaTag, "speaker-channel-meta") \
    X(SpeakerComponentChannelIdTag, "speaker-component-channel-id") \
    X(SpeakerComponentIdTag, "speaker-component-id") \
    X(SpeakerComponentNameTag, "speaker-component-name") \
    X(SpeakerMetaTag, "speaker-meta") \
    X(SpeakerPresetRefTag, "speaker-preset-ref") \
    X(SplLockedTag, "spl-locked") \
    X(StereoChannelTag, "stereo-channel") \
    X(StereoLinkTag, "stereo-link") \
    X(TapsTag, "taps") \
    X(TargetDelayTag, "target-delay") \
    X(TargetSplTag, "target-spl") \
    X(ThresholdIncPerMicTag, "threshold-inc-per-mic") \
    X(ThresholdTag, "threshold") \
    X(TimeConstantTag, "timeconstant") \
    X(TimeToFallSoloTag, "time-to-fall-solo") \
    X(TimeToFallTag, "time-to-fall") \
    X(TimeToRiseSoloTag, "time-to-rise-solo") \
    X(TimeToRiseTag, "time-to-rise") \
    X(UltimoGainTag, "ultimo-gain") \
    X(UseOptimizerTag, "use-optimizer") \
    X(VendorIdTag, "vendor-id") \
    X(VirtualTag, "virtual") \
    X(VykInputTypeTag, "vyk-inputtype") \
    X(WindowParameterTag, "window-parameter") \
    X(WindowTypeTag, "window-type") \
    X(XHardwareInputTag, "xhardwareinput") \
    X(XoverLockTag, "xover-lock") \
    X(XoverTypeTag, "xover-type") \
    /* end of the tags */

namespace Zan {

class TagTable;

// One tag of the table below. Copies share the table's text; it converts to that text where a QString
// is wanted (an XML element's name, a tree item's tag).
class Tag final
{
public:
    const QString &name() const noexcept { return m_name; }
    operator const QString &() const noexcept { return m_name; }

    // The table's tag spelled text, or null when the table has none: the door for texts from files.
    static const Tag *find(const QString &text);

    friend bool operator==(const Tag &a, const Tag &b) noexcept { return a.m_name == b.m_name; }
    friend bool operator!=(const Tag &a, const Tag &b) noexcept { return !(a == b); }
    friend bool operator==(const Tag &a, const QString &b) noexcept { return a.m_name == b; }
    friend bool operator!=(const Tag &a, const QString &b) noexcept { return a.m_name != b; }
    friend bool operator==(const QString &a, const Tag &b) noexcept { return a == b.m_name; }
    friend bool operator!=(const QString &a, const Tag &b) noexcept { return a != b.m_name; }
    friend bool operator==(const Tag &a, const QStringRef &b) noexcept { return a.m_name == b; }
    friend bool operator!=(const Tag &a, const QStringRef &b) noexcept { return a.m_name != b; }
    friend bool operator==(const QStringRef &a, const Tag &b) noexcept { return a == b.m_name; }
    friend bool operator!=(const QStringRef &a, const Tag &b) noexcept { return a != b.m_name; }

private:
    friend class TagTable;
    explicit Tag(const QString &name) : m_name(name) {}

    QString m_name;
};

// The one maker of tags.
class TagTable final
{
public:
#define ZAN_DEFINE_TAG(name, text) static inline const Tag name{QStringLiteral(text)};
    ZAN_PRESET_TREE_TAGS(ZAN_DEFINE_TAG)
#undef ZAN_DEFINE_TAG

private:
    TagTable() = delete;
};

inline namespace Tags {
#define ZAN_NAME_TAG(name, text) inline const Tag &name = TagTable::name;
ZAN_PRESET_TREE_TAGS(ZAN_NAME_TAG)
#undef ZAN_NAME_TAG
} // namespace Tags

// Tags chosen at run time (the values a dialog copies), in order.
using TagList = QVector<Tag>;

QDebug operator<<(QDebug debug, const Tag &tag);

inline uint qHash(const Tag &tag, uint seed = 0) noexcept
{
    return qHash(tag.name(), seed);
}

} // namespace Zan
