#include "zangui/eq/eqmarker.h"

#include "zangui/eq/eqgui.h"
#include "zangui/eq/eqtypetraits.h"
#include "zangui/style/zanpalette.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>

#include <qwt_scale_map.h>

#include <cmath>

using namespace ZanGui;

namespace {

int halfRounded(int length)
{
    return int(std::lround(length / 2.0));
}

} // namespace

EqMarker::EqMarker(int id, const ZanPalette &palette, EqGui *gui)
    : QLabel(gui->canvas()), m_id(id), m_gui(gui), m_icon(palette.icons.value(id)), m_palette(palette)
{
    updatePixmap();
}

void EqMarker::setType(Zan::Eqtype type)
{
    m_type = type;
    if (!m_typeActions)
        return;
    const QList<QAction *> actions = m_typeActions->actions();
    if (type >= 0 && type < actions.size())
        actions[type]->setChecked(true);
}

void EqMarker::setValue(double frequencyHz, double gainDb)
{
    const ZanGui::EqTypeTraits traits = ZanGui::eqTypeTraits(m_type);
    if (traits.fixedHeight)
        gainDb = traits.drawGainDb;
    const int x = int(m_gui->canvasMap(QwtPlot::xBottom).transform(frequencyHz));
    const int y = int(m_gui->canvasMap(m_gui->yAxis()).transform(gainDb));
    moveCentre(QPoint(x, y));
}

void EqMarker::moveCentre(const QPoint &centre)
{
    move(centre - relativeCentre());
}

QPoint EqMarker::relativeCentre() const
{
    const QSize size = sizeHint();
    return {halfRounded(size.width()), halfRounded(size.height())};
}

double EqMarker::freq() const
{
    return std::round(m_gui->canvasMap(QwtPlot::xBottom).invTransform(x() + relativeCentre().x()));
}

double EqMarker::gain() const
{
    const ZanGui::EqTypeTraits traits = ZanGui::eqTypeTraits(m_type);
    const double gainDb = traits.fixedHeight ? traits.reportGainDb
                                             : m_gui->canvasMap(m_gui->yAxis()).invTransform(y() + relativeCentre().y());
    return std::round(gainDb * 10.0) / 10.0;
}

void EqMarker::startMoving()
{
    if (m_moving)
        return;
    m_moving = true;
    QApplication::setOverrideCursor(Qt::ClosedHandCursor);
}

void EqMarker::finishMoving()
{
    if (!m_moving)
        return;
    m_moving = false;
    QApplication::restoreOverrideCursor();
}

void EqMarker::updatePixmap()
{
    const int size = m_palette.eqMarkerSize();
    const int hoverSize = m_palette.eqMarkerSizeHover();
    if ((!m_hovered && !m_highlighted) || !isEnabled()) {
        setMargin((hoverSize - size) / 2);
        setPixmap(m_icon.pixmap(size, size, QIcon::Normal));
    } else {
        setMargin(0);
        setPixmap(m_icon.pixmap(hoverSize, hoverSize, QIcon::Active));
    }
    resize(sizeHint());
    repaint();
}

void EqMarker::initActions()
{
    delete m_typeActions;
    m_typeActions = new QActionGroup(this);
    m_typeActions->setExclusive(true);
    for (int type = Zan::EqLowPass6; type <= Zan::EqAllpass12; ++type) {
        auto *action = new QAction(QString::fromLatin1(Zan::EqtypeTexts[type]), m_typeActions);
        action->setCheckable(true);
        action->setProperty("typeId", QVariant::fromValue(Zan::Eqtype(type)));
    }
    connect(m_typeActions, &QActionGroup::triggered, this, [this](QAction *action) {
        m_gui->updateEqType(m_id, action->property("typeId").value<Zan::Eqtype>());
    });
    setType(m_type);
}

void EqMarker::enterEvent(QEvent *event)
{
    QLabel::enterEvent(event);
    m_hovered = true;
    updatePixmap();
    m_gui->updateHighlightCurve();
    m_gui->forceUpdateTracker();
}

void EqMarker::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    m_hovered = false;
    updatePixmap();
    m_gui->updateHighlightCurve();
}

void EqMarker::contextMenuEvent(QContextMenuEvent *event)
{
    m_gui->updateActions();
    QMenu menu(this);
    if (m_eqAction)
        menu.addAction(m_eqAction);
    menu.addSeparator();
    if (m_typeActions)
        menu.addActions(m_typeActions->actions());
    menu.exec(event->globalPos());
}

void EqMarker::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() != QEvent::EnabledChange)
        return;
    updatePixmap();
    finishMoving();
}
