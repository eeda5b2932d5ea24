#pragma once

class QAction;
class QFileInfo;
class QMenu;

// The "Recent Projects" menus of the designer and the system window: one entry per file, newest first.
namespace RecentFilesMenu {

constexpr int MaxEntries = 10;
enum class Place { Top, Bottom };

// The menu's entry of the file ("name [folder]", the canonical path in its property "file"), moved to
// or added at the place; the oldest entries beyond MaxEntries go. Null for a file that does not exist.
// A new entry sets *created, and the caller connects it.
QAction *placeEntry(QMenu *menu, const QFileInfo &file, Place where, bool *created);
void removeEntry(QMenu *menu, QAction *entry);

} // namespace RecentFilesMenu
