#include "FreqDialog.h"

#include "BandPages.h"
#include "CodeCombo.h"
#include "DatabaseOps.h"
#include "EditorContext.h"
#include "NameEdit.h"
#include "SpinEdit.h"

TF_Freq::TF_Freq(TEditorContext& context, TBandPages& pages, QWidget* parent)
    : TDetailDialog(pages.Band().Suffixed("F_Freq"), QStringLiteral("Frequency"), parent)
    , m_context(context)
    , m_pages(pages)
    , m_band(pages.Band()) {
    m_no = new TSpinEdit(this);
    m_no->setObjectName(QStringLiteral("cxSE_No"));
    m_no->Configure(1, 1, 0);
    AddRow(QStringLiteral("No"), m_no);
    m_system = new TCodeCombo(this);
    m_system->setObjectName(QStringLiteral("cxCB_System"));
    m_system->SetItems(m_band.systemItems);
    AddRow(QStringLiteral("System"), m_system);
    m_name = new TNameEdit(this);
    m_name->setObjectName(QStringLiteral("cxTE_Channel"));
    AddRow(QStringLiteral("Channel"), m_name);
    m_frequency = new TSpinEdit(this);
    m_frequency->setObjectName(QStringLiteral("cxSE_Frequency"));
    m_frequency->Configure(40.0, 970.0, 2, QStringLiteral(" MHz"), 0.25);
    AddRow(QStringLiteral("Frequency"), m_frequency);
    m_bandwidth = new TCodeCombo(this);
    m_bandwidth->setObjectName(QStringLiteral("cxCB_Bandwidth"));
    m_bandwidth->SetItems(m_band.bandwidthItems);
    m_bandwidthRow = AddRow(QStringLiteral("Bandwidth"), m_bandwidth);
    m_audio = new TSpinEdit(this);
    m_audio->setObjectName(QStringLiteral("cxSE_AudioFreq"));
    m_audio->Configure(1.0, 9.0, 1, QStringLiteral(" MHz"), 0.1);
    m_audioRow = AddRow(QStringLiteral("A. Freq"), m_audio);
    Finish(QStringLiteral("cxButton1"));
    onOk = [this] { return cxButton1Click(); };
    connect(m_system, &QComboBox::currentIndexChanged, this, &TF_Freq::cxCB_SystemPropertiesChange);
}

void TF_Freq::LoadRecord(int plan, int entry) {
    const TFreqPlan& p = m_band.Plans(m_context.Db()).at(static_cast<std::size_t>(plan));
    const TFreqEntry& e = p.Entries.at(static_cast<std::size_t>(entry));
    m_editPlan = plan;
    m_editIndex = entry;
    m_no->Configure(1, p.EntryCount, 0);
    m_no->SetStoredValue(entry + 1);
    m_system->SetCode(e.System);
    cxCB_SystemPropertiesChange();
    m_name->Load(e.Name);
    m_frequency->SetStoredValue(e.Frequency, 3);
    m_bandwidth->SetCode(e.Bandwidth);
    m_audio->SetStoredValue(e.AudioFreq, 1);
}

void TF_Freq::cxCB_SystemPropertiesChange() {
    SetRowVisible(m_bandwidthRow, m_system->currentIndex() == 1);
    SetRowVisible(m_audioRow, m_system->currentIndex() == 0);
}

bool TF_Freq::cxButton1Click() {
    m_context.MarkModified();
    TFreqPlan& plan = m_band.Plans(m_context.Db()).at(static_cast<std::size_t>(m_editPlan));
    TFreqEntry& e = plan.Entries.at(static_cast<std::size_t>(m_editIndex));
    e.System = static_cast<std::uint8_t>(m_system->Code());
    m_name->Store(e.Name);
    e.Frequency = static_cast<std::uint32_t>(m_frequency->StoredValue());
    // The hidden one of the two is stored too, with what it holds.
    e.Bandwidth = static_cast<std::uint8_t>(m_bandwidth->Code());
    e.AudioFreq = static_cast<std::uint8_t>(m_audio->StoredValue());

    const int n = static_cast<int>(m_no->StoredValue()) - 1;
    if (n == m_editIndex) {
        m_pages.PlanGridPage().FillRow(m_editIndex);
    } else {
        MovePlanEntry(plan, static_cast<std::size_t>(m_editIndex), static_cast<std::size_t>(n));
        m_pages.PlanGridPage().Rebuild();
        m_pages.PlanGridPage().FocusRecord(n);
    }
    return true;
}
