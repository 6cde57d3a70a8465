/*
 * Tests the terrestrial and cable band pages and their frequency-entry and channel dialogs,
 * running each case for both bands through BandRows or a case's own data table. Band wraps the
 * editor fixture. Its Start loads a store built by LettersStore, picks the chosen band's pages and
 * dialogs, and triggers that band's action. Plan, ChannelCount and Col then read the same database
 * and map grid columns between the bands. Cases load a record with LoadRecord, type into fields
 * and press OK. They check the database, the grids, the status bar texts, the modified flag and
 * the prompter's recorded confirms, errors and inputs, using Column to gather one grid column's
 * display texts.
 */
#include "DialogTestSupport.h"
#include "EditorFixture.h"
#include "TestStores.h"
#include "database/DatabaseOps.h"
#include "editor/NameFields.h"
#include "terrestrial_cable/BandChannelDialog.h"
#include "terrestrial_cable/BandPages.h"
#include "terrestrial_cable/FreqDialog.h"
#include "widgets/CodeCombo.h"
#include "widgets/NumberFormat.h"
#include "widgets/SpinEdit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

using namespace db;
using namespace widgets;
using namespace editor;
using namespace tc;

// Every case runs for both bands: the terrestrial and the cable pages are one implementation, and the
// table shows where they differ.

namespace {

// Plan 0 of the band with entries named A, B, C... at 100 + k MHz; channels named CH1, CH2...
std::unique_ptr<TDatabase> LettersStore(bool terrestrial, int entries, int channels) {
    // Starts from an empty store, so only the chosen band's plan 0 and channel list hold data.
    auto db = NewDb();
    TFreqPlan& plan = (terrestrial ? db->FreqPlansT : db->FreqPlansC)[0];
    plan.Name = NameOf("PLAN");
    plan.EntryCount = static_cast<std::uint8_t>(entries);
    for (int k = 0; k < entries; ++k) {
        // DefaultPlanEntry gets 0xA0 + k, and entryMoves later finds 0xA4 in a moved entry's
        // EntrySpare, so each entry carries a marker byte that identifies it after a reorder.
        plan.Entries[k] = DefaultPlanEntry(static_cast<std::uint8_t>(0xA0 + k));
        // One letter per entry: k = 0 gives A and k = 9 gives J, the ten entries used by
        // entryMoves.
        plan.Entries[k].Name = NameOf(QString(QChar(u'A' + k)).toLatin1().constData());
        // Frequencies are in kHz: entry k sits at 100000 + 1000k, which is 100 + k MHz.
        plan.Entries[k].Frequency = static_cast<std::uint32_t>(100000 + 1000 * k);
    }
    for (int k = 0; k < channels; ++k) {
        // Channel k is named CH(k+1), so the names give the original 1-based positions.
        const std::string name = "CH" + std::to_string(k + 1);
        if (terrestrial) {
            db->ChannelsT[k] = DefaultChannelT();
            db->ChannelsT[k].Name = NameOf(name.c_str());
        } else {
            db->ChannelsC[k] = DefaultChannelC();
            db->ChannelsC[k].Name = NameOf(name.c_str());
        }
    }
    (terrestrial ? db->ChannelTCount : db->ChannelCCount) = static_cast<std::uint16_t>(channels);
    return db;
}

// Walks record indexes 0 to RecordCount() - 1, so the texts come in record order even when the
// grid is sorted, as sortedPlanGridEditsTheRightEntry's last check relies on.
QStringList Column(const TGridView* g, int column) {
    QStringList texts;
    for (int r = 0; r < g->RecordCount(); ++r)
        texts << g->DisplayText(r, column);
    return texts;
}

} // namespace

class BandEditingTest : public QObject {
    Q_OBJECT

    struct Band {
        TEditorFixture e;
        bool terrestrial = true;
        TBandPages* pages = nullptr;
        TF_Freq* entry = nullptr;
        TF_Channel* channel = nullptr;

