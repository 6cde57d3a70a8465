#pragma once

// The rows every channel dialog ends with: the three PIDs and the TV/radio and codec lists. The codec
// lists have the positions of the stored codes, so repeated texts ("MPEG", "AC3") keep codes of their own.

#include "database/Database.h"

#include <QList>

#include <array>
#include <cstdint>

class QLineEdit;
namespace widgets {
class TCodeCombo;
} // namespace widgets

namespace editor {

using namespace db;
using namespace widgets;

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
    void Load(const TService& service);
    // The rows' values into `service`: the PIDs as read from the fields (video, audio, PCR) and the codes.
    // Scrambled has no row and stays as it is.
    void Store(TService& service, const std::array<std::uint16_t, 3>& pids) const;
};

} // namespace editor
