/*
 * Defines every text the editor shows as a TextId, with one kTextConstants entry per id at the
 * index equal to its value. Lookups through TTextConstants resolve an id to its key, then to a
 * translation if one was set, or else to the English default. Texts may contain %1 to %9, which
 * Format or FormatText replace by position. RecordCaption and TwoLineMessage build composite
 * strings from looked-up texts.
 */
#pragma once

// Named text constants: messages, dialog captions and a few cell texts. Each has an ASCII key and an English
// default; a language can translate any of them, and a lookup falls back to English where it does not.
// Every use looks its text up at the moment of use, so a message shown after a language switch is in the
// new language.

#include <array>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace db {

// Each value is used directly as an index into kTextConstants. A new id needs its entry at the
// same position there, or the static_assert in the .cpp stops the build.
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
    // File layer: the reasons of failed reads and writes, in words, and the messages that name the file.
    IoFileNotFound,
    IoInvalidFilename,
    IoTooManyOpenFiles,
    IoAccessDenied,
    IoReadBeyondEnd,
    IoDiskFull,
    // The %1 placeholder takes the error number as text.
    IoErrorNumber,
    IoNotPermitted,
    IoReadOnlyFileSystem,
    IoSymlinkLoop,
    IoNameTooLong,
    IoNotAFolder,
    IoIsAFolder,
    IoQuotaExceeded,
    IoInputOutput,
    IoBusy,
    IoTextBusy,
    IoFileTooBig,
    IoCrossDevice,
    IoExists,
    IoNoDevice,
    IoOutOfMemory,
    IoNotSupported,
    IoInvalidArgument,
    IoStaleHandle,
    IoNotConnected,
    IoTryAgain,
    // Two arguments. For example, "a.dat" and "Disk full" give "a.dat: Disk full".
    FileReason,
    // %1 is the file name.
    FileNotRegular,
    // %1 is the file and %2 the size limit in bytes.
    FileTooLarge,
    FileReadBackMismatch,
    // %1 is the link count.
    FileHardLinks,
    // %1 is the current owner and %2 the owner a new file would get. FileGroupNotKept below takes
    // the same pair for groups.
    FileOwnerNotKept,
    FileGroupNotKept,
    // %1 is the file's owner.
    FileStickyFolder,
    FileTooLargeForBackup,
    // %1 is the backup path and %2 the reason.
    FileBackupFailed,
    // The English text uses %1, then %3, then %2. Placeholders are filled by number, not by order
    // of appearance, so callers always pass file, backup path and reason as arguments 1, 2 and 3.
    FileInPlaceRestored,
    // The same three arguments as FileInPlaceRestored, with %2 as the backup path.
    FileInPlaceNotRestored,
    // %1 is the folder.
    SaveNoNewFileInFolder,
    // %1 is the reason.
    SettingsFileIgnored,
    // %1 is the reason.
    LanguageFileUnreadable,
    // %1 is the file and %2 the reason.
    LanguageFileSkipped,
    LanguageNoId,
    // %1 is the identifier as it was found.
    LanguageBadId,
    LanguageBuiltIn,
    // %1 is the file and %2 the identifier.
    LanguageReplaced,
    // Five arguments, in this order: file, text key, section, actual length and the number of
    // characters kept.
    LanguageTextCut,
};

// One table row: the id it belongs to, the key used for translations and lookups by name, and the
// English default.
struct TTextConstant {
    TextId id;
    // Must be unique in the table, because Text(key) returns the first match.
    const char* key;
    const char* english;
};

