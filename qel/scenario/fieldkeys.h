#pragma once

// The keys of the scenario records that several objects and windows name: the constants their field
// tables (loudspeakersystemfields.h, devicefields.h, routingfields.h, loudspeakercomponentobject.cpp,
// autoeqobject.cpp) are built from, and the calculated keys the objects answer. Code names a field through
// these, never by a literal; the vocabulary check holds it to that (and to the keys of the other
// *fieldkeys.h, on the floors of the objects that answer them).

#include "qel/listeners/listenerfieldkeys.h"
#include "qel/store/commonfieldkeys.h"
#include "qel/store/fieldspec.h"

namespace Qel {

// A device's own row: the link to its DSP record (its id, category and name are spelled like other tables'
// columns and tags, and stay out of the check).
namespace DeviceField {
inline constexpr FieldKey<int> DspId{"dsp_id"};
} // namespace DeviceField

// The "ls" record of a loudspeaker system.
namespace LsField {
inline constexpr FieldKey<int> DeviceId{"ls.device_id"};
inline constexpr FieldKey<QString> SystemType{"ls.system_type"};
inline constexpr FieldKey<double> PosX{"ls.pos_x"};
inline constexpr FieldKey<double> PosY{"ls.pos_y"};
inline constexpr FieldKey<double> PosZ{"ls.pos_z"};
inline constexpr FieldKey<double> DirPhi{"ls.dir_phi"};
inline constexpr FieldKey<double> Gain{"ls.gain"};
inline constexpr FieldKey<bool> IsManualPinpoint{"ls.is_manual_pinpoint"};
inline constexpr FieldKey<int> Pinpoint{"ls.pinpoint"};
inline constexpr FieldKey<QString> ClusterSetup{"ls.cluster_setup"};
inline constexpr FieldKey<bool> IsMute{"ls.is_mute"};
inline constexpr FieldKey<int> AutoEqId{"ls.auto_eq_id"};
inline constexpr FieldKey<bool> IsSolo{"ls.is_solo"};
} // namespace LsField

// The "dsp" record of a device.
namespace DspField {
inline constexpr FieldKey<int> Id{"dsp.id"};
inline constexpr FieldKey<int> DeviceTypeId{"dsp.device_type_id"};
inline constexpr FieldKey<int> ActivePresetId{"dsp.active_preset_id"};
inline constexpr FieldKey<int> UniqueId{"dsp.unique_id"};
inline constexpr FieldKey<int> ModelId{"dsp.model_id"};
inline constexpr FieldKey<int> VendorId{"dsp.vendor_id"};
inline constexpr FieldKey<QString> UserPreset{"dsp.user_preset"};
inline constexpr FieldKey<double> MasterGain{"dsp.master_gain"};
inline constexpr FieldKey<int> UserInput{"dsp.user_input"};
inline constexpr FieldKey<int> FilterState{"dsp.filter_state"};
inline constexpr FieldKey<int> LocalPresetId{"dsp.local_preset_id"};
} // namespace DspField

// A component of a line array or cluster: the columns of its own row (its id and owner link are spelled
// like other tables' columns). Its gain is spelled like a preset item's "gain" tag, so the vocabulary
// check, which reads the `Name{"key"}` form, is not given it.
namespace ComponentField {
inline constexpr FieldKey<QString> ComponentType{"component_type"};
inline constexpr FieldKey<double> MountAngle{"mount_angle"};
inline constexpr auto Gain = FieldKey<double>("gain");
inline constexpr FieldKey<int> FilterSetting{"filter_setting"};
} // namespace ComponentField

// A subsystem's automatic EQ: the columns of its own row whose names say what they are (its id, name
// and colour are spelled like other tables' columns and tags, and stay out of the check).
namespace AutoEqField {
inline constexpr FieldKey<int> LowCutOffFilterChar{"low_cut_off_filter_char"};
inline constexpr FieldKey<double> LowCutOffFreq{"low_cut_off_freq"};
inline constexpr FieldKey<int> LowCutOffOrder{"low_cut_off_order"};
inline constexpr FieldKey<int> HighCutOffFilterChar{"high_cut_off_filter_char"};
inline constexpr FieldKey<double> HighCutOffFreq{"high_cut_off_freq"};
inline constexpr FieldKey<int> HighCutOffOrder{"high_cut_off_order"};
inline constexpr FieldKey<double> SlopeDbOctave{"slope_db_octave"};
inline constexpr FieldKey<double> LogSmoothBwOctFraction{"log_smooth_bw_oct_fraction"};
inline constexpr FieldKey<double> MaxBoostDb{"max_boost_db"};
// The listener object whose response the EQ flattens; spelled like the listener tables' link, so the
// vocabulary check is not given it.
inline constexpr auto ListenerObjectId = FieldKey<int>("listener_object_id");
} // namespace AutoEqField

// A routing connection's row: which output feeds which input (its id is spelled like other tables'
// columns).
namespace RoutingField {
inline constexpr FieldKey<int> OutDeviceId{"out_device_id"};
inline constexpr FieldKey<QString> OutPortId{"out_port_id"};
inline constexpr FieldKey<int> InDeviceId{"in_device_id"};
inline constexpr FieldKey<QString> InPortId{"in_port_id"};
inline constexpr FieldKey<int> ConnectionType{"connection_type"};
} // namespace RoutingField

// The calculated values the objects answer under "calc." (never stored): what get() computes and what
// somethingChanged() reports when it follows a stored field. The listeners' are in listenerfieldkeys.h,
// the warnings every device reports in commonfieldkeys.h.
namespace CalcField {
// Devices and loudspeaker systems.
inline constexpr FieldKey<QString> DeviceType{"calc.device_type"};
inline constexpr FieldKey<QString> SystemTypeName{"calc.system_type_name"};
inline constexpr FieldKey<QVariant> FilterStateEff{"calc.filter_state_eff"};
inline constexpr FieldKey<bool> IsPresetModified{"calc.is_preset_modified"};
inline constexpr FieldKey<QVariant> PresetAudio{"calc.preset_audio"};
inline constexpr FieldKey<bool> IsEffMute{"calc.is_eff_mute"};
inline constexpr FieldKey<QString> Filterset{"calc.filterset"};
inline constexpr FieldKey<QString> BaseSetup{"calc.base_setup"};
inline constexpr FieldKey<double> Weight{"calc.weight"};
inline constexpr FieldKey<double> Delta{"calc.delta"};
inline constexpr FieldKey<int> NComponentsWoBaseframe{"calc.n_components_wo_baseframe"};
inline constexpr FieldKey<QString> ComponentTypeString{"calc.component_type_string"};
// Speaker groups.
inline constexpr FieldKey<QVariant> Rigging{"calc.rigging"};
inline constexpr FieldKey<double> InGain{"calc.in.gain"};
// What a group syncs from one member: its input EQs and its beam filters (the member's preset).
inline constexpr FieldKey<QVariant> InEq{"calc.in.eq"};
inline constexpr FieldKey<QVariant> Beam{"calc.beam"};
inline constexpr FieldKey<QVariant> EqSyncState{"calc.eq_sync_state"};
inline constexpr FieldKey<QVariant> BeamSyncState{"calc.beam_sync_state"};
inline constexpr FieldKey<double> StereoX{"calc.stereo.x"};
inline constexpr FieldKey<double> StereoY{"calc.stereo.y"};
inline constexpr FieldKey<double> StereoD{"calc.stereo.d"};
inline constexpr FieldKey<double> StereoPhi{"calc.stereo.phi"};
inline constexpr FieldKey<double> StereoAlpha{"calc.stereo.alpha"};
// Automatic EQs.
inline constexpr FieldKey<QVariant> ModelCurve{"calc.model_curve"};
inline constexpr FieldKey<QVariant> Speakers{"calc.speakers"};
inline constexpr FieldKey<QVariant> Biquads{"calc.biquads"};
} // namespace CalcField

// A speaker group names its members' fields under "mbrs." (what it reads from them) and reports them
// under "calc.mbrs." (what its editors bind): memberKey(LsField::PosZ) is "mbrs.ls.pos_z". Each keeps the
// type of the member's field; a member key only reads (the group's editors write the reported one).
template <class T>
FieldReadKey<T> memberKey(FieldKey<T> field)
{
    return FieldReadKey<T>(internedKey(QStringLiteral("mbrs.") + QString(field)));
}
inline FieldKeyFamily reportedMemberKeys()
{
    return FieldKeyFamily(QStringLiteral("calc.mbrs."));
}
template <class T>
FieldKey<T> reportedMemberKey(FieldKey<T> field)
{
    return reportedMemberKeys().key(field);
}

// A speaker group names the fields of its members' index-th component under "calc.cmpts.<index>.":
// componentKey(2, ComponentField::MountAngle) is "calc.cmpts.2.mount_angle".
inline FieldKeyFamily componentKeys(int index)
{
    return FieldKeyFamily(QStringLiteral("calc.cmpts.%1.").arg(index));
}
template <class T>
FieldKey<T> componentKey(int index, FieldKey<T> field)
{
    return componentKeys(index).key(field);
}

} // namespace Qel
