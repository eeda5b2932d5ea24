#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QIODevice;

namespace Zan {
class XoverPresetInfoList;
}

namespace Qel {
class DCRUniversal;
class SpeakerLibrary;
} // namespace Qel

namespace Kos {

// The command-line jobs that need no window: the crossover preset index of a folder of speaker
// definition files and the list of file suffixes, printed as JSON.
class ScriptRunner : public QObject
{
    Q_OBJECT

public:
    struct Jobs
    {
        // The folder to index; empty means the built-in speaker library.
        std::optional<QString> xovIdx;
        // The staging folder of a speaker-definition generation.
        std::optional<QString> dsdgen;
        bool suffixes = false;
    };

    // Writes to standard output unless an output is given, and the errors logged while the jobs run to
    // standard error as well unless an error output is given (neither owned).
    explicit ScriptRunner(const Qel::DCRUniversal *repository, QObject *parent = nullptr, QIODevice *output = nullptr,
                          QIODevice *errors = nullptr);

    // Runs the jobs in order (index, generation, suffixes) and emits finished once, with the first non-zero code of the
    // jobs run (0 when all succeeded); that code is also returned.
    int run(const Jobs &jobs);

    // 0 with the index printed; 1, with nothing printed, when the folder does not exist or a file of it
    // cannot be read.
    int buildXovPresetIdxInternal(const QString &folder);
    void printSuffixes();

signals:
    void finished(int code);

private:
    void print(const QJsonObject &document);

    const Qel::DCRUniversal *m_repository;
    QIODevice *m_output;
    QIODevice *m_errors;
};

namespace Scr {

// The index document: "manufacturers" from the library's crossover catalogues in ascending definition
// id, "ddd_signatures" of the definitions with a preset database, as Base64.
QJsonObject buildJsonIndex(const Qel::SpeakerLibrary &library);
// Merges one catalogue into the manufacturers: manufacturer = product line id before its first ".",
// product line = the rest; components and preset ids in order of first appearance, each once.
void mergeIntoManuList(const Zan::XoverPresetInfoList &catalogue, QJsonArray &manufacturers);
// Applies the modifier to the first element whose "id" is the text, appending {"id": text} when none is.
void updateById(QJsonArray &array, const QString &id, const std::function<void(QJsonObject &)> &modify);
void updateArrayMember(QJsonObject &object, const QString &key, const std::function<void(QJsonArray &)> &modify);
QJsonObject suffixDocument();

} // namespace Scr

} // namespace Kos
