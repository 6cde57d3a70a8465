#pragma once

// A text edit for a fixed-size 8-bit name field. What the user types is held to what the field can store:
// 15 characters, each one byte of Latin-1. A character that could not be stored is refused as it is
// typed, rather than turning into "?" on OK. The text the field was loaded with stays acceptable as it
// is, so that a stored name the user does not touch is written back unchanged.

#include <QLineEdit>
#include <QValidator>

namespace widgets {

// Accepts what a name field can store (15 Latin-1 characters) and, as it stands, the text it was loaded with.
class TNameValidator : public QValidator {
public:
    explicit TNameValidator(QObject* parent = nullptr)
        : QValidator(parent) {}
    QString loaded;
    State validate(QString& input, int&) const override {
        if (input == loaded)
            return Acceptable;
        if (input.size() > kStoredLength)
            return Invalid;
        for (const QChar c : input) {
            if (c.unicode() > 0xFF)
                return Invalid;
        }
        return Acceptable;
    }
    static constexpr int kStoredLength = 15;
};

class TNameEdit : public QLineEdit {
public:
    explicit TNameEdit(QWidget* parent = nullptr)
        : QLineEdit(parent)
        , m_validator(new TNameValidator(this)) {
        setValidator(m_validator);
    }

    // Shows `text` as the field's stored text; also clears "modified".
    void LoadText(const QString& text) {
        m_validator->loaded = text;
        setText(text);
    }

private:
    TNameValidator* m_validator;
};

} // namespace widgets
