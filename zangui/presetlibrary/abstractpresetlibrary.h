#pragma once

#include <QObject>
#include <QStringList>

namespace Zan {
class DPreset;
}

namespace ZanGui {

// A collection of presets in a fixed order, as the preset lists show and edit it. Implementations
// emit each signal after the change is done.
class AbstractPresetLibrary : public QObject
{
    Q_OBJECT

public:
    explicit AbstractPresetLibrary(QObject *parent = nullptr);
    ~AbstractPresetLibrary() override;

    virtual void renamePreset(int pos, const QString &name) = 0;
    // The number of presetNames().
    virtual int nPresets() const;
    virtual QStringList presetNames() const = 0;
    // A display name of each preset's device type, in library order.
    virtual QStringList presetTypes() const = 0;
    virtual void movePreset(int from, int to) = 0;
    virtual int positionOf(const Zan::DPreset *preset) const = 0;
    virtual Zan::DPreset *preset(int pos) const = 0;

signals:
    void presetDeleted(int pos);
    // Appended at pos.
    void presetAdded(int pos);
    // Overwritten or renamed.
    void presetChanged(int pos);
    // toPos counts in the positions before the move, as QAbstractItemModel::beginMoveRows does.
    void presetsMoved(int fromBegin, int fromEnd, int toPos);
    void libraryResetted();
};

} // namespace ZanGui
