#pragma once

// The start-up picture: borderless, on top, centred. It closes at the first tick of its one-second timer or
// on a click, and serves again as the About window (then only a click closes it).

#include <QDialog>

class QTimer;

namespace app {

class TF_Splash : public QDialog {
    Q_OBJECT
public:
    explicit TF_Splash(QWidget* parent = nullptr);

    void ShowModal();
    bool TimerActive() const;

    void Image1Click();
    void Timer1Timer();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Centre();

    QPixmap m_picture;
    QTimer* m_timer;
};

} // namespace app
