#pragma once

// Named text constants: messages, dialog captions and a few cell texts. Each has an ASCII key and an English
// default; a language can translate any of them, and a lookup falls back to English where it does not.
// Every use looks its text up at the moment of use, so a message shown after a language switch is in the
// new language.

#include <array>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

namespace db {

enum class TextId {
    Caption,
    SaveChanges,
    LNBCaption,
    SATCaption,
    TPCaption,
    ChannelCaption,
    DelSat1,
    DelSat2,
    DelTP1,
    DelTP2,
    DelChan1,
    YES,
    NO,
    TV,
    RADIO,
    // The grids' filter interface: drop-downs, the custom filter dialog, the filter builder.
    SFilterBoxAllCaption,
    SFilterBoxCustomCaption,
    SFilterBoxBlanksCaption,
    SFilterBoxNonBlanksCaption,
    SFilterOperatorEqual,
    SFilterOperatorNotEqual,
    SFilterOperatorLess,
    SFilterOperatorLessEqual,
    SFilterOperatorGreater,
    SFilterOperatorGreaterEqual,
    SFilterOperatorLike,
    SFilterOperatorNotLike,
    SFilterOperatorBetween,
    SFilterOperatorNotBetween,
    SFilterOperatorInList,
    SFilterOperatorNotInList,
    SFilterOperatorIsNull,
    SFilterOperatorIsNotNull,
    SFilterBoolOperatorAnd,
    SFilterBoolOperatorOr,
    SFilterBoolOperatorNotAnd,
    SFilterBoolOperatorNotOr,
    SFilterDialogCaption,
    SFilterDialogRows,
    SFilterDialogOperationAnd,
    SFilterDialogOperationOr,
    SFilterDialogUse,
    SFilterDialogSingleCharacter,
    SFilterDialogCharactersSeries,
    SFilterDialogInvalidValue,
    SFilterRootButtonCaption,
    SFilterAddCondition,
    SFilterAddGroup,
    SFilterRemoveRow,
    SFilterClearAll,
    SFilterFooterAddCondition,
    SFilterGroupCaption,
    SFilterRootGroupCaption,
    SFilterControlNullString,
    SFilterErrorBuilding,
    SFilterControlDialogCaption,
    SFilterControlDialogNewFile,
    SFilterControlDialogOpenDialogCaption,
    SFilterControlDialogSaveDialogCaption,
    SFilterControlDialogActionSaveCaption,
    SFilterControlDialogActionSaveHint,
    SFilterControlDialogActionOpenCaption,
    SFilterControlDialogActionOpenHint,
    SFilterControlDialogActionApplyCaption,
    SFilterControlDialogActionOkCaption,
    SFilterControlDialogActionCancelCaption,
    SFilterControlDialogFileExt,
    SFilterControlDialogFileFilter,
    // The editor's own, besides those above.
    MoveNeedsOwnOrder,
    // Filter files: why a .flt file gives no filter, shown under SFilterErrorBuilding.
    FltTruncated,
    FltNotJson,
    FltNotAFilter,
    FltMalformed,
    FltVersion,
    FltUnknownColumn,
    FltUnknownOperator,
    FltValueCount,
    FltValueList,
    FltBadValue,
    FltTooDeep,
};

struct TTextConstant {
    TextId id;
    const char* key;
    const char* english;
};

inline constexpr std::array<TTextConstant, 80> kTextConstants = {{
    {TextId::Caption, "Caption", "DVB S2-T2-C PC SOFTWARE -"},
    {TextId::SaveChanges, "SaveChanges", "Do you want to save changes?"},
    {TextId::LNBCaption, "LNBCaption", "LNB Details"},
    {TextId::SATCaption, "SATCaption", "Satellite Details"},
    {TextId::TPCaption, "TPCaption", "TP Details"},
    {TextId::ChannelCaption, "ChannelCaption", "Channel Details"},
    {TextId::DelSat1, "DelSat1", "Do you want to delete the Satelitte?"},
    {TextId::DelSat2, "DelSat2", "All Transponders and Channels will be deleted."},
    {TextId::DelTP1, "DelTP1", "Do you want to delete the TP?"},
    {TextId::DelTP2, "DelTP2", "All Channels will be deleted."},
    {TextId::DelChan1, "DelChan1", "Do you want to delete the selected channel(s)?"},
    {TextId::YES, "YES", "YES"},
    {TextId::NO, "NO", "NO"},
    {TextId::TV, "TV", "TV"},
    {TextId::RADIO, "RADIO", "RADIO"},
    {TextId::SFilterBoxAllCaption, "SFilterBoxAllCaption", "(All)"},
    {TextId::SFilterBoxCustomCaption, "SFilterBoxCustomCaption", "(Custom...)"},
    {TextId::SFilterBoxBlanksCaption, "SFilterBoxBlanksCaption", "(Blanks)"},
    {TextId::SFilterBoxNonBlanksCaption, "SFilterBoxNonBlanksCaption", "(NonBlanks)"},
    {TextId::SFilterOperatorEqual, "SFilterOperatorEqual", "equals"},
    {TextId::SFilterOperatorNotEqual, "SFilterOperatorNotEqual", "does not equal"},
    {TextId::SFilterOperatorLess, "SFilterOperatorLess", "is less than"},
    {TextId::SFilterOperatorLessEqual, "SFilterOperatorLessEqual", "is less than or equal to"},
    {TextId::SFilterOperatorGreater, "SFilterOperatorGreater", "is greater than"},
    {TextId::SFilterOperatorGreaterEqual, "SFilterOperatorGreaterEqual", "is greater than or equal to"},
    {TextId::SFilterOperatorLike, "SFilterOperatorLike", "like"},
    {TextId::SFilterOperatorNotLike, "SFilterOperatorNotLike", "not like"},
    {TextId::SFilterOperatorBetween, "SFilterOperatorBetween", "between"},
    {TextId::SFilterOperatorNotBetween, "SFilterOperatorNotBetween", "not between"},
    {TextId::SFilterOperatorInList, "SFilterOperatorInList", "in"},
    {TextId::SFilterOperatorNotInList, "SFilterOperatorNotInList", "not in"},
    {TextId::SFilterOperatorIsNull, "SFilterOperatorIsNull", "is blank"},
    {TextId::SFilterOperatorIsNotNull, "SFilterOperatorIsNotNull", "is not blank"},
    {TextId::SFilterBoolOperatorAnd, "SFilterBoolOperatorAnd", "AND"},
    {TextId::SFilterBoolOperatorOr, "SFilterBoolOperatorOr", "OR"},
    {TextId::SFilterBoolOperatorNotAnd, "SFilterBoolOperatorNotAnd", "NOT AND"},
    {TextId::SFilterBoolOperatorNotOr, "SFilterBoolOperatorNotOr", "NOT OR"},
    {TextId::SFilterDialogCaption, "SFilterDialogCaption", "Custom Filter"},
    {TextId::SFilterDialogRows, "SFilterDialogRows", "Show rows where:"},
    {TextId::SFilterDialogOperationAnd, "SFilterDialogOperationAnd", "AND"},
    {TextId::SFilterDialogOperationOr, "SFilterDialogOperationOr", "OR"},
    {TextId::SFilterDialogUse, "SFilterDialogUse", "Use"},
    {TextId::SFilterDialogSingleCharacter, "SFilterDialogSingleCharacter", "to represent any single character"},
    {TextId::SFilterDialogCharactersSeries, "SFilterDialogCharactersSeries", "to represent any series of characters"},
    {TextId::SFilterDialogInvalidValue, "SFilterDialogInvalidValue", "Invalid value"},
    {TextId::SFilterRootButtonCaption, "SFilterRootButtonCaption", "Filter"},
    {TextId::SFilterAddCondition, "SFilterAddCondition", "Add Condition"},
    {TextId::SFilterAddGroup, "SFilterAddGroup", "Add Group"},
    {TextId::SFilterRemoveRow, "SFilterRemoveRow", "Remove Row"},
    {TextId::SFilterClearAll, "SFilterClearAll", "Clear All"},
    {TextId::SFilterFooterAddCondition, "SFilterFooterAddCondition", "press the button to add a new condition"},
    {TextId::SFilterGroupCaption, "SFilterGroupCaption", "applies to the following conditions"},
    {TextId::SFilterRootGroupCaption, "SFilterRootGroupCaption", "<root>"},
    {TextId::SFilterControlNullString, "SFilterControlNullString", "<empty>"},
    {TextId::SFilterErrorBuilding, "SFilterErrorBuilding", "Can't build filter from source"},
    {TextId::SFilterControlDialogCaption, "SFilterControlDialogCaption", "Filter builder"},
    {TextId::SFilterControlDialogNewFile, "SFilterControlDialogNewFile", "untitled.flt"},
    {TextId::SFilterControlDialogOpenDialogCaption, "SFilterControlDialogOpenDialogCaption", "Open an existing filter"},
    {TextId::SFilterControlDialogSaveDialogCaption, "SFilterControlDialogSaveDialogCaption",
     "Save the active filter to file"},
    {TextId::SFilterControlDialogActionSaveCaption, "SFilterControlDialogActionSaveCaption", "Save As..."},
    {TextId::SFilterControlDialogActionSaveHint, "SFilterControlDialogActionSaveHint",
     "Save As|Saves the active filter with a new name"},
    {TextId::SFilterControlDialogActionOpenCaption, "SFilterControlDialogActionOpenCaption", "Open..."},
    {TextId::SFilterControlDialogActionOpenHint, "SFilterControlDialogActionOpenHint", "Open|Opens an existing filter"},
    {TextId::SFilterControlDialogActionApplyCaption, "SFilterControlDialogActionApplyCaption", "Apply"},
    {TextId::SFilterControlDialogActionOkCaption, "SFilterControlDialogActionOkCaption", "OK"},
    {TextId::SFilterControlDialogActionCancelCaption, "SFilterControlDialogActionCancelCaption", "Cancel"},
    {TextId::SFilterControlDialogFileExt, "SFilterControlDialogFileExt", "flt"},
    {TextId::SFilterControlDialogFileFilter, "SFilterControlDialogFileFilter", "Filters (*.flt)|*.flt"},
    {TextId::MoveNeedsOwnOrder, "MoveNeedsOwnOrder", "Sort by No and clear the filter to move records"},
    // Filter files
    {TextId::FltTruncated, "FltTruncated", "The file ends too early, after %1 bytes: it was cut off."},
    {TextId::FltNotJson, "FltNotJson", "The file is damaged: it is not valid JSON from byte %1 on."},
    {TextId::FltNotAFilter, "FltNotAFilter", "The file is not a filter file."},
    {TextId::FltMalformed, "FltMalformed", "The filter file is malformed: %1 is not a group or a condition."},
    {TextId::FltVersion, "FltVersion", "The filter file has version %1, and this editor reads version %2."},
    {TextId::FltUnknownColumn, "FltUnknownColumn", "The list has no column \"%1\"."},
    {TextId::FltUnknownOperator, "FltUnknownOperator", "\"%1\" is not an operator of a filter."},
    {TextId::FltValueCount, "FltValueCount", "The condition \"%1 %2\" takes %3 value(s), but the file gives %4."},
    {TextId::FltValueList, "FltValueList",
     "The condition \"%1 %2\" takes a list of one or more values, but the file gives none."},
    {TextId::FltBadValue, "FltBadValue", "The condition \"%1 %2\" cannot compare the value %3."},
    {TextId::FltTooDeep, "FltTooDeep", "The filter nests its groups more than %1 levels deep."},
}};

class TTextConstants {
public:
    // The current language's text, or the English default.
    std::string Text(TextId id) const;
    // The text with its placeholders %1 ... %9 replaced by `args`.
    std::string Format(TextId id, std::initializer_list<std::string_view> args) const;
    // The same by key; keys are matched exactly. An unknown key without a translation gives "".
    std::string Text(std::string_view key) const;

    void SetTranslation(std::string_view key, std::string text);
    void ClearTranslations();

private:
    std::map<std::string, std::string, std::less<>> m_translations;
};

// `pattern` with %1 ... %9 replaced by `args` in one pass, so that a value holding "%2" is never replaced
// again; "%%" is a percent sign, and a placeholder without its argument stays as it is.
std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> args);

// Caption of a detail dialog: the constant's text, " (", the 1-based record number, ")".
std::string RecordCaption(const TTextConstants& texts, TextId id, int index);
// Two-line confirmation: first text, a line break, second text.
std::string TwoLineMessage(const TTextConstants& texts, TextId first, TextId second);

} // namespace db
