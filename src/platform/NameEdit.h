#pragma once

// A text edit for a 16-byte name field. A name the user did not touch is written back byte for byte (a
// 16-character name, bytes after an inner NUL); a typed one is stored as its first 15 Latin-1 characters.

#include "Database.h"
#include "TextCodec.h"

#include <QLineEdit>
#include <QStringList>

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

class TNameEdit : public QLineEdit {
public:
    explicit TNameEdit(QWidget* parent = nullptr)
        : QLineEdit(parent) {}

    void Load(const TName& name) { setText(NameText(name)); } // also clears "modified"
    // Returns whether the field's bytes changed.
    bool Store(TName& name) const {
        if (!isModified())
            return false;
        const TName before = name;
        StrToName(ToLatin1Bytes(text()), name);
        return name != before;
    }
};
