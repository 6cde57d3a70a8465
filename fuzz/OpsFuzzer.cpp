/*
 * Hands every fuzz input to CheckOpsOnInput; libFuzzer expects 0 back.
 */
#include "FuzzOps.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckOpsOnInput(data, size);
    return 0;
}
