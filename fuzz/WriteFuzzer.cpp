/*
 * Hands every fuzz input to CheckWriteOnInput; libFuzzer expects 0 back.
 */
#include "FuzzWrite.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckWriteOnInput(data, size);
    return 0;
}
