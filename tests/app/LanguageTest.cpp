// Interface languages: which files are offered, what a switch re-texts, and the template for translators.

#include "EditorFixture.h"
#include "app/CheckPanel.h"
#include "app/ComparePanel.h"
#include "app/VersionsDialog.h"
#include "editor/ImportDialog.h"
#include "satellite/ChannelDialog.h"
#include "satellite/LNBDialog.h"
#include "satellite/SatDialog.h"
#include "satellite/SatellitePages.h"
#include "satellite/TPDialog.h"
#include "settings/SettingsDialog.h"
#include "terrestrial_cable/BandChannelDialog.h"
#include "terrestrial_cable/FreqDialog.h"
#include "widgets/CustomFilterDialog.h"
#include "widgets/FormTexts.h"
#include "widgets/IniFile.h"
#include "widgets/LanguageFile.h"
#include "widgets/LanguageManager.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

using namespace db;
using namespace widgets;
using namespace editor;
using namespace sat;

namespace {

// Truncate makes a path written a second time hold only the new text. A failed open is recorded as
// a test failure and returns from this helper only, so the calling test goes on.
void WriteFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// Collects the items in their shown order, so a test can compare a whole drop-down list, and its
// order, in one QCOMPARE.
QStringList Items(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// A German file that translates a few texts of the window, one dialog and one constant.
const QByteArray kGerman = "\xEF\xBB\xBF; Deutsch\n"
                           "LANGID=1031\n"
                           "[f_main]\n"
                           "1=ZTQ PC-Editor\n"
                           "10=Kanalliste\n"
                           "400=Nr.\n"
                           "403=Name des Senders, wie ihn das Ger\xC3\xA4t zeigt\n"
                           "1000=Einf\xC3\xBCgen\n"
                           "[F_LNB]\n"
                           "1=LNB-Details\n"
                           "101=UNIVERSAL\\nMDU\\nEINZELN\n"
                           "[$CONSTANTS]\n"
                           "SFilterBoxAllCaption=(Alle)\n"
                           "SFilterOperatorIsNull=ist leer\n"
                           "SFilterControlDialogActionCancelCaption=Zur\xC3\xBC"
                           "ck\n"
                           "DelChan1=Ausgew\xC3\xA4hlte Kan\xC3\xA4le l\xC3\xB6schen?\n"
                           "Caption=DVB-Editor -\n";

// A language in which every text of the template is marked and a good deal longer than the English one (as
// Russian or German run): a text on screen without the marks has no key a translator could change.
QByteArray PseudoLanguage(const QString& templateText) {
    // The template is read with the same parser as a language file, so its sections and numbered
    // keys are the English source for every text.
    const TLanguageFile english = TLanguageFile::Parse(templateText.toUtf8());
    QString out = QStringLiteral("LANGID=1049\n");
    for (auto section = english.sections.cbegin(); section != english.sections.cend(); ++section) {
        out += u'[' + section.key() + QStringLiteral("]\n");
        for (auto text = section.value().cbegin(); text != section.value().cend(); ++text) {
            // In f_main, texts numbered 1500 and above are copied unchanged, as the shortcut flag
            // names them. The inserted ribbon item in aNewControlMovesNoNumber puts "Ctrl+K" at
            // 1590, and a marked copy of such a text would no longer read as a key sequence.
            const bool shortcut = section.key() == QStringLiteral("f_main") && text.key().toInt() >= 1500;
            // A text with line breaks is a list, such as the items of a drop-down. Each item is
            // marked on its own, so every item carries the marks and the count of items stays the
            // same.
            QStringList items = text.value().split(u'\n');
            for (QString& item : items) {
                // Empty items stay empty. Padding is a third of the item's length, rounded down:
                // "MDU" gets one extra character and "UNIVERSAL" three. An item of one or two
                // characters gets only the two marks.
                if (!shortcut && !item.isEmpty())
                    item = u'\u2039' + item + QString(item.size() / 3, u'\u0436') + u'\u203A';
            }
            // The joined line breaks are escaped again, so each list comes back as one line of the
            // file. The parser's unescaping turns it back into items.
            out += text.key() + u'=' + EscapeLngValue(items.join(u'\n')) + u'\n';
        }
    }
    // The LANGID written here is the one everyShownTextHasAKey expects as the current language
    // after the switch.
    return out.toUtf8();
}

// A text with no letter (a number, punctuation or nothing at all) cannot be missing a translation,
// so the check that looks for unmarked texts skips it.
bool HasLetters(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

} // namespace

// Each private slot is one test that QTest runs in turn. Each test builds its own fixture, so no
// files or settings pass from one test to the next.
class LanguageTest : public QObject {
    Q_OBJECT

private slots:
    // Of the .lng files in the program's folder, only those with a numeric LANGID other than 0 and
    // 1033 are offered. English is always first. A later file with the same LANGID takes the
    // earlier file's place in the list. That is why Deutsch (g_german) stands before français
    // (f_french), although g sorts after f.
    void whichFilesAreOffered() {
        TEditorFixture e;
        WriteFile(e.Path("a_german.lng"), "LANGID=1031\n[f_main]\n1=Alt\n");
        WriteFile(e.Path("b_none.lng"), "; no identifier\n[f_main]\n1=x\n");
        WriteFile(e.Path("c_zero.lng"), "LANGID=0\n");
        WriteFile(e.Path("d_english.lng"), "LANGID=1033\n");
        WriteFile(e.Path("e_text.lng"), "LANGID=deutsch\n");
        WriteFile(e.Path("f_french.lng"), "LANGID=1036\n");
        WriteFile(e.Path("g_german.lng"), "LANGID = 1031\n[f_main]\n1=Neu\n"); // later: replaces a_german
        // A named pipe has no writer, so opening it for reading would block. The link to it under
        // a .lng name tests that the scan turns away anything that is not a regular file.
        QVERIFY(::mkfifo(QFile::encodeName(e.Path("pipe")), 0666) == 0);
        QVERIFY(QFile::link(e.Path("pipe"), e.Path("h_pipe.lng"))); // must not hold up the start
        // After the value, blanks and a ";" comment still leave 1055 as the identifier.
        WriteFile(e.Path("i_turkish.lng"), "LANGID=1055   ; T\xC3\xBCrk\xC3\xA7"
                                           "e, with a comment\n");
        // Files without the .lng extension are not looked at, even with a valid LANGID, so no
        // message is expected for this file.
        WriteFile(e.Path("notes.txt"), "LANGID=1036\n");
        QDir(e.dir.path()).mkdir(QStringLiteral("sub"));
        WriteFile(e.Path("sub/italian.lng"), "LANGID=1040\n"); // not searched
        // Every file left out is named on standard error, with the reason.
        const auto skipped = [&e](const char* name, const QString& why) {
            // ignoreMessage both expects the warning and keeps it off the output. An expected
            // warning that never comes fails the test, so each reason must match the text word for
            // word.
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable(e.Path(name) + QStringLiteral(" is not offered as a language: ") + why));
        };
        // a_german and g_german share 1031. The one later in name order wins and the earlier one
        // is reported.
        skipped("a_german.lng", e.Path("g_german.lng") + " has the same LANGID 1031 and comes later in name order");
        skipped("b_none.lng", "it has no LANGID");
        skipped("c_zero.lng", "its LANGID \"0\" is not a language identifier");
        // 1033 is the built-in English, so a file claiming it would offer a second English.
        skipped("d_english.lng", "its LANGID 1033 is the built-in English");
        skipped("e_text.lng", "its LANGID \"deutsch\" is not a language identifier");
        // The pipe gets its own message, different from the "not offered" one used for files that
        // were read.
        QTest::ignoreMessage(QtWarningMsg, qPrintable("A language file is not used: " + e.Path("h_pipe.lng") +
                                                      " is not a regular file"));
        // The expected messages have to be registered before Start scans the folder, because they
        // are printed during the scan.
        e.Start();
        QCOMPARE(Items(e.window->LanguageSelector()), QStringList({"English", "Deutsch", "fran\u00E7ais",
                                                                   "T\u00FCrk\u00E7"
                                                                   "e"}));
        QCOMPARE(e.window->Languages().File(1), e.Path("g_german.lng"));
        e.window->LanguageSelector()->setCurrentIndex(1);
        // "Neu" comes from g_german, and "Alt" from a_german does not appear, so the replaced file
        // is never read.
        QCOMPARE(ShownTitle(*e.window), QStringLiteral("Neu"));
    }

    // A user who cannot write the program's folder adds a language in the user's own folder; a file of a
    // language the program ships replaces the shipped one there.
    void theUsersFolderAddsAndOverridesLanguages() {
        // Only the share and user folders hold language files here. The other paths point at the
        // fixture's own folder, which holds none.
        TEditorFixture e;
        QVERIFY(QDir(e.dir.path()).mkpath(QStringLiteral("share")) &&
                QDir(e.dir.path()).mkpath(QStringLiteral("user")));
        WriteFile(e.Path("share/german.lng"), "LANGID=1031\n[f_main]\n1=Geliefert\n");
        WriteFile(e.Path("share/french.lng"), "LANGID=1036\n");
        WriteFile(e.Path("user/a_mine.lng"), "LANGID=1031\n[f_main]\n1=Meins\n");
        WriteFile(e.Path("user/turkish.lng"), "LANGID=1055\n");
        e.Start(TProgramPaths{e.dir.path(), e.Path("share"), e.dir.path(), e.Path("user"), e.dir.path()});
        // The shipped files come first in name order (french, german). The user's a_mine has
        // LANGID 1031, so it takes German's place instead of coming first, and Turkish, which is
        // new, goes at the end.
        QCOMPARE(Items(e.window->LanguageSelector()),
                 QStringList({"English", "fran\u00E7ais", "Deutsch", "T\u00FCrk\u00E7e"}));
        // The slot of Deutsch now names the user's file, and switching to it shows that file's
        // texts.
        QCOMPARE(e.window->Languages().File(2), e.Path("user/a_mine.lng"));
        e.window->LanguageSelector()->setCurrentIndex(2);
        QCOMPARE(ShownTitle(*e.window), QStringLiteral("Meins"));
    }

    // The setting keeps the language's position in the selector, not its LANGID. A file added
    // later can therefore change which language that position names, and a stored position with no
    // language behind it falls back to English.
    void theIndexIsStoredSoANewFileCanMoveIt() {
        TEditorFixture first;
        WriteFile(first.Path("french.lng"), "LANGID=1036\n[f_main]\n1=Editeur\n");
        first.Start();
        first.window->LanguageSelector()->setCurrentIndex(1);
        // close() has to succeed for the position to be written to the settings file.
        QVERIFY(first.window->close());
        // The default of -1 tells a missing key apart from a stored 0.
        QCOMPARE(TIniFile(first.Path("DVB_ZTQ.ini")).ReadInteger("FORM", "LANG", -1), 1);

        // A German file sorts before the French one: the stored index now names German.
        TEditorFixture second;
        // The files are copied before Start, so the scan and the stored position see them
        // together.
        QFile::copy(first.Path("french.lng"), second.Path("french.lng"));
        QFile::copy(first.Path("DVB_ZTQ.ini"), second.Path("DVB_ZTQ.ini"));
        WriteFile(second.Path("deutsch.lng"), "LANGID=1031\n[f_main]\n1=Editor auf Deutsch\n");
        second.Start();
        // The position stays 1, but with "deutsch.lng" sorting before "french.lng" it now names
        // 1031.
        QCOMPARE(second.window->LanguageSelector()->currentIndex(), 1);
        QCOMPARE(second.window->Languages().CurrentId(), 1031);
        QCOMPARE(ShownTitle(*second.window), QStringLiteral("Editor auf Deutsch"));

        // An index that names no language leaves English.
        TEditorFixture third;
        // Only English is offered here, so position 5 names nothing, and the selector falls back
        // to English at position 0.
        WriteFile(third.Path("DVB_ZTQ.ini"), "[FORM]\nLANG=5\n");
        third.Start();
        QCOMPARE(third.window->Languages().CurrentId(), 1033);
        QCOMPARE(third.window->LanguageSelector()->currentIndex(), 0);
    }

    // kGerman translates only a few keys. Every key it lacks has to keep its English text, and
    // switching back to English has to restore every text, including those of a dialog built after
    // the switch.
    void aSwitchRetextsEveryFormAndBackAgain() {
        TEditorFixture e;
        WriteFile(e.Path("german.lng"), kGerman);
        e.StartWith(*FixtureStore());
        TGridView* channels = e.window->SatellitePages().cxGTV_Channel();
        QCOMPARE(channels->Column(0).caption, QStringLiteral("No"));
        const QHeaderView* header = channels->Table()->horizontalHeader();
        // The width is taken before the switch. With 400 captioning column 0, 403 is taken to
        // caption column 3, and its long German text has to widen that column.
        const int channelWidth = header->sectionSize(3);
        // The filter dialog's button box is taken before the switch, so the same widget can be
        // checked after Qt's own language-change pass.
        QDialogButtonBox* customButtons = channels->CustomFilterDialog()->findChild<QDialogButtonBox*>();
        e.window->LanguageSelector()->setCurrentIndex(1);
        QCOMPARE(ShownTitle(*e.window), QStringLiteral("ZTQ PC-Editor"));
        QCOMPARE(e.window->PageControl()->tabText(0), QStringLiteral("Kanalliste"));
        QCOMPARE(channels->Column(0).caption, QStringLiteral("Nr."));
        QCOMPARE(e.window->SatellitePages().pmSatellites()->actions().at(0)->text(), QStringLiteral("Einf\u00FCgen"));
        QCOMPARE(e.window->LNBDialog()->windowTitle(), QStringLiteral("LNB-Details"));
        // The escaped line breaks of 101 in F_LNB split into three drop-down items.
        QCOMPARE(Items(e.window->LNBDialog()->findChild<QComboBox*>("cxCB_LNB_Type")),
                 QStringList({"UNIVERSAL", "MDU", "EINZELN"}));
        // Tab 1 has no key in kGerman, so it keeps the English design text.
        QCOMPARE(e.window->PageControl()->tabText(1), QStringLiteral("TP List")); // not translated: English
        // The grids' filter interface follows the constants.
        QCOMPARE(channels->FilterTexts().boxAll, QStringLiteral("(Alle)"));
        QCOMPARE(channels->FilterTexts().operators.at(12), QStringLiteral("ist leer"));
        QCOMPARE(channels->FilterTexts().boxBlanks, QStringLiteral("(Blanks)"));
        // Qt's own buttons (message boxes, file dialogs) speak the language too.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Ja"));
        // ...but where a language file names a button, its word stays, also after Qt's own re-texting.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCOMPARE(customButtons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Zur\u00FCck"));
        // The columns are fitted to the new captions.
        QVERIFY(header->sectionSize(3) > channelWidth + 100);

        // Constants fall back key by key; a dialog built after the switch comes up in German.
        channels->SelectRecord(0, false);
        e.prompter.confirmAnswers = {false, false};
        e.window->SatellitePages().DeleteChannels();
        e.window->SatellitePages().cxGTV_SAT()->SetFocusedRecordIndex(0);
        e.window->SatellitePages().DeleteSatellite();
        // DelChan1 is in kGerman, so its German question is shown.
        QCOMPARE(e.prompter.confirms.at(0), QStringLiteral("Ausgew\u00E4hlte Kan\u00E4le l\u00F6schen?"));
        // The satellite question has no German key, so the English text is shown. That key falls
        // back on its own while others are translated.
        QVERIFY(e.prompter.confirms.at(1).startsWith(QStringLiteral("Do you want to delete the Satelitte?")));
        // A dialog built after the switch comes up in German without a switch of its own. When
        // English returns, it changes back along with the rest.
        TF_LNB later(*e.window);
        QCOMPARE(later.windowTitle(), QStringLiteral("LNB-Details"));

        // Back to English: every text as designed.
        e.window->LanguageSelector()->setCurrentIndex(0);
        QCOMPARE(ShownTitle(*e.window), QStringLiteral("ZTQ PC Editor"));
        QCOMPARE(channels->Column(0).caption, QStringLiteral("No"));
        QCOMPARE(e.window->LNBDialog()->windowTitle(), QStringLiteral("LNB Details"));
        QCOMPARE(later.windowTitle(), QStringLiteral("LNB Details"));
        QCOMPARE(channels->FilterTexts().boxAll, QStringLiteral("(All)"));
        QCOMPARE(channels->FilterTexts().operators.at(12), QStringLiteral("is blank"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
        // Texts() returns a std::string, hence the conversion. The constant is back to its English
        // wording, not left at the German one.
        QCOMPARE(QString::fromStdString(e.window->Texts().Text(TextId::DelChan1)),
                 QStringLiteral("Do you want to delete the selected channel(s)?"));
    }

    // The title is the Caption constant, a space, the loaded file's path and '*'. With kGerman
    // that is "DVB-Editor - " followed by the path and '*'. A switch rebuilds the title from the
    // new constant but keeps the file part.
    void aLoadedFileStaysInTheTitle() {
        TEditorFixture e;
        WriteFile(e.Path("german.lng"), kGerman);
        e.Start();
        const QString file = e.Path("other.db6");
        QVERIFY(WriteStore(file, *FixtureStore()));
        e.prompter.fileAnswers = {file};
        // The prompter's queued answer supplies the path that the load asks for.
        e.window->aLoadDatabaseExecute();
        e.window->LanguageSelector()->setCurrentIndex(1);
        QCOMPARE(ShownTitle(*e.window), QStringLiteral("DVB-Editor - ") + file + u'*');
    }

    // Each language file is read at the switch, not only at start. If the read fails, one error
    // naming the file is shown, and the language, the selector and the texts stay English.
    void aFileThatCannotBeReadLeavesTheLanguage() {
        TEditorFixture e;
        WriteFile(e.Path("german.lng"), kGerman);
        e.Start();
        QFile::remove(e.Path("german.lng")); // gone between start and the switch
        e.window->LanguageSelector()->setCurrentIndex(1);
        QCOMPARE(e.prompter.errors.size(), 1);
        QVERIFY(e.prompter.errors.at(0).contains(e.Path("german.lng")));
        QCOMPARE(e.window->Languages().CurrentId(), 1033);
        QCOMPARE(e.window->LanguageSelector()->currentIndex(), 0);
        QCOMPARE(ShownTitle(*e.window), QStringLiteral("ZTQ PC Editor"));
    }

    // A text longer than 4096 characters is cut to its first 4096, with one warning naming the
    // file, key, section and full length. Keys after it in the file are still read.
    void aTextOfMegabytesIsCutWithAWarning() {
        TEditorFixture e;
        WriteFile(e.Path("german.lng"),
                  "LANGID=1031\n[f_main]\n1=" + QByteArray(5'000'000, 'T') + "\n[F_LNB]\n1=LNB\n");
        e.Start();
        // The warning is registered after Start, because the file's texts are read at the switch.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(e.Path("german.lng") +
                                                      ": the text of 1 in [f_main] is 5000000 characters long; "
                                                      "only the first 4096 are used"));
        e.window->LanguageSelector()->setCurrentIndex(1);
        QCOMPARE(ShownTitle(*e.window), QString(4096, u'T'));
        QCOMPARE(e.window->LNBDialog()->windowTitle(), QStringLiteral("LNB"));
        // A character outside the first plane is not cut in two.
        const QString clef = QString::fromUcs4(U"\U0001D11E");
        const TLanguageFile f =
            TLanguageFile::Parse("[$CONSTANTS]\nCaption=" + QString(4095, u'x').toUtf8() + clef.toUtf8() + "\n");
        QCOMPARE(f.sections.value("$CONSTANTS").value("Caption"), QString(4095, u'x'));
        QCOMPARE(f.cut.size(), 1);
    }

    // An identifier with no known language is shown as its decimal number: 0x7ABC is 31420.
    void nativeNames() {
        QCOMPARE(NativeLanguageName(1031), QStringLiteral("Deutsch"));
        QCOMPARE(NativeLanguageName(1036), QStringLiteral("fran\u00E7ais"));
        QCOMPARE(NativeLanguageName(1055), QStringLiteral("T\u00FCrk\u00E7e"));
        QCOMPARE(NativeLanguageName(0x7ABC), QStringLiteral("31420")); // no such language
    }

    void fileSyntax() {
        const TLanguageFile f = TLanguageFile::Parse("\xEF\xBB\xBF"
                                                     "LANGID=1055\t; a comment after the value\r\n"
                                                     "NAME=x;y\r\n"
                                                     "; a comment\r\n"
                                                     "[F_TP]\r\n"
                                                     "1=a=b\\tc\\\\d\\ne ; f\r\n"
                                                     "junk without equals\r\n");
        QCOMPARE(f.LanguageId(), 1055);
        QCOMPARE(f.params.value("NAME"), QStringLiteral("x;y")); // only a ";" after a blank starts a comment
        // In a text, a ";" is the text's own.
        QCOMPARE(f.sections.value("F_TP").value("1"), QStringLiteral("a=b\tc\\d\ne ; f"));
        // A literal backslash followed by n has to survive the round trip as two characters and
        // not turn into a line break. Escaping therefore doubles the backslash.
        QCOMPARE(UnescapeLngValue(EscapeLngValue("x\\n\n\t")), QStringLiteral("x\\n\n\t"));
    }

    // For every registered form, the template holds each property number once with its design
    // text. It holds every constant with its English text, and exactly these sections.
    void theTemplateHoldsEveryTextOnce() {
        TEditorFixture e;
        e.Start();
        // Parsing the template with the file parser shows that a translator's copy of it would be
        // read back as written.
        const TLanguageFile parsed = TLanguageFile::Parse(e.window->LanguageTemplate().toUtf8());
        int properties = 0;
        for (const TFormTexts* form : e.window->Languages().Forms()) {
            const QMap<QString, QString> section = parsed.sections.value(form->Section());
            for (const TFormTexts::TProperty& p : form->Properties()) {
                ++properties;
                QVERIFY2(section.contains(QString::number(p.number)),
                         qPrintable(form->Section() + u' ' + QString::number(p.number)));
                QCOMPARE(section.value(QString::number(p.number)), p.design);
            }
            // Every number at most once per form (registering one twice stops the program).
            QCOMPARE(section.size(), static_cast<qsizetype>(form->Properties().size()));
        }
        // A lower bound, so an empty registry cannot pass the loops above without checking
        // anything.
        QVERIFY(properties > 250);
        for (const TTextConstant& c : kTextConstants)
            QCOMPARE(parsed.sections.value("$CONSTANTS").value(c.key), QString::fromUtf8(c.english));
        // Sorted so the comparison does not depend on the order of the map. "$" sorts before
        // letters, and the lowercase f_main comes after every F_ name.
        QStringList sections = parsed.sections.keys();
        sections.sort();
        QCOMPARE(sections,
                 QStringList({"$CONSTANTS", "F_ChannelC", "F_ChannelT", "F_Channels", "F_Check", "F_Compare", "F_FreqC",
                              "F_FreqT", "F_Import", "F_LNB", "F_SAT", "F_Settings", "F_TP", "F_Versions", "f_main"}));
    }

    // Language files store numbers: the checked-in template shows every number the program uses, so that a
    // change of any of them is a visible difference in review, never a silent shift in users' files.
    void theTemplateIsTheCheckedInOne() {
        // LNG_TEMPLATE_PATH is given at build time. The whole generated text must equal the stored
        // file exactly.
        TEditorFixture e;
        e.Start();
        QFile file(QStringLiteral(LNG_TEMPLATE_PATH));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(e.window->LanguageTemplate(), QString::fromUtf8(file.readAll()));
    }

    // A new control takes a number of its own: inserting a ribbon button right after Load, where the next
    // command would go, leaves every other number and text of every form as it was.
    void aNewControlMovesNoNumber() {
        // The template is built once from the usual ribbon. It is then built again from a ribbon
        // with one added button whose three texts are numbered 1190, 1191 and 1590, and the two
        // templates are compared key by key.
        TEditorFixture plain;
        plain.Start();
        const TLanguageFile before = TLanguageFile::Parse(plain.window->LanguageTemplate().toUtf8());

        std::vector<TRibbonItem> ribbon = RibbonLayout();
        const auto load = std::find_if(ribbon.begin(), ribbon.end(), [](const TRibbonItem& i) {
            return std::strcmp(i.action, "aLoadDatabase") == 0;
        });
        QVERIFY(load != ribbon.end());
        // The new item goes right after Load, the position most likely to shift numbers if they
        // were given out by order.
        ribbon.insert(load + 1,
                      {TRibbonItem::Kind::Large, "aNewCommand", "", "New Command", "load", 1190, 1191, 1590, "Ctrl+K"});
        TEditorFixture more;
        // The window is built directly with the changed ribbon instead of through Start, which
        // uses the usual layout.
        more.window =
            std::make_unique<Tf_main>(*more.db, more.prompter, TProgramPaths::InOneFolder(more.dir.path()), ribbon);
        const TLanguageFile after = TLanguageFile::Parse(more.window->LanguageTemplate().toUtf8());

        for (auto section = before.sections.begin(); section != before.sections.end(); ++section) {
            const QMap<QString, QString> now = after.sections.value(section.key());
            for (auto text = section->begin(); text != section->end(); ++text)
                QVERIFY2(now.value(text.key(), QStringLiteral("<gone>")) == text.value(),
                         qPrintable(section.key() + u' ' + text.key()));
            // Only f_main may grow, and only by the three numbers of the new button. Every other
            // section keeps its size.
            const qsizetype added = section.key() == QStringLiteral("f_main") ? 3 : 0;
            QCOMPARE(now.size(), section->size() + added);
        }
        QCOMPARE(after.sections.value("f_main").value("1190"), QStringLiteral("New Command"));
        QCOMPARE(after.sections.value("f_main").value("1590"), QStringLiteral("Ctrl+K"));
    }

    // Every text the window and its dialogs show comes from a key: under a language that marks every key's
    // text, no caption, button, column, item or title is left unmarked. Data (names in the grids, the
    // language names) is not a text of the program and is not looked at.
    void everyShownTextHasAKey() {
        // The pseudo-language is made from one fixture's template and copied into a second, fresh
        // fixture. There it is the only file, so it sits at position 1.
        TEditorFixture e;
        e.Start();
        WriteFile(e.Path("pseudo.lng"), PseudoLanguage(e.window->LanguageTemplate()));
        TEditorFixture p;
        QFile::copy(e.Path("pseudo.lng"), p.Path("pseudo.lng"));
        p.StartWith(*FixtureStore());
        p.window->LanguageSelector()->setCurrentIndex(1);
        QCOMPARE(p.window->Languages().CurrentId(), 1049);

        QStringList unkeyed;
        // A text counts as keyed if it holds the opening mark. A text without letters is skipped.
        const auto check = [&](const QString& where, const QString& text) {
            if (HasLetters(text) && !text.contains(u'\u2039'))
                unkeyed << where + QStringLiteral(": ") + text;
        };
        const QList<QWidget*> windows = {p.window.get(),
                                         p.window->LNBDialog(),
                                         p.window->SATDialog(),
                                         p.window->TPDialog(),
                                         p.window->ChannelsDialog(),
                                         p.window->SettingsDialog(),
                                         p.window->FreqTDialog(),
                                         p.window->FreqCDialog(),
                                         p.window->ChannelTDialog(),
                                         p.window->ChannelCDialog(),
                                         p.window->ImportDialog(),
                                         p.window->VersionsDialog(),
                                         p.window->CheckPanel(),
                                         p.window->ComparePanel()};
        // Boxes that list the database's or the system's names, not the program's texts.
        const QStringList dataBoxes = {p.window->LanguageSelector()->objectName(), QStringLiteral("cxCB_FreqPlanT"),
                                       QStringLiteral("cxCB_FreqPlanC")};
        QList<QWidget*> widgets;
        for (QWidget* w : windows) {
            // The window's own title is checked apart from its children.
            check(w->objectName() + QStringLiteral(" title"), w->windowTitle());
            // findChildren searches the whole tree, so widgets in nested layouts and tab pages are
            // included.
            widgets << w << w->findChildren<QWidget*>();
        }
        for (QWidget* w : std::as_const(widgets)) {
            // An unnamed widget is reported by its class name, so every entry in the failure list
            // still says where it is.
            const QString where =
                w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
            // Each widget is checked by the first kind it matches. Editable combo boxes and the
            // listed data boxes are skipped, because their items are not texts of the program.
            if (auto* label = qobject_cast<QLabel*>(w))
                check(where, label->text());
            else if (auto* button = qobject_cast<QAbstractButton*>(w))
                check(where, button->text());
            else if (auto* group = qobject_cast<QGroupBox*>(w))
                check(where, group->title());
            else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
                for (int i = 0; i < tabs->count(); ++i)
                    check(where, tabs->tabText(i));
            } else if (auto* combo = qobject_cast<QComboBox*>(w);
                       combo && !combo->isEditable() && !dataBoxes.contains(where)) {
                for (int i = 0; i < combo->count(); ++i)
                    check(where, combo->itemText(i));
            } else if (auto* grid = qobject_cast<TGridView*>(w)) {
                for (int c = 0; c < grid->ColumnCount(); ++c)
                    check(where, grid->Column(c).caption);
            }
            // Every widget's actions are checked whatever the widget's kind: both the text and the
            // hint.
            for (QAction* action : w->actions()) {
                check(where + QStringLiteral(" action"), action->text());
                check(where + QStringLiteral(" hint"), action->toolTip());
            }
        }
        // All unmarked texts are gathered first, so one failure lists every one of them.
        QVERIFY2(unkeyed.isEmpty(), qPrintable(unkeyed.join(u'\n')));
    }

