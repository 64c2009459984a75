// File names between the system's bytes and Qt's text, without loss.
#include "toolkit/FileNames.h"

#include <QByteArray>
#include <QStringDecoder>

namespace {

// A byte that is no part of a well-formed UTF-8 sequence stands for itself as the lone low
// surrogate U+DC80..U+DCFF: no real character is ever one, so it maps back to that byte.
constexpr char16_t ByteEscape = 0xDC00;

bool IsByteEscape(char16_t c)
{
    return c >= ByteEscape + 0x80 && c <= ByteEscape + 0xFF;
}

// Length of the well-formed UTF-8 sequence at s (of n bytes), 0 when none starts there: no
// overlong forms, no encoded surrogates, nothing past U+10FFFF, nothing cut short.
std::size_t SequenceLength(const unsigned char* s, std::size_t n)
{
    const unsigned char lead = s[0];
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range allowed for the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (n < length || s[1] < low || s[1] > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (s[k] < 0x80 || s[k] > 0xBF)
            return 0;
    return length;
}

// UTF-8 without a byte order mark dropped: Qt's own decoding drops one at the start.
QString FromUtf8Run(const char* bytes, std::size_t n)
{
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return utf8.decode(QByteArrayView(bytes, static_cast<qsizetype>(n)));
}

} // namespace

QString FileNameToQt(const std::string& name)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
    QString text;
    text.reserve(static_cast<qsizetype>(name.size()));
    std::size_t runStart = 0, i = 0;
    auto endRun = [&] { text += FromUtf8Run(name.data() + runStart, i - runStart); };
    while (i < name.size()) {
        const std::size_t length = SequenceLength(bytes + i, name.size() - i);
        if (length > 0) {
            i += length;
            continue;
        }
        endRun();
        text += QChar(static_cast<char16_t>(ByteEscape + bytes[i]));
        runStart = ++i;
    }
    endRun();
    return text;
}

std::string FileNameFromQt(const QString& text)
{
    std::string name;
    name.reserve(static_cast<std::size_t>(text.size()));
    qsizetype runStart = 0;
    auto endRun = [&](qsizetype end) {
        const QByteArray utf8 = QStringView(text).sliced(runStart, end - runStart).toUtf8();
        name.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // After a high surrogate the low one is the second half of a real character.
        if (!IsByteEscape(c) || (i > 0 && text[i - 1].isHighSurrogate()))
            continue;
        endRun(i);
        name += static_cast<char>(c - ByteEscape);
        runStart = i + 1;
    }
    endRun(text.size());
    return name;
}
