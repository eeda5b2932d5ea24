#pragma once

#include <QObject>
#include <QString>

namespace ZanGui {

// What a preset list needs from the window that owns it: the name offered for a new preset, and
// storing the current settings under a name.
class AbstractPresetManager : public QObject
{
    Q_OBJECT

public:
    explicit AbstractPresetManager(QObject *parent = nullptr);
    ~AbstractPresetManager() override;

    virtual QString newPresetName() = 0;
    // May throw a Zan::Exception; the list shows its text.
    virtual void createPreset(const QString &name) = 0;
};

} // namespace ZanGui
