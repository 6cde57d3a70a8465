#pragma once

// The interface languages: the built-in English (identifier 1033) and the language files found next to
// the program at start. A switch reads the target's file, re-texts every registered form, makes the
// target's text constants current (English where it gives none) and then tells the program.

#include "widgets/LanguageFile.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QTranslator;
namespace db {
class TTextConstants;
} // namespace db

namespace widgets {

using namespace db;

class TFormTexts;

// The name of a language in that language ("Deutsch" for 1031), or the identifier in decimal where the
// system has no name for it.
QString NativeLanguageName(int languageId);
// The locale name of a language identifier ("de_DE" for 1031), or empty where the system knows none.
QString LocaleNameOf(int languageId);

class TLanguageManager : public QObject {
    Q_OBJECT
public:
    static constexpr int kBuiltIn = 1033;

    explicit TLanguageManager(TTextConstants& constants, QObject* parent = nullptr);
    ~TLanguageManager() override;

    // Finds "*.lng" directly in each of `dirs`, folder by folder, in file-name order; a file without a usable
    // LANGID (missing, not a number, 0) or with 1033 is not listed, and a later file with an identifier seen
    // before replaces the earlier one in its place (so a user's folder after the program's overrides it).
    void Discover(const QStringList& dirs);
    // Entry 0 is the built-in language.
    int Count() const { return static_cast<int>(m_languages.size()); }
    int Id(int index) const { return m_languages.at(static_cast<std::size_t>(index)).id; }
    QString Name(int index) const;
    QString File(int index) const { return m_languages.at(static_cast<std::size_t>(index)).file; }
    int CurrentId() const { return m_currentId; }

    // Switches to the language `id` (the built-in one for 1033 or an identifier no file has). Switching to
    // the current language does nothing. False, with the reason, when the file cannot be read then.
    bool Switch(int id, QString* error = nullptr);

    // The current language's text for a form's property, or null where it gives none.
    const QString* CurrentText(const QString& section, int number) const;

    // A complete language file of the built-in texts: every registered form's properties and every
    // constant, each with a comment naming it.
    QString Template() const;

    void Register(TFormTexts* form);
    void Unregister(TFormTexts* form);
    const std::vector<TFormTexts*>& Forms() const { return m_forms; }

signals:
    void LanguageChanged();

private:
    struct TLanguage {
        int id;
        QString file;
    };
    TTextConstants& m_constants;
    std::vector<TLanguage> m_languages{{kBuiltIn, {}}};
    std::vector<TFormTexts*> m_forms;
    int m_currentId = kBuiltIn;
    std::optional<TLanguageFile> m_current; // none for the built-in language
    // Qt's own texts (message box and file dialog buttons) in the current language, where the system has
    // Qt's translations installed.
    std::unique_ptr<QTranslator> m_qtTexts;
};

} // namespace widgets
