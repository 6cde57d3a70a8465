// Import through the real window: the file dialog, the preview with its tick boxes and choices, OK as one
// undo step that the grids show at once, and lists that are refused before anything changes.

#include "EditorFixture.h"
#include "database/DatabaseOps.h"
#include "editor/ImportDialog.h"
#include "satellite/SatellitePages.h"
#include "terrestrial_cable/BandPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <cstring>

using namespace db;
using namespace widgets;
using namespace editor;
using namespace sat;
using namespace tc;

namespace {

// Returns true only if the file opened and every byte was written.
bool WriteText(const QString& path, const QByteArray& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// Every byte of the two stores is compared, so a change in any field or unused slot shows up.
bool SameBytes(const TDatabase& a, const TDatabase& b) {
    return std::memcmp(&a, &b, sizeof(TDatabase)) == 0;
}

// Column 0 and the three counts of a tree item, "|"-separated.
QString ItemText(const QTreeWidgetItem* item) {
    // Columns 1 to 3 hold the counts, and empty ones stay empty, as in "Transponders added|1||".
    return QStringList{item->text(0), item->text(1), item->text(2), item->text(3)}.join(u'|');
}

QStringList TopLevel(const QTreeWidget* tree) {
    QStringList items;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        items << ItemText(tree->topLevelItem(i));
    return items;
}

QStringList Children(const QTreeWidgetItem* item) {
    QStringList items;
    for (int i = 0; i < item->childCount(); ++i)
        items << ItemText(item->child(i));
    return items;
}

// The fixture store has Astra 19.2E (one transponder, 11747 MHz horizontal, with a channel) and a satellite
// at 30.0W. The list updates that transponder, adds one with an odd frequency, and brings two new satellites.
const QByteArray kSatellitesXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<satellites>
  <sat name="19.2E Astra 1KR/1L/1M/1N" flags="1" position="192">
    <transponder frequency="11748000" symbol_rate="27500000" polarization="0" fec_inner="3"/>
    <transponder frequency="12188500" symbol_rate="27500000" polarization="0" fec_inner="3"/>
  </sat>
  <sat name="13.0E Hot Bird" flags="1" position="130">
    <transponder frequency="10719000" symbol_rate="27500000" polarization="1"/>
  </sat>
  <sat name="28.2E Astra 2" flags="1" position="282">
    <transponder frequency="10714000" symbol_rate="22000000" polarization="0"/>
  </sat>
</satellites>
)";

} // namespace

// Each slot drives the import dialog through e.onModal, which runs when the dialog opens.
class ImportTest : public QObject {
    Q_OBJECT

private slots:
    void satellitesXmlThroughThePreviewIsOneStep() {
        TEditorFixture e;
        e.StartWith(*FixtureStore());
        // The snapshot is what cancel and undo must restore byte for byte.
        const auto before = CopyDb(*e.db);
        const QString path = e.Path(QStringLiteral("satellites.xml"));
        QVERIFY(WriteText(path, kSatellitesXml));
        QAction* import = e.Action("aImport");
        QVERIFY(import && import->isEnabled());
        QCOMPARE(import->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));

        // Cancel: nothing changes, no step.
        e.prompter.fileAnswers = {path};
        // Rejecting plays the user cancelling the preview.
        e.onModal = [](QDialog* d) { d->reject(); };
        import->trigger();
        // The preview was shown once, but neither the store nor the history changed.
        QCOMPARE(e.shown.size(), 1);
        QVERIFY(SameBytes(*e.db, *before));
        QCOMPARE(e.window->History().UndoCount(), 0u);

