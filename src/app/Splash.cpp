/*
 * Draws the start-up picture once into a pixmap and shows it in a frameless, always-on-top dialog
 * with a caption label. One timer, started only in the constructor, and a left click both close it
 * by rejecting. Since the timer fires once, a later ShowModal stays open until clicked.
 */
#include "app/Splash.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <QTimer>

namespace app {

TF_Splash::TF_Splash(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_picture(480, 281)
    , m_timer(new QTimer(this)) {
    setObjectName(QStringLiteral("F_Splash"));
    setFixedSize(480, 281);
    // White first, so parts the SVG leaves transparent show white; the SVG is scaled to the whole
    // 480×281 pixmap, which paintEvent then only copies.
    m_picture.fill(Qt::white);
    QPainter p(&m_picture);
    QSvgRenderer(QStringLiteral(":/splash.svg")).render(&p, QRectF(0, 0, 480, 281));
    p.end();

    auto* label = new QLabel(QStringLiteral("05.09.2018 - V1.4"), this);
    label->setObjectName(QStringLiteral("Label1"));
    QFont f(QStringLiteral("Calibri"));
    f.setPixelSize(15);
    f.setBold(true);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: navy; background: transparent;"));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setGeometry(16, 196, 457 - 16, 20);
    // Clicks on the caption fall through to the dialog, so mousePressEvent still closes it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_timer->setInterval(1000);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &TF_Splash::Timer1Timer);
    m_timer->start();
    Centre();
}

bool TF_Splash::TimerActive() const {
    return m_timer->isActive();
}

void TF_Splash::Centre() {
    // Aligns the centres: a 480×281 dialog on a 1920×1040 available area at the origin moves to
    // (959−239, 519−140) = (720, 379).
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TF_Splash::ShowModal() {
    Centre();
    exec();
}

void TF_Splash::Image1Click() {
    reject();
}

void TF_Splash::Timer1Timer() {
    // Ticks once for good: the About window it becomes later stays until clicked.
    m_timer->stop();
    reject();
}

void TF_Splash::paintEvent(QPaintEvent*) {
    QPainter(this).drawPixmap(0, 0, m_picture);
}

void TF_Splash::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Image1Click();
}

} // namespace app