        // terrestrial must be set before Start, because it chooses the pages, both dialogs and the
        // action that shows that band.
        void Start(const TDatabase& store) {
            e.StartWith(store);
            pages = terrestrial ? &e.window->TerrestrialPages() : &e.window->CablePages();
            entry = terrestrial ? e.window->FreqTDialog() : e.window->FreqCDialog();
            channel = terrestrial ? e.window->ChannelTDialog() : e.window->ChannelCDialog();
            e.Action(terrestrial ? "dxBLB_DVBT" : "dxBLB_DVBC")->trigger();
        }
        // Reads straight from the fixture's database, so a test can change counts or fields behind
        // the pages' back and then reload them.
        TFreqPlan& Plan(int p = 0) { return (terrestrial ? e.db->FreqPlansT : e.db->FreqPlansC)[p]; }
        int ChannelCount() const { return terrestrial ? e.db->ChannelTCount : e.db->ChannelCCount; }
        // The grid column of a channel field; the cable grid has no "System" column.
        int Col(int terrestrialColumn) const { return terrestrial ? terrestrialColumn : terrestrialColumn - 1; }
    };

    // One boolean row per band, shared by the cases that need nothing else.
    static void BandRows() {
        QTest::addColumn<bool>("terrestrial");
        QTest::newRow("terrestrial") << true;
        QTest::newRow("cable") << false;
    }

private slots:
    void entryMoves_data() { BandRows(); }
    void entryMoves() {
        QFETCH(bool, terrestrial);
        Band b;
        b.terrestrial = terrestrial;
        b.Start(*LettersStore(terrestrial, 10, 10));
        TGridView* g = b.pages->PlanGrid();

        // LoadRecord takes a plan and an entry index; "No" is the 1-based position, so moving E
        // (index 4) to No 2 gives AEBCDFGHIJ. Column 2 holds the names, column 0 the number, and
        // the focus follows the moved entry to record 1.
        b.entry->LoadRecord(0, 4); // entry 5 to No 2
        Type(Child<TSpinEdit>(b.entry, "cxSE_No"), "2");
        QVERIFY(b.entry->PressOk());
        QCOMPARE(Column(g, 2).join(""), QStringLiteral("AEBCDFGHIJ"));
        QCOMPARE(Column(g, 0).first(), QStringLiteral("1"));
        QCOMPARE(g->FocusedRecordIndex(), 1);
        if (terrestrial) // whole entries move; the cable file has no spare byte to carry
            QCOMPARE(b.Plan().Entries[1].EntrySpare, 0xA4);

        // After the first move, index 1 is E, so sending it to No 9 gives ABCDFGHIEJ.
        b.entry->LoadRecord(0, 1); // entry 2 to No 9
        Type(Child<TSpinEdit>(b.entry, "cxSE_No"), "9");
        QVERIFY(b.entry->PressOk());
        QCOMPARE(Column(g, 2).join(""), QStringLiteral("ABCDFGHIEJ"));

        // CH3 becomes the last of ten channels and the focus follows it to record 9; Col maps the
        // terrestrial name column 5 to the cable grid's column 4.
        b.channel->LoadRecord(2); // channel 3 to No 10
        Type(Child<TSpinEdit>(b.channel, "cxSE_No"), "10");
        QVERIFY(b.channel->PressOk());
        const TGridView* c = b.pages->ChannelGrid();
        QCOMPARE(Column(c, b.Col(5)),
                 QStringList({"CH1", "CH2", "CH4", "CH5", "CH6", "CH7", "CH8", "CH9", "CH10", "CH3"}));
        QCOMPARE(c->FocusedRecordIndex(), 9);

        // With a single entry "No" takes only 1.
        b.Plan(5).EntryCount = 1;
        b.entry->LoadRecord(5, 0);
        QCOMPARE(Child<TSpinEdit>(b.entry, "cxSE_No")->maximum(), 1.0);
    }

