// Prints the MIME type Qt's database gives each file named, by its content alone, one a line. The data
// folders come from the environment (XDG_DATA_DIRS), which the database reads once per process.

#include <QCoreApplication>
#include <QFile>
#include <QMimeDatabase>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QMimeDatabase database;
    QTextStream out(stdout);
    for (const QString &path : QCoreApplication::arguments().mid(1)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        out << database.mimeTypeForData(file.readAll()).name() << '\n';
    }
    return 0;
}
