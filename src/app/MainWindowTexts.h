#pragma once

// The main window's ribbon and the numbers under which language files keep the window's texts. Every
// number is written here, next to the control it belongs to; none is derived from a position or a count,
// so a new control takes a new number and no existing one moves. The checked-in template
// resources/lng/lng-template.txt makes any renumbering a visible change.

#include "widgets/FormTexts.h"

#include <span>
#include <vector>

namespace app {

using namespace widgets;

// One item of the ribbon, in the order the ribbon shows them.
struct TRibbonItem {
    enum class Kind {
        Group,     // starts a group: `action` names the group
        Large,     // a large button
        Toggle,    // a large button that stays down (the bands)
        Small,     // a small button; consecutive ones stack in a column
        Bar,       // a usage bar; consecutive ones stack in a column
        Separator, // a line between items
    };
    Kind kind;
    const char* action;        // object name of the action (or of the group or bar)
    const char* button;        // object name of the button; "" when it is the action's
    const char* caption;       // built-in (English) caption
    const char* icon;          // ":/icons/<icon>.svg"; "" for none
    int text = 0;              // language-file number of the caption
    int hint = 0;              // of the hint; 0: the hint is built at run time (Undo names its step)
    int keys = 0;              // of the shortcut; 0: none
    const char* shortcut = ""; // built-in shortcut, in portable text ("Ctrl+O")
    unsigned colour = 0;       // bars: the colour of the bar's start, 0xRRGGBB
};

// The ribbon as the program builds it.
std::vector<TRibbonItem> RibbonLayout();

// The numbers of the window's other texts, by the object name of their control.
extern const std::span<const TRowSlot> kPageTexts;     // tab captions, by page object name
extern const std::span<const TRowSlot> kMenuItemTexts; // pop-up menu items, by action object name

// A grid's texts: its column captions at `base` + the column's slot (by the column's untranslated caption),
// number formats 50 above the caption, the search field's placeholder at `base` + 99.
struct TGridTexts {
    const char* grid; // the grid's object name
    int base;
    std::span<const TRowSlot> columns;
};
extern const std::span<const TGridTexts> kGridTexts;

} // namespace app
