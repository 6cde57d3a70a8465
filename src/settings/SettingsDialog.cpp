/*
 * Shows the device settings of four blocks (general, satellite, cable and terrestrial) in one
 * fixed-size modal form and writes them back as a single edit. Each Row describes a control, and
 * its Field reads and writes one member of TSettingsBlocks as an int. AddGroup creates the
 * controls and records a Binding for each, where show copies block to control and store copies
 * control to block. FormShow runs every show on a copy of the database blocks; cxB_UpdateClick
 * runs every store on a fresh copy and applies it with SettingsEdit. Captions, items and units are
 * registered in TFormTexts under numbers built from the group and the row slot.
 */
#include "settings/SettingsDialog.h"

#include "database/Database.h"
#include "database/Edits.h"
#include "editor/EditorContext.h"
#include "widgets/CodeCombo.h"
#include "widgets/FormTexts.h"
#include "widgets/Prompter.h"
#include "widgets/SpinEdit.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace settings {

using namespace db;
using namespace widgets;
using namespace editor;

namespace {

// Every slider runs from 0 to this level, and higher stored values are clamped to it.
constexpr int kLevelMax = 20;

// A field of the settings as a signed integer, whatever its width and sign.
struct Field {
    std::function<int(TSettingsBlocks&)> get;
    std::function<void(TSettingsBlocks&, int)> set;
};

// The block accessor and the member pointer are captured by value, so the Field stays usable after
// this call. Writing goes through static_cast<T>, so the value must already fit T; the controls'
// ranges keep it there.
template <class Block, class T>
Field Member(Block& (*block)(TSettingsBlocks&), T Block::*member) {
    return {[=](TSettingsBlocks& b) { return int(block(b).*member); },
            [=](TSettingsBlocks& b, int v) { block(b).*member = static_cast<T>(v); }};
}

// These accessors are plain functions so that Member can take their addresses; Terrestrial and
// Cable return the same TSettingsBand type, which lets one band description serve both blocks.
TSettingsGeneral& General(TSettingsBlocks& b) {
    return b.general;
}
TSettingsS& Satellite(TSettingsBlocks& b) {
    return b.satellite;
}
TSettingsBand& Terrestrial(TSettingsBlocks& b) {
    return b.terrestrial;
}
TSettingsBand& Cable(TSettingsBlocks& b) {
    return b.cable;
}

// The range is inclusive and the stored code is the item index, not the number shown: Numbers(4,
// 32) gives 29 items, and code 0 shows 4 while code 28 shows 32.
QStringList Numbers(int from, int to) {
    QStringList items;
    for (int n = from; n <= to; ++n)
        items << QString::number(n);
    return items;
}

// The same unit list serves the power display of the satellite group and of both band groups.
const QStringList kPowerUnits = {QStringLiteral("dBm"), QStringLiteral("dBuV"), QStringLiteral("dbmV")};
const QStringList kBer = {QStringLiteral("1.0E-0"), QStringLiteral("1.0E-1"), QStringLiteral("1.0E-2"),
                          QStringLiteral("1.0E-3"), QStringLiteral("1.0E-4"), QStringLiteral("1.0E-5"),
                          QStringLiteral("1.0E-6"), QStringLiteral("1.0E-7")};

// Each row's slot within its group, in the language files' [F_Settings] section: group g keeps its row
// captions at 100 (g + 1) + slot and their items or units 50 above. Fixed for good; the terrestrial and cable
// groups share their rows.
constexpr TRowSlot kRowSlots[] = {
    {"cxCB_Language", 0},    {"cxCB_AutoPowerOff", 1},  {"cxCB_OSDDelay", 2},    {"cxCB_Backlit", 3},
    {"cxCB_Aspect", 4},      {"cxCB_SoundEffects", 5},  {"sb_Volume", 6},        {"sb_Brightness", 7},
    {"sb_Color", 8},         {"sb_contrast", 9},        {"sb_transparency", 10}, {"cxCB_PowerDisplay", 0},
    {"cxSE_RfLevelAdjS", 1}, {"cxCB_AutoLoopCount", 2}, {"cxSE_RfLevelAdj", 1},  {"cxSE_MinPower", 2},
    {"cxSE_MaxPower", 3},    {"cxCB_MaxVBER", 4},       {"cxCB_MaxCBER", 5},
};

} // namespace

