#pragma once

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <tuple>

class QWidget;

namespace Zan {
class XoverPresetInfoList;
}

namespace Qel {

// The questions and message boxes of device uploads, so that tests can script the answers. The
// program uses MessageBoxPrompter.
class UploadPrompter
{
public:
    enum class Icon { Information, Warning, Critical };
    enum class Button { Ok, Close };

    struct Box
    {
        Icon icon = Icon::Information;
        QString title;
        QString text;
    };

    // Coordinates of a crossover preset in a catalogue: product line, component, preset.
    using Coord = std::tuple<int, int, int>;
    // (coordinates in the file, coordinates on the device) of a preset both hold.
    using Duplicate = QPair<Coord, Coord>;

    // What the user chose for the duplicates: skip them, or upload them again into their slots (the
    // file coordinates of every duplicate in the chosen list); not accepted when cancelled.
    struct DuplicatesAnswer
    {
        bool accepted = false;
        QVector<Coord> skip;
        QVector<Coord> reupload;
    };

    virtual ~UploadPrompter() = default;

    // A modal question with Cancel and one push button in the accept role; true only when that button
    // was pressed (Cancel and closing give false).
    virtual bool ask(QWidget *parent, const Box &box, const QString &acceptButton, bool cancelIsDefault) = 0;
    // A modal message box with a single button.
    virtual void tell(QWidget *parent, const Box &box, Button button) = 0;
    // The modal duplicates dialog for crossover presets the device already holds.
    virtual DuplicatesAnswer handleDuplicates(QWidget *parent, const Zan::XoverPresetInfoList &fileList,
                                              const QVector<Duplicate> &duplicates, const QString &deviceName) = 0;
};

} // namespace Qel