    void deleteEntriesAndChannels_data() {
        QTest::addColumn<bool>("terrestrial");
        QTest::addColumn<bool>("reverse");
        QTest::newRow("terrestrial") << true << false;
        QTest::newRow("cable B then E") << false << false;
        QTest::newRow("cable E then B") << false << true;
    }
    void deleteEntriesAndChannels() {
        QFETCH(bool, terrestrial);
        QFETCH(bool, reverse);
        Band b;
        b.terrestrial = terrestrial;
        b.Start(*LettersStore(terrestrial, 6, 6));
        TGridView* g = b.pages->PlanGrid();
        // Records 1 and 4 are selected, and the second call adds to the selection; reverse swaps
        // which one is chosen last.
        g->SelectRecord(reverse ? 4 : 1, false);
        g->SelectRecord(reverse ? 1 : 4, true);
        // The first confirmation is answered No and the second Yes, so the first delete must
        // change nothing and the second must go ahead.
        b.e.prompter.confirmAnswers = {false, true};
        b.pages->DeletePlanEntries(); // No: nothing
        QCOMPARE(b.Plan().EntryCount, 6);
        QVERIFY(!b.e.window->IsModified());
        b.pages->DeletePlanEntries();
        QCOMPARE(b.e.prompter.confirms, QStringList({"Delete Freq", "Delete Freq"}));
        // The terrestrial grid selects one row only: the last one chosen.
        QCOMPARE(Column(g, 2).join(""), terrestrial ? QStringLiteral("ABCDF") : QStringLiteral("ACDF"));
        // The second bar text shows the entry count after the delete.
        QCOMPARE(b.e.BarTexts().at(1), terrestrial ? QStringLiteral("5 (0%)") : QStringLiteral("4 (0%)"));
        QVERIFY(b.e.window->IsModified());
        // The focus stays on the last chosen row, clamped to the new last row: terrestrial min(4,
        // 4) = 4; cable B then E gives min(3, 4) = 3; cable E then B gives min(3, 1) = 1.
        QCOMPARE(g->FocusedRowIndex(), std::min(g->RowCount() - 1, reverse ? 1 : 4));

        // Channels: several rows in both bands; the last one gone moves the focus to the new last row.
        TGridView* c = b.pages->ChannelGrid();
        // Records 5 and 2 are selected, with 2 chosen last, so two channels go: CH6 and CH3.
        c->SelectRecord(5, false);
        c->SelectRecord(2, true);
        b.e.prompter.confirmAnswers = {true};
        b.pages->DeleteChannels();
        QCOMPARE(b.e.prompter.confirms.last(), QStringLiteral("Do you want to delete the selected channel(s)?"));
        QCOMPARE(Column(c, b.Col(5)), QStringList({"CH1", "CH2", "CH4", "CH5"}));
        QCOMPARE(c->FocusedRowIndex(), 2); // the row that was focused (record 2's) now holds CH4
        QCOMPARE(b.e.BarTexts().at(2), QStringLiteral("4 (0%)"));

        // The only entry deleted: an empty grid without focus, and Delete/Edit disabled.
        b.Plan(0).EntryCount = 1;
        b.pages->FillPlanSelector();
        g->SelectRecord(0, false);
        b.e.prompter.confirmAnswers = {true};
        b.pages->DeletePlanEntries();
        QCOMPARE(g->RecordCount(), 0);
        QCOMPARE(g->FocusedRecordIndex(), -1);
        // PlanPopup refreshes the menu's enabled states before the checks: action 0 stays enabled,
        // while actions 1 and 2 are disabled on the empty grid.
        b.pages->PlanPopup();
        QVERIFY(!b.pages->PlanMenu()->actions().at(1)->isEnabled());
        QVERIFY(!b.pages->PlanMenu()->actions().at(2)->isEnabled());
        QVERIFY(b.pages->PlanMenu()->actions().at(0)->isEnabled());
        QVERIFY(b.e.prompter.Idle());
    }

