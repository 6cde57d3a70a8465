// Writing a 5000-row, 12-column list, like a full channel grid, in each export format: the whole file
// written and renamed into place (flush included), and for .xls the encoding in memory alone.

#include "interchange/sheets/SheetInternal.h"
#include "interchange/sheets/SheetWriter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace ix;

namespace {

// Builds the same 5000 rows on every call from the row index alone. The names mix Latin, Cyrillic
// and Chinese text and degree signs, so each encoder handles multibyte UTF-8. For example, i = 9
// gives "10", "ZDF HD 1", "10763.25" (9·7 = 63), "H" (odd), "28000" (9 % 5 = 4), "Hot Bird 13°E"
// and "13.0°E" (9 % 3 = 0), PIDs 109 and 110, service 28009, "No" (9 % 4 = 1) and "ARD".
TSheet ChannelSheet() {
    static const char* const kNames[] = {"Das Erste HD", "ZDF HD",           "Первый канал", "Télé Lumière",
                                         "Straße TV",    "ProSieben MAXX H", "中央电视台",   "BBC One HD"};
    TSheet sheet;
    sheet.name = "Channels";
    sheet.header = {"No",    "Name",      "Frequency", "Pol",        "SR",        "Satellite",
                    "Orbit", "Video PID", "Audio PID", "Service ID", "Encrypted", "Provider"};
    sheet.rows.reserve(5000);
    for (int i = 0; i < 5000; ++i) {
        sheet.rows.push_back({std::to_string(i + 1), std::string(kNames[i % 8]) + " " + std::to_string(i / 8),
                              std::to_string(10700 + (i * 7) % 2050) + ".25", i % 2 ? "H" : "V",
                              std::to_string(22000 + (i % 5) * 1500), i % 3 ? "Astra 1KR" : "Hot Bird 13°E",
                              i % 3 ? "19.2°E" : "13.0°E", std::to_string(100 + i % 900), std::to_string(101 + i % 900),
                              std::to_string(28000 + i), i % 4 ? "No" : "Yes", i % 5 ? "ARD" : "Российское ТВ"});
    }
    return sheet;
}

// The output buffer and the reason string are reused across iterations. The "bytes" counter
// reports the size of the last encoding.
void BM_EncodeXlsInMemory(benchmark::State& state) {
    const TSheet sheet = ChannelSheet();
    std::vector<std::uint8_t> bytes;
    std::string reason;
    for (auto _ : state) {
        if (!SheetDetail::EncodeXls(sheet, bytes, reason))
            state.SkipWithError(reason.c_str());
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_EncodeXlsInMemory)->Unit(benchmark::kMillisecond);

void BM_WriteSheet(benchmark::State& state, TSheetFormat format) {
    const TSheet sheet = ChannelSheet();
    // mkdtemp replaces the trailing XXXXXX in place, which is why the string's own buffer is
    // passed. The directory is created once, and every iteration overwrites the same file in it.
    std::string dir = (std::filesystem::temp_directory_path() / "sheet-bench-XXXXXX").string();
    if (!::mkdtemp(dir.data())) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    const std::string path = WithExtension(dir + "/Channels", format);
    for (auto _ : state) {
        const TSheetResult result = WriteSheet(path, sheet, format);
        if (!result)
            state.SkipWithError(result.message.c_str());
    }
    // The file size is measured once, after the last iteration, and before the directory is
    // removed.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove_all(dir);
}
// Registers one benchmark per export format, each writing the same sheet through WriteSheet.
BENCHMARK_CAPTURE(BM_WriteSheet, Xls, TSheetFormat::Xls)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteSheet, Xlsx, TSheetFormat::Xlsx)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteSheet, Csv, TSheetFormat::Csv)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
