#pragma once

#include "zan/binary/inputselectplus.h"
#include "zan/common/userinputtype.h"
#include "zan/device/presetinfolist.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVector>

#include <functional>
#include <memory>
#include <variant>

namespace Zan {
class AbstractRequest;
class Device;
class DPreset;
class PresetDescription;
class PresetListSyncer;
} // namespace Zan

namespace Qel {

// Keeps one device in step with the program. The picture of the device is split into link
// categories, each with a state; clients register interest in the categories they show, and only
// supported categories with interest are managed: resynced and combined into one state. Progress of
// the device requests subclasses start is folded into one weighted value.
class AbstractSyncManager : public QObject
{
    Q_OBJECT

public:
    enum LinkCategory {
        Connection = 0,
        PresetList = 1,
        DeviceData = 2,
        XoverPresetInfoList = 3,
        ActivePreset = 4,
        Monitoring = 5,
    };

    enum class LinkState {
        InSync = 0,
        Syncing = 1,
        OutOfSync = 2,
        Unreadable = 3,
    };
    Q_ENUM(LinkState)

    // Names a progress share reserved for a request started later.
    struct Token
    {
        int value = 0;
        bool operator==(const Token &o) const { return value == o.value; }
        bool operator!=(const Token &o) const { return value != o.value; }
    };

    struct ProgressRequest
    {
        std::variant<QPointer<Zan::AbstractRequest>, Token> content;
        double weight = 1.0;

        bool holdsToken(Token token) const;
        double progress() const;
    };

    explicit AbstractSyncManager(QObject *parent = nullptr);
    ~AbstractSyncManager() override;

    // The slot order below is part of the interface: keep it.
    virtual void resyncPreset(std::function<void()> onSuccess, std::function<void()> onFailure) = 0;
    virtual const Zan::PresetDescription *userPresetDescription() const = 0;
    // In the order resyncAll visits them.
    virtual QVector<LinkCategory> supportedCategories() const = 0;
    virtual Zan::Device *device() const = 0;
    virtual QString presetNamingSuggestion() const = 0;
    virtual bool mayTakeOver() const = 0;
    virtual void stopConnection() = 0;
    virtual Zan::AbstractRequest *submitCurrentAsNewPreset(const QString &name) = 0;
    virtual Zan::AbstractRequest *submitNewPreset(std::unique_ptr<Zan::DPreset> preset) = 0;
    virtual Zan::AbstractRequest *submitNewRawPreset(const QVector<QByteArray> &blocks, bool flag) = 0;
    virtual Zan::AbstractRequest *submitUserInput(std::variant<Zan::UserInputType, Zan::InputSelectPlus> input) = 0;
    virtual void updateSyncLevel() = 0;
    virtual Zan::AbstractRequest *selectPresetInternal(Zan::PresetInfoList::Index idx) = 0;
    virtual Zan::AbstractRequest *takeOver() = 0;
    virtual void resyncCategory(LinkCategory category) = 0;

    // Null (with a warning) for a position outside the device's preset list.
    Zan::AbstractRequest *selectPresetByPos(int pos);
    Zan::AbstractRequest *selectPresetByIdx(Zan::PresetInfoList::Index idx);
    Zan::PresetListSyncer *presetListSyncer() const;

    void takeOverAndResync();
    // Resyncs managed categories that are out of sync or unreadable; every one when forced.
    void resyncAll(bool forced);

    QVector<LinkCategory> managedCategories() const;
    LinkState currentLinkStateForCategory(LinkCategory category) const;
    // OutOfSync outranks Syncing, which outranks Unreadable, which outranks InSync.
    LinkState currentLinkState() const;

    void registerInterest(const QSet<LinkCategory> &categories);
    void unregisterInterest(const QSet<LinkCategory> &categories);
    int interestCount(LinkCategory category) const { return m_interest.value(category, 0); }

signals:
    void linkStateChanged();
    void syncProgressed(double progress);
    void presetSyncStarted();

protected:
    void setLinkState(LinkCategory category, LinkState state);
    void resetAllLinkStates();

    void prRegisterRequest(Zan::AbstractRequest *request, double weight);
    Token prRegisterPlaceholder(double weight);
    void prFillPlaceholder(Token token, Zan::AbstractRequest *request);
    bool prCancelPlaceholder(Token token);
    void emitProgress();
    void perhapsCleanProgReqs();

private:
    double combinedProgress() const;
    void trackRequest(Zan::AbstractRequest *request);

    QHash<LinkCategory, int> m_interest;
    QHash<LinkCategory, LinkState> m_linkStates;
    bool m_holdSignals = false;
    QVector<ProgressRequest> m_progress;
};

// Holds a client's interest in some categories of one sync manager for as long as it lives.
// Movable, not copyable; a guard whose manager is gone does nothing.
class SyncInterest
{
public:
    SyncInterest() = default;
    SyncInterest(QSet<AbstractSyncManager::LinkCategory> categories, AbstractSyncManager *manager);
    ~SyncInterest();
    SyncInterest(SyncInterest &&other) noexcept;
    SyncInterest &operator=(SyncInterest &&other) noexcept;
    SyncInterest(const SyncInterest &) = delete;
    SyncInterest &operator=(const SyncInterest &) = delete;

    void swap(SyncInterest &other) noexcept;
    AbstractSyncManager *manager() const { return m_manager; }
    const QSet<AbstractSyncManager::LinkCategory> &categories() const { return m_categories; }

private:
    QPointer<AbstractSyncManager> m_manager;
    QSet<AbstractSyncManager::LinkCategory> m_categories;
};

} // namespace Qel
