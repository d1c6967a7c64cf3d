#include "platform/db/text_collation.h"

#include "platform/db/detail/collation_weights.h"

#include <algorithm>
#include <vector>

namespace CollationWeights {

std::uint32_t weightOf(char32_t c)
{
    // Every weight is the folded code point times two; Ñ gets the odd slot just after N, so that it
    // sorts as a letter of its own between N and O. The table must never change: indexes depend on it.
    if (c < 0x80) {
        if (c >= 'a' && c <= 'z')
            c -= 32;
        return static_cast<std::uint32_t>(c) * 2;
    }
    if (c >= 0xC0 && c <= 0xFF) {
        static const char32_t latin1[64] = {
            // C0-CF: À Á Â Ã Ä Å Æ Ç È É Ê Ë Ì Í Î Ï
            'A', 'A', 'A', 'A', 'A', 'A', 0xC6, 'C', 'E', 'E', 'E', 'E', 'I', 'I', 'I', 'I',
            // D0-DF: Ð Ñ Ò Ó Ô Õ Ö × Ø Ù Ú Û Ü Ý Þ ß
            0xD0, 0xD1, 'O', 'O', 'O', 'O', 'O', 0xD7, 0xD8, 'U', 'U', 'U', 'U', 'Y', 0xDE, 0xDF,
            // E0-EF: à á â ã ä å æ ç è é ê ë ì í î ï
            'A', 'A', 'A', 'A', 'A', 'A', 0xC6, 'C', 'E', 'E', 'E', 'E', 'I', 'I', 'I', 'I',
            // F0-FF: ð ñ ò ó ô õ ö ÷ ø ù ú û ü ý þ ÿ
            0xD0, 0xD1, 'O', 'O', 'O', 'O', 'O', 0xF7, 0xD8, 'U', 'U', 'U', 'U', 'Y', 0xDE, 'Y',
        };
        const char32_t f = latin1[c - 0xC0];
        if (f == 0xD1)
            return 'N' * 2 + 1;
        return static_cast<std::uint32_t>(f) * 2;
    }
    return static_cast<std::uint32_t>(c) * 2;
}

namespace {

// Next code point of a UTF-8 text; a byte that does not start a valid sequence stands for itself.
inline char32_t nextUtf8(const unsigned char*& p, const unsigned char* end)
{
    const unsigned char b = *p++;
    if (b < 0x80)
        return b;
    int extra = 0;
    char32_t c = 0;
    if ((b & 0xE0) == 0xC0) {
        extra = 1;
        c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2;
        c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3;
        c = b & 0x07;
    } else {
        return b;
    }
    if (end - p < extra)
        return b;
    for (int i = 0; i < extra; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return b;
    }
    for (int i = 0; i < extra; ++i)
        c = (c << 6) | (*p++ & 0x3F);
    return c;
}

inline std::uint32_t nextWeightUtf8(const unsigned char*& p, const unsigned char* end)
{
    const unsigned char b = *p;
    if (b < 0x80) {
        ++p;
        return (b >= 'a' && b <= 'z') ? static_cast<std::uint32_t>(b - 32) * 2 : static_cast<std::uint32_t>(b) * 2;
    }
    return weightOf(nextUtf8(p, end));
}

}  // namespace

int compareUtf8(const void* a, int na, const void* b, int nb)
{
    auto pa = static_cast<const unsigned char*>(a);
    auto pb = static_cast<const unsigned char*>(b);
    const unsigned char* ea = pa + na;
    const unsigned char* eb = pb + nb;
    constexpr std::uint32_t blank = ' ' * 2;
    // The shorter text counts as padded with blanks, so trailing blanks never matter and the order
    // stays total.
    while (pa < ea || pb < eb) {
        const std::uint32_t wa = pa < ea ? nextWeightUtf8(pa, ea) : blank;
        const std::uint32_t wb = pb < eb ? nextWeightUtf8(pb, eb) : blank;
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    return 0;
}

std::vector<std::uint32_t> weightsUtf8(const void* text, int n, bool dropTrailingBlanks)
{
    std::vector<std::uint32_t> w;
    w.reserve(static_cast<size_t>(n));
    auto p = static_cast<const unsigned char*>(text);
    const unsigned char* e = p + n;
    while (p < e)
        w.push_back(nextWeightUtf8(p, e));
    if (dropTrailingBlanks) {
        while (!w.empty() && w.back() == ' ' * 2)
            w.pop_back();
    }
    return w;
}

bool likeWeights(const std::uint32_t* p, size_t np, const std::uint32_t* t, size_t nt, std::uint32_t escape)
{
    constexpr std::uint32_t percent = '%' * 2;
    constexpr std::uint32_t underscore = '_' * 2;
    // Iterative matching with one backtrack point for the last %.
    size_t pi = 0, ti = 0;
    size_t starP = SIZE_MAX, starT = 0;
    while (ti < nt) {
        if (pi < np) {
            std::uint32_t pc = p[pi];
            if (pc == escape && pi + 1 < np) {
                if (p[pi + 1] == t[ti]) {
                    pi += 2;
                    ++ti;
                    continue;
                }
            } else if (pc == percent) {
                starP = pi++;
                starT = ti;
                continue;
            } else if (pc == underscore || pc == t[ti]) {
                ++pi;
                ++ti;
                continue;
            }
        }
        if (starP == SIZE_MAX)
            return false;
        pi = starP + 1;
        ti = ++starT;
    }
    while (pi < np && p[pi] == percent)
        ++pi;
    return pi == np;
}

}  // namespace CollationWeights

namespace SpanishText {

int compare(QStringView a, QStringView b)
{
    const QByteArray ua = a.toUtf8();
    const QByteArray ub = b.toUtf8();
    return CollationWeights::compareUtf8(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()));
}

QString fold(QStringView s)
{
    const QByteArray u = s.toUtf8();
    const auto w = CollationWeights::weightsUtf8(u.constData(), int(u.size()), true);
    QString out;
    out.reserve(int(w.size()));
    for (std::uint32_t x : w) {
        // Odd weights (Ñ) map to the folded letter itself; the result is only compared for equality.
        // Every weight gives its character, invisible marks (U+FEFF, U+200B) included, so that two
        // texts fold alike exactly when compare() finds them equal.
        const char32_t c = (x & 1) ? char32_t(0xD1) : char32_t(x / 2);
        if (QChar::requiresSurrogates(c)) {
            out.append(QChar(QChar::highSurrogate(c)));
            out.append(QChar(QChar::lowSurrogate(c)));
        } else {
            out.append(QChar(char16_t(c)));
        }
    }
    return out;
}

bool contains(QStringView text, QStringView part)
{
    const QByteArray t = text.toUtf8();
    const QByteArray p = part.toUtf8();
    const auto wt = CollationWeights::weightsUtf8(t.constData(), int(t.size()), false);
    const auto wp = CollationWeights::weightsUtf8(p.constData(), int(p.size()), false);
    return std::search(wt.begin(), wt.end(), wp.begin(), wp.end()) != wt.end();
}

bool like(QStringView pattern, QStringView text)
{
    const QByteArray up = pattern.toUtf8();
    const QByteArray ut = text.toUtf8();
    const auto wp = CollationWeights::weightsUtf8(up.constData(), int(up.size()), true);
    const auto wt = CollationWeights::weightsUtf8(ut.constData(), int(ut.size()), true);
    return CollationWeights::likeWeights(wp.data(), wp.size(), wt.data(), wt.size(), 0xFFFFFFFFu);
}

QString likePatternFromJet(QStringView jet)
{
    QString out;
    out.reserve(jet.size());
    for (qsizetype i = 0; i < jet.size(); ++i) {
        const QChar c = jet[i];
        if (c == u'*') {
            out += u'%';
        } else if (c == u'?' || c == u'#') {
            out += u'_';
        } else if (c == u'[' && i + 2 < jet.size() && jet[i + 2] == u']' && jet[i + 1] != u'!') {
            out += jet[i + 1];
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace SpanishText
