#pragma once

// The status-bar panel with the keyboard states CAPS, NUM, SCRL and OVR/INS. Lock states come from the X
// server where there is one; the insert/overwrite state follows the Insert key.

#include <QString>
#include <QWidget>

class QLabel;

namespace widgets {

class TKeyIndicators : public QWidget {
    Q_OBJECT
public:
    explicit TKeyIndicators(QWidget* parent = nullptr);

    bool CapsLock() const { return m_caps; }
    bool NumLock() const { return m_num; }
    bool ScrollLock() const { return m_scroll; }
    bool Overwrite() const { return m_overwrite; }

    // The indicators' texts, which a language may replace.
    enum class Key { Caps, Num, Scroll, Overwrite, Insert };
    QString Text(Key key) const;
    void SetText(Key key, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Refresh();

    QLabel* m_capsLabel;
    QLabel* m_numLabel;
    QLabel* m_scrollLabel;
    QLabel* m_insertLabel;
    bool m_caps = false;
    bool m_num = false;
    bool m_scroll = false;
    bool m_overwrite = false;
    QString m_overwriteText = QStringLiteral("OVR");
    QString m_insertText = QStringLiteral("INS");
};

} // namespace widgets
