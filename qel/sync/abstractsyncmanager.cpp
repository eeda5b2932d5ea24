#include "qel/sync/abstractsyncmanager.h"

#include "qel/logging.h"
#include "zan/devices/abstractrequest.h"
#include "zan/devices/device.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/preset/dpreset.h"

namespace Qel {

bool AbstractSyncManager::ProgressRequest::holdsToken(Token token) const
{
    const Token *held = std::get_if<Token>(&content);
    return held && *held == token;
}

double AbstractSyncManager::ProgressRequest::progress() const
{
    if (std::holds_alternative<Token>(content))
        return 0.0;
    const QPointer<Zan::AbstractRequest> &request = std::get<QPointer<Zan::AbstractRequest>>(content);
    return request ? request->progress() : 1.0;
}

AbstractSyncManager::AbstractSyncManager(QObject *parent) : QObject(parent) {}

AbstractSyncManager::~AbstractSyncManager() = default;

Zan::AbstractRequest *AbstractSyncManager::selectPresetByPos(int pos)
{
    qCDebug(lcSync) << "Recalling preset by pos" << pos << "...";
    const Zan::PresetListSyncer *syncer = presetListSyncer();
    const Zan::PresetInfoList *list = syncer ? &syncer->presetList() : nullptr;
    if (!list || list->componentCount() < 1 || pos < 0 || pos >= list->sizeOnComponent(0)) {
        qCWarning(lcSync) << "No preset at position" << pos << "of the preset list; nothing recalled";
        return nullptr;
    }
    return selectPresetInternal(list->presetIdx(pos));
}

Zan::AbstractRequest *AbstractSyncManager::selectPresetByIdx(Zan::PresetInfoList::Index idx)
{
    qCDebug(lcSync) << "Recalling preset by idx" << idx << "...";
    return selectPresetInternal(idx);
}

Zan::PresetListSyncer *AbstractSyncManager::presetListSyncer() const
{
    const Zan::Device *dev = device();
    return dev ? dev->presetListSyncer() : nullptr;
}

void AbstractSyncManager::takeOverAndResync()
{
    Zan::AbstractRequest *request = takeOver();
    if (request)
        connect(request, &Zan::AbstractRequest::finished, this, [this] { resyncAll(true); });
}

void AbstractSyncManager::resyncAll(bool forced)
{
    for (LinkCategory category : managedCategories()) {
        const LinkState state = currentLinkStateForCategory(category);
        if (!forced && state != LinkState::OutOfSync && state != LinkState::Unreadable)
            continue;
        qCDebug(lcSync) << "resyncCat" << int(category) << "on" << (device() ? device()->technicalName() : QString());
        resyncCategory(category);
    }
}

QVector<AbstractSyncManager::LinkCategory> AbstractSyncManager::managedCategories() const
{
    QVector<LinkCategory> result;
    for (LinkCategory category : supportedCategories()) {
        if (m_interest.value(category, 0) > 0)
            result << category;
    }
    return result;
}

AbstractSyncManager::LinkState AbstractSyncManager::currentLinkStateForCategory(LinkCategory category) const
{
    return m_linkStates.value(category, LinkState::OutOfSync);
}

AbstractSyncManager::LinkState AbstractSyncManager::currentLinkState() const
{
    LinkState result = LinkState::InSync;
    for (LinkCategory category : managedCategories()) {
        switch (currentLinkStateForCategory(category)) {
        case LinkState::OutOfSync: return LinkState::OutOfSync;
        case LinkState::Syncing: result = LinkState::Syncing; break;
        case LinkState::Unreadable:
            if (result != LinkState::Syncing)
                result = LinkState::Unreadable;
            break;
        case LinkState::InSync: break;
        }
    }
    return result;
}

void AbstractSyncManager::registerInterest(const QSet<LinkCategory> &categories)
{
    m_holdSignals = true;
    for (LinkCategory category : categories)
        ++m_interest[category];
    updateSyncLevel();
    resyncAll(false);
    emit linkStateChanged();
    m_holdSignals = false;
}

void AbstractSyncManager::unregisterInterest(const QSet<LinkCategory> &categories)
{
    m_holdSignals = true;
    for (LinkCategory category : categories)
        --m_interest[category];
    updateSyncLevel();
    emit linkStateChanged();
    m_holdSignals = false;
}

void AbstractSyncManager::setLinkState(LinkCategory category, LinkState state)
{
    auto it = m_linkStates.find(category);
    if (it == m_linkStates.end())
        it = m_linkStates.insert(category, LinkState::InSync);
    if (*it == state)
        return;
    *it = state;
    if (!m_holdSignals)
        emit linkStateChanged();
}

void AbstractSyncManager::resetAllLinkStates()
{
    for (LinkCategory category : supportedCategories())
        m_linkStates.insert(category, LinkState::OutOfSync);
    emit linkStateChanged();
}

double AbstractSyncManager::combinedProgress() const
{
    double sum = 0.0;
    double weights = 0.0;
    for (const ProgressRequest &entry : m_progress) {
        sum += entry.progress() * entry.weight;
        weights += entry.weight;
    }
    return weights > 0.0 ? sum / weights : 1.0;
}

void AbstractSyncManager::emitProgress()
{
    if (!m_progress.isEmpty())
        emit syncProgressed(combinedProgress());
}

void AbstractSyncManager::trackRequest(Zan::AbstractRequest *request)
{
    if (!request)
        return;
    connect(request, &Zan::AbstractRequest::progressed, this, &AbstractSyncManager::emitProgress);
    connect(request, &Zan::AbstractRequest::finished, this, &AbstractSyncManager::perhapsCleanProgReqs);
    connect(request, &Zan::AbstractRequest::failed, this, &AbstractSyncManager::perhapsCleanProgReqs);
    // A request reports before it deletes itself; one deleted without reporting must not block
    // the list either.
    connect(request, &QObject::destroyed, this, &AbstractSyncManager::perhapsCleanProgReqs, Qt::QueuedConnection);
}

void AbstractSyncManager::prRegisterRequest(Zan::AbstractRequest *request, double weight)
{
    Q_ASSERT(weight > 0.0);
    m_progress.append({QPointer<Zan::AbstractRequest>(request), weight});
    trackRequest(request);
    emitProgress();
}

AbstractSyncManager::Token AbstractSyncManager::prRegisterPlaceholder(double weight)
{
    Q_ASSERT(weight > 0.0);
    const Token token{m_progress.size()};
    m_progress.append({token, weight});
    emitProgress();
    return token;
}

void AbstractSyncManager::prFillPlaceholder(Token token, Zan::AbstractRequest *request)
{
    for (ProgressRequest &entry : m_progress) {
        if (entry.holdsToken(token)) {
            entry.content = QPointer<Zan::AbstractRequest>(request);
            emitProgress();
            trackRequest(request);
            return;
        }
    }
    // Nothing waits under that token: track the request as a new entry so its share is not lost.
    qCWarning(lcSync) << "No progress placeholder waits under token" << token.value;
    prRegisterRequest(request, 1.0);
}

bool AbstractSyncManager::prCancelPlaceholder(Token token)
{
    for (ProgressRequest &entry : m_progress) {
        if (entry.holdsToken(token)) {
            entry.content = QPointer<Zan::AbstractRequest>();
            emitProgress();
            perhapsCleanProgReqs();
            return true;
        }
    }
    return false;
}

void AbstractSyncManager::perhapsCleanProgReqs()
{
    for (const ProgressRequest &entry : qAsConst(m_progress)) {
        if (std::holds_alternative<Token>(entry.content))
            return;
        const QPointer<Zan::AbstractRequest> &request = std::get<QPointer<Zan::AbstractRequest>>(entry.content);
        if (request && !request->isFinished())
            return;
    }
    m_progress.clear();
}

SyncInterest::SyncInterest(QSet<AbstractSyncManager::LinkCategory> categories, AbstractSyncManager *manager)
    : m_manager(manager), m_categories(std::move(categories))
{
    if (m_manager)
        m_manager->registerInterest(m_categories);
}

SyncInterest::~SyncInterest()
{
    if (m_manager)
        m_manager->unregisterInterest(m_categories);
}

SyncInterest::SyncInterest(SyncInterest &&other) noexcept
{
    swap(other);
}

SyncInterest &SyncInterest::operator=(SyncInterest &&other) noexcept
{
    SyncInterest old(std::move(*this));
    swap(other);
    return *this;
}

void SyncInterest::swap(SyncInterest &other) noexcept
{
    std::swap(m_manager, other.m_manager);
    std::swap(m_categories, other.m_categories);
}

} // namespace Qel