        e.prompter.fileAnswers = {path};
        QStringList shown;
        QString okMessage;
        e.onModal = [&](QDialog* d) {
            auto* dialog = qobject_cast<TF_Import*>(d);
            QVERIFY(dialog);
            QTreeWidget* tree = dialog->Tree();
            shown = TopLevel(tree);
            // By default, pruning is off and the plan chooser is hidden for a satellites.xml.
            QVERIFY(!dialog->findChild<QCheckBox*>(QStringLiteral("cxCB_Prune"))->isChecked());
            QVERIFY(!dialog->findChild<QWidget*>(QStringLiteral("cxCB_Plan"))->isVisibleTo(dialog));
            // What happens to Astra: one transponder updated, one added.
            QTreeWidgetItem* astra = tree->topLevelItem(0);
            // The added count goes in column 1 and the updated count in column 2.
            QCOMPARE(Children(astra), (QStringList{"Transponders added|1||", "Transponders updated||1|"}));
            // 12188500 kHz is rounded to 12189 MHz. 11748000 kHz updates the existing 11747 MHz
            // transponder, whose old values are shown.
            QCOMPARE(Children(astra->child(0)), QStringList{"12189 MHz HOR 27500 kS/s|||"});
            QCOMPARE(Children(astra->child(1)), QStringList{"11748 MHz HOR 27500 kS/s, was 11747 MHz 27500 kS/s|||"});
            // 28.2E is left out.
            tree->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
            // The message is read before OK. An empty message means nothing blocks the import.
            okMessage = dialog->Message();
            QVERIFY(dialog->PressOk());
        };
        import->trigger();
        QCOMPARE(e.shown.size(), 2);
        // The last top-level item counts the one frequency rounded, 12188.5 MHz.
        QCOMPARE(shown,
                 (QStringList{"Astra 19.2E (19.2E)|1|1|", "13.0E Hot Bird (13.0E), new satellite|1||",
                              "28.2E Astra 2 (28.2E), new satellite|1||", "Frequencies rounded to whole MHz: 1|||"}));
        QCOMPARE(okMessage, QString());
        QVERIFY(e.prompter.Idle());
        QVERIFY(e.prompter.errors.isEmpty());

        // The store, and the grids at once.
        QCOMPARE(int(e.db->SatCount), 3);
        QCOMPARE(QString::fromStdString(NameToStr(e.db->SatList[2].Name)), QStringLiteral("13.0E Hot Bird"));
        QCOMPARE(int(e.db->TPCount), 5);
        QCOMPARE(int(e.db->TPList[0].Frequency), 11748);
        // The updated transponder keeps its index, so the channel stays on it.
        QCOMPARE(int(e.db->ChannelsS[0].TPIndex), 0); // the channel stays on its transponder
        TSatellitePages& pages = e.window->SatellitePages();
        QCOMPARE(pages.cxGTV_SAT()->RowCount(), 3);
        QCOMPARE(pages.cxGTV_SAT()->DisplayText(2, 1), QStringLiteral("13.0E Hot Bird"));
        QCOMPARE(pages.cxGTV_TP()->RowCount(), 5);
        // The modification mark, the single undo step and the tooltip naming the file all appear
        // at once.
        QVERIFY(ShownTitle(*e.window).endsWith(u'*'));
        QCOMPARE(e.window->History().UndoCount(), 1u);
        QVERIFY(e.Action("dxBSB_Undo")->toolTip().contains(QStringLiteral("import satellites.xml")));

