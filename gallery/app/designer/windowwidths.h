#pragma once

// The widths (design pixels) the designer window gives its parts, so that their pictures show them as a
// user sees them: the page column's tab widget is 410 wide, its frame takes 4; an editor inside a page
// loses the page's margins and the output tabs' frame; the preset overview is 210 less 10.
namespace DesignerWidths {
constexpr int Page = 406;
constexpr int Editor = 380;
constexpr int Overview = 200;
} // namespace DesignerWidths
