/*
 * Edits one transponder record. LoadRecord fills the rows from the store's transponder list and
 * refreshes the satellite choices. cxButton1Click, run as onOk, copies the stored record,
 * overwrites the network, satellite, frequency, symbol rate and polarity, and applies the result
 * as a TransponderEdit at the position typed in No. OK relies on LoadRecord having set
 * m_editIndex.
 */
#include "satellite/TPDialog.h"

#include "database/Database.h"
#include "database/DatabaseOps.h"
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

// Each row's slot in the language files' [F_TP] section (see TRowSlot): fixed for good.
constexpr TRowSlot kTPSlots[] = {
    {"cxSE_No", 0},        {"cxTE_Network", 1},    {"cxCB_Satellite", 2},
    {"cxSE_Frequency", 3}, {"cxSE_SymbolRate", 4}, {"cxCB_Polarity", 5},
};

TF_TP::TF_TP(TEditorContext& context, QWidget* parent)
    : TDetailDialog(context, QStringLiteral("F_TP"), QStringLiteral("TP Details"), kTPSlots, parent) {
    m_no = AddNoRow();
    m_network = AddNameRow(QStringLiteral("Network"), "cxTE_Network");
    m_satellite = AddListRow(QStringLiteral("Satellite"), "cxCB_Satellite");
    // Frequencies run from 0 to 45000 MHz with no decimals, which fits the uint16 that OK stores
    // (at most 65535).
    m_frequency = AddSpinRow(QStringLiteral("Frequency"), "cxSE_Frequency", 0, 45000, 0, QStringLiteral(" MHz"));
    // The symbol rate lower bound is 1000, so a record cannot be stored with a zero rate through
    // this dialog.
    m_symbolRate = AddSpinRow(QStringLiteral("Symbol Rate"), "cxSE_SymbolRate", 1000, 45000, 0, QStringLiteral(" KB"));
    m_polarity = AddListRow(
        QStringLiteral("Polarity"), "cxCB_Polarity",
        {QStringLiteral("VERTICAL"), QStringLiteral("HORIZONTAL"), QStringLiteral("LEFT"), QStringLiteral("RIGHT")});
    Finish(QStringLiteral("cxButton1"));
    onOk = [this] { return cxButton1Click(); };
}

void TF_TP::LoadRecord(int index) {
    const TDatabase& db = m_context.Db();
    const TTPRec& r = db.TPList.at(static_cast<std::size_t>(index));
    m_editIndex = index;
    LoadNo(m_no, index, db.TPCount);
    // The satellite items are rebuilt on each load so that they follow renamed, added or removed
    // satellites.
    m_satellite->SetItems(NameTexts(db.SatList, db.SatCount));
    LoadName(*m_network, r.Network);
    m_satellite->SetCode(r.SatIndex);
    m_frequency->SetStoredValue(r.Frequency);
    m_symbolRate->SetStoredValue(r.SymbolRate);
    m_polarity->SetCode(r.Polarity);
    setWindowTitle(QString::fromStdString(RecordCaption(m_context.Texts(), TextId::TPCaption, index)));
}

bool TF_TP::cxButton1Click() {
    // OK starts from a copy of the stored record, so fields the dialog does not show are kept.
    TTPRec r = m_context.Db().TPList.at(static_cast<std::size_t>(m_editIndex));
    StoreName(*m_network, r.Network);
    r.SatIndex = static_cast<std::uint8_t>(m_satellite->Code());
    r.Frequency = static_cast<std::uint16_t>(m_frequency->StoredValue());
    r.SymbolRate = static_cast<std::uint16_t>(m_symbolRate->StoredValue());
    r.Polarity = static_cast<std::uint8_t>(m_polarity->Code());
    const int index = m_editIndex;
    // The record and its new No position go out as one edit.
    ApplyEdit(TransponderEdit(index, r, NewPosition(m_no)));
    return true;
}

} // namespace sat
