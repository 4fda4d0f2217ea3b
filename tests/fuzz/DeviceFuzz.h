#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// One fuzz input against the unit's two parsers: the acquisition's data-line parser and the
// register replies. Returns the first broken invariant, empty when all hold. The libFuzzer entry
// point and the GoogleTest driver both run their inputs through this one function.
//
// Input: byte 0 chooses how the stream is split into reads, byte 1 how a register reply is split
// and delayed; the rest is the bytes the unit sends.
std::string CheckDeviceInput(const std::uint8_t* data, std::size_t size);
