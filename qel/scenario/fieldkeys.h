#pragma once

// The keys of the scenario records that several objects and windows name: the constants their field
// tables (loudspeakersystemobject.cpp, deviceobject.cpp, loudspeakercomponentobject.cpp, autoeqobject.cpp,
// routingobject.cpp) are built from, and the calculated keys the objects answer. Code names a field through these, never by
// a literal; the vocabulary check holds it to that (and to the keys of the other *fieldkeys.h, on the
// floors of the objects that answer them).

#include "qel/listeners/listenerfieldkeys.h"
#include "qel/store/commonfieldkeys.h"
#include "qel/store/fieldspec.h"

namespace Qel {

// The "ls" record of a loudspeaker system.
namespace LsField {
inline constexpr FieldKey DeviceId{"ls.device_id"};
inline constexpr FieldKey SystemType{"ls.system_type"};
inline constexpr FieldKey PosX{"ls.pos_x"};
inline constexpr FieldKey PosY{"ls.pos_y"};
inline constexpr FieldKey PosZ{"ls.pos_z"};
inline constexpr FieldKey DirPhi{"ls.dir_phi"};
inline constexpr FieldKey Gain{"ls.gain"};
inline constexpr FieldKey IsManualPinpoint{"ls.is_manual_pinpoint"};
inline constexpr FieldKey Pinpoint{"ls.pinpoint"};
inline constexpr FieldKey ClusterSetup{"ls.cluster_setup"};
inline constexpr FieldKey IsMute{"ls.is_mute"};
inline constexpr FieldKey AutoEqId{"ls.auto_eq_id"};
inline constexpr FieldKey IsSolo{"ls.is_solo"};
} // namespace LsField

// The "dsp" record of a device.
namespace DspField {
inline constexpr FieldKey Id{"dsp.id"};
inline constexpr FieldKey DeviceTypeId{"dsp.device_type_id"};
inline constexpr FieldKey ActivePresetId{"dsp.active_preset_id"};
inline constexpr FieldKey UniqueId{"dsp.unique_id"};
inline constexpr FieldKey ModelId{"dsp.model_id"};
inline constexpr FieldKey VendorId{"dsp.vendor_id"};
inline constexpr FieldKey UserPreset{"dsp.user_preset"};
inline constexpr FieldKey MasterGain{"dsp.master_gain"};
inline constexpr FieldKey UserInput{"dsp.user_input"};
inline constexpr FieldKey FilterState{"dsp.filter_state"};
inline constexpr FieldKey LocalPresetId{"dsp.local_preset_id"};
} // namespace DspField

// A component of a line array or cluster: the columns of its own row whose names say what they are (its
// id, owner link and gain are spelled like other tables' columns and tags).
namespace ComponentField {
inline constexpr FieldKey ComponentType{"component_type"};
inline constexpr FieldKey MountAngle{"mount_angle"};
inline constexpr FieldKey FilterSetting{"filter_setting"};
} // namespace ComponentField

// A subsystem's automatic EQ: the columns of its own row whose names say what they are (its id, name
// and colour are spelled like other tables' columns and tags, and stay out of the check).
namespace AutoEqField {
inline constexpr FieldKey LowCutOffFilterChar{"low_cut_off_filter_char"};
inline constexpr FieldKey LowCutOffFreq{"low_cut_off_freq"};
inline constexpr FieldKey LowCutOffOrder{"low_cut_off_order"};
inline constexpr FieldKey HighCutOffFilterChar{"high_cut_off_filter_char"};
inline constexpr FieldKey HighCutOffFreq{"high_cut_off_freq"};
inline constexpr FieldKey HighCutOffOrder{"high_cut_off_order"};
inline constexpr FieldKey SlopeDbOctave{"slope_db_octave"};
inline constexpr FieldKey LogSmoothBwOctFraction{"log_smooth_bw_oct_fraction"};
inline constexpr FieldKey MaxBoostDb{"max_boost_db"};
} // namespace AutoEqField

// A routing connection's row: which output feeds which input (its id is spelled like other tables'
// columns).
namespace RoutingField {
inline constexpr FieldKey OutDeviceId{"out_device_id"};
inline constexpr FieldKey OutPortId{"out_port_id"};
inline constexpr FieldKey InDeviceId{"in_device_id"};
inline constexpr FieldKey InPortId{"in_port_id"};
inline constexpr FieldKey ConnectionType{"connection_type"};
} // namespace RoutingField

// The calculated values the objects answer under "calc." (never stored): what get() computes and what
// somethingChanged() reports when it follows a stored field. The listeners' are in listenerfieldkeys.h,
// the warnings every device reports in commonfieldkeys.h.
namespace CalcField {
// Devices and loudspeaker systems.
inline constexpr FieldKey DeviceType{"calc.device_type"};
inline constexpr FieldKey SystemTypeName{"calc.system_type_name"};
inline constexpr FieldKey FilterStateEff{"calc.filter_state_eff"};
inline constexpr FieldKey IsPresetModified{"calc.is_preset_modified"};
inline constexpr FieldKey PresetAudio{"calc.preset_audio"};
inline constexpr FieldKey IsEffMute{"calc.is_eff_mute"};
inline constexpr FieldKey Filterset{"calc.filterset"};
inline constexpr FieldKey BaseSetup{"calc.base_setup"};
inline constexpr FieldKey Weight{"calc.weight"};
inline constexpr FieldKey Delta{"calc.delta"};
inline constexpr FieldKey NComponentsWoBaseframe{"calc.n_components_wo_baseframe"};
inline constexpr FieldKey ComponentTypeString{"calc.component_type_string"};
// Speaker groups.
inline constexpr FieldKey Rigging{"calc.rigging"};
inline constexpr FieldKey InGain{"calc.in.gain"};
inline constexpr FieldKey EqSyncState{"calc.eq_sync_state"};
inline constexpr FieldKey BeamSyncState{"calc.beam_sync_state"};
inline constexpr FieldKey StereoX{"calc.stereo.x"};
inline constexpr FieldKey StereoY{"calc.stereo.y"};
inline constexpr FieldKey StereoD{"calc.stereo.d"};
inline constexpr FieldKey StereoPhi{"calc.stereo.phi"};
inline constexpr FieldKey StereoAlpha{"calc.stereo.alpha"};
// Automatic EQs.
inline constexpr FieldKey ModelCurve{"calc.model_curve"};
inline constexpr FieldKey Speakers{"calc.speakers"};
inline constexpr FieldKey Biquads{"calc.biquads"};
} // namespace CalcField

// A speaker group names its members' fields under "mbrs." (what it reads from them) and reports them
// under "calc.mbrs." (what its editors bind): memberKey(LsField::PosZ) is "mbrs.ls.pos_z".
inline QString memberKey(FieldKey field)
{
    return QStringLiteral("mbrs.") + QString(field);
}
inline QString reportedMemberKey(FieldKey field)
{
    return QStringLiteral("calc.mbrs.") + QString(field);
}

} // namespace Qel
