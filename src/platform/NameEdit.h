#pragma once

// A text edit for a 16-byte name field. A name the user did not touch is written back byte for byte (a
// 16-character name, bytes after an inner NUL); what the user types is held to what the field can store:
// 15 characters, each one byte of Latin-1. A character that could not be stored is refused as it is
// typed, rather than turning into "?" on OK.

#include "Database.h"
#include "TextCodec.h"

#include <QLineEdit>
#include <QStringList>
#include <QValidator>

#include <array>

// A name field as text on screen.
inline QString NameText(const TName& name) {
    return FromLatin1Bytes(NameToStr(name));
}

// The names of the first `count` records of a list, for a drop-down whose item position is the record's.
template <class Rec, std::size_t N>
QStringList NameTexts(const std::array<Rec, N>& list, std::size_t count) {
    QStringList names;
    for (std::size_t i = 0; i < count && i < N; ++i)
        names << NameText(list[i].Name);
    return names;
}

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

    void Load(const TName& name) { // also clears "modified"
        m_validator->loaded = NameText(name);
        setText(m_validator->loaded);
    }
    // Returns whether the field's bytes changed.
    bool Store(TName& name) const {
        if (!isModified())
            return false;
        const TName before = name;
        StrToName(ToLatin1Bytes(text()), name);
        return name != before;
    }

private:
    TNameValidator* m_validator;
};
