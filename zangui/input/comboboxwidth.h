#pragma once

class QComboBox;

namespace ZanGui {

// Makes the box at least as wide as it needs for its edit field to hold the widest of its present items
// whole. A combo box sizes itself for the items' ink, which is narrower than the room the text takes when
// drawn (the last glyph's bearing), and a style sheet's padding leaves nothing to spare: at large fonts the
// longest item lost its last pixels. Call it once the items are in; it polishes the box.
void holdWidestItem(QComboBox *box);

} // namespace ZanGui
