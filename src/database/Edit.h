#pragma once

// One change to the store, as an editing command makes it: its name, the lists it touches and how, the
// mutation itself, and where the focus goes afterwards. The edit functions (Edits.h) build every change the
// editor makes; the editing session (EditorSession.h) runs it, keeps it for undo and tells the views.

#include "database/Lists.h"
#include "database/TextConstants.h"

#include <functional>
#include <string>
#include <vector>

namespace db {

struct TTouched {
    enum class Kind {
        Record,    // the fields of one record; counts and order as they were
        Appended,  // one record added at the end
        Reordered, // records moved within the list; every reference to them was rewritten to follow
        Changed,   // anything at all: counts, order, references
        Name,      // a plan's name
    };
    TListId list;
    Kind kind;
    int record = -1; // Record, Appended: which
    int plan = -1;   // plan lists: which plan

    static TTouched Record(TListId list, int record, int plan = -1) { return {list, Kind::Record, record, plan}; }
    static TTouched Appended(TListId list, int record, int plan = -1) { return {list, Kind::Appended, record, plan}; }
    static TTouched Reordered(TListId list, int plan = -1) { return {list, Kind::Reordered, -1, plan}; }
    static TTouched Changed(TListId list, int plan = -1) { return {list, Kind::Changed, -1, plan}; }
    static TTouched Name(TListId list, int plan) { return {list, Kind::Name, -1, plan}; }
};

struct TFocus {
    enum class Kind {
        None,    // the grids keep their focus
        Record,  // the grid of `list` focuses `record`
        SameRow, // the grid of `list` keeps the focus on the row it was on (the last one if fewer remain)
    };
    Kind kind = Kind::None;
    TListId list = TListId::LNBs;
    int record = -1;

    static TFocus OnRecord(TListId list, int record) { return {Kind::Record, list, record}; }
    static TFocus SameRowOf(TListId list) { return {Kind::SameRow, list, -1}; }
};

// What a step is called where Undo and Redo name it: `one` for a single record, `many` (with %1 for the
// count) for several, in the interface language. A step named by something other than a count (an import
// by its file) has `one` with `detail` for %1.
struct TEditLabel {
    TextId one = TextId::EditChange;
    TextId many = TextId::EditChange;
    int count = 1;
    std::string detail = {};
};
std::string LabelText(const TTextConstants& texts, const TEditLabel& label);

struct TEdit {
    TEditLabel label;
    std::vector<TTouched> touched;
    std::function<void(TDatabase&)> mutate;
    TFocus focus;
    // The record to focus when the change is undone (a deleted record comes back there); -1: the record
    // the change touched, or its neighbour.
    int undoFocus = -1;
    // The records shown selected after an undo (the records a multi-delete took come back selected) and
    // after a redo; empty: only the focused one.
    std::vector<int> undoSelect = {};
    std::vector<int> redoSelect = {};
};

} // namespace db
