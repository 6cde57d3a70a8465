#include "TPDialog.h"

#include "CodeCombo.h"
#include "Database.h"
#include "DatabaseOps.h"
#include "EditorContext.h"
#include "NameEdit.h"
#include "SatellitePages.h"
#include "SpinEdit.h"
#include "TextConstants.h"

TF_TP::TF_TP(TEditorContext& context, TSatellitePages& pages, QWidget* parent)
    : TDetailDialog(QStringLiteral("F_TP"), QStringLiteral("TP Details"), parent)
    , m_context(context)
    , m_pages(pages) {
    m_no = new TSpinEdit(this);
    m_no->setObjectName(QStringLiteral("cxSE_No"));
    m_no->Configure(1, 1, 0);
    AddRow(QStringLiteral("No"), m_no);
    m_network = new TNameEdit(this);
    m_network->setObjectName(QStringLiteral("cxTE_Network"));
    AddRow(QStringLiteral("Network"), m_network);
    m_satellite = new TCodeCombo(this);
    m_satellite->setObjectName(QStringLiteral("cxCB_Satellite"));
    AddRow(QStringLiteral("Satellite"), m_satellite);
    m_frequency = new TSpinEdit(this);
    m_frequency->setObjectName(QStringLiteral("cxSE_Frequency"));
    m_frequency->Configure(0, 45000, 0, QStringLiteral(" MHz"));
    AddRow(QStringLiteral("Frequency"), m_frequency);
    m_symbolRate = new TSpinEdit(this);
    m_symbolRate->setObjectName(QStringLiteral("cxSE_SymbolRate"));
    m_symbolRate->Configure(1000, 45000, 0, QStringLiteral(" KB"));
    AddRow(QStringLiteral("Symbol Rate"), m_symbolRate);
    m_polarity = new TCodeCombo(this);
    m_polarity->setObjectName(QStringLiteral("cxCB_Polarity"));
    m_polarity->SetItems(
        {QStringLiteral("VERTICAL"), QStringLiteral("HORIZONTAL"), QStringLiteral("LEFT"), QStringLiteral("RIGHT")});
    AddRow(QStringLiteral("Polarity"), m_polarity);
    Finish(QStringLiteral("cxButton1"));
    onOk = [this] { return cxButton1Click(); };
}

void TF_TP::LoadRecord(int index) {
    const TDatabase& db = m_context.Db();
    const TTPRec& r = db.TPList.at(static_cast<std::size_t>(index));
    m_editIndex = index;
    m_no->Configure(1, db.TPCount, 0);
    m_no->SetStoredValue(index + 1);
    QStringList satellites;
    for (std::size_t i = 0; i < db.SatCount; ++i)
        satellites << FromLatin1Bytes(NameToStr(db.SatList[i].Name));
    m_satellite->SetItems(satellites);
    m_network->Load(r.Network);
    m_satellite->SetCode(r.SatIndex);
    m_frequency->SetStoredValue(r.Frequency);
    m_symbolRate->SetStoredValue(r.SymbolRate);
    m_polarity->SetCode(r.Polarity);
    setWindowTitle(QString::fromStdString(RecordCaption(m_context.Texts(), TextId::TPCaption, index)));
}

bool TF_TP::cxButton1Click() {
    TDatabase& db = m_context.Db();
    m_context.MarkModified();
    TTPRec& r = db.TPList.at(static_cast<std::size_t>(m_editIndex));
    const TTPRec before = r;
    m_network->Store(r.Network);
    r.SatIndex = static_cast<std::uint8_t>(m_satellite->Code());
    r.Frequency = static_cast<std::uint16_t>(m_frequency->StoredValue());
    r.SymbolRate = static_cast<std::uint16_t>(m_symbolRate->StoredValue());
    r.Polarity = static_cast<std::uint8_t>(m_polarity->Code());
    // The channel grid shows each channel's satellite and "TP" text, both taken from this record.
    const bool channelsShowIt = r.SatIndex != before.SatIndex || r.Frequency != before.Frequency ||
                                r.SymbolRate != before.SymbolRate || r.Polarity != before.Polarity;

    const int n = static_cast<int>(m_no->StoredValue()) - 1;
    if (n == m_editIndex) {
        m_pages.TPPage().FillRow(m_editIndex);
    } else {
        MoveTP(db, static_cast<std::size_t>(m_editIndex), static_cast<std::size_t>(n));
        m_pages.TPPage().Rebuild();
        m_pages.TPPage().FocusRecord(n);
    }
    if (channelsShowIt)
        m_pages.ChannelPage().Rebuild();
    return true;
}
