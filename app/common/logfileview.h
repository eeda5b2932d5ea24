#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QPlainTextEdit;
class QPushButton;

// Shows the program's current log file as text and exports the whole log folder as a zip archive.
class LogFileView : public QDialog
{
    Q_OBJECT

public:
    // Asks for the archive's name (caption, suggested path, filter); empty when cancelled.
    using SaveFileChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &suggested,
                                                  const QString &filter)>;

    // The log file is the one the program's logger writes now.
    explicit LogFileView(QWidget *parent = nullptr);
    // Over another log file and folder export (tests).
    LogFileView(const QString &logFile, std::function<bool(const QString &zipFile)> exporter, QWidget *parent = nullptr);
    ~LogFileView() override;

    // The whole log file, up to a first zero byte; throws when it cannot be opened.
    QString readLogContent() const;
    void setSaveFileChooser(SaveFileChooser chooser);

public slots:
    void refresh();
    // Asks for a file and writes the archive there; a failure ends in one box.
    void exportLogs();

private:
    void build();

    QString m_logFile;
    std::function<bool(const QString &)> m_exporter;
    SaveFileChooser m_chooser;
    QPlainTextEdit *m_text = nullptr;
    QPushButton *m_export = nullptr;
};
