/*
 * Converts between bytes and text in Windows-1252 by hand. Only the bytes 0x80-0x9F go through a
 * table; every other byte below 0x100 is the character of the same number. byteFor is the one
 * reverse lookup shared by encodeWindows1252 and canEncodeWindows1252. isValidUtf8 decides whether
 * decodeUtf8OrWindows1252 reads the bytes as UTF-8 or as the code page.
 */
#include "platform/core/text_codec.h"

#include <QStringDecoder>

namespace TextCodec {

namespace {

// 0x80-0x9F; the undefined bytes map to themselves.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Returns the byte for one UTF-16 unit, or -1 when the code page has none. Units below 0x80 and
// from 0xA0 to 0xFF map to themselves. The rest are found by a linear search of the 32 table
// entries, and a surrogate unit matches none of them.
int byteFor(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return 0x80 + i;
    return -1;
}

}  // namespace

QString decodeWindows1252(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        out += QChar(u >= 0x80 && u < 0xA0 ? kHigh[u - 0x80] : char16_t(u));
    }
    return out;
}

QByteArray encodeWindows1252(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // For a pair, the index moves to the low half, which byteFor rejects, so the whole pair
        // yields a single '?'.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;  // one character outside the code page
        const int b = byteFor(text[i].unicode());
        out += b < 0 || text[i].isSurrogate() ? '?' : static_cast<char>(b);
    }
    return out;
}

bool canEncodeWindows1252(QStringView text)
{
    for (QChar c : text)
        if (byteFor(c.unicode()) < 0)
            return false;
    return true;
}

bool isValidUtf8(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        if (b0 < 0x80) {
            ++i;
            continue;
        }
        int len;
        char32_t cp;
        // Lead bytes C0, C1 and F5-FF fall to the else branch and are refused, as are stray
        // continuation bytes 80-BF.
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            len = 2;
            cp = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            len = 3;
            cp = b0 & 0x0F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            len = 4;
            cp = b0 & 0x07;
        } else {
            return false;
        }
        if (i + len > n)
            return false;
        for (int k = 1; k < len; ++k) {
            const auto b = static_cast<unsigned char>(bytes[i + k]);
            if ((b & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        // Two-byte overlong forms are already excluded by the C2 lower bound. This test catches
        // the three- and four-byte overlong forms, values above U+10FFFF and encoded surrogates.
        // Example: E0 80 80 gives cp 0 and is refused.
        if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF
            || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

QString decodeUtf8OrWindows1252(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    if (!isValidUtf8(bytes))
        return decodeWindows1252(bytes);
    // Not QString::fromUtf8, which would drop a second mark too.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

}  // namespace TextCodec
