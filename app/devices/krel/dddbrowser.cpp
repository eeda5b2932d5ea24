/*
 * Builds a dialog around one preset finder, picked by the kind of source: the library finder for
 * the built-in library, the file finder for anything else. The source is dereferenced at once, so
 * it must not be null, and the finder is given the shared pointer too.
 */
#include "app/devices/krel/dddbrowser.h"

#include "app/devices/krel/xoverpresetfinderfile.h"
#include "app/devices/krel/xoverpresetfinderlib.h"
#include "qel/speakers/dsddddfacade.h"
#include "zangui/scaling/scaler.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace KrelCon {

DddBrowser::DddBrowser(std::shared_ptr<Qel::DsdDddFacade> source, QWidget *parent) : QDialog(parent)
{
    const bool library = source->sourceKind() == Qel::DsdDddFacade::BuiltInLib;
    setWindowTitle(tr("%1 - Speaker Preset Browser").arg(source->name()));
    if (library)
        m_finder = new XoverPresetFinderLib(source, this);
    else
        m_finder = new XoverPresetFinderFile(source, this);
    m_finder->init();
    m_finder->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_finder);
    if (!library)
        layout->addWidget(new QLabel(tr("Use copy + paste to upload selected presets to any device."), this));
    layout->addSpacing(5);
    auto *close = new QPushButton(tr("Close"), this);
    // Closing only hides the dialog unless its owner has set Qt::WA_DeleteOnClose.
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(close);
    setMinimumSize(ZanGui::Scaler(this).size(DddBrowserMinSize));
}

} // namespace KrelCon
