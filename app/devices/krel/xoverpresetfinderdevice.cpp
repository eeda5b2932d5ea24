/*
 * Turns the clipboard and the list selection into requests about one device's presets. The paste
 * and remove actions run paste() and triggerDeleteSelected(), which only emit signals with the
 * data and change no preset themselves. Whether paste is enabled follows the clipboard's change
 * signal; whether remove is enabled follows the selection through
 * updateSelectionBasedActionState(). statusForSelection() reads two model roles to describe a
 * single selected preset.
 */
#include "app/devices/krel/xoverpresetfinderdevice.h"

#include "qel/preset/xoverpresetids.h"
#include "qel/project/xoverpresetlistmodel.h"
#include "qel/project/xoverpresetlistsortedmodel.h"
#include "qel/project/xoverpresetmimedata.h"
#include "zangui/style/globalstyleparams.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QListView>

namespace KrelCon {
namespace {

QPixmap statusPixmap(const char *name)
{
    return ZanGui::GlobalStyleParams::instance()
        ->icon(QString::fromLatin1(name), Zan::IconColourScheme::Table)
        .pixmap(ActionButtonSize, QIcon::Normal, QIcon::Off);
}

// The location is a variant: get_if gives null when it holds something other than an Index, so
// such a preset counts as no user preset and stays out of delete requests.
bool isUserPreset(const Zan::XoverPresetInfoProvider::Info &info)
{
    const auto *index = std::get_if<Zan::PresetInfoList::Index>(&info.location);
    return index && Qel::Amp2::isUserPreset(*index);
}

} // namespace

XoverPresetFinderDevice::XoverPresetFinderDevice(std::shared_ptr<Qel::DsdDddFacade> source, QWidget *parent)
    : XoverPresetFinder(std::move(source), parent),
      m_paste(new QAction(tr("Paste Presets"), this)),
      m_remove(new QAction(ZanGui::GlobalStyleParams::instance()->icon(QStringLiteral("minus32"),
                                                                        Zan::IconColourScheme::Table),
                           tr("Remove from Device"), this))
{
    m_paste->setShortcut(QKeySequence::Paste);
    // Some platforms hide shortcuts in context menus by default; this shows the paste key there.
    m_paste->setShortcutVisibleInContextMenu(true);
    auto *separator = new QAction(this);
    separator->setSeparator(true);
    addActions({m_paste, separator, m_remove});
    connect(m_paste, &QAction::triggered, this, &XoverPresetFinderDevice::paste);
    connect(m_remove, &QAction::triggered, this, &XoverPresetFinderDevice::triggerDeleteSelected);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &XoverPresetFinderDevice::updatePasteActionState);
    // Neither signal has fired yet, so both states are set by hand. A virtual call made in the
    // base constructor would not reach this class's override, and m_remove did not exist then.
    updatePasteActionState();
    updateSelectionBasedActionState();
}

void XoverPresetFinderDevice::paste()
{
    // The mime data stays owned by the clipboard and may vanish when its contents change, so a
    // receiver has to use it within the slot or copy what it needs. The pointer is null unless
    // mayPaste() holds.
    emit uploadRequested(qobject_cast<const Qel::XoverPresetMimeData *>(QApplication::clipboard()->mimeData()));
}

bool XoverPresetFinderDevice::mayPaste() const
{
    // The cast matches the C++ class, not a format string, so content copied in another
    // application does not enable pasting.
    return qobject_cast<const Qel::XoverPresetMimeData *>(QApplication::clipboard()->mimeData()) != nullptr;
}

void XoverPresetFinderDevice::updatePasteActionState()
{
    m_paste->setEnabled(mayPaste());
}

QVector<Zan::XoverPresetInfoProvider::Info> XoverPresetFinderDevice::selectedUserPresets() const
{
    QVector<Zan::XoverPresetInfoProvider::Info> users;
    for (const auto &info : model()->infos(selectionModel()->selectedIndexes()))
        if (isUserPreset(info))
            users.append(info);
    return users;
}

bool XoverPresetFinderDevice::mayDelete() const
{
    // Uses the same filter as triggerDeleteSelected(), so the action is enabled exactly when the
    // request would carry at least one preset.
    return !selectedUserPresets().isEmpty();
}

void XoverPresetFinderDevice::triggerDeleteSelected()
{
    emit deleteRequested(selectedUserPresets());
}

XoverPresetFinder::InstallStatus XoverPresetFinderDevice::statusForSelection(const QModelIndexList &indexes) const
{
    // Function statics put off creating the pixmaps to the first call, because a QPixmap needs the
    // application object; later calls reuse them.
    static const QPixmap block = statusPixmap("block32");
    static const QPixmap check = statusPixmap("check32");
    InstallStatus status;
    // With no index or several there is no single preset to describe, so the status goes back as
    // constructed. For one index with OnDeviceRole true and InLibraryRole false, the device gets
    // the check icon and the library the block icon.
    if (indexes.size() != 1)
        return status;
    const bool installed = indexes.first().data(Qel::XoverPresetListModel::OnDeviceRole).toBool();
    const bool inLibrary = indexes.first().data(Qel::XoverPresetListModel::InLibraryRole).toBool();
    status.deviceIcon = installed ? check : block;
    status.deviceText = installed ? tr("installed on device") : tr("not installed on device");
    status.libraryIcon = inLibrary ? check : block;
    status.libraryText = inLibrary ? tr("found in local library") : tr("not found in local library");
    status.visible = true;
    return status;
}

void XoverPresetFinderDevice::initListView(QListView *view)
{
    // The list accepts drops but starts no drags.
    view->setDragDropMode(QAbstractItemView::DropOnly);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
}

void XoverPresetFinderDevice::updateSelectionBasedActionState()
{
    m_remove->setEnabled(mayDelete());
}

} // namespace KrelCon