// The array size must equal the number of listed entries. A larger size leaves trailing slots with
// id 0, which the static_assert rejects.
inline constexpr std::array<TTextConstant, 117> kTextConstants = {{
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
    // File layer
    {TextId::IoFileNotFound, "IoFileNotFound", "File not found"},
    {TextId::IoInvalidFilename, "IoInvalidFilename", "Invalid filename"},
    {TextId::IoTooManyOpenFiles, "IoTooManyOpenFiles", "Too many open files"},
    {TextId::IoAccessDenied, "IoAccessDenied", "File access denied"},
    {TextId::IoReadBeyondEnd, "IoReadBeyondEnd", "Read beyond end of file"},
    {TextId::IoDiskFull, "IoDiskFull", "Disk full"},
    {TextId::IoErrorNumber, "IoErrorNumber", "I/O error %1"},
    {TextId::IoNotPermitted, "IoNotPermitted", "Operation not permitted"},
    {TextId::IoReadOnlyFileSystem, "IoReadOnlyFileSystem", "Read-only file system"},
    {TextId::IoSymlinkLoop, "IoSymlinkLoop", "Too many levels of symbolic links"},
    {TextId::IoNameTooLong, "IoNameTooLong", "File name too long"},
    {TextId::IoNotAFolder, "IoNotAFolder", "Not a directory"},
    {TextId::IoIsAFolder, "IoIsAFolder", "Is a directory"},
    {TextId::IoQuotaExceeded, "IoQuotaExceeded", "Disk quota exceeded"},
    {TextId::IoInputOutput, "IoInputOutput", "Input/output error"},
    {TextId::IoBusy, "IoBusy", "Device or resource busy"},
    {TextId::IoTextBusy, "IoTextBusy", "Text file busy"},
    {TextId::IoFileTooBig, "IoFileTooBig", "File too large"},
    {TextId::IoCrossDevice, "IoCrossDevice", "Invalid cross-device link"},
    {TextId::IoExists, "IoExists", "File exists"},
    {TextId::IoNoDevice, "IoNoDevice", "No such device"},
    {TextId::IoOutOfMemory, "IoOutOfMemory", "Out of memory"},
    {TextId::IoNotSupported, "IoNotSupported", "Operation not supported"},
    {TextId::IoInvalidArgument, "IoInvalidArgument", "Invalid argument"},
    {TextId::IoStaleHandle, "IoStaleHandle", "Stale file handle"},
    {TextId::IoNotConnected, "IoNotConnected", "Transport endpoint is not connected"},
    {TextId::IoTryAgain, "IoTryAgain", "Resource temporarily unavailable"},
    {TextId::FileReason, "FileReason", "%1: %2"},
    {TextId::FileNotRegular, "FileNotRegular", "%1 is not a regular file"},
    {TextId::FileTooLarge, "FileTooLarge", "%1 is larger than %2 bytes, the most a file of this kind may have"},
    {TextId::FileReadBackMismatch, "FileReadBackMismatch", "The file on disk does not match the data written"},
    {TextId::FileHardLinks, "FileHardLinks", "The file has %1 names (hard links); replacing it would separate them"},
    {TextId::FileOwnerNotKept, "FileOwnerNotKept",
     "The file belongs to %1; a new file written in its place would belong to %2"},
    {TextId::FileGroupNotKept, "FileGroupNotKept",
     "The file belongs to the group %1; a new file written in its place would belong to the group %2"},
    {TextId::FileStickyFolder, "FileStickyFolder",
     "The file belongs to %1, and its folder lets only the owner of a file replace it (sticky bit)"},
    {TextId::FileTooLargeForBackup, "FileTooLargeForBackup", "The file is too large to keep a backup copy of it"},
    {TextId::FileBackupFailed, "FileBackupFailed", "The backup copy %1 could not be written: %2"},
    {TextId::FileInPlaceRestored, "FileInPlaceRestored",
     "%1: %3. The file was put back as it was; a backup copy is kept at %2."},
    {TextId::FileInPlaceNotRestored, "FileInPlaceNotRestored",
     "%1: %3. A backup copy of the file as it was is kept at %2."},
    {TextId::SaveNoNewFileInFolder, "SaveNoNewFileInFolder",
     "No new file can be created in its folder (%1), so it cannot be replaced safely."},
    {TextId::SettingsFileIgnored, "SettingsFileIgnored", "The settings file is not used, the defaults apply: %1"},
    {TextId::LanguageFileUnreadable, "LanguageFileUnreadable", "A language file is not used: %1"},
    {TextId::LanguageFileSkipped, "LanguageFileSkipped", "%1 is not offered as a language: %2"},
    {TextId::LanguageNoId, "LanguageNoId", "it has no LANGID"},
    {TextId::LanguageBadId, "LanguageBadId", "its LANGID \"%1\" is not a language identifier"},
    {TextId::LanguageBuiltIn, "LanguageBuiltIn", "its LANGID 1033 is the built-in English"},
    {TextId::LanguageReplaced, "LanguageReplaced", "%1 has the same LANGID %2 and comes later in name order"},
    {TextId::LanguageTextCut, "LanguageTextCut",
     "%1: the text of %2 in [%3] is %4 characters long; only the first %5 are used"},
}};

// Holds only the translations. The English texts live in kTextConstants, so an empty object
// returns English for every id.
class TTextConstants {
public:
    // The current language's text, or the English default.
    std::string Text(TextId id) const;
    // The text with its placeholders %1 ... %9 replaced by `args`.
    std::string Format(TextId id, std::initializer_list<std::string_view> args) const;
    // The same by key; keys are matched exactly. An unknown key without a translation gives "".
    std::string Text(std::string_view key) const;

    // Stores text under key, replacing any earlier value. The next lookup already returns it.
    void SetTranslation(std::string_view key, std::string text);
    // Returns every lookup to its English default.
    void ClearTranslations();

private:
    // Key to translated text. std::less<> allows lookups by string_view.
    std::map<std::string, std::string, std::less<>> m_translations;
};

// `pattern` with %1 ... %9 replaced by `args` in one pass, so that a value holding "%2" is never replaced
// again; "%%" is a percent sign, and a placeholder without its argument stays as it is.
std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> args);
// The same substitution, with the arguments supplied as a span of strings instead of an
// initializer list.
std::string FormatText(std::string_view pattern, std::span<const std::string> args);
std::string FormatText(std::string_view pattern, std::span<const std::string_view> args);

// The English default of a constant, whatever the current language.
inline const char* EnglishText(TextId id) {
    // Reads the table directly and ignores translations. id must be a valid TextId.
    return kTextConstants[static_cast<std::size_t>(id)].english;
}

// Caption of a detail dialog: the constant's text, " (", the 1-based record number, ")".
std::string RecordCaption(const TTextConstants& texts, TextId id, int index);
// Two-line confirmation: first text, a line break, second text.
std::string TwoLineMessage(const TTextConstants& texts, TextId first, TextId second);

} // namespace db
