#pragma once

// The device editor's exports: the shown object's DSP preset as a binary preset image or as preset XML,
// and a beam-steered system's filters as a loudspeaker-configuration file (".xglc"), to a file the user
// picks. A file that cannot be written gives one critical box.

#include <QFuture>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace Zan {
class DPreset;
class DeviceConfigRepo;
} // namespace Zan

namespace Qel {
class BeamLoudspeakerSystemObject;
class BeamsteeringArray;
} // namespace Qel

namespace DeviceEditorExports {

// The written path; empty when the user cancelled or the file could not be written.
QString exportPresetToBinary(QWidget *parent, const Zan::DPreset *preset, const Zan::DeviceConfigRepo *repository);
QString exportPresetToXml(QWidget *parent, const Zan::DPreset *preset);

using ArrayBuild = std::function<QFuture<std::shared_ptr<Qel::BeamsteeringArray>>(const Qel::BeamLoudspeakerSystemObject *)>;
// Asks for the file (in the folder of the last export), starts the array's build and writes the file once
// the array is there, under the wait cursor, which comes back on every end. Ends with the written path;
// empty when the user cancelled, the system went meanwhile, or the build or the write failed (one box).
QFuture<QString> exportXglc(QWidget *parent, Qel::BeamLoudspeakerSystemObject *system, const ArrayBuild &build);

} // namespace DeviceEditorExports
