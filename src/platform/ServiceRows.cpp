/*
 * Add appends six rows to a detail dialog in a fixed order and returns their widgets. LoadPids and
 * LoadCodes then set those widgets from a record's numbers.
 */
#include "ServiceRows.h"

#include "CodeCombo.h"
#include "DetailDialog.h"

#include <QLineEdit>

TServiceRows TServiceRows::Add(TDetailDialog& d) {
    // Value-initialised, so every pointer is null until its row is added.
    TServiceRows rows{};
    rows.videoPid = d.AddNumberRow(QStringLiteral("Video PID"), "cxTE_VideoPID");
    rows.audioPid = d.AddNumberRow(QStringLiteral("Audio PID"), "cxTE_AudioPID");
    rows.pcrPid = d.AddNumberRow(QStringLiteral("PCR PID"), "cxTE_PCRPID");
    rows.radio =
        d.AddListRow(QStringLiteral("TV / Radio"), "cxCB_Radio", {QStringLiteral("TV"), QStringLiteral("RADIO")});
    rows.videoCodec = d.AddListRow(QStringLiteral("Video Codec"), "cxCB_VideoCodec",
                                   {QStringLiteral("MPEG2"), QStringLiteral("H.264")});
    // The item position is the stored code, so the repeated texts stay separate codes: "MPEG" is 1
    // and 3, and "AC3" is 2 and 7.
    rows.audioCodec =
        d.AddListRow(QStringLiteral("Audio Codec"), "cxCB_AudioCodec",
                     {QStringLiteral("?"), QStringLiteral("MPEG"), QStringLiteral("AC3"), QStringLiteral("MPEG"),
                      QStringLiteral("MPEG4"), QStringLiteral("AAC"), QStringLiteral("AC3P"), QStringLiteral("AC3")});
    return rows;
}

void TServiceRows::LoadPids(int video, int audio, int pcr) {
    // QString::number gives plain digits with no grouping, for example 512 as "512".
    videoPid->setText(QString::number(video));
    audioPid->setText(QString::number(audio));
    pcrPid->setText(QString::number(pcr));
}

void TServiceRows::LoadCodes(int radioCode, int videoCode, int audioCode) {
    radio->SetCode(radioCode);
    videoCodec->SetCode(videoCode);
    audioCodec->SetCode(audioCode);
}
