/*
 * Keeps the list of interface languages, with entry 0 always the built-in one, and the currently
 * loaded language file. Discover fills the list from folder scans and reads only each file's
 * parameters. Switch later reads the chosen file in full, replaces Qt's translator, re-texts every
 * registered form through CurrentText, reloads the text constants and emits LanguageChanged. Forms
 * take part only between Register and Unregister, and Template writes a new file from the same
 * registered forms and the built-in constants.
 */
#include "widgets/LanguageManager.h"

#include "database/TextConstants.h"
#include "widgets/FormTexts.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <unicode/uloc.h>

#include <algorithm>

namespace widgets {

using namespace db;

QString LocaleNameOf(int languageId) {
    char locale[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    // ICU maps the Windows language identifier to a locale name. A length that fills the buffer
    // means the name did not fit with its terminator, so it is treated as unknown.
    const int32_t length = uloc_getLocaleForLCID(static_cast<uint32_t>(languageId), locale, sizeof locale, &status);
    if (U_FAILURE(status) || length <= 0 || length >= static_cast<int32_t>(sizeof locale))
        return {};
    return QString::fromLatin1(locale, length);
}

QString NativeLanguageName(int languageId) {
    const QByteArray locale = LocaleNameOf(languageId).toLatin1();
    if (locale.isEmpty())
        return QString::number(languageId);
    UChar name[128] = {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = uloc_getDisplayLanguage(locale.constData(), locale.constData(), name, 128, &status);
    // U_USING_DEFAULT_WARNING means ICU fell back to default data instead of naming the language,
    // so the number is shown.
    if (U_FAILURE(status) || n <= 0 || status == U_USING_DEFAULT_WARNING)
        return QString::number(languageId);
    return QString(reinterpret_cast<const QChar*>(name), n);
}

TLanguageManager::TLanguageManager(TTextConstants& constants, QObject* parent)
    : QObject(parent)
    , m_constants(constants) {}

TLanguageManager::~TLanguageManager() {
    // The translator is taken out of the application before the unique_ptr deletes it.
    if (m_qtTexts)
        QCoreApplication::removeTranslator(m_qtTexts.get());
}

void TLanguageManager::Discover(const QStringList& dirs) {
    // Shrinking to one entry drops every earlier discovery and keeps only the built-in language,
    // so Discover can run again.
    m_languages.resize(1);
    // Every name that ends in .lng, pipes and links included: what cannot be used is said on standard
    // error, not silently left out (nor waited on).
    QStringList paths;
    for (const QString& dir : dirs) {
        // QDir::System lets pipes, devices and broken links through, so the guarded read can
        // refuse each of them with a message.
        const QStringList files = QDir(dir).entryList({QStringLiteral("*.lng")}, QDir::Files | QDir::System,
                                                      QDir::Name); // "later" means later in name order
        for (const QString& name : files)
            paths << QDir(dir).filePath(name);
    }
    const auto skipped = [this](const QString& path, const std::string& why) {
        qWarning().noquote() << QString::fromStdString(
            m_constants.Format(TextId::LanguageFileSkipped, {QFile::encodeName(path).toStdString(), why}));
    };
    for (const QString& path : paths) {
        QString error;
        const std::optional<TLanguageFile> file = TLanguageFile::Read(path, true, &error);
        if (!file) {
            qWarning().noquote() << QString::fromStdString(
                m_constants.Format(TextId::LanguageFileNotUsed, {error.toStdString()}));
            continue;
        }
        const int id = file->LanguageId();
        // LanguageId gives 0 both for a missing key and for a non-number. The key itself is
        // checked first so that the two cases get different messages.
        if (!file->params.contains(QStringLiteral("LANGID"))) {
            skipped(path, m_constants.Text(TextId::LanguageNoId));
            continue;
        }
        // Accepted identifiers are 1 to 65535; a LANGID that is not a number arrives here as 0.
        if (id <= 0 || id > 0xFFFF) {
            skipped(path, m_constants.Format(TextId::LanguageBadId,
                                             {file->params.value(QStringLiteral("LANGID")).toStdString()}));
            continue;
        }
        if (id == kBuiltIn) {
            skipped(path, m_constants.Text(TextId::LanguageBuiltIn));
            continue;
        }
        // Entry 0 can never match, because the built-in identifier was rejected just above.
        const auto same =
            std::find_if(m_languages.begin(), m_languages.end(), [id](const TLanguage& l) { return l.id == id; });
        if (same != m_languages.end()) {
            // The earlier file is reported as skipped, and the later path takes its place at the
            // same position in the list.
            skipped(same->file, m_constants.Format(TextId::LanguageReplaced,
                                                   {QFile::encodeName(path).toStdString(), std::to_string(id)}));
            same->file = path;
        } else {
            m_languages.push_back({id, path});
        }
    }
}

QString TLanguageManager::Name(int index) const {
    const int id = Id(index);
    return id == kBuiltIn ? QStringLiteral("English") : NativeLanguageName(id);
}

bool TLanguageManager::Switch(int id, QString* error) {
    // The search starts after entry 0, so both 1033 and any unlisted identifier end up as the
    // built-in language.
    const auto known =
        std::find_if(m_languages.begin() + 1, m_languages.end(), [id](const TLanguage& l) { return l.id == id; });
    const int target = known == m_languages.end() ? kBuiltIn : id;
    if (target == m_currentId)
        return true;
    std::optional<TLanguageFile> file;
    if (target != kBuiltIn) {
        QString why;
        file = TLanguageFile::Read(known->file, false, &why);
        // A failed read returns before any state changes, so the previous language stays fully in
        // effect.
        if (!file) {
            if (error)
                *error = QString::fromStdString(
                    m_constants.Format(TextId::LanguageFileUnreadable, {known->file.toStdString(), why.toStdString()}));
            return false;
        }
    }
    m_current = std::move(file);
    m_currentId = target;
    // Before the forms are re-texted: installing a translator re-texts the standard buttons of button
    // boxes, and a language file's own button texts must come last.
    if (m_qtTexts) {
        QCoreApplication::removeTranslator(m_qtTexts.get());
        m_qtTexts.reset();
    }
    const QString locale = target == kBuiltIn ? QString() : LocaleNameOf(target);
    if (!locale.isEmpty()) {
        auto qt = std::make_unique<QTranslator>();
        // The translator is kept only if loading qtbase for the locale and installing it both
        // succeed; otherwise it is destroyed when qt goes out of scope.
        if (qt->load(QLocale(locale), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
            QCoreApplication::installTranslator(qt.get()))
            m_qtTexts = std::move(qt);
    }
    // For the built-in language m_current is empty, so every lookup returns null.
    for (TFormTexts* form : m_forms)
        form->Apply([this, form](int number) { return CurrentText(form->Section(), number); });
    // Clearing first makes each constant the new file leaves out fall back to English instead of
    // keeping the previous language's text.
    m_constants.ClearTranslations();
    if (m_current) {
        const QMap<QString, QString> constants = m_current->sections.value(QStringLiteral("$CONSTANTS"));
        for (auto it = constants.begin(); it != constants.end(); ++it)
            m_constants.SetTranslation(it.key().toStdString(), it.value().toStdString());
    }
    emit LanguageChanged();
    return true;
}

const QString* TLanguageManager::CurrentText(const QString& section, int number) const {
    if (!m_current)
        return nullptr;
    const auto s = m_current->sections.constFind(section);
    if (s == m_current->sections.constEnd())
        return nullptr;
    const auto t = s->constFind(QString::number(number));
    // The pointer refers into m_current, so it stays valid only until a later successful Switch
    // replaces that file.
    return t == s->constEnd() ? nullptr : &t.value();
}

QString TLanguageManager::Template() const {
    QString out;
    out += QStringLiteral("; A language file for the ZTQ PC Editor: copy this template next to the program as\n"
                          "; NAME.lng, set LANGID to the language's identifier (1031 German, 1036 French...),\n"
                          "; and translate the texts after the \"=\". Lines starting with \";\" are comments;\n"
                          "; \\n starts a new line (a drop-down's items are one per line). A text left out keeps\n"
                          "; the English one.\n");
    // Discover rejects a LANGID of 0, so a copied template is listed only after the user sets a
    // real identifier.
    out += QStringLiteral("LANGID=0\n\n[$CONSTANTS]\n");
    for (const TTextConstant& c : kTextConstants)
        out += QStringLiteral("%1=%2\n").arg(QString::fromLatin1(c.key), EscapeLngValue(QString::fromUtf8(c.english)));
    // The first form (the main window's) first, then the others by name: the same file whichever dialog was
    // built first (dialogs are built when first needed).
    std::vector<const TFormTexts*> forms(m_forms.begin(), m_forms.end());
    // The guard keeps begin() + 1 from going past the end of an empty list.
    if (!forms.empty())
        std::sort(forms.begin() + 1, forms.end(),
                  [](const TFormTexts* a, const TFormTexts* b) { return a->Section() < b->Section(); });
    for (const TFormTexts* form : forms) {
        out += QStringLiteral("\n[%1]\n").arg(form->Section());
        std::vector<const TFormTexts::TProperty*> properties;
        for (const TFormTexts::TProperty& p : form->Properties())
            properties.push_back(&p);
        // Properties appear by number, whatever order the form lists them in.
        std::sort(properties.begin(), properties.end(), [](auto* a, auto* b) { return a->number < b->number; });
        for (const TFormTexts::TProperty* p : properties)
            out += QStringLiteral("; %1\n%2=%3\n").arg(p->what).arg(p->number).arg(EscapeLngValue(p->design));
    }
    return out;
}

void TLanguageManager::Register(TFormTexts* form) {
    // There is no duplicate check: a form registered twice is re-texted twice, and Unregister
    // removes every copy.
    m_forms.push_back(form);
}

void TLanguageManager::Unregister(TFormTexts* form) {
    m_forms.erase(std::remove(m_forms.begin(), m_forms.end(), form), m_forms.end());
}

} // namespace widgets