    void insertsShowDefaultsAndRefuseWhenFull_data() { BandRows(); }
    void insertsShowDefaultsAndRefuseWhenFull() {
        QFETCH(bool, terrestrial);
        Band b;
        b.terrestrial = terrestrial;
        b.Start(*LettersStore(terrestrial, 2, 0));
        // Slot 2 is the first free one after two entries, and the insert must keep its spare byte.
        b.Plan().Entries[2].EntrySpare = 0x77; // what the free slot happens to hold
        b.pages->InsertPlanEntry();           // closed without OK
        QCOMPARE(b.e.shown.size(), 1);
        QCOMPARE(b.e.shown.at(0), static_cast<QDialog*>(b.entry));
        QCOMPARE(b.entry->windowTitle(), QStringLiteral("Frequency"));
        // The new record 2 shows No 3, the band's analog system name, an empty name, 100.00 MHz
        // and a 5.5 MHz audio frequency; it exists, and the database is modified, even though the
        // dialog was closed without OK.
        QCOMPARE(RowTexts(b.pages->PlanGrid(), 2),
                 QStringList({"3", terrestrial ? "ANALOG T" : "ANALOG", "", Local("100.00 MHz"), Local("5.5 MHz")}));
        QCOMPARE(b.Plan().Entries[2].EntrySpare, 0x77); // the slot's spare byte is kept
        QCOMPARE(b.Plan().Entries[2].Bandwidth, 2);
        QCOMPARE(b.pages->PlanGrid()->FocusedRecordIndex(), 2);
        QCOMPARE(b.e.BarTexts().at(1), QStringLiteral("3 (0%)"));
        QVERIFY(b.e.window->IsModified());

        b.pages->InsertChannel();
        // The caption shows the new channel's 1-based number.
        QCOMPARE(b.channel->windowTitle(), QStringLiteral("Channel Details (1)"));
        // The terrestrial grid has an extra system column, inserted at 1 below, and shows the
        // bandwidth as "6" where the cable grid shows "8.0 MHz"; the dialog's combo shows "6.0
        // MHz" for the same terrestrial default.
        QStringList expected = {
            "1",    "",   Local("100.00 MHz"), terrestrial ? "6" : Local("8.0 MHz"), "", "0", "0", "0", "TV", "MPEG2",
            "MPEG", "FTA"};
        if (terrestrial)
            expected.insert(1, "DVB-T");
        QCOMPARE(RowTexts(b.pages->ChannelGrid(), 0), expected);
        QCOMPARE(Child<TCodeCombo>(b.channel, "cxCB_Bandwidth")->currentText(),
                 terrestrial ? QStringLiteral("6.0 MHz") : QStringLiteral("8.0 MHz"));
        QCOMPARE(b.e.BarTexts().at(2), QStringLiteral("1 (0%)"));

        // Full plan, full list: nothing happens, not even the modified state.
        b.Plan().EntryCount = 150;
        (terrestrial ? b.e.db->ChannelTCount : b.e.db->ChannelCCount) = 1000;
        b.e.Reread();
        b.e.Action(terrestrial ? "dxBLB_DVBT" : "dxBLB_DVBC")->trigger();
        const auto before = CopyDb(*b.e.db);
        b.pages->InsertPlanEntry();
        b.pages->InsertChannel();
        QVERIFY(IdenticalStore(*b.e.db, *before));
        QVERIFY(!b.e.window->IsModified());
        // Still the two dialogs shown earlier, so neither insert opened one.
        QCOMPARE(b.e.shown.size(), 2);
        // The other band's list has its own capacity.
        TBandPages& other = terrestrial ? b.e.window->CablePages() : b.e.window->TerrestrialPages();
        // The other band still has room, so its insert opens a dialog and the count reaches 3.
        other.InsertChannel();
        QCOMPARE(b.e.shown.size(), 3);
    }

