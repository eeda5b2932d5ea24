#include "app/system/editors/scenarioopenprogress.h"

#include "zangui/scaling/scaler.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

namespace {

constexpr int PaintIntervalMs = 50;
// How long the dialog may take to be mapped before the read goes on without waiting for it.
constexpr int ExposeWaitMs = 500;

QString tr(const char *text)
{
    return QCoreApplication::translate("ScenarioOpenProgress", text);
}

bool isExposed(const QWidget &widget)
{
    return widget.windowHandle() && widget.windowHandle()->isExposed();
}

} // namespace

ScenarioOpenProgress::ScenarioOpenProgress(QWidget *window, const QString &fileName)
    : m_window(window), m_fileName(fileName)
{
    setWaitCursor(true);
}

ScenarioOpenProgress::~ScenarioOpenProgress()
{
    end();
}

void ScenarioOpenProgress::setRowsChecked(int rows)
{
    m_rowsChecked = rows;
}

void ScenarioOpenProgress::startReading()
{
    setWaitCursor(true);
    if (m_rowsChecked < MinRowsShown)
        return;
    if (!m_dialog) {
        m_dialog = std::make_unique<QDialog>(m_window);
        m_dialog->setObjectName(QStringLiteral("scenarioOpenProgress"));
        m_dialog->setWindowTitle(tr("Opening Project"));
        m_dialog->setWindowModality(Qt::WindowModal);
        m_label = new QLabel(tr("Reading \"%1\"...").arg(QFileInfo(m_fileName).fileName()), m_dialog.get());
        m_bar = new QProgressBar(m_dialog.get());
        auto *layout = new QVBoxLayout(m_dialog.get());
        layout->addWidget(m_label);
        layout->addWidget(m_bar);
        // The title whole in the frame, and room for a long file name.
        m_dialog->setMinimumWidth(ZanGui::Scaler(m_dialog.get()).px(360));
    }
    m_bar->setRange(0, m_rowsChecked);
    m_bar->setValue(0);
    m_dialog->show();
    // Nothing is replaced yet, so a pass of the event loop is as safe here as after the file dialog;
    // without one the window system never maps the dialog.
    QElapsedTimer waited;
    waited.start();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    while (!isExposed(*m_dialog) && waited.elapsed() < ExposeWaitMs) {
        QThread::msleep(5);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    paintNow();
}

void ScenarioOpenProgress::setRowsRead(int rows)
{
    if (!m_dialog || !m_dialog->isVisible())
        return;
    const int shown = qMin(rows, m_bar->maximum());
    if (shown == m_bar->value())
        return;
    m_bar->setValue(shown);
    // The last row is always shown: the bar ends full.
    if (shown == m_bar->maximum() || m_sincePaint.hasExpired(PaintIntervalMs))
        paintNow();
}

void ScenarioOpenProgress::pause()
{
    if (m_dialog)
        m_dialog->hide();
    setWaitCursor(false);
}

void ScenarioOpenProgress::setWaitCursor(bool wait)
{
    if (wait == m_waitCursor)
        return;
    m_waitCursor = wait;
    if (wait)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// The dialog's own widgets only: painting the window below it could meet a model in the middle of its reset.
void ScenarioOpenProgress::paintNow()
{
    m_dialog->repaint();
    m_sincePaint.start();
}
