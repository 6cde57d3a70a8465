#pragma once

// The real main window on a temporary program folder, with a scripted prompter and a modal runner, so that
// commands and dialogs run in tests without a modal loop.

#include "GuiTestSupport.h"
#include "ScriptedPrompter.h"
#include "app/MainWindow.h"
#include "widgets/Ribbon.h"

#include <QAction>
#include <QDialog>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <functional>
#include <optional>

using namespace db;
using namespace widgets;
using namespace editor;
using namespace app;

struct TEditorFixture {
    QTemporaryDir dir;
    std::unique_ptr<TDatabase> db = NewDb();
    TScriptedPrompter prompter;
    std::unique_ptr<Tf_main> window;
    QList<QDialog*> shown;                 // every dialog shown modally, in order
    std::function<void(QDialog*)> onModal; // what the "user" does in it; nothing closes it unanswered

    // Starts the editor as the program does: created, then shown (which reads the working copy). Without
    // `paths`, everything is kept in the temporary folder.
    void Start(std::optional<TProgramPaths> paths = std::nullopt) {
        window = std::make_unique<Tf_main>(*db, prompter, paths ? *paths : TProgramPaths::InOneFolder(dir.path()));
        window->SetModalRunner([this](QDialog* d) {
            shown << d;
            if (onModal)
                onModal(d);
        });
        window->show();
    }
    // Starts with `store` as the working copy, read at start.
    void StartWith(const TDatabase& store) {
        WriteStore(Path("DVB_ZTQ.db6"), store);
        Start();
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    QAction* Action(const char* buttonName) const {
        auto* b = window->findChild<QToolButton*>(QString::fromLatin1(buttonName));
        return b ? b->defaultAction() : nullptr;
    }
    QStringList VisibleTabs() const {
        QStringList tabs;
        QTabWidget* pages = window->PageControl();
        for (int i = 0; i < pages->count(); ++i) {
            if (pages->isTabVisible(i))
                tabs << pages->tabText(i);
        }
        return tabs;
    }
    QStringList BarTexts() const {
        return {window->UsageBar(0)->Text(), window->UsageBar(1)->Text(), window->UsageBar(2)->Text()};
    }
    // A change through the editor, as any command makes one: one satellite.
    void Modify() {
        window->Apply({"test", {TTouched::Changed(TListId::Satellites)}, [](TDatabase& d) { d.SatCount = 1; }, {}});
    }
    // A change that changes nothing still counts as one.
    void MarkModified() {
        window->Apply({"test", {}, [](TDatabase&) {}, {}});
    }
};
