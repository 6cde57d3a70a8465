/*
 * Hands each libFuzzer input to CheckFilterOnInput and always returns 0.
 */
#include "FuzzQtReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckFilterOnInput(data, size);
    return 0;
}
