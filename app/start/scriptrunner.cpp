/*
 * Runs the jobs that need no window and turns their results into one exit status. run() first
 * arranges that logged errors are copied, then does the requested jobs in a fixed order. The
 * printing jobs have the Scr functions build a JSON document and pass it to print(). The index is
 * built by nested helpers that copy a JSON value out, change it and put it back. Failures are
 * logged and do not go into the JSON.
 */
#include "app/start/scriptrunner.h"

#include "app/common/kepconfig.h"
#include "app/logging.h"
#include "app/start/dsdgeneration.h"
#include "qel/project/abstractpresetdb.h"
#include "qel/project/projectsettings.h"
#include "qel/speakers/speakerlibrary.h"
#include "zan/common/exception.h"
#include "zan/device/xoverpresetinfolist.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <memory>

namespace Kos {

namespace {

// The static file is opened on the first call and shared by later ones, so the pointer stays valid
// until the program ends and no caller may delete it. Opened on a stdio handle, the file does not
// close that handle.
QIODevice *standardOutput()
{
    static QFile out;
    if (!out.isOpen())
        out.open(stdout, QIODevice::WriteOnly);
    return &out;
}

QIODevice *standardError()
{
    static QFile err;
    if (!err.isOpen())
        err.open(stderr, QIODevice::WriteOnly);
    return &err;
}

// Flushes after each line, so the text is out even when the process ends right after a fatal
// message. QIODevice itself has no flush(), hence the cast; a buffer is simply written to.
void writeLine(QIODevice *device, const QString &text)
{
    device->write(text.toLocal8Bit() + '\n');
    if (auto *file = qobject_cast<QFile *>(device))
        file->flush();
}

// While a script runs, the errors logged (whose handler writes to the log file) are copied to the error
// output: a script's caller reads standard error, not the log. GUI thread only, one run at a time.
class ErrorCopy
{
public:
    explicit ErrorCopy(QIODevice *errors)
    {
        // Set before the handler is installed, because a message can arrive as soon as it is.
        s_errors = errors;
        s_previous = qInstallMessageHandler(&ErrorCopy::handle);
    }
    ~ErrorCopy()
    {
        // The old handler goes back first, so handle() is out of use before its statics are
        // cleared.
        qInstallMessageHandler(s_previous);
        s_errors = nullptr;
        s_previous = nullptr;
    }
    // A copy would put the old handler back a second time from its own destructor.
    ErrorCopy(const ErrorCopy &) = delete;
    ErrorCopy &operator=(const ErrorCopy &) = delete;

private:
    // Only critical and fatal messages are copied, but every type is passed on to the previous
    // handler, so the log stays as complete as without a script.
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (s_errors && (type == QtCriticalMsg || type == QtFatalMsg))
            writeLine(s_errors, message);
        if (s_previous)
            s_previous(type, context, message);
    }

