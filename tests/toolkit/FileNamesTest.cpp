// File names travel between their bytes and Qt's text without loss: valid UTF-8 reads as Qt
// itself reads it, every other byte stands for itself and comes back as that byte.
#include "toolkit/FileNames.h"
#include "CaseName.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

struct NameBytes
{
    const char* Name;
    std::string Bytes;
    // The bytes that are not part of valid UTF-8, by position; empty for valid UTF-8.
    std::vector<std::size_t> Escaped;
};

void PrintTo(const NameBytes& c, std::ostream* os)
{
    *os << c.Name;
}

const NameBytes NameCases[] = {
    {"Empty", "", {}},
    {"Ascii", "tiles.cga", {}},
    {"TwoByte", "caf\xc3\xa9.cga", {}},
    {"ThreeByte", "\xe3\x82\xbf\xe3\x82\xa4\xe3\x83\xab", {}},
    {"FourByte", "\xf0\x9f\x98\x80.mrv", {}},
    // U+10080 is the surrogate pair D800 DC80: its low half must not read as an escaped byte.
    {"FourByteLowHalfLikeAnEscape", "\xf0\x90\x82\x80", {}},
    {"LargestCharacter", "\xf4\x8f\xbf\xbf", {}},
    // Qt's own decoding drops a byte order mark at the start, and so loses the name.
    {"ByteOrderMark", "\xef\xbb\xbftiles", {}},
    {"ByteOrderMarkAfterABadByte", "\xe9\xef\xbb\xbf", {0}},
    {"Latin1Byte", "caf\xe9.cga", {3}},
    {"HighBytesAlone", "\x80\xbf\xfe\xff", {0, 1, 2, 3}},
    {"TruncatedAtEnd", "tile\xe3\x82", {4, 5}},
    {"TruncatedFourByteAtEnd", "\xf0\x9f\x98", {0, 1, 2}},
    {"TruncatedBeforeAscii", "\xe3\x82x", {0, 1}},
    {"OverlongSlash", "\xc0\xaf", {0, 1}},
    {"OverlongThreeByte", "\xe0\x80\xaf", {0, 1, 2}},
    {"OverlongFourByte", "\xf0\x80\x80\xaf", {0, 1, 2, 3}},
    {"EncodedHighSurrogate", "\xed\xa0\x80", {0, 1, 2}},
    // The bytes of U+DC80 itself, an escape spelled out as UTF-8: read byte by byte.
    {"EncodedEscape", "\xed\xb2\x80", {0, 1, 2}},
    {"PastLastCharacter", "\xf4\x90\x80\x80", {0, 1, 2, 3}},
    {"ValidThenInvalid", "\xf0\x9f\x98\x80\xe9", {4}},
    {"Mixed", "a\xe9\xc3\xa9\xff\xe3\x82\xbf\x80z", {1, 4, 8}},
};

class FileNameText : public ::testing::TestWithParam<NameBytes>
{
};

} // namespace

TEST_P(FileNameText, BytesComeBackByteForByte)
{
    const std::string& bytes = GetParam().Bytes;
    EXPECT_EQ(FileNameFromQt(FileNameToQt(bytes)), bytes);
}

TEST_P(FileNameText, ReadsAsUtf8WithEachBadByteAlone)
{
    const std::string& bytes = GetParam().Bytes;
    const QString text = FileNameToQt(bytes);
    // Each bad byte is one lone surrogate U+DC80 + byte; the valid parts read as UTF-8, each
    // character as itself (a byte order mark included).
    QString expected;
    std::size_t runStart = 0;
    auto validPart = [&](std::size_t end) {
        // After a leading "x" Qt has no byte order mark at the start to drop.
        expected += QString::fromUtf8("x" + bytes.substr(runStart, end - runStart)).mid(1);
    };
    for (std::size_t at : GetParam().Escaped) {
        validPart(at);
        expected += QChar(char16_t(0xDC00 + static_cast<unsigned char>(bytes[at])));
        runStart = at + 1;
    }
    validPart(bytes.size());
    EXPECT_EQ(text, expected);
    // Where Qt's own pair keeps the name, ours reads the same text.
    const QByteArray raw = QByteArray::fromStdString(bytes);
    if (QFile::encodeName(QFile::decodeName(raw)) == raw) {
        EXPECT_EQ(text, QFile::decodeName(raw));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FileNameText, ::testing::ValuesIn(NameCases), CaseName());

// Text typed into a box has no escapes: it goes out as UTF-8, as Qt writes it.
TEST(FileNameText, TypedTextGoesOutAsUtf8)
{
    const QString typed = QString::fromUtf8("t\xc3\xbcle \xf0\x9f\x98\x80.cga");
    EXPECT_EQ(FileNameFromQt(typed), QFile::encodeName(typed).toStdString());
    // An escape typed next to ordinary text keeps both.
    const QString edited = QString("x") + QChar(char16_t(0xDCE9)) + QString::fromUtf8("\xc3\xa9");
    EXPECT_EQ(FileNameFromQt(edited), "x\xe9\xc3\xa9");
}
