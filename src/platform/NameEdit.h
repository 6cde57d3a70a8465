#pragma once

// A text edit for a 16-byte name field. A name the user did not touch is written back byte for byte (a
// 16-character name, bytes after an inner NUL); a typed one is stored as its first 15 Latin-1 characters.

#include "Database.h"
#include "TextCodec.h"

#include <QLineEdit>

class TNameEdit : public QLineEdit {
public:
    explicit TNameEdit(QWidget* parent = nullptr)
        : QLineEdit(parent) {}

    void Load(const TName& name) { setText(FromLatin1Bytes(NameToStr(name))); } // also clears "modified"
    // Returns whether the field's bytes changed.
    bool Store(TName& name) const {
        if (!isModified())
            return false;
        const TName before = name;
        StrToName(ToLatin1Bytes(text()), name);
        return name != before;
    }
};
