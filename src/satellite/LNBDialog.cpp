/*
 * Edits one LNB record: name, type, circular, power and five frequency rows, loaded from the
 * store's LNB list and written back as an LNB edit on OK. The type list chooses which frequency
 * rows are visible, through kShownRows. A record whose UserLNB is not 1 is shown with all nine of
 * its controls disabled, and OK then closes without storing.
 */
#include "satellite/LNBDialog.h"

#include "database/Database.h"
#include "database/Edits.h"
#include "database/TextConstants.h"
#include "editor/EditorContext.h"
#include "editor/NameFields.h"
#include "widgets/CodeCombo.h"
#include "widgets/SpinEdit.h"

namespace sat {

using namespace db;
using namespace widgets;
using namespace editor;

namespace {

// Which frequency rows an LNB type shows: switch, LO1, LO2, LO3, LO4.
constexpr bool kShownRows[3][5] = {
    {true, true, true, false, false},   // UNIVERSAL
    {true, true, true, true, true},     // MDU
    {false, true, false, false, false}, // SINGLE (and no type chosen)
};

} // namespace

// The LNB supply items, shared with the satellite dialog; the position is the stored code.
const QStringList kPowerItems = {QStringLiteral("0V (OFF)"), QStringLiteral("13V"),       QStringLiteral("18V"),
                                 QStringLiteral("21V"),      QStringLiteral("13V 22KHz"), QStringLiteral("18V 22KHz"),
                                 QStringLiteral("AUTO")};

// Each row's slot in the language files' [F_LNB] section (see TRowSlot): fixed for good.
constexpr TRowSlot kLNBSlots[] = {
    {"cxTE_LNB_Descr", 0}, {"cxCB_LNB_Type", 1}, {"cxCB_Circular", 2}, {"cxCB_LNB_Power", 3}, {"cxSE_SwitchF", 4},
    {"cxSE_LO1F", 5},      {"cxSE_LO2F", 6},     {"cxSE_LO3F", 7},     {"cxSE_LO4F", 8},
};

TF_LNB::TF_LNB(TEditorContext& context, QWidget* parent)
    : TDetailDialog(context, QStringLiteral("F_LNB"), QStringLiteral("LNB Details"), kLNBSlots, parent) {
    m_name = AddNameRow(QStringLiteral("LNB Name"), "cxTE_LNB_Descr");
    m_type = AddListRow(QStringLiteral("LNB Type"), "cxCB_LNB_Type",
                        {QStringLiteral("UNIVERSAL"), QStringLiteral("MDU"), QStringLiteral("SINGLE")});
    m_circular = AddListRow(QStringLiteral("Circular"), "cxCB_Circular", {QStringLiteral("NO"), QStringLiteral("YES")});
    m_power = AddListRow(QStringLiteral("LNB Power"), "cxCB_LNB_Power", kPowerItems);
    const char* names[5] = {"cxSE_SwitchF", "cxSE_LO1F", "cxSE_LO2F", "cxSE_LO3F", "cxSE_LO4F"};
    const char* captions[5] = {"Switch Freq", "LO1 Freq", "LO2 Freq", "LO3 Freq", "LO4 Freq"};
    for (int i = 0; i < 5; ++i) {
        // The frequencies are whole MHz with 0 decimals, so the stored integer is shown unscaled;
        // the 500..45000 range limits only the user's own input.
        m_freq[i] = AddSpinRow(QString::fromLatin1(captions[i]), names[i], 500, 45000, 0, QStringLiteral(" MHz"));
        // AddSpinRow returns the edit, not its row number, so the row just added is taken from
        // RowCount.
        m_freqRow[i] = RowCount() - 1;
    }
    Finish(QStringLiteral("cxB_Update"));
    onOk = [this] { return cxB_UpdateClick(); };
    // The signal reapplies the row visibility whenever the type item changes.
    connect(m_type, &QComboBox::currentIndexChanged, this, &TF_LNB::cxCB_LNB_TypePropertiesChange);
}

void TF_LNB::LoadRecord(int index) {
    const TLNBRec& r = m_context.Db().LNBList.at(static_cast<std::size_t>(index));
    m_editIndex = index;
    LoadName(*m_name, r.Name);
    m_type->SetCode(r.LNBType);
    // Called directly because QComboBox emits no change signal when the loaded code leaves the
    // current item as it was, and the rows must still match the type.
    cxCB_LNB_TypePropertiesChange();
    m_circular->SetCode(r.Circular);
    m_power->SetCode(r.LNBPower);
    const std::uint16_t values[5] = {r.SwitchFreq, r.LO1Freq, r.LO2Freq, r.LO3Freq, r.LO4Freq};
    // Power 0 shows each value as stored even outside the range, and StoredValue returns it
    // unchanged unless the user edits that row.
    for (int i = 0; i < 5; ++i)
        m_freq[i]->SetStoredValue(values[i]);
    // Only a UserLNB of exactly 1 makes the record editable.
    const bool user = r.UserLNB == 1;
    for (QWidget* w : std::initializer_list<QWidget*>{m_name, m_type, m_circular, m_power, m_freq[0], m_freq[1],
                                                      m_freq[2], m_freq[3], m_freq[4]})
        w->setEnabled(user);
    setWindowTitle(QString::fromStdString(RecordCaption(m_context.Texts(), TextId::LNBCaption, index)));
}

void TF_LNB::cxCB_LNB_TypePropertiesChange() {
    const int item = m_type->currentIndex();
    // Item 0 (UNIVERSAL) and item 1 (MDU) have rows of their own. Any other item, including -1
    // with nothing chosen, uses the SINGLE row, which shows LO1 only.
    const auto& shown = kShownRows[item == 0 || item == 1 ? item : 2];
    for (int i = 0; i < 5; ++i)
        SetRowVisible(m_freqRow[i], shown[i]);
}

bool TF_LNB::cxB_UpdateClick() {
    const TLNBRec& loaded = m_context.Db().LNBList.at(static_cast<std::size_t>(m_editIndex));
    // Decided from the record in the store, not from the controls, which are disabled in this case
    // anyway.
    if (loaded.UserLNB != 1)
        return true; // a built-in LNB: OK only closes
    // Starts from a copy of the loaded record, so fields without a control, such as UserLNB, are
    // kept.
    TLNBRec r = loaded;
    StoreName(*m_name, r.Name);
    r.LNBType = static_cast<std::uint8_t>(m_type->Code());
    r.Circular = static_cast<std::uint8_t>(m_circular->Code());
    r.LNBPower = static_cast<std::uint8_t>(m_power->Code());
    // Hidden fields too: they keep their loaded value unless changed while shown.
    std::uint16_t* fields[5] = {&r.SwitchFreq, &r.LO1Freq, &r.LO2Freq, &r.LO3Freq, &r.LO4Freq};
    for (int i = 0; i < 5; ++i)
        *fields[i] = static_cast<std::uint16_t>(m_freq[i]->StoredValue());
    const int index = m_editIndex;
    ApplyEdit(LNBEdit(index, r));
    return true;
}

} // namespace sat
