#pragma once

namespace Qel {

namespace LsField {
inline constexpr FieldKey<double> PosX{"ls.pos_x"};
inline constexpr FieldKey<double> PosY{"ls.pos_y"};
} // namespace LsField

namespace DspField {
inline constexpr FieldKey<QString> UserPreset{"dsp.user_preset"};
} // namespace DspField

namespace AutoEqField {
inline constexpr FieldKey SlopeDbOctave{"slope_db_octave"};
} // namespace AutoEqField

} // namespace Qel
