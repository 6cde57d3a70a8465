#pragma once

// What a page or dialog may use of the main window: the store to read, the one path every change takes,
// the text constants, the prompter, and the window dialogs belong to. Nothing else of the window is
// reachable from the subsystems.

#include "database/Edit.h"
#include "database/EditorSession.h"

#include <QLocale>

class QDialog;
class QWidget;
namespace db {
class TTextConstants;
struct TDatabase;
} // namespace db
namespace widgets {
class TLanguageManager;
class TPrompter;
} // namespace widgets

namespace editor {

using namespace db;
using namespace widgets;

class TEditorContext {
public:
    virtual ~TEditorContext() = default;

    virtual const TDatabase& Db() const = 0;
    // The editing session every change goes through; views listen to it to refresh themselves.
    virtual TEditorSession& Session() = 0;
    // Runs the change through the session (one undo step), with the focus where the edit asks. False when
    // it changed nothing (no step, the modified state as it was).
    virtual bool Apply(const TEdit& edit) = 0;
    // Runs the change as part of step `step` (see TEditorSession::Amend).
    virtual bool Amend(std::uint64_t step, const TEdit& edit) = 0;

    virtual const TTextConstants& Texts() const = 0;
    // Where forms register their translatable texts.
    virtual TLanguageManager& Languages() = 0;
    virtual TPrompter& Prompter() = 0;
    // The window dialogs and message boxes belong to.
    virtual QWidget* Window() = 0;
    virtual QLocale Locale() const { return QLocale(); }
    // Shows a dialog modally and returns when it is closed.
    virtual void ShowModal(QDialog* dialog) = 0;
};

} // namespace editor
