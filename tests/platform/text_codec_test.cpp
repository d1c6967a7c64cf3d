/*
 * Tests the TextCodec helpers: the Windows-1252 table in both directions, '?' for characters
 * outside it, and a decoder that uses strict UTF-8 when the bytes allow it and Windows-1252
 * otherwise.
 */
#include "platform/core/text_codec.h"

#include <gtest/gtest.h>

using namespace TextCodec;

TEST(TextCodec, Windows1252TableRoundTripsEveryByte)
{
    // Every byte value 0-255 in order, so the round trip checks the whole table.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const QString text = decodeWindows1252(all);
    // One character per byte, and encoding gives the same bytes back, so no two bytes share a
    // character.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(encodeWindows1252(text), all);
    EXPECT_TRUE(canEncodeWindows1252(text));

    struct Case { unsigned char byte; char16_t ch; };
    const Case cases[] = {
        {0x41, u'A'},     {0x80, 0x20AC}, {0x81, 0x0081}, {0x82, 0x201A}, {0x8A, 0x0160},
        {0x8D, 0x008D},   {0x8E, 0x017D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x91, 0x2018},
        {0x96, 0x2013},   {0x99, 0x2122}, {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0},
        {0xAA, 0x00AA},   {0xD1, u'Ñ'},   {0xE9, u'é'},   {0xF1, u'ñ'},   {0xFF, 0x00FF},
    };
    // The decoded text is indexed by byte value, since byte b decoded at position b.
    for (const auto& c : cases)
        EXPECT_EQ(text[c.byte].unicode(), c.ch) << int(c.byte);
}

TEST(TextCodec, UnmappableCharactersBecomeQuestionMarks)
{
    // Each unmappable code point becomes one '?': the emoji gives one even though it takes two
    // UTF-16 units, and the lone surrogate gives one as well.
    const QString text = QString::fromUtf8("Año €5 ł 😀 Ω") + QChar(0xD800);
    EXPECT_EQ(encodeWindows1252(text), QByteArray("A\xF1o \x80" "5 ? ? ??"));
    EXPECT_FALSE(canEncodeWindows1252(text));
    EXPECT_TRUE(canEncodeWindows1252(QString::fromUtf8("Peña, José – 5 €")));
}

// UTF-8 must be strict, so overlong forms, encoded surrogates, values above U+10FFFF and cut-short
// sequences all fall back to Windows-1252. One invalid byte sends the whole input to the fallback.
// A leading byte-order mark is dropped on both paths.
TEST(TextCodec, Utf8WhenValidElseWindows1252)
{
    struct Case { QByteArray bytes; bool valid; const char* text; };
    const Case cases[] = {
        {"plain", true, "plain"},
        {"Pe\xC3\xB1" "a", true, "Peña"},
        {"\xEF\xBB\xBF[General]", true, "[General]"},           // byte-order mark dropped
        {"Pe\xF1" "a", false, "Peña"},                           // Windows-1252
        {"\x80 100", false, "€ 100"},
        {"\xC0\xAF", false, "À¯"},                               // overlong "/"
        {"\xE0\x80\xAF", false, "à€¯"},                          // overlong
        {"\xED\xA0\x80", false, "\xC3\xAD\xC2\xA0\xE2\x82\xAC"}, // surrogate
        {"\xF4\x90\x80\x80", false, "ô\xC2\x90€€"},              // above U+10FFFF
        {"\xC3", false, "Ã"},                                    // cut short
        {"\xF0\x9F\x98\x80", true, "😀"},
        {"\xEF\xBB\xBFPe\xF1" "a", false, "Peña"},                // a mark, then Windows-1252
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.bytes.toHex().constData();
        EXPECT_EQ(decodeUtf8OrWindows1252(c.bytes), QString::fromUtf8(c.text))
            << c.bytes.toHex().constData();
    }
    // Only the first mark is the file's: a second one, or one inside, is a character of the text.
    const QString marca(QChar(0xFEFF));
    // Only the leading mark is stripped. A second mark, or one further in, stays as U+FEFF.
    EXPECT_EQ(decodeUtf8OrWindows1252("\xEF\xBB\xBF\xEF\xBB\xBF[General]"), marca + QStringLiteral("[General]"));
    EXPECT_EQ(decodeUtf8OrWindows1252("\xEF\xBB\xBF" "a\xEF\xBB\xBF" "b"), QStringLiteral("a") + marca + QStringLiteral("b"));
}
