// The client file format on its own: the code page, the scrambler, the writer's rules, the reader's
// [Control] section, and the replay of the fuzzer's seeds and saved failures.

#include "tests/support/test_env.h"
#include "utilities/fichero_qox.h"

#include <QDirIterator>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace FicheroQox;

namespace {

TEST(FicheroQox, Windows1252IdaYVuelta)
{
    // Each of the 25 characters has a single byte in Windows-1252, so the converted text is 25
    // bytes long, indexes 4 and 6 fall on "ú" and "€", and converting back gives the same UTF-8
    // text.
    const std::string texto = "Ñandú €5 «ç» “x” – Œ ·ª º";
    // The flag is passed by pointer and stays false here because no character needed a
    // replacement.
    bool sustituido = false;
    const std::string ansi = Utf8A1252(texto, &sustituido);
    EXPECT_FALSE(sustituido);
    EXPECT_EQ(ansi.size(), 25u);
    EXPECT_EQ(static_cast<unsigned char>(ansi[4]), 0xFAu);  // ú
    EXPECT_EQ(static_cast<unsigned char>(ansi[6]), 0x80u);  // €
    EXPECT_EQ(De1252AUtf8(ansi), texto);

    EXPECT_EQ(Utf8A1252("a\xE2\x82\xBD" "b\xF0\x9F\x98\x80" "c\xFF", &sustituido), "a?b?c?");  // ₽, 😀, invalid
    // Any replacement raises the flag, which tells the caller the conversion lost characters; each
    // character with no byte becomes one "?", however many bytes it had in UTF-8, and so does each
    // invalid byte.
    EXPECT_TRUE(sustituido);
    EXPECT_EQ(De1252AUtf8("\x81"), "\xC2\x81");  // an undefined byte stays a control character
}

TEST(FicheroQox, TablaDeSustitucion)
{
    const ParSustitucion* t = TablaSustitucion();
    // Holds the replacements seen so far; a repeated one would make unscrambling ambiguous, so
    // find must miss every time.
    std::string vistos;
    for (std::size_t i = 0; i < kNumeroPares; ++i) {
        // The first four pairs replace two-character sources and the rest replace one character;
        // "<< i" tags a failure with the pair's index.
        EXPECT_EQ(t[i].origen.size(), i < 4 ? 2u : 1u) << i;
        const auto c = static_cast<unsigned char>(t[i].sustituto);
        EXPECT_GE(c, 0xA0u);
        // Never "€", "ª", "º", "·", "¡", "¿", "«", "»" or a letter.
        for (unsigned char prohibido : {0x80, 0xAA, 0xBA, 0xB7, 0xA1, 0xBF, 0xAB, 0xBB, 0xB4})
            EXPECT_NE(c, prohibido);
        // Together with the check at the loop's top, every replacement lies from 0xA0 up to, but
        // not including, 0xC0.
        EXPECT_LT(c, 0xC0u);
        EXPECT_EQ(vistos.find(t[i].sustituto), std::string::npos);
        vistos += t[i].sustituto;
    }
}

TEST(FicheroQox, Desordenador)
{
    const char* lineas[] = {"", "00-ÑU1|12345678Z|Muñoz de la Peña|0,25|07/03/2023|", "desde 1000 en adelante",
                            "|||---   ", "AEIOU áéíóú"};
    for (const char* l : lineas) {
        const std::string ansi = Utf8A1252(l);
        const std::string e = EncriptarASC(ansi);
        EXPECT_EQ(DesencriptarASC(e), ansi) << l;
        // A line that holds any of these characters must come out changed; the others may come out
        // unchanged.
        if (ansi.find_first_of("ade0i1|- o") != std::string::npos) {
            EXPECT_NE(e, ansi) << l;
        }
        // A replacement is one byte that stands for a source of one or two characters, so the
        // scrambled text is never longer.
        EXPECT_LE(e.size(), ansi.size());
    }
    EXPECT_EQ(EncriptarASC("de"), "\xA2");
    // Four characters become three bytes, so exactly one two-character source matched and the
    // other two characters each gave one byte.
    EXPECT_EQ(EncriptarASC("00 0"), "\xA5\xBD\xB6");
    // The documented loss: a character equal to a replacement comes back as its source.
    EXPECT_EQ(DesencriptarASC(EncriptarASC("\xA2\xBD")), "de ");
    // The same loss applies to a one-character source: the raw byte the table gives for "|" comes
    // back as "|".
    EXPECT_EQ(DesencriptarASC(EncriptarASC("x\xB9y")), "x|y");
}

// The thirteen substitutions one after another, as the reference for the one-pass scrambler.
std::string PasoAPaso(std::string texto)
{
    // Applies the pairs in table order. Each pass scans left to right without overlap and feeds
    // its result to the next pass, so a later pair also sees the bytes an earlier one produced.
    for (std::size_t k = 0; k < kNumeroPares; ++k) {
        const ParSustitucion& p = TablaSustitucion()[k];
        std::string r;
        std::size_t i = 0;
        while (i < texto.size()) {
            // compare clamps the length at the text's end, so a two-character source never matches
            // the last character on its own.
            if (texto.compare(i, p.origen.size(), p.origen) == 0) {
                r += p.sustituto;
                i += p.origen.size();
            } else {
                r += texto[i++];
            }
        }
        texto = r;
    }
    return texto;
}

// Enumerates every text of length 0 to 5 over 10 letters: 1+10+100+1000+10000+100000 = 111111
// texts, each compared against the step-by-step reference.
TEST(FicheroQox, DesordenadorIgualAlPasoAPaso)
{
    // Every text of up to five characters over the sources' letters and two others.
    const std::string letras = "de0sn1a|x ";
    std::string t;
    // A std::function lets the lambda call itself. A failed ASSERT only returns from the current
    // call, so the sibling texts are still tried.
    std::function<void()> probar = [&] {
        ASSERT_EQ(EncriptarASC(t), PasoAPaso(t)) << t;
        if (t.size() == 5)
            return;
        for (char c : letras) {
            t.push_back(c);
            probar();
            t.pop_back();
        }
    };
    probar();
}

TEST(FicheroQox, ReglasDelEscritor)
{
    ContenidoFichero c;
    c.identificador = Identificador(2023);
    c.nombre = "García\r\nLópez";
    // The first table has five fields, one of each kind and two texts; the second has neither
    // fields nor rows.
    TablaFichero t0{"Contribuyentes", true, {{kTexto, "Codigo"}, {kNumero, "N"}, {kFecha, "F"}, {kMemo, "M"}, {kTexto, "A"}}, {}};
    t0.filas.push_back({std::string("A1"), std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    t0.filas.push_back({std::string("A1"), std::string("1,5"), std::string("01/02/2023"), std::string("a\r\nb\nc"),
                        std::string("x\ny|z")});
    c.tablas = {t0, TablaFichero{"ConceptosCliente", false, {}, {}}};
    const FicheroEscrito f = EscribirFichero(c);
    EXPECT_FALSE(f.sustituidos);
    std::vector<std::string> lineas;
    std::size_t i = 0;
    // Splits the output at CRLF; the ASSERT requires every line, the last one too, to end with
    // CRLF.
    while (i < f.bytes.size()) {
        const std::size_t p = f.bytes.find("\r\n", i);
        ASSERT_NE(p, std::string::npos);
        lineas.push_back(f.bytes.substr(i, p - i));
        i = p + 2;
    }
    ASSERT_EQ(lineas.size(), 8u);
    EXPECT_EQ(lineas[0], "[Control]");
    // The identifier and the count line are written plain, while the table lines (4 to 7) read
    // correctly only after DesencriptarASC.
    EXPECT_EQ(lineas[1], "Identificador=..QOX2023..");
    // The name goes through the code page, and its CR LF became a single space.
    EXPECT_EQ(De1252AUtf8(lineas[2]), "Nombre=García López");
    EXPECT_EQ(lineas[3], "2");
    EXPECT_EQ(De1252AUtf8(DesencriptarASC(lineas[4])), "00-A·Codigo|N·N|F·F|M·M|A·A");
    EXPECT_EQ(DesencriptarASC(lineas[5]), "01-CONCEPTOSCLIENTE");
    EXPECT_EQ(DesencriptarASC(lineas[6]), "00-A1|0|| | ");
    // An empty number is written as "0", an empty date as nothing, and an empty memo or text as a
    // space.
    EXPECT_EQ(DesencriptarASC(lineas[7]), "00-A1|1,5|01/02/2023|a]:[b]:[c|x y|z");

    c.nombre = "Ελλάς";
    EXPECT_TRUE(EscribirFichero(c).sustituidos);
}

TEST(FicheroQox, SeccionControl)
{
    // The header's case does not matter, a blank first line is allowed, and spaces around "=" are
    // dropped; the later "Identificador=otro" does not replace the first value.
    const Control c = LeerControl("\r\n[control]\r\nNombre = Ana P\xE9rez\r\nIdentificador=..QOX2023..\r\n3\r\n"
                                  "Identificador=otro\r\n[Otra]\r\n");
    EXPECT_TRUE(c.encontrado);
    EXPECT_EQ(c.identificador, "..QOX2023..");
    EXPECT_EQ(c.nombre, "Ana Pérez");  // read as Windows-1252
    // Without a [Control] header nothing counts as found, even when the key is present.
    EXPECT_FALSE(LeerControl("Identificador=..QOX2023..\r\n").encontrado);
    // Beyond the first 4 KB nothing is read.
    EXPECT_EQ(LeerControl("[Control]\r\n" + std::string(5000, ' ') + "\r\nIdentificador=x\r\n").identificador, "");
}

TEST(FicheroQox, LectorLeeLoQueEscribe)
{
    ContenidoFichero c;
    c.identificador = Identificador(2023);
    c.nombre = "Ñu";
    TablaFichero t0{"Contribuyentes", true, {{kTexto, "Codigo"}, {kMemo, "Notas"}}, {}};
    t0.filas.push_back({std::string("A1"), std::string("uno\ndos")});
    TablaFichero t1{"ConceptosCliente", true, {{kNumero, "Asesor"}, {kTexto, "Codigo"}}, {}};
    t1.filas.push_back({std::string("0"), std::string("A1")});
    c.tablas = {t0, t1};
    const FicheroLeido l = LeerFichero(EscribirFichero(c).bytes, "..QOX2023..", "A1");
    ASSERT_TRUE(l.correcto()) << l.error;
    EXPECT_EQ(l.nombre, "Ñu");
    ASSERT_EQ(l.tablas.size(), 2u);
    EXPECT_EQ(l.tablas[0].campos[1].tipo, kMemo);
    EXPECT_EQ(l.tablas[0].campos[1].nombre, "Notas");
    EXPECT_EQ(*l.tablas[0].filas[0][1], "uno]:[dos");
    // The reader keeps a memo in its file form ("]:["); only MemoDesdeFichero turns it back into
    // line breaks.
    EXPECT_EQ(MemoDesdeFichero(*l.tablas[0].filas[0][1]), "uno\ndos");
    EXPECT_EQ(l.tablas[1].filas.size(), 1u);
    // The third argument must match the written code exactly: "a1" does not read a file written
    // for "A1".
    EXPECT_FALSE(LeerFichero(EscribirFichero(c).bytes, "..QOX2023..", "a1").correcto());
    EXPECT_FALSE(LeerFichero(std::string(kTamanoMaximo, 'x'), "..QOX2023..", "A1").correcto());
}

// Every seed of the fuzzer and every input that once made it fail: read without a crash.
TEST(FicheroQox, ReproduceLasEntradasDelFuzzer)
{
    int n = 0;
    // Seeds and saved failures come from both folders, and subfolders and hidden files are
    // included.
    for (const QString& carpeta : {QStringLiteral("/tests/utilities/golden"), QStringLiteral("/fuzz/regresiones")}) {
        QDirIterator it(SourceDir() + carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray b = f.readAll();
            // A view over the QByteArray's bytes, valid while b lives, so both readers see the
            // file byte for byte.
            const std::string_view bytes(b.constData(), static_cast<std::size_t>(b.size()));
            // The results are ignored: the test passes as long as no input crashes either reader.
            LeerControl(bytes);
            LeerFichero(bytes, "..QOX2023..", "A1");
            ++n;
        }
    }
    // Requiring more than ten files stops a moved or empty folder from making the test pass with
    // nothing read.
    EXPECT_GT(n, 10);
}

}  // namespace
