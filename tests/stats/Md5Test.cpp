/*
 * Runs the MD5 code over messages with known digests and compares the results as hex text. Each
 * Md5Case becomes one test of the Md5Reference fixture, shown by its message and named after its
 * length.
 */
#include <gtest/gtest.h>

#include <string>

#include "stats/Md5.h"

// The test suite of RFC 1321, appendix A.5.
struct Md5Case {
    const char *message;
    // The comparison is textual, so the digits must be lower case.
    const char *digest;
};

// GoogleTest finds this by argument type, so it must stay in the namespace of Md5Case.
void PrintTo(const Md5Case &c, std::ostream *out)
{
    *out << '"' << c.message << '"';
}

class Md5Reference : public ::testing::TestWithParam<Md5Case> {};

TEST_P(Md5Reference, MatchesTheReferenceDigest)
{
    const std::string message = GetParam().message;
    EXPECT_EQ(Md5Hex(ComputeMd5(message.data(), message.size())), GetParam().digest);
}

// Padding adds at least one byte and an 8-byte length: 55 + 1 + 8 fills one 64-byte block exactly,
// while 56 spills into a second. Test names come from message lengths, so a new case needs a
// length not yet used.
INSTANTIATE_TEST_SUITE_P(
    Md5, Md5Reference,
    ::testing::Values(
        Md5Case{"", "d41d8cd98f00b204e9800998ecf8427e"},
        Md5Case{"a", "0cc175b9c0f1b6a831c399e269772661"},
        Md5Case{"abc", "900150983cd24fb0d6963f7d28e17f72"},
        Md5Case{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        Md5Case{"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        Md5Case{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                "d174ab98d277d9f5a5611c2c9f419d9f"},
        Md5Case{"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
                "57edf4a22be3c955ac49da2e2107b67a"},
        // Lengths around the padding boundary: 55, 56 and 64 bytes.
        Md5Case{"0123456789012345678901234567890123456789012345678901234",
                "6e7a4fc92eb1c3f6e652425bcc8d44b5"},
        Md5Case{"01234567890123456789012345678901234567890123456789012345",
                "8af270b2847610e742b0791b53648c09"},
        Md5Case{"0123456789012345678901234567890123456789012345678901234567890123",
                "7f7bfd348709deeaace19e3f535f8c54"}),
    [](const auto &info) { return "Length" + std::to_string(std::string(info.param.message).size()); });
