#pragma once

#include "zan/preset/dpreset.h"
#include "qel/scenario/fieldkeys.h"
#include "zan/preset/tiaddr.h"

#include <QString>
#include <QTimer>

namespace Qel {

// How long a device's preset waits after its last edit before it is written into its row.
constexpr int PresetWriteBackDelayMs = 100;

// Sets up the deferred write-back of a device object's preset and returns the timer (a child of the
// object): every edit restarts it, and when it fires the object writes its preset (syncPresetToDb).
// Edits that change the sound are announced as CalcField::PresetAudio; a new name or colour is written
// without that announcement.
template <class Object>
QTimer *connectPresetToObjectDeferred(Object *object, Zan::DPreset *preset)
{
    auto *timer = new QTimer(object);
    timer->setSingleShot(true);
    timer->setInterval(PresetWriteBackDelayMs);
    const auto announceAndRestart = [object, timer] {
        emit object->somethingChanged(CalcField::PresetAudio);
        timer->start();
    };
    QObject::connect(preset, &Zan::DPreset::presetChanged, timer, announceAndRestart);
    QObject::connect(preset, &Zan::DPreset::structureChanged, timer, announceAndRestart);
    QObject::connect(preset, &Zan::DPreset::valueChanged, timer, [object, timer](const Zan::TIAddr &address) {
        const QString tag = address.steps().isEmpty() ? QString() : address.last().first;
        if (tag != Zan::NameTag && tag != Zan::ColourTag)
            emit object->somethingChanged(CalcField::PresetAudio);
        timer->start();
    });
    QObject::connect(preset, &Zan::DPreset::presetAboutToChange, timer, &QTimer::stop);
    QObject::connect(timer, &QTimer::timeout, object, [object] { object->syncPresetToDb(); });
    return timer;
}

} // namespace Qel
