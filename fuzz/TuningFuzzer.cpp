/*
 * Hands every fuzz input to CheckTuningOnInput; libFuzzer expects 0 back.
 */
#include "FuzzTuning.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckTuningOnInput(data, size);
    return 0;
}
