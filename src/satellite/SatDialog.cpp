/*
 * Edits one satellite record in a detail dialog. The constructor builds the rows. LoadRecord fills
 * them from the store's satellite list at an index. cxButton1Click, run as onOk, copies that
 * stored record, overwrites the edited fields and applies the result as one SatelliteEdit at the
 * position typed in No. The DiSEqC type combo drives the port row: each index change rebuilds the
 * port list for the new type and hides the row for type NONE. LoadRecord must run before OK,
 * because OK reads the record at m_editIndex.
 */
#include "satellite/SatDialog.h"

#include "database/Database.h"
#include "database/DatabaseOps.h"
#include "database/Edits.h"
#include "database/TextConstants.h"
#include "database/ValueLabels.h"
#include "editor/EditorContext.h"
#include "editor/NameFields.h"
#include "satellite/LNBDialog.h"
#include "widgets/CodeCombo.h"
#include "widgets/SpinEdit.h"

namespace sat {

using namespace db;
using namespace widgets;
using namespace editor;

// Each row's slot in the language files' [F_SAT] section (see TRowSlot): fixed for good.
constexpr TRowSlot kSATSlots[] = {
    {"cxSE_No", 0},    {"cxTE_SAT_Descr", 1},  {"cxCB_LNB", 2},        {"cxCB_LNB_Power", 3},
    {"cxSE_Orbit", 4}, {"cxCB_DiseqcType", 5}, {"cxCB_DiseqcPort", 6},
};

TF_SAT::TF_SAT(TEditorContext& context, QWidget* parent)
    : TDetailDialog(context, QStringLiteral("F_SAT"), QStringLiteral("Satellite Details"), kSATSlots, parent) {
    m_no = AddNoRow();
    m_name = AddNameRow(QStringLiteral("Satellite "), "cxTE_SAT_Descr");
    m_lnb = AddListRow(QStringLiteral("LNB"), "cxCB_LNB");
    m_power = AddListRow(QStringLiteral("LNB Power"), "cxCB_LNB_Power", kPowerItems);
    m_orbit = new TSpinEdit(this);
    m_orbit->setObjectName(QStringLiteral("cxSE_Orbit"));
    m_orbit->Configure(0.0, 180.0, 1, QStringLiteral(" \u00B0"), 0.1);
    // Positions are also given to the hundredth (19.25); OK rounds them to the tenth the meter stores.
    m_orbit->SetInputDecimals(2);
    m_orbit->SetTexts(&m_context.Texts());
    m_orbitDir = new TCodeCombo(this);
    m_orbitDir->setObjectName(QStringLiteral("cxCB_OrbitDir"));
    // Index 0 is W and 1 is E. LoadRecord maps OrbitEast to 1, and OK reads bit 0 of the code back
    // as east.
    m_orbitDir->SetItems({QStringLiteral("W"), QStringLiteral("E")});
    AddRow(QStringLiteral("Orbit"), m_orbit, m_orbitDir);
    m_type = AddListRow(QStringLiteral("DiseqC Type"), "cxCB_DiseqcType",
                        {QStringLiteral("NONE"), QStringLiteral("TONE BURST"), QStringLiteral("DISEQC 1.0"),
                         QStringLiteral("DISEQC 1.1"), QStringLiteral("DISEQC 1.2 MOTOR"),
                         QStringLiteral("USALS MOTOR"), QStringLiteral("UNICABLE"), QStringLiteral("UNICABLE II")});
    // The port list starts empty; cxCB_DiseqcTypePropertiesChange fills it for the chosen type.
    m_port = AddListRow(QStringLiteral("DiseqC Port"), "cxCB_DiseqcPort");
    // The row just added is the port row; its number lets a type change show or hide it.
    m_portRow = RowCount() - 1;
    Finish(QStringLiteral("cxButton1"));
    onOk = [this] { return cxButton1Click(); };
    // A type change picked by the user refreshes the port row. LoadRecord calls the handler itself
    // because setting the same type again emits no index change.
    connect(m_type, &QComboBox::currentIndexChanged, this, &TF_SAT::cxCB_DiseqcTypePropertiesChange);
}

// Types outside 0..255, such as -1 when no type is selected, give an empty list instead of being
// narrowed into the byte that DiseqcPortItems takes.
QStringList TF_SAT::PortItems(int type) {
    QStringList items;
    if (type < 0 || type > 255)
        return items;
    for (const std::string& item : DiseqcPortItems(static_cast<std::uint8_t>(type)))
        items << QString::fromStdString(item);
    return items;
}

void TF_SAT::cxCB_DiseqcTypePropertiesChange() {
    // The old position is read before the list is replaced so that it can carry over to the new
    // list.
    int p = m_port->currentIndex();
    const int type = m_type->currentIndex();
    {
        // The port combo stays silent while its items are swapped, so listeners see only the final
        // selection.
        const QSignalBlocker quiet(m_port);
        m_port->SetItems(PortItems(type));
    }
    // The position is kept where the new list has it: PORT C of DiSEqC 1.0 becomes PORT 3 of DiSEqC 1.1.
    if (p < 0 || p >= m_port->count())
        p = 0;
    // An empty list selects nothing (-1). Otherwise a position that the new list lacks falls back
    // to 0: position 5 with a 3-item list becomes 0.
    m_port->SetCode(m_port->count() > 0 ? p : -1);
    // Index 0 is NONE and -1 is no type, so only a real switch type shows the port row.
    SetRowVisible(m_portRow, type > 0);
}

void TF_SAT::LoadRecord(int index) {
    const TDatabase& db = m_context.Db();
    const TSATRec& r = db.SatList.at(static_cast<std::size_t>(index));
    m_editIndex = index;
    LoadNo(m_no, index, db.SatCount);
    // The LNB items are rebuilt on each load so that they show the current LNB names.
    m_lnb->SetItems(NameTexts(db.LNBList, db.LNBCount));
    LoadName(*m_name, r.Name);
    m_lnb->SetCode(r.LNBIndex);
    m_type->SetCode(r.DiseqcType);
    cxCB_DiseqcTypePropertiesChange(); // also when the type item did not change
    // The port is set after the type handler has built the port list for this type; set earlier,
    // it would index the previous type's list.
    m_port->SetCode(r.DiseqcPort);
    m_power->SetCode(r.LNBPower);
    // The stored orbit is split into a magnitude for the spin edit and an east/west flag for the
    // combo beside it.
    m_orbit->SetStoredValue(OrbitTenths(r.Orbit), 1);
    m_orbitDir->SetCode(OrbitEast(r.Orbit) ? 1 : 0);
    setWindowTitle(QString::fromStdString(RecordCaption(m_context.Texts(), TextId::SATCaption, index)));
}

bool TF_SAT::cxButton1Click() {
    // OK starts from a copy of the stored record, so fields this dialog does not show keep their
    // values.
    TSATRec r = m_context.Db().SatList.at(static_cast<std::size_t>(m_editIndex));
    StoreName(*m_name, r.Name);
    r.LNBIndex = static_cast<std::uint8_t>(m_lnb->Code());
    r.DiseqcType = static_cast<std::uint8_t>(m_type->Code());
    // The port index is converted by StoredDiseqcPort according to the type just stored.
    r.DiseqcPort = StoredDiseqcPort(r.DiseqcType, m_port->Code());
    r.LNBPower = static_cast<std::uint8_t>(m_power->Code());
    // The orbit is rounded to the nearest tenth, not truncated.
    r.Orbit = MakeOrbit(m_orbit->StoredValueRounded(), (m_orbitDir->Code() & 1) != 0);
    const int index = m_editIndex;
    // One edit carries both the new record and the position typed in No, so a move and a field
    // change are applied together.
    ApplyEdit(SatelliteEdit(index, r, NewPosition(m_no)));
    return true;
}

} // namespace sat
