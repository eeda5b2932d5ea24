#pragma once

namespace Qel::LsField {

// The key the near misses read like.
inline constexpr FieldKey PosX{"ls.pos_x"};

} // namespace Qel::LsField