    void entryValuesAndTheSystemSwitch_data() {
        QTest::addColumn<bool>("terrestrial");
        QTest::addColumn<QString>("frequency");
        QTest::addColumn<QString>("audio");
        QTest::addColumn<int>("kHz");
        QTest::addColumn<int>("tenths");
        // Frequencies are typed in MHz and stored in kHz, and audio frequencies are stored in
        // tenths: 474.25 becomes 474250, and 9.0 becomes 90.
        for (bool t : {true, false}) {
            const char* band = t ? "T" : "C";
            QTest::addRow("%s 100.00 / 5.5", band) << t << "100.00"
                                                   << "5.5" << 100000 << 55;
            QTest::addRow("%s 64.02", band) << t << "64.02"
                                            << "1.0" << 64020 << 10;
            QTest::addRow("%s 474.25 / 9.0", band) << t << "474.25"
                                                   << "9.0" << 474250 << 90;
            QTest::addRow("%s kHz", band) << t << "191.625"
                                          << "1.0" << 191625 << 10;
            // The separator that is not the user's is a decimal point too, never grouping.
            const QString other = QLocale().decimalPoint() == u"," ? QStringLiteral(".") : QStringLiteral(",");
            QTest::addRow("%s other separator", band) << t << "474" + other + "25"
                                                      << "5" + other + "5" << 474250 << 55;
        }
    }
    void entryValuesAndTheSystemSwitch() {
        QFETCH(bool, terrestrial);
        QFETCH(QString, frequency);
        QFETCH(QString, audio);
        QFETCH(int, kHz);
        QFETCH(int, tenths);
        Band b;
        b.terrestrial = terrestrial;
        auto store = LettersStore(terrestrial, 1, 0);
        TFreqEntry& e0 = (terrestrial ? store->FreqPlansT : store->FreqPlansC)[0].Entries[0];
        // System 1 with bandwidth 1 opens the dialog showing the bandwidth row and hiding the
        // audio row.
        e0.System = 1;
        e0.Bandwidth = 1;
        b.Start(*store);
        b.entry->LoadRecord(0, 0);
        auto* system = Child<TCodeCombo>(b.entry, "cxCB_System");
        QVERIFY(!Child<TCodeCombo>(b.entry, "cxCB_Bandwidth")->isHidden());
        QVERIFY(Child<TSpinEdit>(b.entry, "cxSE_AudioFreq")->isHidden());
        // Text that already holds a comma is typed unchanged, so the other-separator rows keep
        // their separator; all other text goes through Local.
        const auto local = [](const QString& text) { return text.contains(u',') ? text : Local(text); };
        Type(Child<TSpinEdit>(b.entry, "cxSE_Frequency"), local(frequency));
        // Item 0 is analog, which swaps the bandwidth row for the audio row.
        Pick(system, 0); // digital to analog: the bandwidth row goes, the audio row comes
        QVERIFY(Child<TCodeCombo>(b.entry, "cxCB_Bandwidth")->isHidden());
        QVERIFY(!Child<TSpinEdit>(b.entry, "cxSE_AudioFreq")->isHidden());
        Type(Child<TSpinEdit>(b.entry, "cxSE_AudioFreq"), local(audio));
        QVERIFY(b.entry->PressOk());
        const TFreqEntry& e = b.Plan().Entries[0];
        QCOMPARE(int(e.Frequency), kHz);
        QCOMPARE(int(e.AudioFreq), tenths);
        QCOMPARE(e.System, 0);
        QCOMPARE(e.Bandwidth, 1); // hidden, still stored
        // Grid column 4 shows the audio frequency with one decimal, from tenths / 10.
        QCOMPARE(b.pages->PlanGrid()->DisplayText(0, 4), FormatNumber(tenths / 10.0, "0.0 MHz"));
    }

