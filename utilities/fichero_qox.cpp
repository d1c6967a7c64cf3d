/*
 * Turns a client's tables into the bytes of the export file and back. Writing takes each UTF-8
 * line through Utf8A1252, then through the substitution scrambler for descriptor and data lines,
 * and ends it in CR LF. Reading splits the file with Lineas and undoes each line in reverse,
 * DesencriptarASC before De1252AUtf8. The helpers work on std::string_view and keep no state
 * beyond two lookup tables built lazily inside the scrambler functions. LeerControl only peeks at
 * the header, while LeerFichero checks the whole file and stops at its first error.
 */
#include "utilities/fichero_qox.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace FicheroQox {
namespace {

// Windows-1252 0x80-0x9F; 0 where the code page leaves the byte undefined (it then stands for the
// control character of the same number).
constexpr char16_t kAlto1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Bytes outside 0x80–0x9F, and the undefined slots inside it, keep their own number as the code
// point; the rest take the table entry at b − 0x80.
char32_t CaracterDe(unsigned char b)
{
    if (b >= 0x80 && b <= 0x9F && kAlto1252[b - 0x80] != 0)
        return kAlto1252[b - 0x80];
    return b;
}

// -1 when the code page cannot hold the character.
int ByteDe(char32_t c)
{
    // The inverse of CaracterDe: code points below 0x80 and from 0xA0 to 0xFF map to the same
    // byte.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    // A code point from 0x80 to 0x9F is its own byte only where the table leaves that slot
    // undefined; otherwise that byte already stands for another character, so this one has no
    // byte.
    if (c >= 0x80 && c <= 0x9F)
        return kAlto1252[c - 0x80] == 0 ? static_cast<int>(c) : -1;
    // A linear search over the 32 slots, at most 32 comparisons for each character outside
    // Latin-1.
    for (int i = 0; i < 32; ++i)
        if (kAlto1252[i] != 0 && kAlto1252[i] == c)
            return 0x80 + i;
    return -1;
}

void AnadirUtf8(std::string& s, char32_t c)
{
    // Encodes one code point in 1 to 4 bytes chosen by range; for example U+00E9 is below 0x800
    // and gives 0xC0|(0xE9>>6) = 0xC3 and 0x80|(0xE9&0x3F) = 0xA9.
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The next UTF-8 character from position i (advanced); 0xFFFFFFFF for an invalid sequence, of
// which one byte is consumed.
char32_t SiguienteUtf8(std::string_view s, std::size_t& i)
{
    // Precondition: i < s.size(), which the caller's loop guarantees.
    const auto b0 = static_cast<unsigned char>(s[i]);
    int largo = 0;
    char32_t c = 0;
    // The lead byte's high bits give the sequence length and its low bits the first payload bits;
    // a continuation byte (10xxxxxx) or a byte from 0xF8 up as lead falls to the invalid branch.
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        largo = 2;
        c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        largo = 3;
        c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        largo = 4;
        c = b0 & 0x07;
    } else {
        ++i;
        return 0xFFFFFFFF;
    }
    // A sequence cut short by the end of the text is invalid; only its lead byte is consumed, so
    // the following bytes are read again on the next call.
    if (i + largo > s.size()) {
        ++i;
        return 0xFFFFFFFF;
    }
    for (int k = 1; k < largo; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        // Each continuation byte adds six bits; for example C3 A9 gives 0x03, then (0x03<<6)|0x29
        // = 0xE9.
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFFFFFF;
        }
        c = (c << 6) | (b & 0x3F);
    }
    const char32_t minimo = largo == 2 ? 0x80 : largo == 3 ? 0x800 : 0x10000;
    // Rejects overlong forms (C0 80 decodes to 0, below the two-byte minimum 0x80), values beyond
    // U+10FFFF and UTF-16 surrogates.
    if (c < minimo || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return 0xFFFFFFFF;
    }
    i += largo;
    return c;
}

// Each source replaced by a character of the upper half that ordinary Spanish data does not hold
// (never "€", "ª", "º", "·", "¡", "¿", "«", "»", the acute accent or a letter).
constexpr ParSustitucion kPares[kNumeroPares] = {
    {"de", '\xA2'}, {"es", '\xA4'}, {"00", '\xA5'}, {"en", '\xA6'}, {"a", '\xA8'},
    {"e", '\xAC'},  {"o", '\xAF'},  {"0", '\xB6'},  {"1", '\xB8'},  {"|", '\xB9'},
    {"-", '\xBC'},  {" ", '\xBD'},  {"i", '\xBE'}};

