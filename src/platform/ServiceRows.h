#pragma once

// The rows every channel dialog ends with: the three PIDs and the TV/radio and codec lists. The codec
// lists have the positions of the stored codes, so repeated texts ("MPEG", "AC3") keep codes of their own.

#include <QList>

class QLineEdit;
class TCodeCombo;
class TDetailDialog;

struct TServiceRows {
    QLineEdit* videoPid;
    QLineEdit* audioPid;
    QLineEdit* pcrPid;
    TCodeCombo* radio;
    TCodeCombo* videoCodec;
    TCodeCombo* audioCodec;

    static TServiceRows Add(TDetailDialog& dialog);
    QList<QLineEdit*> Pids() const { return {videoPid, audioPid, pcrPid}; }
    void LoadPids(int video, int audio, int pcr);
    void LoadCodes(int radio, int videoCodec, int audioCodec);
};
