#pragma once

// A sync manager whose family operations record what they were asked, and a request whose progress
// and end the test sets.

#include "qel/sync/abstractsyncmanager.h"
#include "zan/devices/abstractrequest.h"

#include <QVector>

class ManualRequest : public Zan::AbstractRequest
{
public:
    bool isStarted() const override { return true; }
    bool isFinished() const override { return m_finished; }
    double progress() const override { return m_progress; }
    Zan::DeviceError error() const override { return {}; }
    void abort() override { emit failed(Aborted); }

    void setProgress(double p)
    {
        m_progress = p;
        emit progressed(p);
    }
    void finish()
    {
        m_finished = true;
        m_progress = 1.0;
        emit finished();
    }

private:
    double m_progress = 0.0;
    bool m_finished = false;
};

class FakeSyncManager : public Qel::AbstractSyncManager
{
public:
    using AbstractSyncManager::AbstractSyncManager;
    using AbstractSyncManager::prCancelPlaceholder;
    using AbstractSyncManager::prFillPlaceholder;
    using AbstractSyncManager::prRegisterPlaceholder;
    using AbstractSyncManager::prRegisterRequest;
    using AbstractSyncManager::resetAllLinkStates;
    using AbstractSyncManager::setLinkState;

    void resyncPreset(std::function<void()> onSuccess, std::function<void()>) override { onSuccess(); }
    const Zan::PresetDescription *userPresetDescription() const override { return nullptr; }
    QVector<LinkCategory> supportedCategories() const override { return supported; }
    Zan::Device *device() const override { return nullptr; }
    QString presetNamingSuggestion() const override { return {}; }
    bool mayTakeOver() const override { return takeOverPossible; }
    void stopConnection() override {}
    Zan::AbstractRequest *submitCurrentAsNewPreset(const QString &) override { return nullptr; }
    Zan::AbstractRequest *submitNewPreset(std::unique_ptr<Zan::DPreset>) override { return nullptr; }
    Zan::AbstractRequest *submitNewRawPreset(const QVector<QByteArray> &, bool) override { return nullptr; }
    Zan::AbstractRequest *submitUserInput(std::variant<Zan::UserInputType, Zan::InputSelectPlus>) override
    {
        return nullptr;
    }
    void updateSyncLevel() override { ++syncLevelUpdates; }
    Zan::AbstractRequest *selectPresetInternal(Zan::PresetInfoList::Index idx) override
    {
        selected << idx;
        return nullptr;
    }
    Zan::AbstractRequest *takeOver() override
    {
        ++takeOvers;
        return takeOverRequest;
    }
    void resyncCategory(LinkCategory category) override
    {
        resynced << category;
        // A family manager starts a request here and marks the category.
        setLinkState(category, LinkState::Syncing);
    }

    QVector<LinkCategory> supported = {Connection, PresetList, DeviceData, XoverPresetInfoList, ActivePreset,
                                       Monitoring};
    QVector<LinkCategory> resynced;
    QVector<Zan::PresetInfoList::Index> selected;
    Zan::AbstractRequest *takeOverRequest = nullptr;
    bool takeOverPossible = false;
    int takeOvers = 0;
    int syncLevelUpdates = 0;
};
