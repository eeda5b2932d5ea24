#pragma once

// The program's look without the program: what Program::setUp makes of the screen and the desktop's font
// (the style, the palette, the computed scale factor, the pixel font, the style sheet), for a test of one
// window or widget at the program's own scale. All of it comes back when the object dies.

#include "app/start/program.h"
#include "zangui/scaling/scaler.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

// The application font of a desktop without settings of its own (Qt's generic Unix theme, as on the
// desktop the program is tried on): with the screen's resolution it gives the program its scale.
inline QFont desktopFont()
{
    return QFont(QStringLiteral("Sans Serif"), 9);
}

class ProgramLook
{
public:
    ProgramLook()
        : m_styleSheet(qApp->styleSheet()), m_style(QApplication::style()->objectName()), m_font(QApplication::font()),
          m_palette(QApplication::palette()), m_factor(ZanGui::Scaler::factor)
    {
        QApplication::setFont(desktopFont());
        Program::setUpLook(QString());
    }
    ~ProgramLook()
    {
        qApp->setStyleSheet(m_styleSheet);
        QApplication::setStyle(QStyleFactory::create(m_style));
        QApplication::setFont(m_font);
        QApplication::setPalette(m_palette);
        ZanGui::Scaler::factor = m_factor;
    }
    ProgramLook(const ProgramLook &) = delete;
    ProgramLook &operator=(const ProgramLook &) = delete;

private:
    QString m_styleSheet;
    QString m_style;
    QFont m_font;
    QPalette m_palette;
    double m_factor;
};
