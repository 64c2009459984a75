// The digest names history folders: it must be SHA-256 exactly, or existing histories are lost.
// The expected digests were made by sha256sum.
#include "system/Digest.h"

#include <gtest/gtest.h>

namespace {

// Bytes (i * 7 + 3) mod 256, so each length is its own message.
std::string Counting(std::size_t length)
{
    std::string bytes;
    for (std::size_t i = 0; i < length; ++i)
        bytes.push_back(static_cast<char>((i * 7 + 3) % 256));
    return bytes;
}

struct TDigestCase
{
    std::size_t Length;
    const char* Hex;
};

// Around the block of 64 bytes and the 56 that still leave room for the length.
const TDigestCase LengthCases[] = {
    {0, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {55, "e7313d333c272e639f790978283f9eb392e843d0f29b7016828bb1daa4aac70b"},
    {56, "4324d65f3c103567f5589c710bc08f8523f929a9272e3af36fc968e52abc6c27"},
    {63, "81c80242132f230c3bd41b3e63bbcff16107339549214a99614ff26664625055"},
    {64, "39e3d7b6b5d075d37d053ad89b24b41bef4f3c29760c84447cab3f3be1882241"},
    {65, "aacca6ff74fdbb296d165a45cecfa04e5127bc008770fbbdd48006f2d2fae95e"},
    {119, "9ce7368e4daf32341631b492e80359dc9f594b48453cd0dd5bf0b19279cc177e"},
    {1000, "1e9bc38cbf860b9ec31918b065f9b52476c549a782e0e7990bed8ce3868d2371"},
};

} // namespace

TEST(Digest, IsSha256AtEveryLengthAroundABlock)
{
    for (const TDigestCase& c : LengthCases)
        EXPECT_EQ(Sha256Hex(Counting(c.Length)), c.Hex) << c.Length << " bytes";
}

TEST(Digest, GivesTheStandardsExamplesAndAHistoryFoldersName)
{
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(Sha256Hex(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    // The history folder of /home/u/tiles.cga is named after this, so that every build finds the
    // folders the others made.
    EXPECT_EQ(Sha256Hex("/home/u/tiles.cga"),
              "c97734e3c56f18f9360fb55719eaf5438051b36f985e78dca69e67b495e839f7");
}
