#pragma once

// The look every detail dialog shares: rows of a bold caption panel with its control to the right on a pale
// blue background, a separator, and OK centred below. OK is the only button; closing the window any other
// way stores nothing.

#include <QDialog>

#include <functional>

class QGridLayout;
class QLabel;
class QPushButton;

class TDetailDialog : public QDialog {
    Q_OBJECT
public:
    TDetailDialog(const QString& objectName, const QString& caption, QWidget* parent = nullptr);

    // Adds a row; `trailing` (optional) stands right of the control. Returns the row's number.
    int AddRow(const QString& caption, QWidget* control, QWidget* trailing = nullptr);
    void SetRowVisible(int row, bool visible);
    bool RowVisible(int row) const;
    QLabel* CaptionPanel(int row) const;

    // Adds the separator and the OK button (named `okName`); call once, after the rows.
    QPushButton* Finish(const QString& okName = QStringLiteral("cxB_Update"));
    QPushButton* OkButton() const { return m_ok; }

    // What OK does; it returns true when the dialog may close.
    std::function<bool()> onOk;
    // Runs OK as a click would: closes the dialog when the handler agrees.
    bool PressOk();

private:
    struct Row {
        QLabel* caption;
        QWidget* control;
        QWidget* trailing;
    };
    QGridLayout* m_grid;
    QList<Row> m_rows;
    QPushButton* m_ok = nullptr;
};
