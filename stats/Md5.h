// MD5 message digest (RFC 1321).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

using Md5Digest = std::array<std::uint8_t, 16>;

Md5Digest ComputeMd5(const void *data, std::size_t size);

// The digest as 32 lower-case hexadecimal characters, in digest order.
std::string Md5Hex(const Md5Digest &digest);
