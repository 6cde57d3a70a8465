#pragma once

// Name fields of the store on screen: a 16-byte field as Latin-1 text, and the name edits of the dialogs
// loaded from and stored into such a field. A name the user did not touch is written back byte for byte
// (a 16-character name, bytes after an inner NUL).

#include "database/Database.h"
#include "widgets/NameEdit.h"
#include "widgets/TextCodec.h"

#include <QStringList>

#include <array>

namespace editor {

using namespace db;
using namespace widgets;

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

inline void LoadName(TNameEdit& edit, const TName& name) {
    edit.LoadText(NameText(name));
}

// Returns whether the field's bytes changed.
inline bool StoreName(const TNameEdit& edit, TName& name) {
    if (!edit.isModified())
        return false;
    const TName before = name;
    StrToName(ToLatin1Bytes(edit.text()), name);
    return name != before;
}

} // namespace editor
