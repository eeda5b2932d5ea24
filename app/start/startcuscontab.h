#pragma once

#include "qel/cuscon/overviewmodel.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class CusConCreatorWindow;
class CusConDetailedStatusDisplay;
class CusConMainWindow;
class QModelIndex;
class QWidget;

namespace Qel {
class DCRUniversal;
class DeviceManager;
class DeviceTypeExpert;
} // namespace Qel

namespace Zan {
class CusConDefinition;
struct CusConValues;
} // namespace Zan

namespace Qel::Cus {
class DeviceSyncer;
class Manager;
} // namespace Qel::Cus

// The custom-controller tab: a controller window and a status window per controller, erasing, cloning
// into the creator and saving to and loading from files. The creator and the status windows are the
// window's children; boxes stand over it.
class StartCusConTab : public QObject
{
    Q_OBJECT

public:
    // Asks for a controller file to save or to open: parent, caption, folder or proposed path, filter;
    // the empty text when cancelled.
    using FileChooser = std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;

    StartCusConTab(QWidget *window, Qel::DCRUniversal *repository, Qel::DeviceManager *devices,
                   Qel::Cus::Manager *customControllers, const std::shared_ptr<const Qel::DeviceTypeExpert> &typeExpert,
                   Qel::Cus::OverviewModel *cusConTable, QObject *parent = nullptr);
    // The windows go here, before the devices and syncers they speak to.
    ~StartCusConTab() override;

    // Tests replace them.
    FileChooser chooseCusConFileToSave;
    FileChooser chooseCusConFileToOpen;

    struct CusConFailGetMsgs
    {
        QString incomplete;
        QString notInSync;
        QString both;
    };
    void toggleCusConShown(const Qel::Cus::OverviewModel::Entry *entry, bool show);
    void triggerEraseCusCon(const Qel::Cus::OverviewModel::Entry *entry);
    void showCusConStatus(const Qel::Cus::OverviewModel::Entry *entry);
    void startCusConCreatorFromNetwork(const Qel::Cus::OverviewModel::Entry *entry);
    void saveCusConFromNetwork(const Qel::Cus::OverviewModel::Entry *entry);
    void onCusConTableClicked(const QModelIndex &index);
    void startEmptyCusConCreator();
    void startCusConCreatorFromFile();
    // False, after a box, when the file holds no controller; the creator is then left as it was.
    bool loadCusConIntoCreator(const QString &path);
    void tryGetDefAndVals(Qel::Cus::DeviceSyncer *syncer, const CusConFailGetMsgs &msgs,
                          const std::function<void(Zan::CusConDefinition, const Zan::CusConValues *)> &callback);
    void onCusConDefinitionStateChange(Qel::Cus::DeviceSyncer *syncer);
    void onCusConDeleted(Qel::Cus::DeviceSyncer *syncer);
    CusConMainWindow *cusConWindowFor(Qel::Cus::DeviceSyncer *syncer) const;
    // The controller creator, made when first asked for.
    CusConCreatorWindow *cusConCreator();
    // What the creator's closing asks (saving its edits); true when it was never made.
    bool prepareCreatorForClosing();
    // True while the creator, a controller window or a status window is on screen.
    bool isAnyWindowVisible() const;

private:
    void watchCusConState(Qel::Cus::DeviceSyncer *syncer);
    static const CusConFailGetMsgs &cloneMsgs();
    static const CusConFailGetMsgs &saveMsgs();

    QWidget *m_window;
    Qel::DCRUniversal *m_repository;
    Qel::DeviceManager *m_devices;
    Qel::Cus::Manager *m_customControllers;
    std::shared_ptr<const Qel::DeviceTypeExpert> m_typeExpert;
    Qel::Cus::OverviewModel *m_cusConTable;
    CusConCreatorWindow *m_creator = nullptr;
    QHash<Qel::Cus::DeviceSyncer *, QPointer<CusConMainWindow>> m_windows;
    QHash<Qel::Cus::DeviceSyncer *, QPointer<CusConDetailedStatusDisplay>> m_statusDisplays;
};