    // The files the program ships with: every text of the template translated, and every drop-down list
    // with as many items as the English one (an item's position is the code the meter stores).
    void theShippedLanguagesAreComplete() {
        // Each shipped file must have a positive LANGID and every key of the template. A text may
        // be empty only where the English one is. Each text must have the same number of line
        // breaks as the English, so a list of three items keeps two.
        TEditorFixture e;
        e.Start();
        const TLanguageFile english = TLanguageFile::Parse(e.window->LanguageTemplate().toUtf8());
        const QDir dir(QCoreApplication::applicationDirPath());
        // The list of shipped files is fixed, so a file added or removed also has to change this
        // test.
        const QStringList files = dir.entryList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name);
        QCOMPARE(files, QStringList({"French.lng", "German.lng", "Turkish.lng"}));
        for (const QString& name : files) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const TLanguageFile language = TLanguageFile::Parse(f.readAll());
            QVERIFY2(language.LanguageId() > 0, qPrintable(name));
            for (auto section = english.sections.cbegin(); section != english.sections.cend(); ++section) {
                for (auto text = section.value().cbegin(); text != section.value().cend(); ++text) {
                    const QString where = name + u' ' + section.key() + u' ' + text.key();
                    const QMap<QString, QString> translated = language.sections.value(section.key());
                    QVERIFY2(translated.contains(text.key()), qPrintable(where + " is missing"));
                    // An empty English text may stay empty. Any other key needs a translation.
                    QVERIFY2(!translated.value(text.key()).isEmpty() || text.value().isEmpty(),
                             qPrintable(where + " is empty"));
                    QVERIFY2(translated.value(text.key()).count(u'\n') == text.value().count(u'\n'),
                             qPrintable(where + ": another number of list items"));
                }
            }
        }
    }
};

// QTEST_MAIN creates the application and runs every slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(LanguageTest)
#include "LanguageTest.moc"