    static inline QIODevice *s_errors = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace

ScriptRunner::ScriptRunner(const Qel::DCRUniversal *repository, QObject *parent, QIODevice *output,
                           QIODevice *errors)
    : QObject(parent),
      m_repository(repository),
      m_output(output ? output : standardOutput()),
      m_errors(errors ? errors : standardError())
{
}

int ScriptRunner::run(const Jobs &jobs)
{
    // It needs a name: a temporary would be destroyed at once and put the old handler back before
    // the first job. As a local it also covers the slots that finished calls directly.
    const ErrorCopy copy(m_errors);
    // The first failure decides the status: a later job that succeeds must not hide it.
    int status = 0;
    // A failure does not stop the jobs after it. If the index gives 1 and the generation gives 2,
    // both run and the status stays 1.
    const auto record = [&status](int code) {
        if (status == 0)
            status = code;
    };
    // No value skips the job, while an empty text picks the default. The ":/" prefix is a Qt
    // resource path, so the default needs no folder on disk.
    if (jobs.xovIdx)
        record(buildXovPresetIdxInternal(jobs.xovIdx->isEmpty() ? QStringLiteral(":/vendor/speaker_library") : *jobs.xovIdx));
    if (jobs.dsdgen)
        record(Scr::genDsd(*jobs.dsdgen));
    if (jobs.suffixes) {
        printSuffixes();
        record(0);
    }
    emit finished(status);
    return status;
}

// Parses all files into one library before printing, so a bad last file cannot leave half an index
// on the output. The first unreadable file ends the job. A folder without files is no failure.
int ScriptRunner::buildXovPresetIdxInternal(const QString &folder)
{
    if (!QFileInfo(folder).isDir()) {
        qCCritical(lcApp).noquote() << "The folder" << folder << "to index does not exist.";
        return 1;
    }
    // Takes the files directly in the folder, whatever their suffix, and does not enter
    // subfolders. Sorting by name keeps the parsing order the same from run to run.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    auto library = std::make_unique<Qel::SpeakerLibrary>(m_repository);
    for (const QFileInfo &file : files) {
        try {
            library->parseDsdFile(file.absoluteFilePath());
        } catch (const Zan::Exception &e) {
            // The reader's place and fault, without its frame: a file that is no definition is named as one.
            qCCritical(lcApp).noquote() << "DSD" << file.absoluteFilePath() << "cannot be read:" << Zan::messageForUser(e.message());
            return 1;
        }
    }
    QStringList ids;
    for (const auto &id : library->dsdIds())
        ids.append(id.toString());
    qCDebug(lcApp) << "Parsed DSDs:" << ids;
    print(Scr::buildJsonIndex(*library));
    return 0;
}

void ScriptRunner::printSuffixes()
{
    print(Scr::suffixDocument());
}

void ScriptRunner::print(const QJsonObject &document)
{
    m_output->write(QJsonDocument(document).toJson(QJsonDocument::Indented));
    m_output->write("\n");
    if (auto *file = qobject_cast<QFile *>(m_output))
        file->flush();
}

namespace Scr {

QJsonObject buildJsonIndex(const Qel::SpeakerLibrary &library)
{
    QJsonArray manufacturers;
    const auto catalogues = library.buildXoverPresetInfoLists();
    for (auto it = catalogues.cbegin(); it != catalogues.cend(); ++it)
        mergeIntoManuList(it.value(), manufacturers);
    QJsonArray signatures;
    // A definition without a preset database or project settings adds nothing, so positions in
    // this list do not match positions in the ids.
    for (const auto &id : library.dsdIds()) {
        const Qel::AbstractPresetDb *db = library.presetDbForDsd(id);
        if (db && db->projectSettings())
            signatures.append(QString::fromLatin1(db->projectSettings()->dddSignature().toBase64()));
    }
    return QJsonObject{{QStringLiteral("manufacturers"), manufacturers}, {QStringLiteral("ddd_signatures"), signatures}};
}

// An id such as "acme.pro.x" gives the manufacturer "acme" and the line "pro.x". An id without a
// dot is the manufacturer itself, with an empty line id.
void mergeIntoManuList(const Zan::XoverPresetInfoList &catalogue, QJsonArray &manufacturers)
{
    using Coord = Zan::XoverPresetInfoList::Coord;
    const auto productLineCount = [&] {
        int n = 0;
        while (catalogue.nSpeakersForProductLineByCoord(Coord(n, 0, 0)) > 0)
            ++n;
        return n;
    }();
    for (int p = 0; p < productLineCount; ++p) {
        for (int c = 0; c < catalogue.nSpeakersForProductLineByCoord(Coord(p, c, 0)); ++c) {
            for (int i = 0; i < catalogue.nPresetsForSpeakerByCoord(Coord(p, c, i)); ++i) {
                const Zan::XoverPresetInfoProvider::Info &info = catalogue.infoByCoords(Coord(p, c, i));
                const QString productLine = info.productLineId.toString();
                const int dot = productLine.indexOf(QLatin1Char('.'));
                const QString maker = dot < 0 ? productLine : productLine.left(dot);
                const QString line = dot < 0 ? QString() : productLine.mid(dot + 1);
                const QString component = info.componentId.toString();
                const QString preset = info.presetId.toString();
                // The change travels outwards as the calls return: the preset ids go into the
                // component, the component into the line, the line into the manufacturer. A level
                // left out of this chain would lose the change.
                updateById(manufacturers, maker, [&](QJsonObject &m) {
                    updateArrayMember(m, QStringLiteral("product_lines"), [&](QJsonArray &lines) {
                        updateById(lines, line, [&](QJsonObject &l) {
                            updateArrayMember(l, QStringLiteral("components"), [&](QJsonArray &components) {
                                updateById(components, component, [&](QJsonObject &comp) {
                                    updateArrayMember(comp, QStringLiteral("preset_ids"), [&](QJsonArray &ids) {
                                        // Together with the lookup by id this makes merging the
                                        // same catalogue twice change nothing.
                                        if (!ids.contains(preset))
                                            ids.append(preset);
                                    });
                                });
                            });
                        });
                    });
                    if (!m.contains(QStringLiteral("name")))
                        m.insert(QStringLiteral("name"), maker);
                });
            }
        }
    }
}

// QJsonArray::at gives a copy, so the element is written back after the modifier has run. With
// only "a" present, asking for "b" appends it at index 1 and modifies it there. The modifier must
// not change the array itself, because the index is kept across the call.
void updateById(QJsonArray &array, const QString &id, const std::function<void(QJsonObject &)> &modify)
{
    int index = -1;
    for (int i = 0; i < array.size() && index < 0; ++i)
        if (array.at(i).toObject().value(QStringLiteral("id")).toString() == id)
            index = i;
    if (index < 0) {
        array.append(QJsonObject{{QStringLiteral("id"), id}});
        index = array.size() - 1;
    }
    QJsonObject copy = array.at(index).toObject();
    modify(copy);
    array.replace(index, copy);
}

// A missing key reads as an empty array, so the first use creates the member. It is inserted even
// if the modifier adds nothing.
void updateArrayMember(QJsonObject &object, const QString &key, const std::function<void(QJsonArray &)> &modify)
{
    QJsonArray array = object.value(key).toArray();
    modify(array);
    object.insert(key, array);
}

// QJsonObject keeps its keys sorted, so the printed order is alphabetical whatever the order here.
QJsonObject suffixDocument()
{
    // Every kind of file the program opens; the first four keys are those callers have always read.
    return QJsonObject{
        {QStringLiteral("cuscon-definition"), QStringLiteral("cvcd")},
        {QStringLiteral("device-definition"), QStringLiteral("ddd")},
        {QStringLiteral("speaker-definition"), Config::Kep::SpeakerDefinitionFileSuffix},
        {QStringLiteral("user-preset"), QStringLiteral("cvdp")},
        {QStringLiteral("designer-project"), QStringLiteral("jovp")},
        {QStringLiteral("system-project"), Config::Kep::ProjectFileSuffix},
        {QStringLiteral("channel-preset"), QStringLiteral("cvch")},
    };
}

} // namespace Scr

} // namespace Kos
