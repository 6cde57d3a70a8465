/*
 * Hands every fuzz input to CheckReaderOnInput; libFuzzer expects 0 back.
 */
#include "FuzzReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckReaderOnInput(data, size);
    return 0;
}
