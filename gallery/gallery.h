#pragma once

class QSize;
class QString;
class QWidget;

namespace Gallery {

// Saves the widget, resized to a size in design pixels, as <name>.png in the picture folder.
void save(QWidget *widget, const QString &name, const QSize &designSize);

// The controller window's pieces over a virtual amplifier with custom controllers: the EQ plot in
// each display mode, the source toggle, both EQ tables, a channel strip and the glass overlay's texts.
void controlPanelPictures();

} // namespace Gallery