// Non-overlapping replacement scanning left to right; a text without `buscar` comes back
// unchanged.
std::string ReemplazarTodo(std::string_view texto, std::string_view buscar, std::string_view poner)
{
    std::string r;
    r.reserve(texto.size());
    std::size_t i = 0;
    for (;;) {
        const std::size_t p = texto.find(buscar, i);
        if (p == std::string_view::npos) {
            r.append(texto.substr(i));
            return r;
        }
        r.append(texto.substr(i, p - i));
        r.append(poner);
        i = p + buscar.size();
    }
}

// Every separator splits, so n separators give n + 1 parts, empty ones included, and an empty text
// gives one empty part; the reader's value count depends on this.
std::vector<std::string_view> Dividir(std::string_view texto, std::string_view separador)
{
    std::vector<std::string_view> partes;
    std::size_t inicio = 0;
    for (;;) {
        const std::size_t p = texto.find(separador, inicio);
        if (p == std::string_view::npos) {
            partes.push_back(texto.substr(inicio));
            return partes;
        }
        partes.push_back(texto.substr(inicio, p - inicio));
        inicio = p + separador.size();
    }
}

// Lines of the file, without their CR LF or LF; a final line break gives no empty last line.
std::vector<std::string_view> Lineas(std::string_view bytes)
{
    // Empty input gives no lines; "a\n\nb" gives "a", "" and "b", and a CR is dropped only right
    // before the LF.
    std::vector<std::string_view> lineas;
    std::size_t inicio = 0;
    while (inicio < bytes.size()) {
        std::size_t fin = bytes.find('\n', inicio);
        const std::size_t siguiente = fin == std::string_view::npos ? bytes.size() : fin + 1;
        if (fin == std::string_view::npos)
            fin = bytes.size();
        std::string_view linea = bytes.substr(inicio, fin - inicio);
        if (!linea.empty() && linea.back() == '\r')
            linea.remove_suffix(1);
        lineas.push_back(linea);
        inicio = siguiente;
    }
    return lineas;
}

// Only blanks and tabs are trimmed, not CR or other whitespace.
std::string_view Recortar(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool IgualSinMayusculas(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Folds ASCII a–z only, so accented letters must match exactly.
        auto m = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
        if (m(a[i]) != m(b[i]))
            return false;
    }
    return true;
}

bool EsDigito(char c) { return c >= '0' && c <= '9'; }

std::string DosDigitos(int n)
{
    std::string s = std::to_string(n);
    // Pads to two digits: 3 gives "03", and 12 stays "12".
    return s.size() < 2 ? std::string(2 - s.size(), '0') + s : s;
}

// "NN-": the table number of a line; -1 when the line does not start that way.
int NumeroTabla(std::string_view linea)
{
    // For example "02-A·Codigo" gives 2; a line shorter than three bytes, or without the hyphen,
    // gives -1.
    if (linea.size() < 3 || !EsDigito(linea[0]) || !EsDigito(linea[1]) || linea[2] != '-')
        return -1;
    return (linea[0] - '0') * 10 + (linea[1] - '0');
}

const std::string kPuntoMedio = "\xC2\xB7";  // "·" in UTF-8

// A CR LF pair counts as one break: "a\r\nb\nc" with " " gives "a b c".
std::string SinSaltos(std::string_view valor, std::string_view poner)
{
    std::string r;
    r.reserve(valor.size());
    for (std::size_t i = 0; i < valor.size(); ++i) {
        if (valor[i] == '\r') {
            r += poner;
            if (i + 1 < valor.size() && valor[i + 1] == '\n')
                ++i;
        } else if (valor[i] == '\n') {
            r += poner;
        } else {
            r += valor[i];
        }
    }
    return r;
}

// An item without a type letter (0) takes the default branch, like a text.
std::string TextoValor(char tipo, const std::optional<std::string>& valor)
{
    if (!valor) {
        switch (tipo) {
        case kNumero: return "0";
        case kFecha: return "";
        default: return " ";
        }
    }
    return SinSaltos(*valor, tipo == kMemo ? "]:[" : " ");
}

// The separator goes only between parts: {"a", "b"} gives "a|b", and an empty list gives "".
std::string Unir(const std::vector<std::string>& partes, char separador)
{
    std::string r;
    for (std::size_t i = 0; i < partes.size(); ++i) {
        if (i)
            r += separador;
        r += partes[i];
    }
    return r;
}

// ASCII only; it gives the name carried by a table that does not exist.
std::string Mayusculas(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return s;
}

}  // namespace

// ---- Windows-1252 ---------------------------------------------------------------------------