    void frequenciesTakeKilohertzAndRefuseWhatTheyCannotTake_data() {
        QTest::addColumn<bool>("terrestrial");
        QTest::addColumn<bool>("entryDialog"); // else the channel dialog
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("kHz");         // 0: refused
        QTest::addColumn<QString>("message"); // why, when refused
        // The range runs from 40.00 to 970.00 MHz; the "limits" row shows 970 is accepted and
        // stored as 970000.
        const QString range = QStringLiteral("'%1' is out of range: enter a number from %2 to %3.")
                                  .arg("2000", Local("40.00 MHz"), Local("970.00 MHz"));
        for (const bool t : {true, false}) {
            for (const bool entry : {true, false}) {
                const QString name = QStringLiteral("%1 %2").arg(t ? "T" : "C", entry ? "entry" : "channel");
                const auto row = [&](const char* what) -> QTestData& {
                    return QTest::addRow("%s %s", qPrintable(name), what);
                };
                row("191.625") << t << entry << "191.625" << 191625 << QString();
                row("191,625") << t << entry << "191,625" << 191625 << QString();
                row("limits") << t << entry << "970" << 970000 << QString();
                row("out of range") << t << entry << "2000" << 0 << range;
                row("four decimals") << t << entry << "191.6255" << 0
                                     << "'191.6255' has too many decimals: this field takes at most 3.";
                row("not a number") << t << entry << "1.000,5" << 0 << "'1.000,5' is not a valid number.";
            }
        }
    }
    void frequenciesTakeKilohertzAndRefuseWhatTheyCannotTake() {
        QFETCH(bool, terrestrial);
        QFETCH(bool, entryDialog);
        QFETCH(QString, typed);
        QFETCH(int, kHz);
        QFETCH(QString, message);
        Band b;
        b.terrestrial = terrestrial;
        b.Start(*LettersStore(terrestrial, 1, 1));
        const auto before = CopyDb(*b.e.db);
        // Both dialogs share TDetailDialog, so one path presses OK on either.
        TDetailDialog* d = entryDialog ? static_cast<TDetailDialog*>(b.entry) : b.channel;
        const auto load = [&] { entryDialog ? b.entry->LoadRecord(0, 0) : b.channel->LoadRecord(0); };
        load();
        auto* frequency = Child<TSpinEdit>(d, "cxSE_Frequency");
        Type(frequency, typed);
        if (kHz == 0) {
            QVERIFY(!d->PressOk());
            QCOMPARE(b.e.prompter.errors, QStringList({message}));
            // The refused text stays in the field for the user to correct.
            QVERIFY(frequency->text().startsWith(typed)); // kept for the user to correct
            QVERIFY(IdenticalStore(*b.e.db, *before));
            return;
        }
        QVERIFY(d->PressOk());
        QVERIFY(b.e.prompter.errors.isEmpty());
        const std::uint32_t stored =
            entryDialog ? b.Plan().Entries[0].Frequency : b.pages->Band().data.Channel(*b.e.db, 0).Frequency;
        QCOMPARE(int(stored), kHz);
        // The grid keeps its two decimals; the dialog shows the kHz it holds.
        const TGridView* grid = entryDialog ? b.pages->PlanGrid() : b.pages->ChannelGrid();
        const int column = entryDialog ? 3 : b.Col(3);
        QCOMPARE(grid->DisplayText(0, column), FormatNumber(kHz / 1000.0, "0.00 MHz"));
        load();
        // The dialog shows three decimals only when the kHz value is not a multiple of 10: 191625
        // shows as 191.625, and 970000 as 970.00.
        QCOMPARE(frequency->text(), FormatNumber(kHz / 1000.0, kHz % 10 ? "0.000 MHz" : "0.00 MHz"));
    }

    void loadedValuesSurviveOkUnchanged_data() { BandRows(); }
    void loadedValuesSurviveOkUnchanged() {
        QFETCH(bool, terrestrial);
        Band b;
        b.terrestrial = terrestrial;
        auto store = LettersStore(terrestrial, 4, 3);
        auto& plan = (terrestrial ? store->FreqPlansT : store->FreqPlansC)[0];
        // Each odd value below cannot be shown exactly, or matches no item, yet OK without edits
        // must leave it as it was.
        plan.Entries[0].Frequency = 474004; // more precise than the field shows
        plan.Entries[1].Frequency = 30000;  // below the field's range
        plan.Entries[1].AudioFreq = 200;    // above it
        plan.Entries[2].System = 2;         // no such item
        plan.Entries[2].Bandwidth = 9;
        // A 16-byte name with no room left for a terminator.
        plan.Entries[3].Name = {'S', 'I', 'X', 'T', 'E', 'E', 'N', 'C', 'H', 'A', 'R', 'S', 'L', 'O', 'N', 'G'};
        plan.Entries[3].Frequency = 64020;
        if (terrestrial) {
            store->ChannelsT[0].Frequency = 474004;
            store->ChannelsT[0].System = 2;
            store->ChannelsT[0].Profile = 3;
            store->ChannelsT[1].Radio = 2;
            store->ChannelsT[1].AudioCodec = 9;
            store->ChannelsT[2].Scrambled = 0xBEEF;
            store->ChannelsT[2].Bandwidth = 9;
        } else {
            // 1000 kHz is far below the 40 MHz minimum.
            store->ChannelsC[0].Frequency = 1000;
            store->ChannelsC[1].Radio = 2;
            store->ChannelsC[1].AudioCodec = 9;
            store->ChannelsC[2].Scrambled = 0xBEEF;
            store->ChannelsC[2].Bandwidth = 9;
        }
        b.Start(*store);
        const auto before = CopyDb(*b.e.db);
        for (int i = 0; i < 4; ++i) {
            b.entry->LoadRecord(0, i);
            QVERIFY(b.entry->PressOk());
        }
        for (int i = 0; i < 3; ++i) {
            b.channel->LoadRecord(i);
            QVERIFY(b.channel->PressOk());
        }
        QVERIFY(IdenticalStore(*b.e.db, *before));
        QVERIFY(!b.e.window->IsModified()); // OK without a change is no change
        // Grid column 12, mapped for cable by Col, shows "$" for the 0xBEEF value in channel 2.
        QCOMPARE(b.pages->ChannelGrid()->DisplayText(2, b.Col(12)), QStringLiteral("$"));
    }

