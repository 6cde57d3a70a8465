/*
 * Drives the satellite editor's LNB, satellite, transponder and channel dialogs and grids, and
 * checks how each edit reaches the stored database and the grids that show it. Each test builds a
 * TEditorFixture and seeds it from FixtureStore or MoveStore. It then loads or inserts a record,
 * works the widgets found by object name through Type, Pick or key and mouse events, presses OK,
 * and compares the store, grid texts, the modified flag and the messages the prompter recorded.
 * CopyDb and IdenticalStore snapshot and compare the whole store where nothing may change. onModal
 * lets a test act inside a modal dialog, and shown records which dialogs were opened.
 */
#include "DialogTestSupport.h"
#include "EditorFixture.h"
#include "TestStores.h"
#include "editor/NameFields.h"
#include "satellite/ChannelDialog.h"
#include "satellite/LNBDialog.h"
#include "satellite/SatDialog.h"
#include "satellite/SatellitePages.h"
#include "satellite/TPDialog.h"
#include "widgets/CodeCombo.h"
#include "widgets/CustomFilterDialog.h"
#include "widgets/SpinEdit.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace db;
using namespace widgets;
using namespace editor;
using namespace sat;

namespace {

// What the channel and TP grids show, keyed by the record's own name: satellite and TP texts must follow.
QMap<QString, QStringList> ChannelView(TSatellitePages& p) {
    // One map holds both grids, so the keys must be unique: channel names from MoveStore and TP
    // texts prefixed with "TP " never collide. A duplicate name would silently overwrite an
    // earlier row and weaken the comparison.
    QMap<QString, QStringList> view;
    // Column 3 of the channel grid is the channel name, used as the key. Columns 1 and 2 are the
    // satellite and transponder texts, which must stay with that channel after any move.
    TGridView* g = p.cxGTV_Channel();
    for (int r = 0; r < g->RecordCount(); ++r)
        view[g->DisplayText(r, 3)] = {g->DisplayText(r, 1), g->DisplayText(r, 2)};
    // The TP grid is keyed by its column 3 text and records only column 1, the satellite's name,
    // so a satellite move that mislinks a transponder changes the map.
    TGridView* t = p.cxGTV_TP();
    for (int r = 0; r < t->RecordCount(); ++r)
        view[QStringLiteral("TP ") + t->DisplayText(r, 3)] = {t->DisplayText(r, 1)};
    return view;
}

} // namespace

// Qt Test runs each private slot as one test case. A slot named X_data adds the rows that QFETCH
// reads in X, and X runs once for each row.
class SatelliteEditingTest : public QObject {
    Q_OBJECT

private slots:
    // Every dialog is opened on every seeded record and closed with OK without touching a field.
    // The store must come back byte for byte equal, with no modified flag, no undo step and no
    // prompt.
    void okWithoutChangesKeepsEveryByte() {
        // Values a plain form would clamp or lose: codes without an item, spin values outside their
        // range, 16-byte names, references beyond the lists.
        auto store = FixtureStore();
        store->LNBList[1].LO3Freq = 0; // below the spin range
        store->LNBList[1].LNBType = 5; // no such type
        // A power code outside the combo's items, which must not be replaced by the combo's first
        // item.
        store->LNBList[1].LNBPower = 9;
        store->SatList[1].LNBIndex = 7;   // past LNBCount
        store->SatList[1].DiseqcType = 9; // no such type
        store->SatList[1].DiseqcPort = 77;
        store->SatList[1].Orbit = 0x7FFF; // 3276.7 W, beyond 180.0
        // A polarity code with no item in the polarity list.
        store->TPList[2].Polarity = 7;
        store->TPList[2].SymbolRate = 0; // a new transponder's rate, below 1000
        store->TPList[2].SatIndex = 9;   // past SatCount
        // Sixteen characters with no terminating zero fill the whole field, so a name read up to a
        // zero would run past it.
        store->TPList[2].Network = {'1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F', 'G'};
        // An audio codec code that has no matching item in the codec list.
        store->ChannelsS[1].AudioCodec = 9;
        // Bytes after the first zero are hidden in the name field, yet OK must not clear them.
        store->ChannelsS[1].Name = {'J', 'a', 'z', 'z', 0, 'x', 'y', 0, 0, 0, 0, 0, 0, 0, 0, 'z'};
        store->ChannelsS[2].Scrambled = 0x1234; // on a transponder past TPCount
        TEditorFixture e;
        e.StartWith(*store);
        // The snapshot is taken after StartWith, so only what the dialogs' OK presses do is
        // compared.
        const auto before = CopyDb(*e.db);
        Tf_main& w = *e.window;
        // Index 0 and 1 cover the two LNBs and two satellites the fixture holds. LNB 0 is the
        // read-only built-in one.
        for (int i = 0; i < 2; ++i) {
            w.LNBDialog()->LoadRecord(i);
            QVERIFY(w.LNBDialog()->PressOk());
            w.SATDialog()->LoadRecord(i);
            QVERIFY(w.SATDialog()->PressOk());
        }
        // Three transponders and three channels. Channel 2 points at a transponder past TPCount.
        for (int i = 0; i < 3; ++i) {
            w.TPDialog()->LoadRecord(i);
            QVERIFY(w.TPDialog()->PressOk());
            w.ChannelsDialog()->LoadRecord(i);
            QVERIFY(w.ChannelsDialog()->PressOk());
        }
        QVERIFY(IdenticalStore(*e.db, *before));
        QVERIFY(!w.IsModified()); // OK without a change is no change
        // An OK that writes nothing must not push an undo step either, not only leave the flag
        // clear.
        QCOMPARE(w.History().UndoCount(), 0u);
        // Idle means no error, inform or confirm prompt was raised along the way.
        QVERIFY(e.prompter.Idle());
    }

    // LNB record 0 is built in: its fields are disabled but OK stays enabled, and OK must not
    // write back even a value set from code.
    void builtInLNBIsReadOnly() {
        TEditorFixture e;
        e.StartWith(*FixtureStore());
        TF_LNB* d = e.window->LNBDialog();
        // The stored value is changed before LoadRecord, so the dialog shows 9750 and the later
        // check proves OK left it as loaded.
        e.db->LNBList[0].LO1Freq = 9750;
        d->LoadRecord(0);
        // The title numbers records from 1, so index 0 shows as "(1)".
        QCOMPARE(d->windowTitle(), QStringLiteral("LNB Details (1)"));
        QVERIFY(!Child<QLineEdit>(d, "cxTE_LNB_Descr")->isEnabled());
        QVERIFY(!Child<TSpinEdit>(d, "cxSE_LO1F")->isEnabled());
        QVERIFY(d->OkButton()->isEnabled());
        // setValue bypasses the disabled state the way a user could not, so the check covers the
        // write path and not only the UI.
        Child<TSpinEdit>(d, "cxSE_LO1F")->setValue(10000); // even if a value changed somehow
        QVERIFY(d->PressOk());
        QCOMPARE(e.db->LNBList[0].LO1Freq, 9750);
        QVERIFY(!e.window->IsModified());
    }

