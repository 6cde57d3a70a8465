/*
 * Tests the device settings dialog through an editor fixture. Each case builds a store with
 * SettingsStore and opens the dialog with Open. It then drives the dialog's spin edits, code
 * combos and scroll bars, and either presses OK through cxB_UpdateClick or closes with reject.
 * Checks cover what reaches the fixture's database, the modified flag, the undo history and the
 * prompter's error texts. FormShow refills the controls from the database, so a case that changes
 * the store between steps calls it again before pressing OK.
 */
#include "settings/SettingsDialog.h"
#include "DialogTestSupport.h"
#include "EditorFixture.h"
#include "TestStores.h"
#include "database/DatabaseFile.h"
#include "widgets/CodeCombo.h"
#include "widgets/SpinEdit.h"

#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

using namespace db;
using namespace widgets;
using namespace settings;

namespace {

// Settings within every control's range, the rest of the store random (opaque fields included).
std::unique_ptr<TDatabase> SettingsStore(std::uint32_t seed) {
    // The random store gives every field a value, and only the fields that must fit a control's
    // range are overwritten below; the untouched random bytes are what let the OK tests show that
    // nothing else is rewritten.
    auto db = RandomDb(seed).Make();
    TSettingsGeneral& g = db->SettingsGeneral;
    // The braced list fills the general group field by field; passing g.GeneralSpare back in keeps
    // that field's random value rather than zeroing it.
    g = {2, 3, 1, 4, 10, 11, 12, 13, 1, 2, g.GeneralSpare, 4};
    db->SettingsS.PowerDisplay = 2;
    db->SettingsS.AutoLoopCount = 5;
    db->SettingsS.RfLevelAdj = -12;
    // Both band groups are handled through their common TSettingsBand base, so the DVBT and DVBC
    // settings receive identical in-range values from one loop body.
    for (TSettingsBand* b :
         {static_cast<TSettingsBand*>(&db->SettingsT), static_cast<TSettingsBand*>(&db->SettingsC)}) {
        b->PowerDisplay = 1;
        b->MaxCBER = 3;
        b->MaxVBER = 6;
        b->RfLevelAdj = 37;
        // Power levels are stored in tenths, as fieldCases shows (typed 12.3 is stored as 123), so
        // 9999 shows as 999.9 and 201 as 20.1, which is below the 25.5 maximum of the MinPower
        // spin edit.
        b->MaxPower = 9999;
        b->MinPower = 201;
    }
    return db;
}

} // namespace

class SettingsDialogTest : public QObject {
    Q_OBJECT

