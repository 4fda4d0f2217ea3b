// libFuzzer's entry point (built with clang only): a broken invariant aborts, so the fuzzer keeps
// the input that broke it.
#include <cstdio>
#include <cstdlib>

#include "DeviceFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string failure = CheckDeviceInput(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "broken invariant: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
