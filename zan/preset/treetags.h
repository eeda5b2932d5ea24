#pragma once

// The XML tags of preset trees, one name each for the whole program: the tree's items, their value
// children and the few tags the readers and writers add ("context", "routing-connection"). A file
// that names a tag takes it from here instead of keeping a copy of its own.
//
// Inline variables: a namespace-scope constant built from them in another file is initialised after
// them, which a tag defined in a .cpp could not promise. They stand in an inline namespace, so that code
// outside namespace Zan takes them all with `using namespace Zan::Tags;`.

#include <QString>

namespace Zan {
inline namespace Tags {

inline const QString ActiveTag = QStringLiteral("active");
inline const QString AdcInDbuTag = QStringLiteral("adc-in-dbu");
inline const QString AesGainTag = QStringLiteral("aes-gain");
inline const QString AesSpdifSwitchTag = QStringLiteral("aesspdifswitch");
inline const QString AlgorithmIdTag = QStringLiteral("algorithm-id");
inline const QString AlgorithmVersionTag = QStringLiteral("algorithm-version");
inline const QString AmpTag = QStringLiteral("amp");
inline const QString AmpChannelTag = QStringLiteral("amp-channel");
inline const QString AmpIdTag = QStringLiteral("amp-id");
inline const QString AmpRefTag = QStringLiteral("amp-ref");
inline const QString AmplifierCharacteristicTag = QStringLiteral("amplifier-characteristic");
inline const QString AnalogGainTag = QStringLiteral("analog-gain");
inline const QString AttackTag = QStringLiteral("attack");
inline const QString AttackRateTag = QStringLiteral("attack-rate");
inline const QString AttenuateTag = QStringLiteral("attenuate");
inline const QString AutoEqTag = QStringLiteral("auto-eq");
inline const QString AutoGainFlagTag = QStringLiteral("auto-gain-flag");
inline const QString AutoPreDelayTag = QStringLiteral("auto-pre-delay");
inline const QString AvailableInputsTag = QStringLiteral("available-inputs");
inline const QString BandPeakLimiterTag = QStringLiteral("band-peaklimiter");
inline const QString BandRmsLimiterTag = QStringLiteral("band-rmslimiter");
inline const QString BaseTag = QStringLiteral("base");
inline const QString BasePresetTag = QStringLiteral("base-preset");
inline const QString BeamAcTag = QStringLiteral("beam-ac");
inline const QString BeamBlobTag = QStringLiteral("beam-blob");
inline const QString BeamFocusTag = QStringLiteral("beam-focus");
inline const QString BeamParameterTag = QStringLiteral("beam-parameter");
inline const QString BeamReciprocalFocusTag = QStringLiteral("beam-reciprocal-focus");
inline const QString BeamTiltTag = QStringLiteral("beam-tilt");
inline const QString BeamWidthTag = QStringLiteral("beam-width");
inline const QString BypassDelayTag = QStringLiteral("bypass-delay");
inline const QString BypassEqTag = QStringLiteral("bypass-eq");
inline const QString CharacteristicTag = QStringLiteral("characteristic");
inline const QString CharacteristicLockedTag = QStringLiteral("characteristic-locked");
inline const QString ColourTag = QStringLiteral("colour");
inline const QString ComponentIdxTag = QStringLiteral("component-idx");
inline const QString ComponentSpecMiniTag = QStringLiteral("component-spec-mini");
inline const QString ConfigurationTag = QStringLiteral("configuration");
inline const QString ContextTag = QStringLiteral("context");
inline const QString CrcFirTag = QStringLiteral("crc-fir");
inline const QString CrossoverFirTag = QStringLiteral("crossover-fir");
inline const QString DacOutDbuTag = QStringLiteral("dac-out-dbu");
inline const QString DelayTag = QStringLiteral("delay");
inline const QString DelayLockedTag = QStringLiteral("delay-locked");
inline const QString Delay192Tag = QStringLiteral("delay192");
inline const QString DescriptionTag = QStringLiteral("description");
inline const QString DeviceTag = QStringLiteral("device");
inline const QString DeviceTypeIdTag = QStringLiteral("device-type-id");
inline const QString EqTag = QStringLiteral("eq");
inline const QString EqTypeTag = QStringLiteral("eqtype");
inline const QString EqualizeMeasurementTag = QStringLiteral("equalize-measurement");
inline const QString ExtGainTag = QStringLiteral("extgain");
inline const QString FallbackThresholdTag = QStringLiteral("fallback-threshold");
inline const QString FallbackToAesTag = QStringLiteral("fallback-to-aes");
inline const QString FallbackToAnalogTag = QStringLiteral("fallback-to-analog");
inline const QString FilterTag = QStringLiteral("filter");
inline const QString FiltersetIdTag = QStringLiteral("filterset-id");
inline const QString FilterTypeTag = QStringLiteral("filtertype");
inline const QString FirTag = QStringLiteral("fir");
inline const QString FirLatencyTag = QStringLiteral("fir-latency");
inline const QString FrequencyTag = QStringLiteral("frequency");
inline const QString FrequencyLockedTag = QStringLiteral("frequency-locked");
inline const QString GainTag = QStringLiteral("gain");
inline const QString HardwareOutputTag = QStringLiteral("hardwareoutput");
inline const QString HighpassTag = QStringLiteral("highpass");
inline const QString HoldTimeTag = QStringLiteral("hold-time");
inline const QString IgnoredByPowerLimiterTag = QStringLiteral("ignoredbypowerlimiter");
inline const QString IirsConfigurableTag = QStringLiteral("iirs-configurable");
inline const QString ImpedanceTag = QStringLiteral("impedance");
inline const QString InputTag = QStringLiteral("input");
inline const QString InputRefTag = QStringLiteral("input-ref");
inline const QString InputTypeTag = QStringLiteral("inputtype");
inline const QString IrWindowingTag = QStringLiteral("ir-windowing");
inline const QString IsEqPreFirTag = QStringLiteral("is-eq-pre-fir");
inline const QString IsSpecialTag = QStringLiteral("is-special");
inline const QString LimiterConfigurableTag = QStringLiteral("limiter-configurable");
inline const QString LimiterTypeTag = QStringLiteral("limiter-type");
inline const QString LookaheadTag = QStringLiteral("lookahead");
inline const QString LowPassOnlyTag = QStringLiteral("low-pass-only");
inline const QString MaxOrderTag = QStringLiteral("max-order");
inline const QString MaxVTag = QStringLiteral("maxv");
inline const QString MaxWTag = QStringLiteral("maxw");
inline const QString MeasurementDelayTag = QStringLiteral("measurement-delay");
inline const QString MeasurementIdTag = QStringLiteral("measurement-id");
inline const QString MeasurementMicDistanceTag = QStringLiteral("measurement-mic-distance");
inline const QString ModelIdTag = QStringLiteral("model-id");
inline const QString MountAngleTag = QStringLiteral("mount-angle");
inline const QString MuteTag = QStringLiteral("mute");
inline const QString NUnitsTag = QStringLiteral("n-units");
inline const QString NameTag = QStringLiteral("name");
inline const QString NominalBandTag = QStringLiteral("nominal-band");
inline const QString NrTag = QStringLiteral("nr");
inline const QString OpModeTag = QStringLiteral("op-mode");
inline const QString OrderTag = QStringLiteral("order");
inline const QString OrderLockedTag = QStringLiteral("order-locked");
inline const QString OtherTag = QStringLiteral("other");
inline const QString OutDivisionTag = QStringLiteral("out-division");
inline const QString OutputTag = QStringLiteral("output");
inline const QString OutputMapTag = QStringLiteral("output-map");
inline const QString OverlapActiveTag = QStringLiteral("overlap-active");
inline const QString OverlapRatioTag = QStringLiteral("overlap-ratio");
inline const QString PeakLimiterTag = QStringLiteral("peaklimiter");
inline const QString PhantomPowerTag = QStringLiteral("phantom-power");
inline const QString PhaseInversionTag = QStringLiteral("phase-inversion");
inline const QString PilotActiveTag = QStringLiteral("pilot-active");
inline const QString PilotFrequencyTag = QStringLiteral("pilot-frequency");
inline const QString PilotThresholdTag = QStringLiteral("pilot-threshold");
inline const QString PostFirDelayTag = QStringLiteral("post-fir-delay");
inline const QString PowerLimiterTag = QStringLiteral("powerlimiter");
inline const QString PowerThresholdTag = QStringLiteral("powerthreshold");
inline const QString PreFirDelayTag = QStringLiteral("pre-fir-delay");
inline const QString PresetDisplayNameTag = QStringLiteral("preset-display-name");
inline const QString PresetIdTag = QStringLiteral("preset-id");
inline const QString PresetIdxTag = QStringLiteral("preset-idx");
inline const QString ProductLineIdTag = QStringLiteral("product-line-id");
inline const QString ProductLineNameTag = QStringLiteral("product-line-name");
inline const QString QualityTag = QStringLiteral("quality");
inline const QString RatioTag = QStringLiteral("ratio");
inline const QString ReleaseTag = QStringLiteral("release");
inline const QString ReleaseRateTag = QStringLiteral("release-rate");
inline const QString RequiredHwFeaturesTag = QStringLiteral("required-hw-features");
inline const QString RippleTag = QStringLiteral("ripple");
inline const QString RmsLimiterTag = QStringLiteral("rmslimiter");
inline const QString RoutingConnectionTag = QStringLiteral("routing-connection");
inline const QString SampleRateTag = QStringLiteral("samplerate");
inline const QString SlsTag = QStringLiteral("sls");
inline const QString SmoothingOctFractionTag = QStringLiteral("smoothing-oct-fraction");
inline const QString SoloTag = QStringLiteral("solo");
inline const QString SpeakerChannelCategoryTag = QStringLiteral("speaker-channel-category");
inline const QString SpeakerChannelMetaTag = QStringLiteral("speaker-channel-meta");
inline const QString SpeakerComponentChannelIdTag = QStringLiteral("speaker-component-channel-id");
inline const QString SpeakerComponentIdTag = QStringLiteral("speaker-component-id");
inline const QString SpeakerComponentNameTag = QStringLiteral("speaker-component-name");
inline const QString SpeakerMetaTag = QStringLiteral("speaker-meta");
inline const QString SpeakerPresetRefTag = QStringLiteral("speaker-preset-ref");
inline const QString SplLockedTag = QStringLiteral("spl-locked");
inline const QString StereoChannelTag = QStringLiteral("stereo-channel");
inline const QString StereoLinkTag = QStringLiteral("stereo-link");
inline const QString TapsTag = QStringLiteral("taps");
inline const QString TargetDelayTag = QStringLiteral("target-delay");
inline const QString TargetSplTag = QStringLiteral("target-spl");
inline const QString ThresholdTag = QStringLiteral("threshold");
inline const QString TimeConstantTag = QStringLiteral("timeconstant");
inline const QString UltimoGainTag = QStringLiteral("ultimo-gain");
inline const QString UseOptimizerTag = QStringLiteral("use-optimizer");
inline const QString VendorIdTag = QStringLiteral("vendor-id");
inline const QString VirtualTag = QStringLiteral("virtual");
inline const QString VykInputTypeTag = QStringLiteral("vyk-inputtype");
inline const QString WindowParameterTag = QStringLiteral("window-parameter");
inline const QString WindowTypeTag = QStringLiteral("window-type");
inline const QString XHardwareInputTag = QStringLiteral("xhardwareinput");
inline const QString XoverLockTag = QStringLiteral("xover-lock");
inline const QString XoverTypeTag = QStringLiteral("xover-type");

} // namespace Tags
} // namespace Zan
