/*
 * Builds the PID, TV/radio and codec rows at the end of a channel dialog and moves a service's
 * values into and out of them. Add creates the rows on a TDetailDialog, Load fills them from a
 * TService, and Store writes them back. Store takes PIDs the caller has already read, in the order
 * Pids() lists the fields.
 */
#include "editor/ServiceRows.h"

#include "editor/DetailDialog.h"
#include "widgets/CodeCombo.h"

#include <QLineEdit>

namespace editor {

using namespace db;
using namespace widgets;

TServiceRows TServiceRows::Add(TDetailDialog& d) {
    TServiceRows rows{};
    rows.videoPid = d.AddNumberRow(QStringLiteral("Video PID"), "cxTE_VideoPID");
    rows.audioPid = d.AddNumberRow(QStringLiteral("Audio PID"), "cxTE_AudioPID");
    rows.pcrPid = d.AddNumberRow(QStringLiteral("PCR PID"), "cxTE_PCRPID");
    rows.radio =
        d.AddListRow(QStringLiteral("TV / Radio"), "cxCB_Radio", {QStringLiteral("TV"), QStringLiteral("RADIO")});
    rows.videoCodec = d.AddListRow(QStringLiteral("Video Codec"), "cxCB_VideoCodec",
                                   {QStringLiteral("MPEG2"), QStringLiteral("H.264")});
    // An item's position is the code it stands for, so "MPEG" is both 1 and 3 and "AC3" both 2 and
    // 7; a stored 7 shows "AC3" and is written back as 7.
    rows.audioCodec =
        d.AddListRow(QStringLiteral("Audio Codec"), "cxCB_AudioCodec",
                     {QStringLiteral("?"), QStringLiteral("MPEG"), QStringLiteral("AC3"), QStringLiteral("MPEG"),
                      QStringLiteral("MPEG4"), QStringLiteral("AAC"), QStringLiteral("AC3P"), QStringLiteral("AC3")});
    return rows;
}

void TServiceRows::Load(const TService& service) {
    videoPid->setText(QString::number(service.VideoPID));
    audioPid->setText(QString::number(service.AudioPID));
    pcrPid->setText(QString::number(service.PCRPID));
    radio->SetCode(service.Radio);
    videoCodec->SetCode(service.VideoCodec);
    audioCodec->SetCode(service.AudioCodec);
}

void TServiceRows::Store(TService& service, const std::array<std::uint16_t, 3>& pids) const {
    // The indices follow Pids(): 0 video, 1 audio, 2 PCR.
    service.VideoPID = pids[0];
    service.AudioPID = pids[1];
    service.PCRPID = pids[2];
    service.Radio = static_cast<std::uint8_t>(radio->Code());
    service.VideoCodec = static_cast<std::uint8_t>(videoCodec->Code());
    service.AudioCodec = static_cast<std::uint8_t>(audioCodec->Code());
}

} // namespace editor