std::string Utf8A1252(std::string_view utf8, bool* sustituido)
{
    // An invalid UTF-8 byte and a character outside the code page each become one "?"; the flag is
    // only ever set, never cleared, so it gathers over every call that shares it.
    std::string r;
    r.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const char32_t c = SiguienteUtf8(utf8, i);
        const int b = c == 0xFFFFFFFF ? -1 : ByteDe(c);
        if (b < 0) {
            r += '?';
            if (sustituido)
                *sustituido = true;
        } else {
            r += static_cast<char>(b);
        }
    }
    return r;
}

std::string De1252AUtf8(std::string_view bytes)
{
    std::string r;
    // Bytes from 0x80 up take two or three UTF-8 bytes, hence the extra room reserved.
    r.reserve(bytes.size() + bytes.size() / 8);
    for (char b : bytes)
        AnadirUtf8(r, CaracterDe(static_cast<unsigned char>(b)));
    return r;
}

// ---- Scrambler --------------------------------------------------------------------------------

const ParSustitucion* TablaSustitucion() { return kPares; }

std::string EncriptarASC(std::string_view linea)
{
    // One pass gives what the thirteen steps give one after another: the two-character sources
    // come first, and where two of them overlap ("des", "den", "000") the one that starts first is
    // also the earlier step.
    static const auto sencillos = [] {
        // A lookup from a byte to its one-byte replacement, or -1, built once on first use.
        std::array<int, 256> t{};
        t.fill(-1);
        for (const ParSustitucion& p : kPares)
            if (p.origen.size() == 1)
                t[static_cast<unsigned char>(p.origen[0])] = static_cast<unsigned char>(p.sustituto);
        return t;
    }();
    std::string r;
    r.reserve(linea.size());
    std::size_t i = 0;
    while (i < linea.size()) {
        const char c = linea[i];
        bool doble = false;
        // At each position the two-byte sources are tried first, in table order; a match consumes
        // both bytes, so its second byte is never tried against a one-byte source.
        if (i + 1 < linea.size()) {
            for (const ParSustitucion& p : kPares) {
                if (p.origen.size() == 2 && p.origen[0] == c && p.origen[1] == linea[i + 1]) {
                    r += p.sustituto;
                    i += 2;
                    doble = true;
                    break;
                }
            }
        }
        if (doble)
            continue;
        // A byte with no one-byte source passes through unchanged.
        const int s = sencillos[static_cast<unsigned char>(c)];
        r += s < 0 ? c : static_cast<char>(s);
        ++i;
    }
    return r;
}

std::string DesencriptarASC(std::string_view linea)
{
    // No source holds a replacement character, so the inverse steps do not depend on their order:
    // one pass does them all.
    static const auto inversa = [] {
        // An empty view marks a byte that is no replacement and is copied as it is; a replacement
        // expands to one or two bytes, hence the extra quarter reserved.
        std::array<std::string_view, 256> t{};
        for (const ParSustitucion& p : kPares)
            t[static_cast<unsigned char>(p.sustituto)] = p.origen;
        return t;
    }();
    std::string r;
    r.reserve(linea.size() + linea.size() / 4);
    for (char c : linea) {
        const std::string_view origen = inversa[static_cast<unsigned char>(c)];
        if (origen.empty())
            r += c;
        else
            r.append(origen);
    }
    return r;
}

// 2023 gives "..QOX2023..".
std::string Identificador(int ejercicio) { return "..QOX" + std::to_string(ejercicio) + ".."; }

// ---- Writing --------------------------------------------------------------------------------

