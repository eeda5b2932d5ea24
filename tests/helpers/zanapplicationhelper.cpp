// A program the application-object tests start, since a test process already owns its application object.
// It builds a ZanApplication and plays one part, reporting on stdout, one line per fact:
//   instance <organisation> <application> [file...]
//     every start prints "names <organisation>|<application> key <key>" as its application object
//     has them; the first start then prints "primary", then "message <Base64 of the bytes>" for the first message it
//     receives, and ends; a later start hands its request on as the program start does and prints
//     "secondary sent" or "secondary unsent".
//   throw-exception | throw-text <organisation> <application>
//     a slot throws one of our exceptions or a C string; prints "rescued" for the rescue signal, then the
//     box that reports it ("title <text>",
//     "text <Base64>"), closes it and ends with the event loop's exit code.
//   file-open <organisation> <application> <file>
//     sends the application a document-open event; prints "requested <file>" for the signal and
//     "handled <0|1>" for the event's result.
//   last-window <organisation> <application>
//     shows two windows and closes them one after the other; prints "shutting-down <0|1>" before the first
//     closes, after it and after the last, then ends.
#include "zangui/application/singleinstance.h"
#include "zangui/application/zanapplication.h"
#include "zan/common/exception.h"

#include <QAbstractButton>
#include <QFileOpenEvent>
#include <QMessageBox>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

namespace {

// Ends a helper whose test went away without ending it.
constexpr int LifetimeMs = 30000;

void say(const QString &line)
{
    QTextStream out(stdout);
    out << line << '\n';
    out.flush();
}

int playInstance(ZanGui::ZanApplication &app, const QStringList &files)
{
    say(QStringLiteral("names %1|%2 key %3")
            .arg(QCoreApplication::organizationName(), QCoreApplication::applicationName(), app.key()));
    if (app.isSecondary()) {
        const bool sent = app.sendMessage(ZanGui::startRequestMessage(files), 1000);
        say(sent ? QStringLiteral("secondary sent") : QStringLiteral("secondary unsent"));
        return sent ? 0 : 1;
    }
    QObject::connect(&app, &ZanGui::ZanApplication::receivedMessage, &app, [&app](const QByteArray &message) {
        say(QStringLiteral("message ") + QString::fromLatin1(message.toBase64()));
        app.quit();
    });
    say(QStringLiteral("primary"));
    return app.exec();
}

// Closes the box that reports the escaped exception, as a user would, after writing down what it says.
void answerTheBox(QTimer &poll)
{
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &poll, [] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        say(QStringLiteral("title ") + box->windowTitle());
        say(QStringLiteral("text ") + QString::fromLatin1(box->text().toUtf8().toBase64()));
        box->button(QMessageBox::Ok)->click();
    });
    poll.start();
}

int playThrow(ZanGui::ZanApplication &app, bool standardException)
{
    QTimer poll;
    answerTheBox(poll);
    // Before the box: what the user has done is kept first.
    QObject::connect(&app, &ZanGui::ZanApplication::exceptionEscaped, &app, [] { say(QStringLiteral("rescued")); });
    QTimer trigger;
    trigger.setSingleShot(true);
    QObject::connect(&trigger, &QTimer::timeout, &app, [standardException] {
        if (standardException)
            throw Zan::Exception(QStringLiteral("the device „Bühne 3“ went away"));
        throw "a table index out of range";
    });
    trigger.start(0);
    return app.exec();
}

int playFileOpen(ZanGui::ZanApplication &app, const QString &file)
{
    QObject::connect(&app, &ZanGui::ZanApplication::fileOpenRequested, &app,
                     [](const QString &name) { say(QStringLiteral("requested ") + name); });
    QFileOpenEvent event(file);
    say(QStringLiteral("handled %1").arg(QCoreApplication::sendEvent(&app, &event) ? 1 : 0));
    return 0;
}

int playLastWindow(ZanGui::ZanApplication &app)
{
    // The application reports its last window only from inside its event loop.
    auto report = [&app] { say(QStringLiteral("shutting-down %1").arg(app.isShuttingDown() ? 1 : 0)); };
    QWidget first;
    QWidget second;
    first.show();
    second.show();
    QTimer::singleShot(0, &app, [&] {
        report();
        first.close();
        report();
        second.close();
    });
    const int code = app.exec();
    report();
    return code;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4) {
        QTextStream(stderr) << "usage: zanapplication_helper <part> <organisation> <application> [argument...]\n";
        return 2;
    }
    const QString part = QString::fromLocal8Bit(argv[1]);
    ZanGui::ZanApplication app(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), argc, argv);
    QTimer lifetime;
    lifetime.setSingleShot(true);
    QObject::connect(&lifetime, &QTimer::timeout, &app, [&app] { app.exit(3); });
    lifetime.start(LifetimeMs);
    const QStringList rest = QCoreApplication::arguments().mid(4);

    if (part == QLatin1String("instance"))
        return playInstance(app, rest);
    if (part == QLatin1String("throw-exception") || part == QLatin1String("throw-text"))
        return playThrow(app, part == QLatin1String("throw-exception"));
    if (part == QLatin1String("last-window"))
        return playLastWindow(app);
    if (part == QLatin1String("file-open") && !rest.isEmpty())
        return playFileOpen(app, rest.first());
    QTextStream(stderr) << "unknown part " << part << '\n';
    return 2;
}
