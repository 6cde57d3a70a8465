#pragma once

// The real main window on a temporary program folder, with a scripted prompter and a modal runner, so that
// commands and dialogs run in tests without a modal loop.

#include "GuiTestSupport.h"
#include "ScriptedPrompter.h"
#include "app/MainWindow.h"
#include "database/Edits.h"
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
    // The store as it is now taken as just read from its file: every view rebuilt, no history, unmodified.
    void Reread() {
        window->Session().Read([](TDatabase&) { return TDbStatus::Ok(); }, true);
    }
    // A change through the editor, as any command makes one: the last terrestrial plan gets another name.
    void Modify() {
        TName name{};
        const std::string text = "CHANGE " + std::to_string(++changes);
        std::copy(text.begin(), text.end(), name.begin());
        window->Apply(RenamePlanEdit(TListId::PlansT, 29, name));
    }
    int changes = 0;
    // Whether `db` holds the change Modify made last.
    bool HoldsChange(const TDatabase& store) const {
        const std::string text = "CHANGE " + std::to_string(changes);
        return changes > 0 && std::equal(text.begin(), text.end(), store.FreqPlansT[29].Name.begin());
    }
};
