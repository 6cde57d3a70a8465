#pragma once

// Everything modal that asks the user something goes through a prompter: the program uses the Qt one, tests
// a scripted one. So every command can run in a test without a modal loop.

#include <QString>

#include <optional>
#include <string>

class QWidget;
namespace db {
class TTextConstants;
enum class TextId;
} // namespace db

namespace widgets {

using namespace db;

struct TFileDialogSpec {
    QString title;
    QString filter;        // in Qt's spelling: "Description (*.ext)"; several separated by ";;"
    QString defaultSuffix; // appended to a typed name without one
    bool save = false;     // a save dialog asks before replacing an existing file
};

class TPrompter {
public:
    virtual ~TPrompter() = default;

    // A warning box with Yes and No; true for Yes.
    virtual bool Confirm(QWidget* parent, const QString& text) = 0;
    // A plain box with OK.
    virtual void Inform(QWidget* parent, const QString& caption, const QString& text) = 0;
    // The application's error box, for failures the user should see.
    virtual void Error(QWidget* parent, const QString& text) = 0;
    // File dialogs; `lastName` is the name chosen last time (the dialogs remember it). nullopt: cancelled.
    virtual std::optional<QString> OpenFile(QWidget* parent, const TFileDialogSpec& spec, const QString& lastName) = 0;
    virtual std::optional<QString> SaveFile(QWidget* parent, const TFileDialogSpec& spec, const QString& lastName) = 0;
    // A save dialog that offers several file types: the chosen name and the position of the chosen type
    // in `spec.filter`. The default suffix follows the chosen type.
    struct TFileChoice {
        QString path;
        int filter = 0;
    };
    virtual std::optional<TFileChoice> SaveFileAs(QWidget* parent, const TFileDialogSpec& spec,
                                                  const QString& lastName) = 0;
    // A one-line input box; nullopt: cancelled. For a name field (`name`), typing is held to what a
    // 16-byte name can store, and `text` itself stays acceptable.
    virtual std::optional<QString> InputText(QWidget* parent, const QString& caption, const QString& prompt,
                                             const QString& text, bool name = false) = 0;
};

class TQtPrompter : public TPrompter {
public:
    // The captions of its boxes come from `texts` (English until set), in the interface language of the moment
    // of asking.
    void SetTexts(const TTextConstants* texts) { m_texts = texts; }

    bool Confirm(QWidget* parent, const QString& text) override;
    void Inform(QWidget* parent, const QString& caption, const QString& text) override;
    void Error(QWidget* parent, const QString& text) override;
    std::optional<QString> OpenFile(QWidget* parent, const TFileDialogSpec& spec, const QString& lastName) override;
    std::optional<QString> SaveFile(QWidget* parent, const TFileDialogSpec& spec, const QString& lastName) override;
    std::optional<TFileChoice> SaveFileAs(QWidget* parent, const TFileDialogSpec& spec,
                                          const QString& lastName) override;
    std::optional<QString> InputText(QWidget* parent, const QString& caption, const QString& prompt,
                                     const QString& text, bool name = false) override;

private:
    std::string Text(TextId id) const;
    const TTextConstants* m_texts = nullptr;
};

// Messages are built with a line feed and a carriage return between lines, as the meter's tools always did;
// on screen that is one line break.
QString DisplayLines(QString text);

} // namespace widgets