    struct Open {
        TEditorFixture e;
        TF_Settings* d = nullptr;
        // Starts the fixture on the store, keeps the window's settings dialog and triggers the
        // settings action, so the dialog is already shown and filled when a test body starts.
        explicit Open(const TDatabase& store) {
            e.StartWith(store);
            d = e.window->SettingsDialog();
            e.Action("dxBLB_Settings")->trigger();
        }
    };

private slots:
    void layoutAndOpening() {
        TEditorFixture empty;
        empty.Start();
        // With no store loaded the settings action is disabled, so the dialog cannot be opened on
        // nothing.
        QVERIFY(!empty.Action("dxBLB_Settings")->isEnabled());

        Open o(*SettingsStore(1));
        // Triggering the action shows exactly one dialog, and it is this one.
        QCOMPARE(o.e.shown, QList<QDialog*>({o.d}));
        QCOMPARE(o.d->windowTitle(), QStringLiteral("Device Settings"));
        QCOMPARE(o.d->size(), QSize(524, 535));
        QStringList titles;
        for (QGroupBox* g : o.d->findChildren<QGroupBox*>())
            titles << g->title();
        // The titles come in findChildren order, with their surrounding spaces; the geometry
        // checks below rely on that same order.
        QCOMPARE(titles, QStringList({" General Settings ", " DVBS Settings ", " DVBC Settings ", " DVBT Settings "}));
        // Child geometries only hold their laid-out values after the dialog is shown and its
        // layout activated; before that every box would report its default rectangle.
        o.d->show(); // lay it out
        o.d->layout()->activate();
        // Indexes follow the title order: 0 General, 1 DVBS, 2 DVBC, 3 DVBT.
        const auto at = [&](int i) { return o.d->findChildren<QGroupBox*>().at(i)->geometry(); };
        QVERIFY(at(0).bottom() < at(1).top()); // General above DVBS
        QVERIFY(at(2).bottom() < at(3).top()); // DVBC above DVBT
        QVERIFY(at(0).right() < at(2).left()); // left and right columns
        QCOMPARE(at(0).top(), at(2).top());
        o.d->hide();
        QCOMPARE(Child<TCodeCombo>(o.d, "cxCB_PowerDisplayT")->itemText(2), QStringLiteral("dbmV"));
        QCOMPARE(Child<TCodeCombo>(o.d, "cxCB_Language")->itemText(1), QStringLiteral("Türkçe"));
        // The loop count combo shows each stored value plus four: a stored 5 shows "9" below, a
        // stored 0 shows "4" in shownValuesAndOutOfRangeBytes, and item 28 stores 28 in the row
        // named "AutoLoopCount 32".
        QCOMPARE(Child<TCodeCombo>(o.d, "cxCB_AutoLoopCount")->count(), 29);
        QCOMPARE(Child<QScrollBar>(o.d, "sb_contrast")->maximum(), 20);
        // The maximum of 25.5 is 255 tenths, the largest value one byte can hold.
        QCOMPARE(Child<TSpinEdit>(o.d, "cxSE_MinPowerC")->maximum(), 25.5);
        // FormShow copied the store; each level shows its number beside the bar.
        QCOMPARE(Child<QScrollBar>(o.d, "sb_Volume")->value(), 13);
        QCOMPARE(Child<QLabel>(o.d, "sb_VolumeValue")->text(), QStringLiteral("13"));
        // Moving the bar updates its label at once, before any OK.
        Child<QScrollBar>(o.d, "sb_Volume")->setValue(7);
        QCOMPARE(Child<QLabel>(o.d, "sb_VolumeValue")->text(), QStringLiteral("7"));
        QCOMPARE(Child<TCodeCombo>(o.d, "cxCB_AutoLoopCount")->currentText(), QStringLiteral("9"));
    }

    // OK without a change keeps every byte, makes no undo step and leaves the database unmodified.
    void okWithoutChangesKeepsEveryByte() {
        // Seed 2 gives random bytes in every field the dialog does not own, so the byte-for-byte
        // comparison covers them.
        const auto store = SettingsStore(2);
        Open o(*store);
        const std::vector<std::uint8_t> before = SerializeDatabase(*o.e.db);
        QVERIFY(!o.e.window->IsModified());
        // cxB_UpdateClick is the OK path; with unchanged controls it must write back exactly the
        // loaded values.
        o.d->cxB_UpdateClick();
        QVERIFY(!o.e.window->IsModified());
        QCOMPARE(o.e.window->History().UndoCount(), 0u);
        QCOMPARE(SerializeDatabase(*o.e.db), before); // opaque fields and spares included

        // The close button stores nothing and leaves the modified state alone.
        o.e.Reread();
        // The dialog is refilled from the reread store before controls are changed, so the later
        // comparison sees only what reject might have written.
        o.d->FormShow();
        Child<TCodeCombo>(o.d, "cxCB_Language")->setCurrentIndex(5);
        Child<QScrollBar>(o.d, "sb_Brightness")->setValue(1);
        // reject is the close path, so the changed language and brightness must not reach the
        // store.
        o.d->reject();
        QCOMPARE(SerializeDatabase(*o.e.db), before);
        QVERIFY(!o.e.window->IsModified());
    }

    // Each pass writes a different level straight into the database, reloads the dialog with
    // FormShow and presses OK; the values must come back unchanged. At adj = 50, C.MinPower is
    // 255, the 25.5 maximum, and T.MinPower runs from 0 to 100.
    void everyStoredLevelSurvivesOk() {
        Open o(*SettingsStore(3));
        for (int adj = -50; adj <= 50; ++adj) {
            // The DVBS level is one signed byte, while the DVBT and DVBC levels are two signed
            // bytes, which matches the 0xCE and 0xFFCE patterns checked in fieldCases.
            o.e.db->SettingsS.RfLevelAdj = static_cast<std::int8_t>(adj);
            o.e.db->SettingsT.RfLevelAdj = static_cast<std::int16_t>(adj);
            o.e.db->SettingsC.RfLevelAdj = static_cast<std::int16_t>(-adj);
            o.e.db->SettingsT.MinPower = static_cast<std::uint8_t>(adj + 50);
            o.e.db->SettingsC.MinPower = static_cast<std::uint8_t>(adj + 205);
            o.d->FormShow();
            o.d->cxB_UpdateClick();
            QCOMPARE(int(o.e.db->SettingsS.RfLevelAdj), adj);
            QCOMPARE(int(o.e.db->SettingsT.RfLevelAdj), adj);
            QCOMPARE(int(o.e.db->SettingsC.RfLevelAdj), -adj);
            QCOMPARE(int(o.e.db->SettingsT.MinPower), adj + 50);
            QCOMPARE(int(o.e.db->SettingsC.MinPower), adj + 205);
        }
    }