// A Row describes one control. Combos use only items; spins use the range and the suffix; sliders
// use neither and take their range from kLevelMax.
struct TF_Settings::Row {
    enum class Kind { Combo, Slider, Spin };
    const char* caption;
    const char* control;
    Kind kind;
    QStringList items;  // combo
    double minimum = 0; // spin, in the shown unit
    double maximum = 0;
    QString suffix; // spin unit
    Field field;
};

// The dialog is built once. Values reach it only through FormShow, so FormShow must run before
// each showing, or the controls keep their previous values.
TF_Settings::TF_Settings(TEditorContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_context(context) {
    using K = Row::Kind;
    setObjectName(QStringLiteral("F_Settings"));
    setWindowTitle(QStringLiteral("Device Settings"));
    setModal(true);
    // The fixed size, together with MSWindowsFixedSizeDialogHint, keeps the layout as designed;
    // the groups are not meant to grow.
    setFixedSize(524, 535);
    setStyleSheet(QStringLiteral("settings--TF_Settings { background: rgb(228,234,252); }"
                                 "QGroupBox { font-weight: bold; color: rgb(21,66,139); border: 1px solid "
                                 "rgb(160,180,215); border-radius: 4px; margin-top: 8px; padding-top: 6px; }"
                                 "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 2px; }"
                                 "QGroupBox QLabel { font-weight: normal; color: black; }"));

    // The vector order is the grid order within the group; the text slots come from kRowSlots by
    // control name, not from this order.
    const std::vector<Row> general = {
        {"Language",
         "cxCB_Language",
         K::Combo,
         {QStringLiteral("English"), QStringLiteral("Türkçe"), QStringLiteral("DEUTSCH"), QStringLiteral("FRANÇAIS"),
          QStringLiteral("Español"), QStringLiteral("Português"), QStringLiteral("Russian"), QStringLiteral("Arabic"),
          QStringLiteral("Nederlands"), QStringLiteral("Italiano"), QStringLiteral("Serbian"),
          QStringLiteral("Italian"), QStringLiteral("L13"), QStringLiteral("L14"), QStringLiteral("L15")},
         0,
         0,
         {},
         Member(&General, &TSettingsGeneral::Language)},
        {"Auto Power Off",
         "cxCB_AutoPowerOff",
         K::Combo,
         {QStringLiteral("OFF"), QStringLiteral("5 Min"), QStringLiteral("10 Min"), QStringLiteral("20 Min"),
          QStringLiteral("30 Min"), QStringLiteral("60 Min")},
         0,
         0,
         {},
         Member(&General, &TSettingsGeneral::AutoPowerOff)},
        {"OSD Delay",
         "cxCB_OSDDelay",
         K::Combo,
         {QStringLiteral("1 Sec"), QStringLiteral("2 Sec"), QStringLiteral("3 Sec"), QStringLiteral("4 Sec"),
          QStringLiteral("5 Sec"), QStringLiteral("10 Sec")},
         0,
         0,
         {},
         Member(&General, &TSettingsGeneral::OSDDelay)},
        {"Backlit Timeout",
         "cxCB_Backlit",
         K::Combo,
         {QStringLiteral("OFF"), QStringLiteral("5 Sec"), QStringLiteral("10 Sec"), QStringLiteral("15 Sec"),
          QStringLiteral("30 Sec")},
         0,
         0,
         {},
         Member(&General, &TSettingsGeneral::Backlit)},
        {"Aspect Ratio",
         "cxCB_Aspect",
         K::Combo,
         {QStringLiteral("AUTO"), QStringLiteral("16:9 WIDESCREEN"), QStringLiteral("4:3 NORMAL")},
         0,
         0,
         {},
         Member(&General, &TSettingsGeneral::Aspect)},
        {"Sound Effects",
         "cxCB_SoundEffects",
         K::Combo,
         {QStringLiteral("OFF"), QStringLiteral("Search Only"), QStringLiteral("Search + Short Sounds"),
          QStringLiteral("Search + Long Sounds")},
         0,
         0,
         {},
         Member(&General, &TSettingsGeneral::SoundEffects)},
        {"Volume", "sb_Volume", K::Slider, {}, 0, 0, {}, Member(&General, &TSettingsGeneral::Volume)},
        {"Brightness", "sb_Brightness", K::Slider, {}, 0, 0, {}, Member(&General, &TSettingsGeneral::Brightness)},
        {"Color", "sb_Color", K::Slider, {}, 0, 0, {}, Member(&General, &TSettingsGeneral::Color)},
        {"Contrast", "sb_contrast", K::Slider, {}, 0, 0, {}, Member(&General, &TSettingsGeneral::Contrast)},
        {"OSD Transp.", "sb_transparency", K::Slider, {}, 0, 0, {}, Member(&General, &TSettingsGeneral::Transparency)},
    };
    // The satellite block uses its own RF control name so that its slot lookup differs from the
    // bands' row of the same caption.
    const std::vector<Row> satellite = {
        {"Power Display",
         "cxCB_PowerDisplay",
         K::Combo,
         kPowerUnits,
         0,
         0,
         {},
         Member(&Satellite, &TSettingsS::PowerDisplay)},
        {"RF Level Adj.",
         "cxSE_RfLevelAdjS",
         K::Spin,
         {},
         -5.0,
         5.0,
         QStringLiteral(" dB"),
         Member(&Satellite, &TSettingsS::RfLevelAdj)},
        {"Auto Loop Count",
         "cxCB_AutoLoopCount",
         K::Combo,
         Numbers(4, 32),
         0,
         0,
         {},
         Member(&Satellite, &TSettingsS::AutoLoopCount)},
    };
    // The terrestrial and the cable group: one description, used for both blocks. MinPower is one byte of
    // tenths, so its field offers exactly 0.0 to 25.5 and nothing typed can wrap around.
    const auto band = [](TSettingsBand& (*block)(TSettingsBlocks&)) {
        return std::vector<Row>{
            {"Power Display",
             "cxCB_PowerDisplay",
             K::Combo,
             kPowerUnits,
             0,
             0,
             {},
             Member(block, &TSettingsBand::PowerDisplay)},
            {"RF Level Adj.",
             "cxSE_RfLevelAdj",
             K::Spin,
             {},
             -5.0,
             5.0,
             QStringLiteral(" dB"),
             Member(block, &TSettingsBand::RfLevelAdj)},
            {"Min. Power",
             "cxSE_MinPower",
             K::Spin,
             {},
             0.0,
             25.5,
             QStringLiteral(" dBuV"),
             Member(block, &TSettingsBand::MinPower)},
            {"Max. Power",
             "cxSE_MaxPower",
             K::Spin,
             {},
             0.0,
             1100.0,
             QStringLiteral(" dBuV"),
             Member(block, &TSettingsBand::MaxPower)},
            {"Max. aBER", "cxCB_MaxVBER", K::Combo, kBer, 0, 0, {}, Member(block, &TSettingsBand::MaxVBER)},
            {"Max. bBER", "cxCB_MaxCBER", K::Combo, kBer, 0, 0, {}, Member(block, &TSettingsBand::MaxCBER)},
        };
    };

    // The four groups sit in a 2 × 2 grid: general above DVBS on the left, DVBC above DVBT on the
    // right. Only the lower row stretches, so the upper groups keep their natural height.
    auto* columns = new QGridLayout;
    columns->setHorizontalSpacing(10);
    columns->setVerticalSpacing(8);
    // Translatable texts: 1 the caption, 10 + g the group titles (g as given here, never a position), then
    // the rows by their slots (kRowSlots), 900 the OK button.
    m_texts = std::make_unique<TFormTexts>(context.Languages(), objectName());
    m_texts->AddCaption(this);
    // The group index g fixes both the title number (10 + g) and the row base (100 × (g + 1)). The
    // suffixes "C" and "T" keep the object names of the two band groups apart, for example
    // cxSE_MinPowerC and cxSE_MinPowerT.
    columns->addWidget(AddGroup(0, QStringLiteral(" General Settings "), general, {}), 0, 0);
    columns->addWidget(AddGroup(1, QStringLiteral(" DVBS Settings "), satellite, {}), 1, 0);
    columns->addWidget(AddGroup(2, QStringLiteral(" DVBC Settings "), band(&Cable), QStringLiteral("C")), 0, 1);
    columns->addWidget(AddGroup(3, QStringLiteral(" DVBT Settings "), band(&Terrestrial), QStringLiteral("T")), 1, 1);
    columns->setRowStretch(0, 0);
    columns->setRowStretch(1, 1);
    columns->setColumnStretch(0, 1);
    columns->setColumnStretch(1, 1);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cxB_Update"));
    m_texts->AddText(900, ok);
    ok->setDefault(true);
    ok->setMinimumWidth(90);
    // OK is the only button. Closing the window leaves the dialog without storing anything.
    connect(ok, &QPushButton::clicked, this, &TF_Settings::cxB_UpdateClick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addStretch(1);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(10, 8, 10, 10);
    page->addLayout(columns, 1);
    page->addWidget(line);
    page->addLayout(buttons);
}

TF_Settings::~TF_Settings() = default;

// Builds one titled group for `rows` and adds one Binding per row to m_bindings, in row order.
// `index` selects the text numbers and `suffix` is appended to every object name in the group.
QGroupBox* TF_Settings::AddGroup(int index, const QString& title, const std::vector<Row>& rows, const QString& suffix) {
    auto* group = new QGroupBox(title, this);
    group->setObjectName(QStringLiteral("group") + QString::number(index));
    m_texts->AddTitle(10 + index, group);
    const int base = 100 * (index + 1);
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(8, 10, 8, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(5);
    grid->setColumnStretch(1, 1);
    int r = 0; // the grid row, which is not the text slot
    for (const Row& row : rows) {
        auto* caption = new QLabel(QString::fromUtf8(row.caption), group);
        // The caption's name is derived from its control's name plus "Caption", so every label
        // stays unique across the four groups.
        caption->setObjectName(QString::fromLatin1(row.control) + suffix + QStringLiteral("Caption"));
        grid->addWidget(caption, r, 0);
        const QString name = QString::fromLatin1(row.control) + suffix;
        // The field is copied so that the lambdas below hold their own Field by value, together
        // with the control pointer.
        const Field field = row.field;
        QWidget* control = nullptr;
        switch (row.kind) {
        case Row::Kind::Combo: {
            auto* combo = new TCodeCombo(group);
            combo->SetItems(row.items);
            combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            combo->setMinimumContentsLength(6);
            // A stored byte without an item shows none and is kept unless the user picks one.
            m_bindings.push_back({[=](TSettingsBlocks& b) { combo->SetCode(field.get(b)); },
                                  [=](TSettingsBlocks& b) { field.set(b, combo->Code()); }});
            control = combo;
            break;
        }
        case Row::Kind::Slider: {
            auto* bar = new QScrollBar(Qt::Horizontal, group);
            bar->setRange(0, kLevelMax);
            bar->setPageStep(1);
            // A level above the range shows at the end of it and is stored so.
            m_bindings.push_back({[=](TSettingsBlocks& b) { bar->setValue(std::min(field.get(b), kLevelMax)); },
                                  [=](TSettingsBlocks& b) { field.set(b, bar->value()); }});
            // The level as a number beside the bar: a bar alone cannot tell 12 from 13.
            auto* level = new QLabel(group);
            level->setObjectName(name + QStringLiteral("Value"));
            level->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The label is wide enough for two digits plus 4 pixels, so it does not resize as the
            // level changes.
            level->setMinimumWidth(level->fontMetrics().horizontalAdvance(QStringLiteral("20")) + 4);
            // The label starts from the bar's current value and then follows it through
            // valueChanged.
            level->setNum(bar->value());
            connect(bar, &QScrollBar::valueChanged, level, qOverload<int>(&QLabel::setNum));
            grid->addWidget(level, r, 2);
            control = bar;
            break;
        }
        case Row::Kind::Spin: {
            auto* spin = new TSpinEdit(group);
            spin->Configure(row.minimum, row.maximum, 1, row.suffix, 0.1);
            spin->SetTexts(&m_context.Texts());
            // The spin edit shows the stored integer with one decimal and returns it unscaled. A
            // MinPower byte of 255 shows as 25.5, and the RF range of -5.0 to 5.0 corresponds to
            // stored values -50 to 50.
            m_bindings.push_back({[=](TSettingsBlocks& b) { spin->SetStoredValue(field.get(b), 1); },
                                  [=](TSettingsBlocks& b) { field.set(b, static_cast<int>(spin->StoredValue())); }});
            control = spin;
            break;
        }
        }
        control->setObjectName(name);
        // The slot is looked up by the control name without the suffix, so both band groups get
        // the same slot; their different bases keep the text numbers apart.
        const int slot = RowSlotOf(kRowSlots, QString::fromLatin1(row.control), objectName());
        m_texts->AddText(base + slot, caption);
        // Combos get translatable items and spin edits get a translatable unit at base + 50 +
        // slot; sliders get neither.
        if (auto* combo = qobject_cast<TCodeCombo*>(control))
            m_texts->AddItems(base + 50 + slot, combo);
        else if (auto* spin = qobject_cast<TSpinEdit*>(control))
            m_texts->AddSuffix(base + 50 + slot, spin);
        caption->setBuddy(control); // screen readers name the control by its caption
        // Sliders take one column to leave column 2 for their level label, while combos and spin
        // edits span both columns.
        grid->addWidget(control, r, 1, 1, row.kind == Row::Kind::Slider ? 1 : 2);
        ++r;
    }
    // A stretch row under the last row keeps the rows packed at the top of the group.
    grid->setRowStretch(r, 1);
    return group;
}

void TF_Settings::FormShow() {
    const TDatabase& db = m_context.Db();
    // The show bindings work on a copy, so showing the form never changes the database.
    TSettingsBlocks blocks{db.SettingsGeneral, db.SettingsS, db.SettingsT, db.SettingsC};
    for (const Binding& b : m_bindings)
        b.show(blocks);
}

void TF_Settings::cxB_UpdateClick() {
    // If an entry is refused, nothing is read or stored and the dialog stays open.
    if (RefuseInvalidNumbers(this, m_context.Prompter(), m_context.Texts()))
        return;
    // The number being typed counts, as a click on OK would take it.
    for (QAbstractSpinBox* spin : findChildren<QAbstractSpinBox*>())
        spin->interpretText();
    // Every field is written, changed or not; the kept fields (spares, Opaque words) come along unchanged.
    const TDatabase& db = m_context.Db();
    // A fresh copy is taken here, so values touched by an earlier FormShow do not leak in; only
    // the bindings change it.
    TSettingsBlocks blocks{db.SettingsGeneral, db.SettingsS, db.SettingsT, db.SettingsC};
    for (const Binding& b : m_bindings)
        b.store(blocks);
    // All four blocks go out in one edit, so a single undo restores every setting. The dialog
    // closes only after the edit has been applied.
    m_context.Apply(SettingsEdit(blocks));
    accept();
}

} // namespace settings
