#pragma once

// What a page or dialog may use of the main window: the store, the text constants, the prompter, the
// modified state and the usage counters. Nothing else of the window is reachable from the subsystems.

#include <QLocale>

class QDialog;
class QWidget;
class TPrompter;
class TTextConstants;
struct TDatabase;

class TEditorContext {
public:
    virtual ~TEditorContext() = default;

    virtual TDatabase& Db() = 0;
    virtual const TTextConstants& Texts() const = 0;
    virtual TPrompter& Prompter() = 0;
    virtual void MarkModified() = 0;
    virtual void UpdateCounters() = 0;
    // The window dialogs and message boxes belong to.
    virtual QWidget* Window() = 0;
    virtual QLocale Locale() const { return QLocale(); }
    // Shows a dialog modally and returns when it is closed.
    virtual void ShowModal(QDialog* dialog) = 0;
};

// What a dialog needs of the grid page of its list: refill one row, rebuild every row, focus a record.
class TListPage {
public:
    virtual ~TListPage() = default;
    virtual void FillRow(int record) = 0;
    virtual void Rebuild() = 0;
    virtual void FocusRecord(int record) = 0;
};