FicheroEscrito EscribirFichero(const ContenidoFichero& contenido)
{
    FicheroEscrito f;
    // Every line goes through Utf8A1252 with the shared flag, is then scrambled or not, and ends
    // in CR LF.
    auto linea = [&](std::string_view utf8, bool encriptar) {
        const std::string ansi = Utf8A1252(utf8, &f.sustituidos);
        f.bytes += encriptar ? EncriptarASC(ansi) : ansi;
        f.bytes += "\r\n";
    };
    // The four header lines stay unscrambled, so LeerControl can read them as plain text.
    linea("[Control]", false);
    linea("Identificador=" + contenido.identificador, false);
    linea("Nombre=" + SinSaltos(contenido.nombre, " "), false);
    linea(std::to_string(contenido.tablas.size()), false);
    for (std::size_t t = 0; t < contenido.tablas.size(); ++t) {
        const TablaFichero& tabla = contenido.tablas[t];
        // Table numbers come from the position in contenido.tablas, starting at 00; the reader
        // requires descriptors numbered 0, 1, 2 in order.
        std::string d = DosDigitos(static_cast<int>(t)) + "-";
        if (!tabla.existe) {
            d += Mayusculas(tabla.nombre);
        } else {
            std::vector<std::string> items;
            // An item with a letter is the letter, the middle dot and the name: 'N' and "Importe"
            // give "N·Importe", which the reader finds again after De1252AUtf8.
            for (const CampoDescriptor& c : tabla.campos)
                items.push_back(c.tipo ? std::string(1, c.tipo) + kPuntoMedio + c.nombre : c.nombre);
            d += Unir(items, '|');
        }
        linea(d, true);
    }
    for (std::size_t t = 0; t < contenido.tablas.size(); ++t) {
        const TablaFichero& tabla = contenido.tablas[t];
        for (const Fila& fila : tabla.filas) {
            std::vector<std::string> valores;
            for (std::size_t i = 0; i < fila.size(); ++i) {
                // Values of a row beyond the descriptor are written as texts.
                const char tipo = i < tabla.campos.size() ? tabla.campos[i].tipo : kTexto;
                valores.push_back(TextoValor(tipo, fila[i]));
            }
            // Each row is one data line prefixed by its table's number.
            linea(DosDigitos(static_cast<int>(t)) + "-" + Unir(valores, '|'), true);
        }
    }
    return f;
}

// ---- Reading --------------------------------------------------------------------------------

Control LeerControl(std::string_view bytes)
{
    Control c;
    // The section is the file's first lines; nothing beyond this bound is looked at.
    const std::vector<std::string_view> lineas = Lineas(bytes.substr(0, std::min<std::size_t>(bytes.size(), 4096)));
    std::size_t i = 0;
    // Leading blank lines are skipped; the first other line must be [Control] in any ASCII case,
    // or encontrado stays false.
    while (i < lineas.size() && Recortar(lineas[i]).empty())
        ++i;
    if (i >= lineas.size() || !IgualSinMayusculas(Recortar(lineas[i]), "[Control]"))
        return c;
    c.encontrado = true;
    bool conId = false, conNombre = false;
    for (++i; i < lineas.size(); ++i) {
        const std::string_view l = Recortar(lineas[i]);
        // The section ends at the next line that starts with "[".
        if (!l.empty() && l.front() == '[')
            break;
        const std::size_t igual = l.find('=');
        if (igual == std::string_view::npos)
            continue;
        const std::string_view clave = Recortar(l.substr(0, igual));
        const std::string_view valor = Recortar(l.substr(igual + 1));
        // Only the first Identificador and the first Nombre count; later duplicates are ignored,
        // and lines without "=" are skipped.
        if (!conId && IgualSinMayusculas(clave, "Identificador")) {
            c.identificador = De1252AUtf8(valor);
            conId = true;
        } else if (!conNombre && IgualSinMayusculas(clave, "Nombre")) {
            c.nombre = De1252AUtf8(valor);
            conNombre = true;
        }
    }
    return c;
}