    // Each row names a control, the input it gets, the field that OK writes and the integer that
    // field must then hold. Levels are tenths, so -5.0 dB becomes -50, which is 0xCE as one byte
    // and 0xFFCE as two.
    void fieldCases_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("input"); // typed into a spin edit, or an item index / slider value
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("stored");
        QTest::newRow("RfLevelAdj S -5.0 -> CEh") << "cxSE_RfLevelAdjS"
                                                  << "-5.0"
                                                  << "S.RfLevelAdj" << -50;
        QTest::newRow("RfLevelAdj T -5.0 -> FFCEh") << "cxSE_RfLevelAdjT"
                                                    << "-5.0"
                                                    << "T.RfLevelAdj" << -50;
        QTest::newRow("RfLevelAdj C 4.9") << "cxSE_RfLevelAdjC"
                                          << "4.9"
                                          << "C.RfLevelAdj" << 49;
        QTest::newRow("MaxPower 1100.0") << "cxSE_MaxPowerT"
                                         << "1100.0"
                                         << "T.MaxPower" << 11000;
        QTest::newRow("MaxPower 12.3") << "cxSE_MaxPowerC"
                                       << "12.3"
                                       << "C.MaxPower" << 123;
        QTest::newRow("MinPower 25.5") << "cxSE_MinPowerT"
                                       << "25.5"
                                       << "T.MinPower" << 255;
        // Item index 28 shows 32 (index plus four) and stores 28.
        QTest::newRow("AutoLoopCount 32") << "cxCB_AutoLoopCount"
                                          << "28"
                                          << "S.AutoLoopCount" << 28;
        QTest::newRow("aBER is MaxVBER") << "cxCB_MaxVBERT"
                                         << "7"
                                         << "T.MaxVBER" << 7;
        QTest::newRow("bBER is MaxCBER") << "cxCB_MaxCBERC"
                                         << "0"
                                         << "C.MaxCBER" << 0;
        // For combos and scroll bars the stored value is the item index or bar position unchanged.
        QTest::newRow("language") << "cxCB_Language"
                                  << "14"
                                  << "G.Language" << 14;
        QTest::newRow("volume") << "sb_Volume"
                                << "20"
                                << "G.Volume" << 20;
        QTest::newRow("transparency") << "sb_transparency"
                                      << "0"
                                      << "G.Transparency" << 0;
    }

    void fieldCases() {
        QFETCH(QString, control);
        QFETCH(QString, input);
        QFETCH(QString, field);
        QFETCH(int, stored);
        Open o(*SettingsStore(4));
        QWidget* w = o.d->findChild<QWidget*>(control);
        QVERIFY(w);
        // The widget type picks the input method: spin edits get the text typed through Type and
        // Local, code combos get the item index, and any other control is treated as a scroll bar.
        if (auto* spin = qobject_cast<TSpinEdit*>(w))
            Type(spin, Local(input));
        else if (auto* combo = qobject_cast<TCodeCombo*>(w))
            combo->setCurrentIndex(input.toInt());
        else
            qobject_cast<QScrollBar*>(w)->setValue(input.toInt());
        o.d->cxB_UpdateClick();
        const TDatabase& db = *o.e.db;
        // Every candidate field is read after OK and widened to int, so that negative levels keep
        // their sign; the row's field name then picks the one to compare.
        const QMap<QString, int> fields = {
            {"S.RfLevelAdj", db.SettingsS.RfLevelAdj},
            {"T.RfLevelAdj", db.SettingsT.RfLevelAdj},
            {"C.RfLevelAdj", db.SettingsC.RfLevelAdj},
            {"T.MaxPower", db.SettingsT.MaxPower},
            {"C.MaxPower", db.SettingsC.MaxPower},
            {"T.MinPower", db.SettingsT.MinPower},
            {"C.MinPower", db.SettingsC.MinPower},
            {"S.AutoLoopCount", db.SettingsS.AutoLoopCount},
            {"T.MaxVBER", db.SettingsT.MaxVBER},
            {"C.MaxCBER", db.SettingsC.MaxCBER},
            {"G.Language", db.SettingsGeneral.Language},
            {"G.Volume", db.SettingsGeneral.Volume},
            {"G.Transparency", db.SettingsGeneral.Transparency},
        };
        QCOMPARE(fields.value(field), stored);
        // The byte patterns of the signed fields.
        if (field == "S.RfLevelAdj")
            QCOMPARE(static_cast<std::uint8_t>(db.SettingsS.RfLevelAdj), 0xCE);
        if (field == "T.RfLevelAdj")
            QCOMPARE(static_cast<std::uint16_t>(db.SettingsT.RfLevelAdj), 0xFFCE);
    }

    void shownValuesAndOutOfRangeBytes() {
        auto store = SettingsStore(5);
        // As a signed byte 0xFB is -5, so the spin edit shows -0.5 dB.
        store->SettingsS.RfLevelAdj = static_cast<std::int8_t>(0xFB);
        store->SettingsS.AutoLoopCount = 0;
        // 25 is past the bar's maximum of 20, so the bar shows 20, and OK then stores 20.
        store->SettingsGeneral.Volume = 25;
        // Language 20 matches no item, so the combo has no current index, and OK leaves the stored
        // 20 as it is.
        store->SettingsGeneral.Language = 20;
        store->SettingsT.MaxVBER = 40;
        Open o(*store);
        QCOMPARE(Child<TSpinEdit>(o.d, "cxSE_RfLevelAdjS")->text(), Local("-0.5 dB"));
        QCOMPARE(Child<TCodeCombo>(o.d, "cxCB_AutoLoopCount")->currentText(), QStringLiteral("4"));
        QCOMPARE(Child<QScrollBar>(o.d, "sb_Volume")->value(), 20);
        QCOMPARE(Child<TCodeCombo>(o.d, "cxCB_Language")->currentIndex(), -1);
        o.d->cxB_UpdateClick();
        QCOMPARE(o.e.db->SettingsGeneral.Volume, 20);   // shown at 20, stored as 20
        QCOMPARE(o.e.db->SettingsGeneral.Language, 20); // no item picked: kept
        QCOMPARE(o.e.db->SettingsT.MaxVBER, 40);
        QCOMPARE(o.e.db->SettingsS.RfLevelAdj, -5);

        // A level that is not a number refuses OK and changes nothing.
        o.d->FormShow();
        // The copy taken before the refused OKs must still match the database after each of them.
        const auto before = std::make_unique<TDatabase>(*o.e.db);
        // The text mixes both separators and is refused as a whole rather than read in part.
        Type(Child<TSpinEdit>(o.d, "cxSE_MaxPowerT"), QStringLiteral("1.000,5"));
        o.d->cxB_UpdateClick();
        QCOMPARE(o.e.prompter.errors, QStringList({"'1.000,5' is not a valid number."}));
        QVERIFY(IdenticalStore(*o.e.db, *before));

        // Nor is a level beyond a field's range limited quietly (a byte of tenths would wrap): OK says
        // which range the field takes.
        o.d->FormShow();
        o.e.prompter.errors.clear();
        // 30.0 would be 300 tenths, which does not fit in a byte; OK refuses it with the field's
        // range instead of wrapping or clamping it.
        Type(Child<TSpinEdit>(o.d, "cxSE_MinPowerC"), Local("30.0"));
        o.d->cxB_UpdateClick();
        QCOMPARE(o.e.prompter.errors, QStringList({QStringLiteral("'%1' is out of range: enter a number from %2 to %3.")
                                                       .arg(Local("30.0"), Local("0.0 dBuV"), Local("25.5 dBuV"))}));
        QVERIFY(IdenticalStore(*o.e.db, *before));

        // Picking an item stores it.
        o.d->FormShow();
        // Once an item is picked, OK stores its index in place of the kept out-of-range value.
        Child<TCodeCombo>(o.d, "cxCB_Language")->setCurrentIndex(2);
        o.d->cxB_UpdateClick();
        QCOMPARE(o.e.db->SettingsGeneral.Language, 2);
    }
};

QTEST_MAIN(SettingsDialogTest)
#include "SettingsDialogTest.moc"
