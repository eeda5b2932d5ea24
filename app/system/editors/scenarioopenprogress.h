#pragma once

#include <QElapsedTimer>
#include <QString>

#include <memory>

class QDialog;
class QLabel;
class QProgressBar;
class QWidget;

// What the user sees while a large scenario file opens: a dialog over the window with the file's name
// and a bar of the rows read. The open runs on the GUI thread and replaces the models the windows show,
// so the event loop is let through only before anything is replaced, to bring the dialog up; while the
// rows are read the dialog alone is repainted, directly, and no window paints a model half reloaded.
// The wait cursor shows from construction to end(), but not while paused for a question.
class ScenarioOpenProgress
{
public:
    // A file of fewer rows opens in about a second: no dialog flashes up for it.
    static constexpr int MinRowsShown = 2000;

    ScenarioOpenProgress(QWidget *window, const QString &fileName);
    ~ScenarioOpenProgress();
    ScenarioOpenProgress(const ScenarioOpenProgress &) = delete;
    ScenarioOpenProgress &operator=(const ScenarioOpenProgress &) = delete;

    // The rows the check of the file made objects of: the read makes as many again.
    void setRowsChecked(int rows);
    // Before anything is read: the dialog comes up when the file is large.
    void startReading();
    void setRowsRead(int rows);
    // Before a question or a message: the dialog and the wait cursor go.
    void pause();
    void end() { pause(); }

private:
    void setWaitCursor(bool wait);
    void paintNow();

    QWidget *m_window;
    QString m_fileName;
    int m_rowsChecked = 0;
    bool m_waitCursor = false;
    std::unique_ptr<QDialog> m_dialog;
    QLabel *m_label = nullptr;
    QProgressBar *m_bar = nullptr;
    QElapsedTimer m_sincePaint;
};
