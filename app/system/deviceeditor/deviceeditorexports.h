#pragma once

// The device editor's preset exports: the shown object's DSP preset as a binary preset image or as
// preset XML, to a file the user picks. A file that cannot be written gives one critical box.

#include <QString>

class QWidget;

namespace Zan {
class DPreset;
class DeviceConfigRepo;
} // namespace Zan

namespace DeviceEditorExports {

// The written path; empty when the user cancelled or the file could not be written.
QString exportPresetToBinary(QWidget *parent, const Zan::DPreset *preset, const Zan::DeviceConfigRepo *repository);
QString exportPresetToXml(QWidget *parent, const Zan::DPreset *preset);

} // namespace DeviceEditorExports
