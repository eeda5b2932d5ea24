#pragma once

#include "app/start/startparts.h"

#include <QObject>

class QMainWindow;
class QString;
class SpeakerDefinitionManager;
class SystemWindow;

// The designer and system modules the start window opens: each window made on first request, behind a
// start-up marker, and re-shown after; the speaker and device definition managers of the system module,
// and the connected-devices model its window and the preset library uploads share.
class StartModules : public QObject
{
    Q_OBJECT

public:
    explicit StartModules(const StartParts &parts, QObject *parent = nullptr);
    // The designer window works on the preset manager and project database: it goes first.
    ~StartModules() override;

    void openDeveloper();
    void openJovSystem();
    void openJovSystemWithTmpFile(const QString &path);
    QMainWindow *designerWindow() const { return m_designerWindow; }
    SystemWindow *systemWindow() const { return m_systemWindow; }
    // The speaker and device definition managers, made on first use; null without the system module.
    SpeakerDefinitionManager *dsdManager();
    QWidget *dddManager();
    // The connected devices as the scenario sees them, made on first use; null without the system module.
    QAbstractItemModel *connectedDevices();
    // True while the designer or the system window is on screen.
    bool isAnyWindowVisible() const;

signals:
    void systemWindowOpened(SystemWindow *window);

private:
    StartParts m_parts;
    QMainWindow *m_designerWindow = nullptr;
    SystemWindow *m_systemWindow = nullptr;
    SpeakerDefinitionManager *m_dsdManager = nullptr;
    QWidget *m_dddManager = nullptr;
    QAbstractItemModel *m_connectedDevices = nullptr;
};
