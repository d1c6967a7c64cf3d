#include "collections/remesa_texto.h"

#include "platform/core/text_codec.h"

namespace Remesa {

namespace {

// Latin letters whose mark is part of the letter (no canonical decomposition).
struct LetraConTrazo {
    char16_t letra;
    char base;
};
constexpr LetraConTrazo kTrazos[] = {
    {0x00D8, 'O'}, {0x00F8, 'o'},  // Ø ø
    {0x0110, 'D'}, {0x0111, 'd'},  // Đ đ
    {0x0126, 'H'}, {0x0127, 'h'},  // Ħ ħ
    {0x013F, 'L'}, {0x0140, 'l'},  // Ŀ ŀ
    {0x0141, 'L'}, {0x0142, 'l'},  // Ł ł
    {0x0166, 'T'}, {0x0167, 't'},  // Ŧ ŧ
    {0x0180, 'b'}, {0x0197, 'I'},  // ƀ Ɨ
    {0x01B5, 'Z'}, {0x01B6, 'z'},  // Ƶ ƶ
    {0x01E4, 'G'}, {0x01E5, 'g'},  // Ǥ ǥ
};

bool LetraAscii(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Calls f(code point) for each character, a surrogate pair counted once.
template <typename F>
void PorCaracter(QStringView texto, F&& f)
{
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate()) {
            f(QChar::surrogateToUcs4(c, texto[i + 1]));
            ++i;
        } else {
            f(static_cast<char32_t>(c.unicode()));
        }
    }
}

bool EnWindows1252(char32_t c)
{
    if (c > 0xFFFF)
        return false;
    const QChar q(static_cast<char16_t>(c));
    return !q.isSurrogate() && TextCodec::canEncodeWindows1252(QStringView(&q, 1));
}

bool Control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The ASCII characters of the SEPA set.
struct TablaEpc {
    bool v[128] = {};
    constexpr TablaEpc()
    {
        for (char c = 'a'; c <= 'z'; ++c)
            v[static_cast<int>(c)] = v[c - 'a' + 'A'] = true;
        for (char c = '0'; c <= '9'; ++c)
            v[static_cast<int>(c)] = true;
        for (char c : "/-?:().,'+ ")
            v[static_cast<unsigned char>(c)] = c != 0;
    }
    constexpr bool operator[](char32_t c) const { return v[c]; }
};
constexpr TablaEpc kSignoEpc;

}  // namespace

QChar LetraBase(char32_t c)
{
    if (c < 0x80 || c > 0xFFFF)
        return QChar();
    for (const LetraConTrazo& t : kTrazos)
        if (t.letra == c)
            return QChar::fromLatin1(t.base);
    const QChar q(static_cast<char16_t>(c));
    if (q.script() != QChar::Script_Latin || !q.isLetter()
        || q.decompositionTag() != QChar::Canonical)
        return QChar();
    // The first character of the full canonical decomposition is the base letter.
    QString d = q.decomposition();
    while (!d.isEmpty() && d[0].decompositionTag() == QChar::Canonical)
        d = d[0].decomposition() + d.mid(1);
    return !d.isEmpty() && LetraAscii(d[0].unicode()) ? d[0] : QChar();
}

QString TextoWindows1252(QStringView texto, bool mayusculas)
{
    QString r;
    r.reserve(texto.size());
    PorCaracter(texto, [&](char32_t c) {
        if (mayusculas && c <= 0xFFFF) {
            const char32_t m = QChar::toUpper(c);
            if (m != c && EnWindows1252(m))
                c = m;
        }
        if (Control(c)) {
            r += u' ';
        } else if (EnWindows1252(c)) {
            r += QChar(static_cast<char16_t>(c));
        } else {
            QChar base = LetraBase(c);
            if (!base.isNull() && mayusculas)
                base = base.toUpper();
            r += base.isNull() ? QChar(u' ') : base;
        }
    });
    return r;
}

namespace {

// Calls f(character of the SEPA set) for each character of the text.
template <typename F>
void PorCaracterEpc(QStringView texto, F&& f)
{
    PorCaracter(texto, [&](char32_t c) {
        if (c < 0x80 && kSignoEpc[c]) {
            f(QChar(static_cast<char16_t>(c)));
            return;
        }
        const QChar base = LetraBase(c);
        f(base.isNull() ? QChar(u' ') : base);
    });
}

// The named entity of a character that XML text cannot hold as it is; null when it can.
const char16_t* Entidad(QChar c)
{
    switch (c.unicode()) {
    case u'&': return u"&amp;";
    case u'<': return u"&lt;";
    case u'>': return u"&gt;";
    case u'"': return u"&quot;";
    case u'\'': return u"&apos;";
    default: return nullptr;
    }
}

}  // namespace

QString TextoEpc(QStringView texto)
{
    QString r(texto.size(), Qt::Uninitialized);
    QChar* o = r.data();
    qsizetype n = 0;
    PorCaracterEpc(texto, [&](QChar c) { o[n++] = c; });
    r.truncate(n);
    return r;
}

void AnadirTextoEpcXml(QString& destino, QStringView texto, qsizetype maximo)
{
    // One character for each of the text; the rare text with a sign to escape is escaped after.
    const qsizetype inicio = destino.size();
    destino.resize(inicio + texto.size());
    QChar* o = destino.data() + inicio;
    qsizetype n = 0;
    bool escapar = false;
    PorCaracterEpc(texto, [&](QChar c) {
        if (n < maximo) {
            escapar = escapar || Entidad(c);
            o[n++] = c;
        }
    });
    destino.truncate(inicio + n);
    if (escapar) {
        const QString epc = destino.sliced(inicio);
        destino.truncate(inicio);
        destino.append(EscaparXml(epc));
    }
}

QString EscaparXml(QStringView texto)
{
    qsizetype largo = texto.size();
    for (QChar c : texto) {
        switch (c.unicode()) {
        case u'&': largo += 4; break;
        case u'<': case u'>': largo += 3; break;
        case u'"': case u'\'': largo += 5; break;
        default: break;
        }
    }
    if (largo == texto.size())
        return texto.toString();
    QString r;
    r.reserve(largo);
    for (QChar c : texto) {
        if (const char16_t* e = Entidad(c))
            r.append(QStringView(e));
        else
            r.append(c);
    }
    return r;
}

}  // namespace Remesa
