
#include "qel/scenario/fieldkeys.h"
#pragma once

#include <QString>
#include <QVariant>
#include <QVector2D>
#include <QVector>

#include <optional>

namespace Qel::Kep {

// Two loudspeaker systems seen as a stereo pair: centre, distance, facing direction and the
// symmetric splay of their aims. Member A is the first, B the second; aims in degrees as the
// systems' horizontal aiming angle.
struct StereoPair
{
    QVector2D centre;
    QVector2D distance; // B − A
    bool swapped = false; // the pair faces against its A-to-B axis
    double phiDeg = 0.0;
    std::optional<double> alphaDeg; // only when the aims are symmetric about phi
    double aimADeg = 0.0;
    double aimBDeg = 0.0;
};

StereoPair stereoPair(const QVector2D &posA, double aimADeg, const QVector2D &posB, double aimBDeg);

// "x", "y", "d" (floats), "phi", "alpha" (doubles); invalid for an undefined alpha or another name.
QVariant stereoParameter(const StereoPair &pair, const QString &name);

struct StereoMemberWrite
{
    int member = 0; // 0: A, 1: B
    FieldKey<double> key = LsField::PosX; // LsField::PosX, LsField::PosY or LsField::DirPhi
    double value = 0.0;
};

// The member writes, in order, that set one parameter and keep the other four. Another name writes
// nothing.
QVector<StereoMemberWrite> stereoWrites(const StereoPair &pair, const QString &name, double value);

} // namespace Qel::Kep
