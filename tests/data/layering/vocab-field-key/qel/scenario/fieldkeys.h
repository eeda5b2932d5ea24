#pragma once

namespace Qel {

namespace LsField {
inline constexpr FieldKey PosX{"ls.pos_x"};
inline constexpr FieldKey PosY{"ls.pos_y"};
} // namespace LsField

namespace DspField {
inline constexpr FieldKey UserPreset{"dsp.user_preset"};
} // namespace DspField

namespace AutoEqField {
inline constexpr FieldKey SlopeDbOctave{"slope_db_octave"};
} // namespace AutoEqField

} // namespace Qel