    void pidFailuresChangeNothing_data() { BandRows(); }
    void pidFailuresChangeNothing() {
        QFETCH(bool, terrestrial);
        // A fresh Band for each field, so one field's failure cannot affect the next.
        for (const char* field : {"cxTE_VideoPID", "cxTE_AudioPID", "cxTE_PCRPID"}) {
            Band b;
            b.terrestrial = terrestrial;
            b.Start(*LettersStore(terrestrial, 0, 2));
            const auto before = CopyDb(*b.e.db);
            const QStringList row = RowTexts(b.pages->ChannelGrid(), 1);
            b.channel->LoadRecord(1);
            Type(Child<QLineEdit>(b.channel, "cxTE_Channel"), "New name");
            Type(Child<TSpinEdit>(b.channel, "cxSE_Frequency"), Local("500.00"));
            Child<QLineEdit>(b.channel, "cxTE_VideoPID")->setText("$100");
            // Every other field is already edited, so the refusal must discard the name and
            // frequency as well; "12 " is refused because of its trailing space.
            Child<QLineEdit>(b.channel, field)->setText("12 ");
            QVERIFY(!b.channel->PressOk());
            QCOMPARE(b.e.prompter.errors, QStringList({"'12 ' is not a valid integer value."}));
            QVERIFY(IdenticalStore(*b.e.db, *before));
            QCOMPARE(RowTexts(b.pages->ChannelGrid(), 1), row);
            QVERIFY(!b.e.window->IsModified());

            // Corrected, the same OK stores everything.
            Child<QLineEdit>(b.channel, field)
                ->setText(QString::fromLatin1(field) == "cxTE_VideoPID" ? "$100" : "65536");
            QVERIFY(b.channel->PressOk());
            const TBandChannelRec& c = b.pages->Band().data.Channel(*b.e.db, 1);
            QCOMPARE(c.VideoPID, 256);
            QCOMPARE(NameToStr(c.Name), std::string("New name"));
            QCOMPARE(c.Frequency, 500000u);
            if (QString::fromLatin1(field) == "cxTE_AudioPID")
                QCOMPARE(c.AudioPID, 0);
        }
    }

    void channelDialogRowsAndCaption_data() { BandRows(); }
    void channelDialogRowsAndCaption() {
        QFETCH(bool, terrestrial);
        Band b;
        b.terrestrial = terrestrial;
        b.Start(*LettersStore(terrestrial, 0, 12));
        // Before any record is loaded the caption names the band; after LoadRecord(11) it shows
        // the 1-based number 12.
        QCOMPARE(b.channel->windowTitle(), terrestrial ? QStringLiteral("Channel T") : QStringLiteral("Channel C"));
        QCOMPARE(b.channel->findChild<TCodeCombo*>("cxCB_System") != nullptr, terrestrial);
        QCOMPARE(b.channel->findChild<TCodeCombo*>("cxCB_Profile") != nullptr, terrestrial);
        // The cable dialog has no system or profile combos, and its bandwidth combo has 3 items
        // against the terrestrial 5.
        QCOMPARE(Child<TCodeCombo>(b.channel, "cxCB_Bandwidth")->count(), terrestrial ? 5 : 3);
        b.channel->LoadRecord(11);
        QCOMPARE(b.channel->windowTitle(), QStringLiteral("Channel Details (12)"));
        // Edit and a double-click open it on the focused record.
        b.pages->ChannelGrid()->SetFocusedRecordIndex(4);
        b.pages->EditChannel();
        QCOMPARE(b.channel->EditIndex(), 4);
        if (terrestrial) {
            Pick(Child<TCodeCombo>(b.channel, "cxCB_System"), 1);
            Pick(Child<TCodeCombo>(b.channel, "cxCB_Profile"), 1);
            Pick(Child<TCodeCombo>(b.channel, "cxCB_Bandwidth"), 0);
            QVERIFY(b.channel->PressOk());
            QCOMPARE(b.e.db->ChannelsT[4].System, 1);
            QCOMPARE(b.e.db->ChannelsT[4].Profile, 1);
            // Columns 1 to 4 show the picked system, the empty name, the frequency and the
            // bandwidth item 0 as 1.7.
            QCOMPARE(RowTexts(b.pages->ChannelGrid(), 4).mid(1, 4).join(u'|'),
                     QStringLiteral("DVB-T2||%1|%2").arg(Local("100.00 MHz"), Local("1.7")));
        }
    }

