#pragma once

// A text edit for a fixed-size 8-bit name field. What the user types is held to what the field can store:
// 15 characters, each one byte of Latin-1. A character that could not be stored is refused as it is
// typed, rather than turning into "?" on OK. A paste longer than the room left puts in its first
// characters that fit, as the stored name would keep them; typing into a full field does nothing. The text
// the field was loaded with stays acceptable as it is, so that a stored name the user does not touch is
// written back unchanged.

#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace widgets {

// Accepts what a name field can store (15 Latin-1 characters) and, as it stands, the text it was loaded
// with. Attached to `edit`, whose text before each change tells what the change inserted.
class TNameValidator : public QValidator {
public:
    explicit TNameValidator(QLineEdit* edit)
        : QValidator(edit)
        , m_before(edit->text()) {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { m_before = text; });
    }
    QString loaded;
    static constexpr int kStoredLength = 15;

    State validate(QString& input, int& pos) const override {
        if (input == loaded)
            return Acceptable;
        for (const QChar c : input) {
            if (c.unicode() > 0xFF)
                return Invalid;
        }
        if (input.size() <= kStoredLength)
            return Acceptable;
        if (pos < 0 || pos > input.size())
            return Invalid;
        // Too long: what the change inserted ends at the cursor, and the text after the cursor is what
        // stood after it before. Keep of the insertion as much as fits beside the text that was there.
        const qsizetype after = input.size() - pos;
        qsizetype start = 0; // where the insertion begins: after the part both texts share
        const qsizetype limit = std::min<qsizetype>(pos, m_before.size() - after);
        while (start < limit && input[start] == m_before[start])
            ++start;
        const qsizetype room = kStoredLength - (start + after);
        if (room <= 0)
            return Invalid;
        input = input.left(start) + input.mid(start, room) + input.mid(pos);
        pos = static_cast<int>(start + room);
        return Acceptable;
    }

private:
    QString m_before;
};

class TNameEdit : public QLineEdit {
public:
    explicit TNameEdit(QWidget* parent = nullptr)
        : QLineEdit(parent)
        , m_validator(new TNameValidator(this)) {
        setValidator(m_validator);
        // A paste the validator cut to what fits is set as a new text, which Qt no longer counts as
        // modified; it is the user's edit all the same.
        connect(this, &QLineEdit::textEdited, this, [this] { setModified(true); });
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