    // Each row gives a stored LNB type and which of the five spins (switch, LO1 to LO4) the dialog
    // shows for it.
    void userLNBEditAndTypeRule_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<bool>>("rows"); // switch, LO1..LO4 shown
        QTest::newRow("universal") << 0 << QList<bool>{true, true, true, false, false};
        QTest::newRow("mdu") << 1 << QList<bool>{true, true, true, true, true};
        QTest::newRow("single") << 2 << QList<bool>{false, true, false, false, false};
        // A type code with no item behaves like "single": only LO1 is shown.
        QTest::newRow("no item") << 5 << QList<bool>{false, true, false, false, false};
    }

    // Shows the rows the type rule asks for, then renames the LNB and follows the name into both
    // grids.
    void userLNBEditAndTypeRule() {
        QFETCH(int, type);
        QFETCH(QList<bool>, rows);
        TEditorFixture e;
        auto store = FixtureStore();
        // The type is set in the seeded store so the dialog reads it on LoadRecord rather than
        // through a pick.
        store->LNBList[1].LNBType = static_cast<std::uint8_t>(type);
        e.StartWith(*store);
        TF_LNB* d = e.window->LNBDialog();
        d->LoadRecord(1);
        const char* spins[] = {"cxSE_SwitchF", "cxSE_LO1F", "cxSE_LO2F", "cxSE_LO3F", "cxSE_LO4F"};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(!Child<TSpinEdit>(d, spins[i])->isHidden(), rows[i]);
        QVERIFY(Child<QLineEdit>(d, "cxTE_LNB_Descr")->isEnabled());

        // A 20-character name keeps 15; the grid and the satellite grid's "LNB" column follow.
        e.db->SatList[0].LNBIndex = 1;
        e.window->SatellitePages().SATPage().FillRow(0);
        Type(Child<QLineEdit>(d, "cxTE_LNB_Descr"), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
        QVERIFY(d->PressOk());
        // 20 characters typed, 15 kept: "ABCDEFGHIJKLMNOPQRST" becomes "ABCDEFGHIJKLMNO".
        QCOMPARE(NameToStr(e.db->LNBList[1].Name), std::string("ABCDEFGHIJKLMNO"));
        QCOMPARE(e.window->SatellitePages().cxGTV_LNB()->DisplayText(1, 1), QStringLiteral("ABCDEFGHIJKLMNO"));
        QCOMPARE(e.window->SatellitePages().cxGTV_SAT()->DisplayText(0, 2), QStringLiteral("ABCDEFGHIJKLMNO"));
        // The type combo was never picked, so even the unlisted code 5 survives OK.
        QCOMPARE(e.db->LNBList[1].LNBType, type); // not picked: kept
        QVERIFY(e.window->IsModified());
    }

    // One row for each DiSEqC type: the size of its port list and the first and last item texts.
    // Type 0 has no list.
    void diseqcPortListsAndStoredPorts_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("none") << 0 << 0 << QString() << QString();
        QTest::newRow("tone burst") << 1 << 2 << "TONE A"
                                    << "TONE B";
        QTest::newRow("diseqc 1.0") << 2 << 4 << "PORT A"
                                    << "PORT D";
        QTest::newRow("diseqc 1.1") << 3 << 16 << "PORT 1"
                                    << "PORT 16";
        QTest::newRow("motor") << 4 << 16 << "PORT 1"
                               << "PORT 16";
        QTest::newRow("usals") << 5 << 16 << "PORT 1"
                               << "PORT 16";
        // Unicable has 16 ports, SAT A MODE 1 to 8 and then SAT B MODE 1 to 8. Unicable II has 64,
        // with 32 for each.
        QTest::newRow("unicable") << 6 << 16 << "SAT A MODE 1"
                                  << "SAT B MODE 8";
        QTest::newRow("unicable II") << 7 << 64 << "SAT A MODE 1"
                                     << "SAT B MODE 32";
    }

    // Checks the static port list for each type, then switches satellite 0's type in the dialog
    // and checks which port is kept and stored.
    void diseqcPortListsAndStoredPorts() {
        QFETCH(int, type);
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(QString, last);
        // PortItems is static, so the list is checked without any dialog.
        const QStringList items = TF_SAT::PortItems(type);
        QCOMPARE(items.size(), count);
        if (count > 0) {
            QCOMPARE(items.first(), first);
            QCOMPARE(items.last(), last);
        }
        TEditorFixture e;
        e.StartWith(*FixtureStore());
        TF_SAT* d = e.window->SATDialog();
        d->LoadRecord(0); // DiSEqC 1.0, PORT C
        // Satellite 0 starts on port index 2. Changing the type rebuilds the port list.
        Pick(Child<TCodeCombo>(d, "cxCB_DiseqcType"), type);
        auto* port = Child<TCodeCombo>(d, "cxCB_DiseqcPort");
        QCOMPARE(!port->isHidden(), type > 0);
        // Position 2 is kept where the new list has it.
        QCOMPARE(port->currentIndex(), count > 2 ? 2 : (count > 0 ? 0 : -1));
        if (type >= 6)
            Pick(port, count / 2); // SAT B MODE 1
        QVERIFY(d->PressOk());
        // The stored port is 0 for type 0, where the combo is hidden, the picked SAT B MODE 1 for
        // unicable, and otherwise the kept index 2, or 0 for tone burst.
        const int expected = type == 0 ? 0 : type >= 6 ? count / 2 : (count > 2 ? 2 : 0);
        QCOMPARE(int(e.db->SatList[0].DiseqcPort), expected);
        QCOMPARE(int(e.db->SatList[0].DiseqcType), type);
    }

    // Walks every pair of DiSEqC type 0..8 and port 0..66, plus type 1 with port 255. For each
    // pair, the grid's port column must read exactly what the dialog's port combo shows.
    void portColumnShowsWhatTheDialogShows() {
        // Every type with every port up to past the longest list: the grid, and so its export and its
        // filter, name the port as the dialog's list does; a port without an item is blank in both.
        std::vector<std::pair<int, int>> codes;
        // Types run one past the highest listed (7), so an unknown type is covered too.
        for (int type = 0; type <= 8; ++type) {
            // Ports run to 66, two past the 64-item unicable II list, so out-of-list ports are
            // checked for every type.
            for (int port = 0; port <= 66; ++port)
                codes.emplace_back(type, port);
        }
        // Port 255 is the largest byte value, tried on tone burst's two-item list.
        codes.emplace_back(1, 255);
        TEditorFixture e;
        e.StartWith(*FixtureStore());
        TF_SAT* d = e.window->SATDialog();
        auto* port = Child<TCodeCombo>(d, "cxCB_DiseqcPort");
        const TGridView* grid = e.window->SatellitePages().cxGTV_SAT();
        const int column = 4;
        // The column is found by index, so its caption is checked first to be sure index 4 is the
        // port column.
        QCOMPARE(grid->Column(column).caption, QStringLiteral("DiseqC Port"));
        // The 9 × 67 + 1 = 604 pairs do not fit in the satellite list at once. They are loaded in
        // batches of SatCapacity, and the last batch is shorter.
        for (std::size_t first = 0; first < codes.size(); first += TDatabase::SatCapacity) {
            const std::size_t n = std::min<std::size_t>(TDatabase::SatCapacity, codes.size() - first);
            e.db->SatCount = static_cast<std::uint8_t>(n);
            for (std::size_t i = 0; i < n; ++i) {
                e.db->SatList[i].DiseqcType = static_cast<std::uint8_t>(codes[first + i].first);
                e.db->SatList[i].DiseqcPort = static_cast<std::uint8_t>(codes[first + i].second);
            }
            // RefreshAll rebuilds the grid from the rewritten records before any text is compared.
            e.window->RefreshAll();
            for (std::size_t i = 0; i < n; ++i) {
                d->LoadRecord(static_cast<int>(i));
                // A hidden combo counts as an empty text, matching a blank cell in the grid.
                const QString shown = port->isHidden() ? QString() : port->currentText();
                QVERIFY2(grid->DisplayText(static_cast<int>(i), column) == shown,
                         qPrintable(QStringLiteral("type %1 port %2: grid '%3', dialog '%4'")
                                        .arg(codes[first + i].first)
                                        .arg(codes[first + i].second)
                                        .arg(grid->DisplayText(static_cast<int>(i), column), shown)));
            }
        }
    }

    // Orbit is stored in tenths of a degree, with 32768 added for east. For example, 13.0 E gives
    // 130 + 32768 = 32898, and 0.8 W gives 8.
    void orbitEncoding_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("direction");
        // A stored value of -1 marks a row that OK must refuse with the given message.
        QTest::addColumn<int>("stored"); // -1: refused with `message`
        QTest::addColumn<QString>("message");
        QTest::newRow("13.0 E") << "13.0" << 1 << 32898 << QString();
        QTest::newRow("180.0 W") << "180.0" << 0 << 1800 << QString();
        QTest::newRow("19.2 E") << "19.2" << 1 << 32960 << QString();
        QTest::newRow("0.8 W") << "0.8" << 0 << 8 << QString();
        // Hundredths are rounded to the tenth, ties to even.
        QTest::newRow("19,25 E") << "19,25" << 1 << 32960 << QString();
        // 19.35 is 193.5 tenths, rounded to even 194.
        QTest::newRow("19.35 W") << "19.35" << 0 << 194 << QString();
        // 28.26 is 282.6 tenths, which rounds to 283.
        QTest::newRow("28.26 E") << "28.26" << 1 << 32768 + 283 << QString();
        // The range bounds in the message are localised through Local, so the expected text
        // matches the locale the test runs in.
        QTest::newRow("180.5") << "180.5" << 0 << -1
                               << QStringLiteral("'180.5' is out of range: enter a number from %1 to %2.")
                                      .arg(Local("0.0 \u00B0"), Local("180.0 \u00B0"));
        QTest::newRow("19.255") << "19.255" << 0 << -1 << "'19.255' has too many decimals: this field takes at most 2.";
    }

    // Starts from 5.0 E, types the orbit, picks the direction and checks the stored code or the
    // refusal.
    void orbitEncoding() {
        QFETCH(QString, typed);
        QFETCH(int, direction);
        QFETCH(int, stored);
        QFETCH(QString, message);
        TEditorFixture e;
        auto store = FixtureStore();
        // 32818 is 32768 + 50, which is 5.0 E.
        store->SatList[0].Orbit = 32818; // 5.0 E
        e.StartWith(*store);
        TF_SAT* d = e.window->SATDialog();
        d->LoadRecord(0);
        auto* orbit = Child<TSpinEdit>(d, "cxSE_Orbit");
        QCOMPARE(orbit->value(), 5.0);
        QCOMPARE(Child<TCodeCombo>(d, "cxCB_OrbitDir")->currentText(), QStringLiteral("E"));
        Type(orbit, typed);
        Pick(Child<TCodeCombo>(d, "cxCB_OrbitDir"), direction);
        // Only a refused OK keeps the dialog open, so PressOk returns false exactly for the -1
        // rows.
        QCOMPARE(d->PressOk(), stored >= 0);
        QCOMPARE(e.prompter.errors, stored >= 0 ? QStringList() : QStringList({message}));
        // A refused OK leaves the seeded 32818 in place.
        QCOMPARE(int(e.db->SatList[0].Orbit), stored >= 0 ? stored : 32818);
    }

    // Inserting into a list one short of full appends record 247 and opens its dialog with the
    // defaults. Inserting again when full does nothing at all.
    void newSatelliteDefaultsAndInsertAtCapacity() {
        TEditorFixture e;
        auto store = FixtureStore();
        // 247 records leave exactly one free slot.
        store->SatCount = 247;
        e.StartWith(*store);
        TSatellitePages& p = e.window->SatellitePages();
        p.InsertSatellite();
        QCOMPARE(e.db->SatCount, 248);
        // The insert opens the satellite dialog by itself. shown holds only that one dialog.
        QCOMPARE(e.shown.size(), 1);
        TF_SAT* d = e.window->SATDialog();
        QCOMPARE(e.shown.at(0), static_cast<QDialog*>(d));
        QCOMPARE(d->windowTitle(), QStringLiteral("Satellite Details (248)"));
        QCOMPARE(Child<TSpinEdit>(d, "cxSE_No")->value(), 248.0);
        QCOMPARE(Child<QLineEdit>(d, "cxTE_SAT_Descr")->text(), QString());
        QCOMPARE(Child<TCodeCombo>(d, "cxCB_LNB")->currentIndex(), 0);
        // New satellite defaults: no description, LNB item 0, power off, west, and no DiSEqC port
        // combo because the type is none.
        QCOMPARE(Child<TCodeCombo>(d, "cxCB_LNB_Power")->currentText(), QStringLiteral("0V (OFF)"));
        QCOMPARE(Child<TCodeCombo>(d, "cxCB_OrbitDir")->currentText(), QStringLiteral("W"));
        QVERIFY(Child<TCodeCombo>(d, "cxCB_DiseqcPort")->isHidden());
        QVERIFY(e.window->IsModified());
        // Focus moves to the new last record, index 247.
        QCOMPARE(p.cxGTV_SAT()->FocusedRecordIndex(), 247);
        // The first status bar text counts satellites and shows the list as full.
        QCOMPARE(e.BarTexts().at(0), QStringLiteral("248 (100%)"));

        // Full: nothing at all happens.
        e.Reread();
        const auto before = CopyDb(*e.db);
        p.InsertSatellite();
        QVERIFY(IdenticalStore(*e.db, *before));
        QCOMPARE(e.shown.size(), 1);
        QVERIFY(!e.window->IsModified());
        // At capacity the insert is silent: no dialog and no inform message.
        QVERIFY(e.prompter.informs.isEmpty());
    }

    // Inserts into full transponder and channel lists change nothing and open nothing. Inserts
    // without a parent record are refused with an inform message.
    void insertsAtCapacityAndWithoutParents() {
        TEditorFixture e;
        auto store = FixtureStore();
        store->TPCount = 5000;
        store->ChannelSCount = 5000;
        e.StartWith(*store);
        TSatellitePages& p = e.window->SatellitePages();
        const auto before = CopyDb(*e.db);
        p.InsertTransponder();
        // Both inserts run before the check, so one IdenticalStore covers both.
        p.InsertChannel();
        QVERIFY(IdenticalStore(*e.db, *before));
        QVERIFY(e.shown.isEmpty());
        QVERIFY(!e.window->IsModified());

        // A transponder needs a satellite, a channel a transponder: refused with a word of why.
        TEditorFixture empty;
        // Start with no store seeds an empty database: no satellites, so no transponders can be
        // inserted, and no transponders, so no channels.
        empty.Start();
        empty.window->SatellitePages().InsertTransponder();
        empty.window->SatellitePages().InsertChannel();
        // One inform message for each refused insert.
        QCOMPARE(empty.prompter.informs.size(), 2);
        QCOMPARE(empty.db->TPCount, 0);
        QCOMPARE(empty.db->ChannelSCount, 0);
        QVERIFY(!empty.window->IsModified());
    }

    // A transponder inserted and confirmed with OK keeps its all-zero defaults, including symbol
    // rate 0, which the spin's lower bound would otherwise raise.
    void newTransponderKeepsItsZeroSymbolRate() {
        TEditorFixture e;
        e.StartWith(*FixtureStore());
        // onModal presses OK as soon as the new transponder's dialog opens.
        e.onModal = [](QDialog* d) { static_cast<TDetailDialog*>(d)->PressOk(); };
        e.window->SatellitePages().InsertTransponder();
        // The fixture holds three transponders, so the new one is index 3 and is titled "(4)".
        const TTPRec& tp = e.db->TPList[3];
        QCOMPARE(tp.SatIndex, 0);
        QCOMPARE(tp.Frequency, 0);
        QCOMPARE(tp.SymbolRate, 0); // shown as 0 although the field starts at 1000, and kept
        QCOMPARE(tp.Polarity, 0);
        // The second status bar text counts transponders, with 4 out of capacity showing as 0%.
        QCOMPARE(e.BarTexts().at(1), QStringLiteral("4 (0%)"));
        QCOMPARE(e.window->TPDialog()->windowTitle(), QStringLiteral("TP Details (4)"));
    }

    // Inserting a channel adds the record before its dialog opens, so cancelling still leaves a
    // fourth channel filled with defaults, linked to transponder 0.
    void newChannelShowsItsDefaultsAndTheDialogOpensOnTransponderZero() {
        TEditorFixture e;
        e.StartWith(*FixtureStore());
        e.window->SatellitePages().InsertChannel(); // the dialog is closed without OK
        // Row 3 is the new channel: its number is 4, it sits on transponder 0 and its satellite,
        // has an empty name, zero ids and the default type, codecs and FTA state.
        QCOMPARE(
            RowTexts(e.window->SatellitePages().cxGTV_Channel(), 3),
            QStringList({"4", "Astra 19.2E", "11747-H-27500", "", "0", "0", "0", "0", "TV", "MPEG2", "MPEG", "FTA"}));
        TF_Channels* d = e.window->ChannelsDialog();
        QCOMPARE(Child<TCodeCombo>(d, "cxCB_Satellite")->currentText(), QStringLiteral("Astra 19.2E"));
        QCOMPARE(Child<QComboBox>(d, "cxCB_TP")->currentText(), QStringLiteral("11747-H-27500"));
        // Audio codec index 1 is the default that the grid row above shows as "MPEG".
        QCOMPARE(Child<TCodeCombo>(d, "cxCB_AudioCodec")->currentIndex(), 1);
        QCOMPARE(Child<QLineEdit>(d, "cxTE_SID")->text(), QStringLiteral("0"));
        QVERIFY(e.window->IsModified());
        QCOMPARE(e.db->ChannelSCount, 4);
    }

    // Picking a satellite in the channel dialog limits the transponder combo to that satellite's
    // transponders. TPIndexMap maps combo rows back to TP indexes.
    void channelSatelliteFiltersTransponders() {
        TEditorFixture e;
        auto store = FixtureStore();
        store->TPList[2].SatIndex = 1; // satellite 1 now has transponders 1 and 2
        e.StartWith(*store);
        TF_Channels* d = e.window->ChannelsDialog();
        d->LoadRecord(0);
        auto* sat = Child<TCodeCombo>(d, "cxCB_Satellite");
        auto* tp = Child<QComboBox>(d, "cxCB_TP");
        // Channel 0's satellite has only transponder 0 once transponder 2 has moved.
        QCOMPARE(tp->count(), 1);
        Pick(sat, 1);
        QCOMPARE(tp->count(), 2);
        QCOMPARE(tp->itemText(0), QStringLiteral("10729-V-22000"));
        QCOMPARE(tp->itemText(1), QStringLiteral("12000-R-30000"));
        QCOMPARE(tp->currentIndex(), 0); // a new satellite starts at its first transponder
        // Combo row 0 is transponder 1 and row 1 is transponder 2, so choosing row 1 stores
        // TPIndex 2.
        QCOMPARE(d->TPIndexMap(), (std::vector<std::int32_t>{1, 2}));
        tp->setCurrentIndex(1);
        QVERIFY(d->PressOk());
        QCOMPARE(e.db->ChannelsS[0].TPIndex, 2);
        QCOMPARE(RowTexts(e.window->SatellitePages().cxGTV_Channel(), 0).mid(1, 2),
                 QStringList({"Lost LNB", "12000-R-30000"}));

        // A satellite without transponders: nothing to choose, so OK is refused and nothing changes.
        e.db->SatCount = 3;
        e.db->SatList[2].Name = NameOf("Empty");
        e.Reread();
        const auto before = CopyDb(*e.db);
        d->LoadRecord(0);
        Pick(sat, 2);
        QCOMPARE(tp->count(), 0);
        // With an empty transponder combo there is nothing to store, so OK is refused with one
        // inform message.
        QVERIFY(!d->PressOk());
        QCOMPARE(e.prompter.informs.size(), 1);
        QVERIFY(IdenticalStore(*e.db, *before));
        QVERIFY(!e.window->IsModified());
    }

    // Arrow keys move through the satellite combo without confirming a pick. Coming back to the
    // channel's own satellite must restore its own transponder, while any other satellite shows
    // its first one.
    void lookingAtOtherSatellitesKeepsTheTransponder_data() {
        QTest::addColumn<QList<int>>("keys"); // pressed in the satellite list, reached by Tab from "No"
        QTest::addColumn<QString>("shown");   // the transponder shown afterwards
        QTest::addColumn<int>("stored");      // the channel's TPIndex after OK
        // The channel stays on transponder 2, the second of satellite 1, which shows as
        // 12000-R-30000.
        QTest::newRow("nothing") << QList<int>{} << "12000-R-30000" << 2;
        QTest::newRow("down, up: back on its own") << QList<int>{Qt::Key_Down, Qt::Key_Up} << "12000-R-30000" << 2;
        QTest::newRow("up, down: back on its own") << QList<int>{Qt::Key_Up, Qt::Key_Down} << "12000-R-30000" << 2;
        // Down reaches satellite 2, "Third", whose only transponder is 3.
        QTest::newRow("down: another satellite's first") << QList<int>{Qt::Key_Down} << "11000-H-27500" << 3;
        // Up reaches satellite 0, whose first transponder is 0.
        QTest::newRow("up: another satellite's first") << QList<int>{Qt::Key_Up} << "11747-H-27500" << 0;
        QTest::newRow("down, up, up") << QList<int>{Qt::Key_Down, Qt::Key_Up, Qt::Key_Up} << "11747-H-27500" << 0;
    }
    // The dialog is shown and activated for real, so key clicks go through focus handling as a
    // user's would.
    void lookingAtOtherSatellitesKeepsTheTransponder() {
        QFETCH(QList<int>, keys);
        QFETCH(QString, shown);
        QFETCH(int, stored);
        TEditorFixture e;
        auto store = FixtureStore();
        store->TPList[2].SatIndex = 1; // satellite 1 has transponders 1 and 2
        store->SatCount = 3;
        // Satellite 2 is named "Third". Its other fields are as given in the initializer.
        store->SatList[2] = {NameOf("Third"), 0, 0, 0, 0, 100};
        store->TPCount = 4;
        // Transponder 3 sits on satellite 2 at 11000 MHz with symbol rate 27500.
        store->TPList[3] = {2, NameOf("THIRD NET"), 11000, 27500, 1};
        store->ChannelsS[1].TPIndex = 2; // a channel on satellite 1's second transponder
        e.StartWith(*store);
        TF_Channels* d = e.window->ChannelsDialog();
        d->LoadRecord(1);
        d->show();
        // The window must be active before the Tab, or focusWidget may be null.
        QVERIFY(QTest::qWaitForWindowActive(d));
        auto* sat = Child<TCodeCombo>(d, "cxCB_Satellite");
        auto* tp = Child<QComboBox>(d, "cxCB_TP");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Tab from the first field, the "No" spin, must land on the satellite combo. Otherwise the
        // keys below would go elsewhere.
        QCOMPARE(QApplication::focusWidget(), sat);
        for (const int key : keys)
            QTest::keyClick(sat, Qt::Key(key));
        QCOMPARE(tp->currentText(), shown);
        // Picking the already shown satellite must not reset the transponder to that satellite's
        // first.
        Pick(sat, sat->currentIndex()); // choosing the satellite shown changes nothing
        QCOMPARE(tp->currentText(), shown);
        QVERIFY(d->PressOk());
        QCOMPARE(int(e.db->ChannelsS[1].TPIndex), stored);
    }

    // Each row is a text typed into an id field and the value it must store. -1 marks a refused
    // text.
    void channelNumberTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("stored"); // -1: refused
        // A leading '$' reads as hex: $1F is 31.
        QTest::newRow("hex $1F") << "$1F" << 31;
        // A leading blank is accepted, but a trailing one is refused.
        QTest::newRow("leading blank") << " 42" << 42;
        QTest::newRow("trailing blank") << "42 " << -1;
        // Values keep only their low 16 bits: -1 becomes 65535, and 70000 − 65536 = 4464.
        QTest::newRow("minus one") << "-1" << 65535;
        QTest::newRow("low 16 bits") << "70000" << 4464;
        QTest::newRow("letters") << "abc" << -1;
        QTest::newRow("empty") << "" << -1;
    }

    // Each of the four id fields is tried with the same text in a fresh fixture, so one field's
    // result cannot affect the next.
    void channelNumberTexts() {
        QFETCH(QString, text);
        QFETCH(int, stored);
        for (const char* field : {"cxTE_SID", "cxTE_VideoPID", "cxTE_AudioPID", "cxTE_PCRPID"}) {
            TEditorFixture e;
            e.StartWith(*FixtureStore());
            TF_Channels* d = e.window->ChannelsDialog();
            const auto before = CopyDb(*e.db);
            const QStringList row = RowTexts(e.window->SatellitePages().cxGTV_Channel(), 0);
            d->LoadRecord(0);
            // The name is changed as well, so a refused OK can be seen to write no field at all.
            Type(Child<QLineEdit>(d, "cxTE_Channel"), QStringLiteral("Renamed"));
            Child<QLineEdit>(d, field)->setText(text);
            const bool closed = d->PressOk();
            if (stored < 0) {
                QVERIFY(!closed);
                QCOMPARE(e.prompter.errors, QStringList({"'" + text + "' is not a valid integer value."}));
                QVERIFY(IdenticalStore(*e.db, *before)); // not even the name
                QCOMPARE(RowTexts(e.window->SatellitePages().cxGTV_Channel(), 0), row);
                QVERIFY(!e.window->IsModified());
                QCOMPARE(Child<QLineEdit>(d, field)->text(), text); // the input is kept
            } else {
                QVERIFY(closed);
                const TChannelSRec& c = e.db->ChannelsS[0];
                // The four stored ids in the same order as the field names, so the field's index
                // picks its value.
                const std::uint16_t values[] = {c.SID, c.VideoPID, c.AudioPID, c.PCRPID};
                const int i = QStringList({"cxTE_SID", "cxTE_VideoPID", "cxTE_AudioPID", "cxTE_PCRPID"}).indexOf(field);
                QCOMPARE(int(values[i]), stored);
                QCOMPARE(NameToStr(c.Name), std::string("Renamed"));
            }
        }
    }

    // Audio code 3 must load at combo index 3 and come back as 3 after OK. Code 7 must store 7 and
    // show in the grid as "AC3".
    void codecListsKeepTheirOwnCodes() {
        TEditorFixture e;
        auto store = FixtureStore();
        store->ChannelsS[0].AudioCodec = 3;
        e.StartWith(*store);
        TF_Channels* d = e.window->ChannelsDialog();
        d->LoadRecord(0);
        auto* audio = Child<TCodeCombo>(d, "cxCB_AudioCodec");
        // The combo index equals the stored code here, as the 3 and the 7 below show.
        QCOMPARE(audio->currentIndex(), 3);
        QCOMPARE(audio->currentText(), QStringLiteral("MPEG"));
        QVERIFY(d->PressOk());
        QCOMPARE(e.db->ChannelsS[0].AudioCodec, 3);
        d->LoadRecord(0);
        Pick(audio, 7);
        QVERIFY(d->PressOk());
        QCOMPARE(e.db->ChannelsS[0].AudioCodec, 7);
        // Column 10 of the channel grid is the audio codec text, refreshed after OK.
        QCOMPARE(e.window->SatellitePages().cxGTV_Channel()->DisplayText(0, 10), QStringLiteral("AC3"));
    }

    // Changing a record's "No" moves it in its list. Every transponder and channel must stay
    // linked to the same satellite and transponder, and ChannelView must not change across the
    // moves.
    void movesKeepEveryTransponderAndChannelOnItsRecord() {
        TEditorFixture e;
        e.StartWith(*MoveStore());
        TSatellitePages& p = e.window->SatellitePages();
        // Taken before any move and compared after each move.
        const auto view = ChannelView(p);

        TF_SAT* sat = e.window->SATDialog();
        sat->LoadRecord(5); // "No" 6 to "No" 2
        Type(Child<TSpinEdit>(sat, "cxSE_No"), QStringLiteral("2"));
        QVERIFY(sat->PressOk());
        // Record 5 moves to index 1, so the old index 1 (SAT1) shifts down to index 2.
        QCOMPARE(p.cxGTV_SAT()->DisplayText(1, 1), QStringLiteral("SAT5"));
        QCOMPARE(p.cxGTV_SAT()->DisplayText(2, 1), QStringLiteral("SAT1"));
        QCOMPARE(p.cxGTV_SAT()->FocusedRecordIndex(), 1);
        // Transponder 5, whose satellite was record 5, now points at index 1: references follow
        // the move.
        QCOMPARE(e.db->TPList[5].SatIndex, 1);
        QCOMPARE(ChannelView(p), view);

        TF_TP* tp = e.window->TPDialog();
        tp->LoadRecord(9); // "No" 10 to "No" 1
        Type(Child<TSpinEdit>(tp, "cxSE_No"), QStringLiteral("1"));
        QVERIFY(tp->PressOk());
        QCOMPARE(p.cxGTV_TP()->DisplayText(0, 3), QStringLiteral("10009"));
        QCOMPARE(p.cxGTV_TP()->FocusedRecordIndex(), 0);
        // After the TP move the channel page is rebuilt in full, so the comparison does not depend
        // on a partial refresh.
        p.ChannelPage().Rebuild(); // a real rebuild must show the same as before
        QCOMPARE(ChannelView(p), view);

        TF_Channels* ch = e.window->ChannelsDialog();
        ch->LoadRecord(0); // "No" 1 to "No" 3
        Type(Child<TSpinEdit>(ch, "cxSE_No"), QStringLiteral("3"));
        QVERIFY(ch->PressOk());
        // Channel 0 moves to index 2, so CH1 and CH2 each shift up one place.
        QCOMPARE(p.cxGTV_Channel()->DisplayText(0, 3), QStringLiteral("CH1"));
        QCOMPARE(p.cxGTV_Channel()->DisplayText(1, 3), QStringLiteral("CH2"));
        QCOMPARE(p.cxGTV_Channel()->DisplayText(2, 3), QStringLiteral("CH0"));
        QCOMPARE(p.cxGTV_Channel()->FocusedRecordIndex(), 2);
        QCOMPARE(ChannelView(p), view);

        // The "No" field keeps to 1..count.
        sat->LoadRecord(0);
        // MoveStore holds eight satellites, so "No" cannot go past 8.
        QCOMPARE(Child<TSpinEdit>(sat, "cxSE_No")->maximum(), 8.0);
    }

    // Renaming a satellite, or changing a transponder's frequency, polarity or satellite, must
    // refresh the TP and channel grids that show those texts. An out-of-range frequency is
    // refused, not clamped.
    void editsRefreshTheGridsThatShowTheirTexts() {
        TEditorFixture e;
        e.StartWith(*FixtureStore());
        TSatellitePages& p = e.window->SatellitePages();
        TF_SAT* sat = e.window->SATDialog();
        sat->LoadRecord(0);
        Type(Child<QLineEdit>(sat, "cxTE_SAT_Descr"), QStringLiteral("Astra 1"));
        QVERIFY(sat->PressOk());
        QCOMPARE(p.cxGTV_TP()->DisplayText(0, 1), QStringLiteral("Astra 1"));
        QCOMPARE(p.cxGTV_Channel()->DisplayText(0, 1), QStringLiteral("Astra 1"));

        TF_TP* tp = e.window->TPDialog();
        tp->LoadRecord(0);
        Type(Child<TSpinEdit>(tp, "cxSE_Frequency"), QStringLiteral("11778"));
        // Polarity code 0 shows as "V" in the transponder text.
        Pick(Child<TCodeCombo>(tp, "cxCB_Polarity"), 0);
        Pick(Child<TCodeCombo>(tp, "cxCB_Satellite"), 1);
        QVERIFY(tp->PressOk());
        // Transponder 0 now belongs to satellite 1, "Lost LNB".
        QCOMPARE(p.cxGTV_TP()->DisplayText(0, 1), QStringLiteral("Lost LNB"));
        // The channel on transponder 0 shows the new satellite and the new frequency and polarity.
        QCOMPARE(RowTexts(p.cxGTV_Channel(), 0).mid(1, 2), QStringList({"Lost LNB", "11778-V-27500"}));

        // A frequency typed beyond the range is refused with the range, not quietly limited to it.
        tp->LoadRecord(0);
        Type(Child<TSpinEdit>(tp, "cxSE_Frequency"), QStringLiteral("50000"));
        QVERIFY(!tp->PressOk());
        QCOMPARE(e.prompter.errors, QStringList({"'50000' is out of range: enter a number from 0 MHz to 45000 MHz."}));
        // The refused 50000 leaves the 11778 stored by the previous OK.
        QCOMPARE(e.db->TPList[0].Frequency, 11778);
    }

    // Each delete first asks for confirmation. Answering no changes nothing. Yes on a satellite
    // also removes its transponders and channels, and yes on a transponder removes its channels.
    void deleteConfirmations() {
        TEditorFixture e;
        e.StartWith(*FixtureStore());
        TSatellitePages& p = e.window->SatellitePages();
        const auto before = CopyDb(*e.db);
        p.cxGTV_SAT()->SetFocusedRecordIndex(0);
        p.cxGTV_TP()->SetFocusedRecordIndex(0);
        p.cxGTV_Channel()->SetFocusedRecordIndex(0);
        // One answer for each of the three deletes that follow, in order.
        e.prompter.confirmAnswers = {false, false, false};
        p.DeleteSatellite();
        p.DeleteTransponder();
        p.DeleteChannels();
        QCOMPARE(e.prompter.confirms,
                 QStringList({"Do you want to delete the Satelitte?\n\rAll Transponders and Channels will be deleted.",
                              "Do you want to delete the TP?\n\rAll Channels will be deleted.",
                              "Do you want to delete the selected channel(s)?"}));
        QVERIFY(IdenticalStore(*e.db, *before));
        QVERIFY(!e.window->IsModified());

        // Yes on the satellite: its transponder and channel go, the rest follows.
        e.prompter.confirmAnswers = {true};
        p.DeleteSatellite();
        // Satellite 0 had one transponder and one channel, so from 2, 3 and 3 records, 1, 2 and 2
        // are left.
        QCOMPARE(e.db->SatCount, 1);
        QCOMPARE(e.db->TPCount, 2);
        QCOMPARE(e.db->ChannelSCount, 2);
        // The remaining transponders now reference the satellite formerly at index 1, which has
        // moved to index 0.
        QCOMPARE(p.cxGTV_TP()->DisplayText(0, 1), QStringLiteral("Lost LNB"));
        QCOMPARE(RowTexts(p.cxGTV_Channel(), 0).mid(1, 3), QStringList({"Lost LNB", "10729-V-22000", "Jazz"}));
        // The three status bar texts count satellites, transponders and channels.
        QCOMPARE(e.BarTexts(), QStringList({"1 (0%)", "2 (0%)", "2 (0%)"}));
        QVERIFY(e.window->IsModified());

        // Yes on a transponder: its channels go; satellites stay.
        p.cxGTV_TP()->SetFocusedRecordIndex(0);
        e.prompter.confirmAnswers = {true};
        p.DeleteTransponder();
        QCOMPARE(e.db->SatCount, 1);
        QCOMPARE(e.db->TPCount, 1);
        QCOMPARE(e.db->ChannelSCount, 1);
        // Each queued answer was used, and no other prompt was raised.
        QVERIFY(e.prompter.Idle());
    }

    // Deleting several selected channels removes exactly those records and keeps focus on the same
    // row number. Deleting the last row moves focus to the new last row.
    void multipleChannelDeleteAndFocus() {
        TEditorFixture e;
        e.StartWith(*MoveStore());
        TGridView* g = e.window->SatellitePages().cxGTV_Channel();
        // The second argument adds to the selection, so the channels at 5, 2 and 3 are all
        // selected, with focus on the last one picked.
        g->SelectRecord(5, false);
        g->SelectRecord(2, true);
        g->SelectRecord(3, true); // the focused row is now row 3
        e.prompter.confirmAnswers = {true};
        e.window->SatellitePages().DeleteChannels();
        // 32 − 3 = 29 channels remain.
        QCOMPARE(e.db->ChannelSCount, 29);
        // With 2 and 3 gone, the channel at 4 moves to 2, and the one at 6 moves to 3.
        QCOMPARE(g->DisplayText(2, 3), QStringLiteral("CH4")); // the channel at 4 ends at 2
        QCOMPARE(g->DisplayText(3, 3), QStringLiteral("CH6"));
        QCOMPARE(g->FocusedRowIndex(), 3);
        QCOMPARE(g->SelectedRecordIndexes(), QList<int>({3}));

        // The last row deleted: focus on the new last row.
        g->SelectRecord(28, false);
        e.prompter.confirmAnswers = {true};
        e.window->SatellitePages().DeleteChannels();
        QCOMPARE(g->FocusedRowIndex(), 27);
        QCOMPARE(e.BarTexts().at(2), QStringLiteral("28 (0%)"));
    }

    // With a column filter and a descending sort active, edits and deletes must reach the records
    // behind the visible rows, and the filter must survive a delete.
    void filteredAndSortedGridEditsAndDeletesTheRightRecords() {
        TEditorFixture e;
        e.StartWith(*MoveStore()); // channel c is "CHc", on satellite c % 8
        TSatellitePages& p = e.window->SatellitePages();
        TGridView* g = p.cxGTV_Channel();
        // Satellites 1 and 3 ticked in the drop-down, then through the custom dialog (shown like every
        // dialog of the editor) Channel not like "CH1%"; sorted by Channel, descending.
        const QStringList satellites = g->FilterValues(1);
        g->ApplyFilterTicks(
            1, {static_cast<int>(satellites.indexOf("SAT1")), static_cast<int>(satellites.indexOf("SAT3"))});
        // The custom filter dialog opens modally, so onModal fills it in: operator 0 is "not like"
        // with pattern ch1%.
        e.onModal = [](QDialog* d) {
            auto* custom = qobject_cast<TCustomFilterDialog*>(d);
            QVERIFY(custom);
            custom->SetOperator(0, TFilterOperator::NotLike);
            custom->ValueBox(0)->setEditText(QStringLiteral("ch1%"));
            QVERIFY(custom->PressOk());
        };
        // Channels on SAT1 or SAT3 are 1, 3, 9, 11, 17, 19, 25 and 27. "Not like ch1%" removes 1,
        // 11, 17 and 19, which leaves 3, 9, 25 and 27.
        g->ApplyFilterBoxEntry(3, 1);
        QCOMPARE(e.shown.size(), 1);
        g->SortByColumn(3, Qt::DescendingOrder);
        const auto rows = [g] {
            QStringList names;
            for (int row = 0; row < g->RowCount(); ++row)
                names << g->DisplayText(g->RecordAtRow(row), 3);
            return names;
        };
        // Sorted as text, descending: "CH9" > "CH3" > "CH27" > "CH25".
        QCOMPARE(rows(), QStringList({"CH9", "CH3", "CH27", "CH25"}));
        QCOMPARE(g->FilterText(), QStringLiteral("Satellite in (SAT1, SAT3) AND Channel not like ch1%"));

        // Edit: the focused row's record, through the menu and a double-click alike.
        e.onModal = {};
        g->SetFocusedRowIndex(1);
        p.EditChannel();
        TF_Channels* dialog = e.window->ChannelsDialog();
        // Row 1 holds CH3, so the dialog edits record 3.
        QCOMPARE(dialog->EditIndex(), 3);
        Type(Child<QLineEdit>(dialog, "cxTE_Channel"), QStringLiteral("CH3x"));
        QVERIFY(dialog->PressOk());
        QCOMPARE(NameToStr(e.db->ChannelsS[3].Name), std::string("CH3x"));
        QCOMPARE(rows(), QStringList({"CH9", "CH3x", "CH27", "CH25"}));
        QTableView* table = g->Table();
        // Row 2 holds CH27. The single click focuses it before the double-click opens the editor.
        const QPoint at = table->visualRect(table->model()->index(2, 3)).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(dialog->EditIndex(), 27);

        // Delete two rows: exactly their records go, the rest keep their order, the filter stays.
        g->SelectRecord(g->RecordAtRow(0), false);
        g->SelectRecord(g->RecordAtRow(2), true);
        // Rows 0 and 2 are records 9 and 27.
        QCOMPARE(g->SelectedRecordIndexes(), QList<int>({9, 27}));
        e.prompter.confirmAnswers = {true};
        p.DeleteChannels();
        QCOMPARE(e.db->ChannelSCount, 30);
        QStringList names;
        for (std::size_t c = 0; c < e.db->ChannelSCount; ++c)
            names << QString::fromStdString(NameToStr(e.db->ChannelsS[c].Name));
        QStringList expected;
        // Every original CH0 to CH31 except 9 and 27, in stored order, with record 3 renamed.
        for (int c = 0; c < 32; ++c) {
            if (c != 9 && c != 27)
                expected << (c == 3 ? QStringLiteral("CH3x") : QStringLiteral("CH%1").arg(c));
        }
        QCOMPARE(names, expected);
        QCOMPARE(rows(), QStringList({"CH3x", "CH25"}));
        QCOMPARE(g->FilterText(), QStringLiteral("Satellite in (SAT1, SAT3) AND Channel not like ch1%"));
        QVERIFY(g->IsColumnFiltered(1) && g->IsColumnFiltered(3) && !g->IsColumnFiltered(2));
        QVERIFY(e.prompter.Idle());
    }

    // On an empty store the TP popup offers only Insert, with no shortcut on any item. On a sorted
    // grid, a double-click edits the record behind the clicked row, not the record with that row's
    // index.
    void popupEnablingAndDoubleClickOnSortedGrid() {
        TEditorFixture empty;
        empty.Start();
        TSatellitePages& ep = empty.window->SatellitePages();
        // pmTPsPopup sets the items' enabled state before the items are read.
        ep.pmTPsPopup();
        const QList<QAction*> items = ep.pmTPs()->actions();
        QCOMPARE(items.at(0)->text(), QStringLiteral("Insert"));
        QVERIFY(items.at(0)->isEnabled());
        QVERIFY(!items.at(1)->isEnabled());
        QVERIFY(!items.at(2)->isEnabled());
        for (QAction* a : items)
            QVERIFY(a->shortcut().isEmpty());

        TEditorFixture e;
        e.StartWith(*FixtureStore());
        TSatellitePages& p = e.window->SatellitePages();
        p.cxGTV_TP()->SortByColumn(3, Qt::DescendingOrder); // 12000, 11747, 10729
        // Row 2 holds 10729, which is record 1.
        p.cxGTV_TP()->SetFocusedRowIndex(2);
        p.pmTPsPopup();
        QVERIFY(p.pmTPs()->actions().at(1)->isEnabled());
        QSignalSpy spy(p.cxGTV_TP(), &TGridView::RecordDoubleClicked);
        QTableView* table = p.cxGTV_TP()->Table();
        const QPoint at = table->visualRect(table->model()->index(2, 1)).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(e.shown.size(), 1);
        // The edited record is 1, titled "(2)".
        QCOMPARE(e.window->TPDialog()->EditIndex(), 1);
        QCOMPARE(e.window->TPDialog()->windowTitle(), QStringLiteral("TP Details (2)"));

        // The LNB grid opens its dialog on a double-click too.
        p.cxGTV_LNB()->SetFocusedRecordIndex(1);
        // The signal is emitted directly with record 1, so this part checks only the LNB grid's
        // connection to its dialog.
        emit p.cxGTV_LNB()->RecordDoubleClicked(1);
        QCOMPARE(e.shown.size(), 2);
        QCOMPARE(e.window->LNBDialog()->EditIndex(), 1);
    }

    // Delete, Return and Insert in a grid do what the popup's Delete, Edit and Insert items do.
    // Delete does nothing where the menu would not offer it.
    void gridKeysDoWhatTheMenuOffers() {
        TEditorFixture e;
        e.StartWith(*FixtureStore());
        TSatellitePages& p = e.window->SatellitePages();
        QTableView* sat = p.cxGTV_SAT()->Table();
        p.cxGTV_SAT()->SetFocusedRecordIndex(1);
        e.prompter.confirmAnswers = {false};
        // The answer is no, so satellite 1 is still there for the Return that follows.
        QTest::keyClick(sat, Qt::Key_Delete); // the same confirmation as the menu's Delete
        QCOMPARE(e.prompter.confirms.size(), 1);
        QVERIFY(e.prompter.confirms.at(0).startsWith(QStringLiteral("Do you want to delete the Satelitte?")));
        QTest::keyClick(sat, Qt::Key_Return);
        QCOMPARE(e.shown.size(), 1);
        QCOMPARE(e.window->SATDialog()->EditIndex(), 1);
        QTest::keyClick(sat, Qt::Key_Insert);
        // Insert appends a third satellite and opens its dialog, the second one shown.
        QCOMPARE(e.db->SatCount, 3);
        QCOMPARE(e.shown.size(), 2);
        p.cxGTV_LNB()->SetFocusedRecordIndex(0);
        QTest::keyClick(p.cxGTV_LNB()->Table(), Qt::Key_Return); // the LNB grid opens its dialog too
        QCOMPARE(e.shown.size(), 3);

        // Where the menu offers no Delete (nothing focused), the key does nothing.
        TEditorFixture empty;
        empty.Start();
        QTest::keyClick(empty.window->SatellitePages().cxGTV_SAT()->Table(), Qt::Key_Delete);
        QVERIFY(empty.prompter.Idle());
    }

    // Both the insert and the edit path open the channel dialog on "No", even after a previous
    // opening left focus on the last field.
    void dialogsOpenOnTheirFirstField() {
        TEditorFixture e;
        e.StartWith(*FixtureStore());
        QStringList focused;
        e.onModal = [&](QDialog* d) {
            d->show();
            focused << (d->focusWidget() ? d->focusWidget()->objectName() : QString());
            // Focus is left on PCR PID, so the second opening must move it back rather than keep
            // it.
            Child<QLineEdit>(d, "cxTE_PCRPID")->setFocus(); // the user ends in the last field
            d->hide();
        };
        e.window->SatellitePages().InsertChannel();
        e.window->SatellitePages().cxGTV_Channel()->SetFocusedRecordIndex(0);
        e.window->SatellitePages().EditChannel();
        // Once for the inserted channel and once for the edited channel 0.
        QCOMPARE(focused, QStringList({"cxSE_No", "cxSE_No"}));
    }

    // Each field's accessible name is its caption text, so screen readers announce it.
    void screenReadersNameEachFieldByItsCaption() {
        TEditorFixture e;
        e.StartWith(*FixtureStore());
        TF_TP* d = e.window->TPDialog();
        for (const auto& [field, caption] :
             {std::pair{"cxTE_Network", "Network"}, std::pair{"cxSE_Frequency", "Frequency"}}) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(Child<QWidget>(d, field));
            QVERIFY(a);
            QCOMPARE(a->text(QAccessible::Name), QString::fromLatin1(caption));
        }
    }

    // After a satellite delete, the grid must not keep a hidden selection that Delete could act
    // on. Selection follows focus, and a click below the rows offers no Delete or Edit.
    void afterASatelliteDeleteNothingHiddenCanBeDeleted() {
        TEditorFixture e;
        e.StartWith(*FixtureStore());
        TSatellitePages& p = e.window->SatellitePages();
        TGridView* sat = p.cxGTV_SAT();
        sat->SetFocusedRecordIndex(0);
        e.prompter.confirmAnswers = {true};
        p.DeleteSatellite();
        // Whatever row holds the focus now is the one shown selected.
        QFocusEvent focusIn(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(sat->Table(), &focusIn);
        // The list may be left with no focused record, and then there is no selection to compare.
        if (sat->FocusedRecordIndex() >= 0)
            QCOMPARE(sat->SelectedRecordIndexes(), QList<int>({sat->FocusedRecordIndex()}));
        // A right click below the rows leaves Delete and Edit disabled.
        bool deleteEnabled = true;
        // aboutToShow reads the Delete item's state before the menu blocks. The zero-delay close
        // lets the menu's event loop end, so the emit below returns.
        connect(p.pmSatellites(), &QMenu::aboutToShow, p.pmSatellites(), [&] {
            deleteEnabled = p.pmSatellites()->actions().at(1)->isEnabled();
            QTimer::singleShot(0, p.pmSatellites(), &QMenu::close);
        });
        // Only one satellite remains, so three pixels above the viewport's bottom edge lies below
        // every row.
        emit sat->Table()->customContextMenuRequested(QPoint(5, sat->Table()->viewport()->height() - 3));
        QVERIFY(!deleteEnabled);
        QVERIFY(e.prompter.Idle());
    }
};

// QTEST_MAIN supplies main with a QApplication, which the widget tests need. The .moc include
// builds the meta-object code for this class, which Q_OBJECT requires.
QTEST_MAIN(SatelliteEditingTest)
#include "SatelliteEditingTest.moc"