    void rename_data() { BandRows(); }
    void rename() {
        QFETCH(bool, terrestrial);
        Band b;
        b.terrestrial = terrestrial;
        auto store = LettersStore(terrestrial, 3, 0);
        TFreqPlan& p2 = (terrestrial ? store->FreqPlansT : store->FreqPlansC)[2];
        // The selector must show all 16 bytes, even though no terminator follows them.
        p2.Name = {'S', 'I', 'X', 'T', 'E', 'E', 'N', 'C', 'H', 'A', 'R', 'S', 'L', 'O', 'N', 'G'};
        b.Start(*store);
        QComboBox* selector = b.pages->PlanSelector();
        QCOMPARE(selector->itemText(2), QStringLiteral("SIXTEENCHARSLONG"));

        // A cancelled box keeps all 16 bytes and changes nothing.
        selector->setCurrentIndex(2);
        // A nullopt answer stands for a cancelled input box; the prompter records each input as
        // caption|prompt|default text.
        b.e.prompter.inputAnswers = {std::nullopt};
        b.pages->RenamePlan();
        QCOMPARE(b.e.prompter.inputs, QStringList({"Rename Plan|New Plan Name:|SIXTEENCHARSLONG"}));
        QCOMPARE(NameToStr(b.Plan(2).Name), std::string("SIXTEENCHARSLONG"));
        QVERIFY(!b.e.window->IsModified());

        // A 20-character name is stored as 15; the selector shows what was stored.
        selector->setCurrentIndex(0);
        // Only 15 characters are stored; the selector keeps index 0, and the grid still shows the
        // plan's three entries.
        b.e.prompter.inputAnswers = {QStringLiteral("ABCDEFGHIJKLMNOPQRST")};
        b.pages->RenamePlan();
        QCOMPARE(NameToStr(b.Plan(0).Name), std::string("ABCDEFGHIJKLMNO"));
        QCOMPARE(selector->itemText(0), QStringLiteral("ABCDEFGHIJKLMNO"));
        QCOMPARE(selector->currentIndex(), 0);
        QCOMPARE(b.pages->PlanGrid()->RecordCount(), 3);
        QVERIFY(b.e.prompter.Idle());
    }

    void sortedPlanGridEditsTheRightEntry_data() { BandRows(); }
    void sortedPlanGridEditsTheRightEntry() {
        QFETCH(bool, terrestrial);
        Band b;
        b.terrestrial = terrestrial;
        b.Start(*LettersStore(terrestrial, 5, 0));
        TGridView* g = b.pages->PlanGrid();
        // Sorting by the frequency column, descending, puts E (record 4) in row 0.
        g->SortByColumn(3, Qt::DescendingOrder);
        g->SetFocusedRowIndex(0); // E, the highest frequency
        // The double-click passes a record index, not a row, so the dialog opens on plan 0, entry
        // 4.
        emit g->RecordDoubleClicked(g->FocusedRecordIndex());
        QCOMPARE(b.entry->EditPlan(), 0);
        QCOMPARE(b.entry->EditIndex(), 4);
        QCOMPARE(g->DisplayText(4, 0), QStringLiteral("5")); // "No" is the position in the plan
    }
};

QTEST_MAIN(BandEditingTest)
#include "BandEditingTest.moc"
