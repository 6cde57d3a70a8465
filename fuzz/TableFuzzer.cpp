/*
 * Hands every fuzz input to CheckTableOnInput; libFuzzer expects 0 back.
 */
#include "FuzzTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckTableOnInput(data, size);
    return 0;
}
