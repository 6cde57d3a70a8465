#pragma once

// Named text constants: messages, dialog captions and a few cell texts. Each has an ASCII key and an English
// default; a language can translate any of them, and a lookup falls back to English where it does not.
// Every use looks its text up at the moment of use, so a message shown after a language switch is in the
// new language.

#include <array>
#include <map>
#include <string>
#include <string_view>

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
};

struct TTextConstant {
    TextId id;
    const char* key;
    const char* english;
};

inline constexpr std::array<TTextConstant, 15> kTextConstants = {{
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
}};

class TTextConstants {
public:
    // The current language's text, or the English default.
    std::string Text(TextId id) const;
    // The same by key; keys are matched exactly. An unknown key without a translation gives "".
    std::string Text(std::string_view key) const;

    void SetTranslation(std::string_view key, std::string text);
    void ClearTranslations();

private:
    std::map<std::string, std::string, std::less<>> m_translations;
};

// Caption of a detail dialog: the constant's text, " (", the 1-based record number, ")".
std::string RecordCaption(const TTextConstants& texts, TextId id, int index);
// Two-line confirmation: first text, a line break, second text.
std::string TwoLineMessage(const TTextConstants& texts, TextId first, TextId second);
