#pragma once

#include <QString>

// The system-design module and its two file types, named in one place for menus, file dialogs, messages,
// the update notes and the script runs.
namespace Config::Kep {

// Suffixes without the dot.
inline const QString ProjectFileSuffix = QStringLiteral("cvp");
inline const QString ProjectFileDescription = QStringLiteral("corvana project");
inline const QString SpeakerDefinitionFileSuffix = QStringLiteral("cvsd");
inline const QString SpeakerDefinitionFileDescription = QStringLiteral("corvana speaker definition");
// The module's name inside user texts; the window title is a constant of its own.
inline const QString ModuleName = QStringLiteral("KEP");
inline const QString WindowTitle = QStringLiteral("KEP");

enum class FileKind { Other, SpeakerDefinition, Project };

// What a file is by its suffix, in either case; the speaker-definition suffix is compared first.
FileKind fileKind(const QString &path);

// A file dialog filter: "description (*.suffix)", translated.
QString fileDialogFilter(const QString &description, const QString &suffix);

} // namespace Config::Kep
