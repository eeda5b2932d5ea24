#pragma once

// The fixture of the logical-channel window tests: a connected amplifier whose active preset is in step.

#include "app/devices/krel/actionmanager.h"
#include "app/devices/krel/filechoosers.h"
#include "qel/cuscon/devicewatcher.h"
#include "qel/cuscon/manager.h"
#include "qel/devicetypeids.h"
#include "qel/preset/dcruniversal.h"
#include "qel/project/xoverpresetlistmodel.h"
#include "qel/sync/devicemanager.h"
#include "qel/sync/syncmanageramp2.h"
#include "qel/virtualdevices/amp2mockdevice.h"
#include "qel/virtualdevices/mockdevicefactory.h"
#include "support/app/apptest.h"
#include "support/waitfor.h"
#include "zan/device/devicedataextension.h"
#include "zangui/panel/jccusconconnector.h"

#include <QFile>
#include <QPushButton>
#include <QStringList>

class KrelAppTest : public AppTest
{
protected:
    using Cat = Qel::AbstractSyncManager::LinkCategory;
    using State = Qel::AbstractSyncManager::LinkState;

    // Null when the preset did not come in step. Without example data the amplifier starts empty and lists
    // the crossover presets written to it (with, a fixed catalogue).
    Qel::SyncManagerAmp2 *connectedAmplifier(bool withExampleData = true)
    {
        // Vendor 4, model 1: the model configuration that gives the converter level 22.6 dBu.
        Qel::MockDeviceFactory factory(repository());
        factory.setDeviceTypeId(Qel::Dti::KrelAmp);
        factory.setVendorId(Zan::VendorId(4));
        factory.setName(QStringLiteral("Krel One"));
        std::unique_ptr<Qel::Amp2MockDevice> built = factory.buildAmp2Device(withExampleData);
        QByteArray identity(50, '\0');
        identity[0] = char(Zan::DeviceDataExtension::TagModelIdentity);
        identity[1] = char(identity.size());
        identity[26] = 1;
        identity.replace(32, serialText.size(), serialText);
        // Component 0's block: its records one after the other.
        QByteArray block = identity;
        if (!macAddress.isEmpty())
            block += QByteArray(1, char(Zan::DeviceDataExtension::TagMacAddress)) + char(8) + macAddress;
        built->setDeviceDataExtension(Zan::DeviceDataExtension({block}));
        built->setAnswerDelay(std::chrono::milliseconds(1));
        device = addDevice(std::move(built));
        auto *manager = qobject_cast<Qel::SyncManagerAmp2 *>(deviceManager().syncerForDevice(device));
        if (!manager)
            return nullptr;
        m_interest = Qel::SyncInterest({Cat::ActivePreset}, manager);
        if (manager->currentLinkStateForCategory(Cat::ActivePreset) != State::InSync)
            manager->resyncPreset([] {}, [] {});
        if (!waitFor([&] { return manager->currentLinkStateForCategory(Cat::ActivePreset) == State::InSync; }, 10000))
            return nullptr;
        return manager;
    }

    // A file of the content in the test's folder; its path.
    QString writeFile(const QString &name, const QByteArray &content)
    {
        const QString path = folder().filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return path;
    }

    static QPushButton *button(QWidget *dialog, const QString &text)
    {
        for (QPushButton *b : dialog->findChildren<QPushButton *>())
            if (b->text() == text)
                return b;
        return nullptr;
    }

    Qel::Amp2MockDevice *device = nullptr;
    // Before connectedAmplifier(): the long serial's text (at most 18 bytes) and a MAC record (6 bytes).
    QByteArray serialText;
    QByteArray macAddress;

private:
    Qel::SyncInterest m_interest;
};

// Replaces the window's file dialogs while it lives: each call (caption, start or suggestion, filter) is
// recorded and answered with the open or save answer.
class ScriptedFileChoosers
{
public:
    ScriptedFileChoosers()
    {
        KrelCon::setOpenFileChooser([this](QWidget *, const QString &caption, const QString &start, const QString &filter) {
            calls << QStringList{caption, start, filter};
            return openAnswer;
        });
        KrelCon::setSaveFileChooser([this](QWidget *, const QString &caption, const QString &start, const QString &filter) {
            calls << QStringList{caption, start, filter};
            return saveAnswer;
        });
    }
    ~ScriptedFileChoosers()
    {
        KrelCon::setOpenFileChooser({});
        KrelCon::setSaveFileChooser({});
    }
    ScriptedFileChoosers(const ScriptedFileChoosers &) = delete;
    ScriptedFileChoosers &operator=(const ScriptedFileChoosers &) = delete;

    QString openAnswer;
    QString saveAnswer;
    QList<QStringList> calls;
};

// What a controller window hands its tabs: the amplifier's controller watcher and connector, and the channel
// actions (over an empty crossover preset list, without speaker library). Built after the amplifier is
// connected; the parent holds the actions' dialogs.
struct ControllerParts
{
    ControllerParts(Qel::DeviceManager &deviceManager, Qel::SyncManagerAmp2 *manager, const Qel::DCRUniversal *repository,
                    QWidget *parent)
        : cusConManager(&deviceManager, repository),
          watcher(&cusConManager, manager->device()),
          cusCon(&watcher, manager->preset()),
          actions(manager, repository, &model, nullptr, parent)
    {
    }

    Qel::Cus::Manager cusConManager;
    Qel::Cus::DeviceWatcher watcher;
    ZanGui::JcCusConConnector cusCon;
    Qel::XoverPresetListModel model;
    KrelCon::ActionManager actions;
};
