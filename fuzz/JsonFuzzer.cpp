/*
 * Hands every fuzz input to CheckJsonOnInput; libFuzzer expects 0 back.
 */
#include "FuzzJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckJsonOnInput(data, size);
    return 0;
}
