#pragma once

// The strip under a filtered grid: the active filter as readable text, a button that clears it and one that
// opens the filter builder. The grid shows it while a filter is active.

#include "widgets/FilterTexts.h"

#include <QWidget>

class QLabel;
class QToolButton;

namespace widgets {

class TFilterBar : public QWidget {
    Q_OBJECT
public:
    explicit TFilterBar(QWidget* parent = nullptr);

    void SetTexts(const TFilterTexts& texts);
    void SetFilterText(const QString& text);
    QString FilterText() const { return m_text; }
    // How many rows are shown of how many, at the bar's right end.
    void SetCountText(const QString& text);
    QString CountText() const;
    QToolButton* ClearButton() const { return m_clear; }
    QToolButton* BuilderButton() const { return m_builder; }

signals:
    void ClearClicked();
    void BuilderClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void Elide();

    QString m_text;
    QToolButton* m_clear;
    QLabel* m_label;
    QLabel* m_count;
    QToolButton* m_builder;
};

} // namespace widgets
