/*
 * Keeps a band's badge centred on its frequency and gain and reads both back from where it stands,
 * through scale maps fetched anew at each call. The type decides whether the height means a gain
 * at all, so setType goes before setValue. Hover, highlight and enabled state choose the pixmap;
 * the user's choices leave as signals.
 */
#include "zangui/eq/eqmarker.h"

#include "zangui/eq/eqtypetraits.h"
#include "zangui/style/zanpalette.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>

#include <cmath>

namespace {

int halfRounded(int length)
{
    return int(std::lround(length / 2.0));
}

} // namespace

namespace ZanGui {

EqMarker::EqMarker(int id, const ZanPalette &palette, QWidget *canvas, ScaleMaps maps)
    : QLabel(canvas), m_id(id), m_maps(std::move(maps)), m_icon(palette.icons.value(id)), m_palette(palette)
{
    updatePixmap();
}

void EqMarker::setType(Zan::Eqtype type)
{
    m_type = type;
    if (!m_typeActions)
        return;
    // initActions adds the actions in type order, so a type is its own index: a bell (4) checks
    // the fifth action. Checking by code emits no triggered signal, so no typeChosen follows.
    const QList<QAction *> actions = m_typeActions->actions();
    if (type >= 0 && type < actions.size())
        actions[type]->setChecked(true);
}

void EqMarker::setValue(double frequencyHz, double gainDb)
{
    const EqTypeTraits traits = eqTypeTraits(m_type);
    if (traits.fixedHeight)
        gainDb = traits.drawGainDb;
    const int x = int(m_maps.frequency().transform(frequencyHz));
    const int y = int(m_maps.gain().transform(gainDb));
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
    return std::round(m_maps.frequency().invTransform(x() + relativeCentre().x()));
}

double EqMarker::gain() const
{
    const EqTypeTraits traits = eqTypeTraits(m_type);
    const double gainDb =
        traits.fixedHeight ? traits.reportGainDb : m_maps.gain().invTransform(y() + relativeCentre().y());
    // A height read as 3.27 dB becomes 32.7, rounds to 33 and is reported as 3.3 dB.
    return std::round(gainDb * 10.0) / 10.0;
}

void EqMarker::startMoving()
{
    // Override cursors stack in Qt, so each one set needs exactly one restore; m_moving keeps the
    // pair matched when either method is called twice.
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
        // The margin fills the small pixmap out to the hover size: with sizes of 16 and 20 it is 2
        // on each side, so the label's centre holds when the pixmap grows.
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
    // Deleting the group takes its actions and the connection below with it, so a second call
    // leaves no duplicates.
    delete m_typeActions;
    m_typeActions = new QActionGroup(this);
    m_typeActions->setExclusive(true);
    for (int type = Zan::EqLowPass6; type <= Zan::EqAllpass12; ++type) {
        auto *action = new QAction(QString::fromLatin1(Zan::EqtypeTexts[type]), m_typeActions);
        action->setCheckable(true);
        action->setProperty("typeId", QVariant::fromValue(Zan::Eqtype(type)));
    }
    connect(m_typeActions, &QActionGroup::triggered, this, [this](QAction *action) {
        emit typeChosen(m_id, action->property("typeId").value<Zan::Eqtype>());
    });
    setType(m_type);
}

void EqMarker::enterEvent(QEvent *event)
{
    QLabel::enterEvent(event);
    m_hovered = true;
    updatePixmap();
    emit hoverChanged(true);
}

void EqMarker::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    m_hovered = false;
    updatePixmap();
    emit hoverChanged(false);
}

void EqMarker::contextMenuEvent(QContextMenuEvent *event)
{
    emit menuRequested();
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
    // A marker disabled in mid-drag must give the closed hand cursor back; for one not moving this
    // does nothing.
    finishMoving();
}

} // namespace ZanGui
