#pragma once

// Every text of the grids' filter interface: the drop-down entries, the operators, the custom filter
// dialog, the filter builder and its files. The grid ships with these English texts; the program hands it
// the texts of the current language (again after every language switch), and whatever is open re-texts.

#include <QString>

#include <array>

namespace widgets {

struct TFilterTexts {
    // Header drop-down.
    QString boxAll = QStringLiteral("(All)");
    QString boxCustom = QStringLiteral("(Custom...)");
    QString boxBlanks = QStringLiteral("(Blanks)");
    QString boxNonBlanks = QStringLiteral("(NonBlanks)");
    // What an empty grid shows, unless the grid has a text of its own.
    QString noData = QStringLiteral("<No data to display>");

    // Conditions, in the order of TFilterOperator.
    std::array<QString, 14> operators = {
        QStringLiteral("equals"),
        QStringLiteral("does not equal"),
        QStringLiteral("is less than"),
        QStringLiteral("is less than or equal to"),
        QStringLiteral("is greater than"),
        QStringLiteral("is greater than or equal to"),
        QStringLiteral("like"),
        QStringLiteral("not like"),
        QStringLiteral("between"),
        QStringLiteral("not between"),
        QStringLiteral("in"),
        QStringLiteral("not in"),
        QStringLiteral("is blank"),
        QStringLiteral("is not blank"),
    };
    // Groups, in the order of TFilterBoolOperator.
    std::array<QString, 4> boolOperators = {QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("NOT AND"),
                                            QStringLiteral("NOT OR")};

    // Rows shown of records, while a filter or a search leaves rows out: "12 of 197".
    QString shownOfAll = QStringLiteral("%1 of %2");

    // Custom filter dialog.
    QString dialogCaption = QStringLiteral("Custom Filter");
    QString dialogRows = QStringLiteral("Show rows where:");
    QString dialogAnd = QStringLiteral("AND");
    QString dialogOr = QStringLiteral("OR");
    QString dialogUse = QStringLiteral("Use");
    QString dialogSingleCharacter = QStringLiteral("to represent any single character");
    QString dialogCharactersSeries = QStringLiteral("to represent any series of characters");
    QString invalidValue = QStringLiteral("Invalid value");

    // Filter builder.
    QString rootButton = QStringLiteral("Filter");
    QString addCondition = QStringLiteral("Add Condition");
    QString addGroup = QStringLiteral("Add Group");
    QString removeRow = QStringLiteral("Remove Row");
    QString clearAll = QStringLiteral("Clear All");
    QString footerAddCondition = QStringLiteral("press the button to add a new condition");
    QString groupCaption = QStringLiteral("applies to the following conditions");
    QString rootGroupCaption = QStringLiteral("<root>");
    QString nullString = QStringLiteral("<empty>");
    QString errorBuilding = QStringLiteral("Can't build filter from source");
    QString builderCaption = QStringLiteral("Filter builder");
    QString newFile = QStringLiteral("untitled.flt");
    QString openDialogCaption = QStringLiteral("Open an existing filter");
    QString saveDialogCaption = QStringLiteral("Save the active filter to file");
    QString saveAction = QStringLiteral("Save As...");
    QString saveHint = QStringLiteral("Save As|Saves the active filter with a new name"); // short|long
    QString openAction = QStringLiteral("Open...");
    QString openHint = QStringLiteral("Open|Opens an existing filter");
    QString apply = QStringLiteral("Apply");
    QString ok = QStringLiteral("OK");
    QString cancel = QStringLiteral("Cancel");
    QString fileExt = QStringLiteral("flt");
    QString fileFilter = QStringLiteral("Filters (*.flt)|*.flt"); // description|pattern pairs

    // Why a filter file gives no filter, shown under errorBuilding.
    QString fltTruncated = QStringLiteral("The file ends too early, after %1 bytes: it was cut off.");
    QString fltNotJson = QStringLiteral("The file is damaged: it is not valid JSON from byte %1 on.");
    QString fltNotAFilter = QStringLiteral("The file is not a filter file.");
    QString fltMalformed = QStringLiteral("The filter file is malformed: %1 is not a group or a condition.");
    QString fltVersion = QStringLiteral("The filter file has version %1, and this editor reads version %2.");
    QString fltUnknownColumn = QStringLiteral("The list has no column \"%1\".");
    QString fltUnknownOperator = QStringLiteral("\"%1\" is not an operator of a filter.");
    QString fltValueCount = QStringLiteral("The condition \"%1 %2\" takes %3 value(s), but the file gives %4.");
    QString fltValueList =
        QStringLiteral("The condition \"%1 %2\" takes a list of one or more values, but the file gives none.");
    QString fltBadValue = QStringLiteral("The condition \"%1 %2\" cannot compare the value %3.");
    QString fltTooDeep = QStringLiteral("The filter nests its groups more than %1 levels deep.");

    bool operator==(const TFilterTexts&) const = default;
};

// "Save As|Saves ..." split into the short hint (a tool tip) and the long one.
QString ShortHint(const QString& hint);
QString LongHint(const QString& hint);
// "Filters (*.flt)|*.flt" in the spelling of a Qt file dialog: "Filters (*.flt)".
QString QtFileFilter(const QString& filter);

} // namespace widgets