        // Undo restores the byte-identical store and refreshes the grids and title.
        e.window->Undo();
        QVERIFY(SameBytes(*e.db, *before));
        QCOMPARE(pages.cxGTV_SAT()->RowCount(), 2);
        QCOMPARE(pages.cxGTV_TP()->RowCount(), 3);
        QVERIFY(!ShownTitle(*e.window).endsWith(u'*'));
    }

    // Room for one more transponder: the list is refused as a whole, and fits once a satellite is left out.
    void leavingASatelliteOutMakesRoom() {
        TEditorFixture e;
        auto store = FixtureStore();
        // The store is filled to capacity minus 2, 4998 when capacity is 5000. The list adds three
        // new transponders: 4998 + 3 = 5001, which is refused. Leaving Hot Bird out gives 5000,
        // which fits, so the message is empty.
        while (store->TPCount < TDatabase::TPCapacity - 2) {
            TTPRec& tp = store->TPList[store->TPCount++];
            tp = DefaultTP();
            // Each filler transponder gets its own frequency, counted from 3000.
            tp.Frequency = static_cast<std::uint16_t>(3000 + store->TPCount);
        }
        e.StartWith(*store);
        const QString path = e.Path(QStringLiteral("satellites.xml"));
        QVERIFY(WriteText(path, kSatellitesXml));
        e.prompter.fileAnswers = {path};
        QStringList messages;
        e.onModal = [&](QDialog* d) {
            auto* dialog = qobject_cast<TF_Import*>(d);
            auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("cxB_OK"));
            messages << dialog->Message();
            QVERIFY(!ok->isEnabled());
            QVERIFY(!dialog->PressOk());
            // Each message is read right after a tick change, so it shows the state that change
            // produced.
            dialog->Tree()->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
            messages << dialog->Message();
            dialog->Tree()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
            dialog->Tree()->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
            messages << dialog->Message();
            QVERIFY(!ok->isEnabled());
            // Retick Astra and 28.2E: their two new transponders fill the list to exactly its
            // capacity.
            dialog->Tree()->topLevelItem(0)->setCheckState(0, Qt::Checked);
            dialog->Tree()->topLevelItem(2)->setCheckState(0, Qt::Checked);
            QVERIFY(ok->isEnabled());
            QVERIFY(dialog->PressOk());
        };
        e.Action("aImport")->trigger();
        QCOMPARE(messages, (QStringList{"Transponders: the import needs 5001, the list holds at most 5000. Nothing "
                                        "was changed.",
                                        QString(), "Nothing is ticked: tick what to import."}));
        QCOMPARE(int(e.db->TPCount), int(TDatabase::TPCapacity));
        QCOMPARE(int(e.db->SatCount), 3); // Hot Bird stayed out
        QCOMPARE(QString::fromStdString(NameToStr(e.db->SatList[2].Name)), QStringLiteral("28.2E Astra 2"));
    }

    // A DVBv5 terrestrial table replaces the plan the user picks; the first empty plan is offered.
    void aTerrestrialTableGoesToThePlanChosen() {
        TEditorFixture e;
        e.StartWith(*FixtureStore());
        const QString path = e.Path(QStringLiteral("de-Berlin"));
        // The [CHANNEL] section has no channel name, so the entry is named after its frequency,
        // "177.5 MHz".
        QVERIFY(WriteText(path, "[CH21]\nDELIVERY_SYSTEM = DVBT\nFREQUENCY = 474000000\nBANDWIDTH_HZ = 8000000\n"
                                "[CHANNEL]\nDELIVERY_SYSTEM = DVBT2\nFREQUENCY = 177500000\nBANDWIDTH_HZ = 7000000\n"));
        e.prompter.fileAnswers = {path};
        QStringList plans;
        QStringList shown;
        e.onModal = [&](QDialog* d) {
            auto* dialog = qobject_cast<TF_Import*>(d);
            auto* plan = dialog->findChild<QComboBox*>(QStringLiteral("cxCB_Plan"));
            QVERIFY(plan->isVisibleTo(dialog));
            QVERIFY(!dialog->findChild<QWidget*>(QStringLiteral("cxCB_Region"))->isVisibleTo(dialog));
            QVERIFY(!dialog->findChild<QWidget*>(QStringLiteral("cxTE_Position"))->isVisibleTo(dialog));
            QVERIFY(!dialog->findChild<QWidget*>(QStringLiteral("cxCB_Prune"))->isVisibleTo(dialog));
            // The chooser offers one item per plan. The first empty plan, the second, is
            // preselected.
            QCOMPARE(plan->count(), int(TDatabase::PlanCount));
            plans << plan->itemText(0) << plan->itemText(3) << plan->currentText();
            // Index 6 is plan 7, the one the summary and the store checks name.
            plan->setCurrentIndex(6);
            shown = TopLevel(dialog->Tree());
            shown += Children(dialog->Tree()->topLevelItem(0));
            QVERIFY(dialog->PressOk());
        };
        e.Action("aImport")->trigger();
        QCOMPARE(plans, (QStringList{"1 UHF (2 entries)", "4 (1 entries)", "2 (empty)"}));
        QCOMPARE(shown, (QStringList{"Terrestrial plan 7 \"de-Berlin\": 2 entries (0 before)|2||", "CH21: 474 MHz|||",
                                     "177.5 MHz: 177.5 MHz|||"}));
        const TFreqPlan& plan = e.db->FreqPlansT[6];
        QCOMPARE(int(plan.EntryCount), 2);
        QCOMPARE(QString::fromStdString(NameToStr(plan.Name)), QStringLiteral("de-Berlin"));
        // A FREQUENCY of 474000000 is stored as 474000.
        QCOMPARE(plan.Entries[0].Frequency, 474000u);
        QCOMPARE(QString::fromStdString(NameToStr(plan.Entries[1].Name)), QStringLiteral("177.5 MHz"));
        // The plan selector names it at once.
        QVERIFY(e.window->TerrestrialPages().PlanSelector()->itemText(6).contains(QStringLiteral("de-Berlin")));
        // Undo empties plan 7 and drops its name from the selector.
        e.window->Undo();
        QCOMPARE(int(e.db->FreqPlansT[6].EntryCount), 0);
        QVERIFY(!e.window->TerrestrialPages().PlanSelector()->itemText(6).contains(QStringLiteral("de-Berlin")));
    }

    // A DVBv5 satellite table has no position: the field offers the file name's, and OK waits for one.
    void aSatelliteTableTakesThePositionTyped() {
        TEditorFixture e;
        e.StartWith(*FixtureStore());
        // The file name ends in "0.8W", which the position field offers.
        const QString path = e.Path(QStringLiteral("S-Thor-0.8W"));
        QVERIFY(WriteText(path, "[CHANNEL]\nDELIVERY_SYSTEM = DVBS\nFREQUENCY = 10778000\nPOLARIZATION = HORIZONTAL\n"
                                "SYMBOL_RATE = 30000000\n"));
        e.prompter.fileAnswers = {path};
        QStringList seen;
        e.onModal = [&](QDialog* d) {
            auto* dialog = qobject_cast<TF_Import*>(d);
            auto* position = dialog->findChild<QLineEdit*>(QStringLiteral("cxTE_Position"));
            QVERIFY(position->isVisibleTo(dialog));
            seen << position->text();
            // A position that cannot be read blocks OK and sets a message.
            position->setText(QStringLiteral("nowhere"));
            seen << dialog->Message();
            QVERIFY(!dialog->PressOk());
            // "5w" is accepted and shown as 5.0W. It is stored as Orbit 50, the scale on which
            // "192" in satellites.xml is 19.2E.
            position->setText(QStringLiteral("5w"));
            seen << TopLevel(dialog->Tree());
            QVERIFY(dialog->PressOk());
        };
        e.Action("aImport")->trigger();
        QCOMPARE(seen, (QStringList{"0.8W",
                                    "S-Thor-0.8W gives no orbital position; name one (for example 28.2E). Nothing "
                                    "was changed.",
                                    "S-Thor-0.8W (5.0W), new satellite|1||"}));
        QCOMPARE(int(e.db->SatCount), 3);
        QCOMPARE(int(e.db->SatList[2].Orbit), 50);
    }

    // Refused before any preview: the message names the file and, where there is one, the line.
    void brokenListsAreRefusedNamingFileAndLine_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("malformed XML") << QByteArray("<satellites>\n<sat name=\"A\" position=\"192\">\n"
                                                     "<transponder frequency=\"1\"\n</satellites>\n")
                                       << "%1, line 4: the XML is not well-formed";
        QTest::newRow("not a tuning list")
            << QByteArray("hello\n")
            << "%1 is not a satellites.xml, terrestrial.xml, cables.xml, DVBv5 scan table or VDR channels.conf.";
        // %2 stands for the bare file name, while %1 in the other rows stands for the full path.
        QTest::newRow("nothing usable")
            << QByteArray("[CHANNEL]\nDELIVERY_SYSTEM = ATSC\n")
            << "%2 holds no satellite, transponder, channel or plan entry the meter can "
               "use.\nline 2 skipped: delivery system ATSC is not DVB-S/S2, DVB-T/T2 or DVB-C";
    }
    void brokenListsAreRefusedNamingFileAndLine() {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        TEditorFixture e;
        e.StartWith(*FixtureStore());
        const auto before = CopyDb(*e.db);
        const QString path = e.Path(QStringLiteral("list.xml"));
        QVERIFY(WriteText(path, content));
        e.prompter.fileAnswers = {path};
        e.Action("aImport")->trigger();
        // A refused list never reaches the preview.
        QVERIFY(e.shown.isEmpty());
        QCOMPARE(e.prompter.errors.size(), 1);
        // The file by its path; a list that gives nothing by its name, as the merge names it.
        const QString expected = QString(message)
                                     .replace(QStringLiteral("%1"), path)
                                     .replace(QStringLiteral("%2"), QFileInfo(path).fileName());
        QVERIFY2(e.prompter.errors[0].startsWith(expected), qPrintable(e.prompter.errors[0]));
        // Neither the store nor the history changes when a list is refused.
        QVERIFY(SameBytes(*e.db, *before));
        QCOMPARE(e.window->History().UndoCount(), 0u);
    }
};

QTEST_MAIN(ImportTest)
#include "ImportTest.moc"