FicheroLeido LeerFichero(std::string_view bytes, std::string_view identificador, std::string_view codigo)
{
    FicheroLeido f;
    // Sets the message and drops any tables read so far, so a failed result never carries partial
    // content.
    auto fallo = [&](const char* motivo) {
        f.error = motivo;
        f.tablas.clear();
        return f;
    };
    // A file of exactly the limit already fails.
    if (bytes.size() >= kTamanoMaximo)
        return fallo("el fichero es demasiado grande");

    const std::vector<std::string_view> lineas = Lineas(bytes);
    // At least the four header lines are needed, and the very first must be [Control] after
    // trimming, whereas LeerControl skips leading blank lines.
    if (lineas.size() < 4 || !IgualSinMayusculas(Recortar(lineas[0]), "[Control]"))
        return fallo("el fichero no es un fichero de códigos");
    const std::string prefijoId = "Identificador=";
    const std::string_view lineaId = Recortar(lineas[1]);
    // The key matches in any ASCII case, but the value must equal `identificador` byte for byte
    // after trimming.
    if (lineaId.size() < prefijoId.size() || !IgualSinMayusculas(lineaId.substr(0, prefijoId.size()), prefijoId)
        || Recortar(lineaId.substr(prefijoId.size())) != identificador)
        return fallo("el fichero no es de este programa y ejercicio");
    const std::string prefijoNombre = "Nombre=";
    const std::string_view lineaNombre = lineas[2];
    if (lineaNombre.size() < prefijoNombre.size()
        || !IgualSinMayusculas(lineaNombre.substr(0, prefijoNombre.size()), prefijoNombre))
        return fallo("el fichero no es un fichero de códigos");
    f.nombre = De1252AUtf8(Recortar(lineaNombre.substr(prefijoNombre.size())));

    const std::string_view cuenta = Recortar(lineas[3]);
    // Exactly one character from '1' to '0' + kTablasMaximas, that is '1' to '3', so "0" or "10"
    // fails.
    if (cuenta.size() != 1 || cuenta[0] < '1' || cuenta[0] > '0' + kTablasMaximas)
        return fallo("el número de tablas del fichero no es válido");
    const int n = cuenta[0] - '0';
    // Each table needs its descriptor line right after the count.
    if (lineas.size() < 4 + static_cast<std::size_t>(n))
        return fallo("el fichero está incompleto");

    f.tablas.resize(static_cast<std::size_t>(n));
    for (int t = 0; t < n; ++t) {
        // Unscrambling works on the 1252 bytes before the conversion to UTF-8, the reverse of the
        // writing order.
        const std::string d = De1252AUtf8(DesencriptarASC(lineas[4 + t]));
        // Descriptor t must carry number t, so "01-" on the first descriptor fails.
        if (NumeroTabla(d) != t)
            return fallo("la descripción de una tabla no es válida");
        for (std::string_view item : Dividir(std::string_view(d).substr(3), "|")) {
            CampoDescriptor c;
            // An item needs at least one byte of name after the letter and the middle dot; "N·"
            // alone, or an item without the dot, is kept whole as the name, with no type.
            if (item.size() > 1 + kPuntoMedio.size() && item.substr(1, kPuntoMedio.size()) == kPuntoMedio) {
                c.tipo = item[0];
                c.nombre = std::string(item.substr(1 + kPuntoMedio.size()));
            } else {
                c.nombre = std::string(item);
            }
            f.tablas[t].campos.push_back(std::move(c));
        }
    }

    // The column of Codigo of each table, looked up when the table has a row.
    std::vector<int> columnaCodigo(static_cast<std::size_t>(n), -2);
    // Data lines start after the descriptors; a fully empty line is skipped, but a line of blanks
    // fails NumeroTabla.
    for (std::size_t l = 4 + static_cast<std::size_t>(n); l < lineas.size(); ++l) {
        if (lineas[l].empty())
            continue;
        const std::string linea = De1252AUtf8(DesencriptarASC(lineas[l]));
        const int t = NumeroTabla(linea);
        if (t < 0)
            return fallo("una línea de datos no es válida");
        if (t >= n)
            return fallo("una línea de datos es de una tabla que el fichero no describe");
        TablaFichero& tabla = f.tablas[static_cast<std::size_t>(t)];
        const std::vector<std::string_view> valores = Dividir(std::string_view(linea).substr(3), "|");
        // Checked before the Codigo lookup, so a table whose rows are all left out never needs a
        // Codigo field.
        if (valores.size() != tabla.campos.size()) {
            ++f.filasOmitidas;
            continue;
        }
        int& col = columnaCodigo[static_cast<std::size_t>(t)];
        // -2 means not looked up yet; -1 means looked up and no field is named Codigo in any ASCII
        // case.
        if (col == -2) {
            col = -1;
            for (std::size_t i = 0; i < tabla.campos.size(); ++i)
                if (IgualSinMayusculas(tabla.campos[i].nombre, "Codigo")) {
                    col = static_cast<int>(i);
                    break;
                }
        }
        if (col < 0)
            return fallo("una tabla del fichero no tiene el código del cliente");
        std::string_view valorCodigo = valores[static_cast<std::size_t>(col)];
        // Only trailing blanks are dropped, since a Null text is written as " "; leading blanks or
        // other whitespace make a mismatch.
        while (!valorCodigo.empty() && valorCodigo.back() == ' ')
            valorCodigo.remove_suffix(1);
        if (valorCodigo != codigo)
            return fallo("el fichero contiene datos de otro cliente");
        Fila fila;
        fila.reserve(valores.size());
        // Every value is kept as text, even an empty one; nothing becomes nullopt on reading.
        for (std::string_view v : valores)
            fila.emplace_back(std::string(v));
        tabla.filas.push_back(std::move(fila));
    }
    // n is at least 1 here, so table 0 exists; it must hold exactly one row.
    if (f.tablas[0].filas.size() != 1)
        return fallo("el fichero no contiene los datos del cliente");
    return f;
}

// Each "]:[" becomes one "\n", the reverse of SinSaltos for memos, so a CR LF written earlier
// comes back as LF alone.
std::string MemoDesdeFichero(std::string_view valor) { return ReemplazarTodo(valor, "]:[", "\n"); }

}  // namespace FicheroQox
