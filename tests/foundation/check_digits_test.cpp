/*
 * Tests the check routines: the DNI letter, the control digits of a Spanish bank account, IBAN
 * check digits and the numbers an IBAN uses for a country's letters. Routines that may question
 * the user do so through the test prompter: a test first registers the expected text and the
 * answer (Yes or No), then checks how many questions were shown, with which buttons and icon, and
 * how many beeps sounded. The expected text may be just a part of the message.
 */
#include "foundation/rutinas_gen_digitos.h"
#include "foundation/rutinas_prot.h"
#include "tests/support/test_env.h"

using RutinasGen::LetraDni;
using RutinasGen::ValidarDCBanco;
using RutinasProt::CodigoPaisIBAN;
using RutinasProt::ValidarIBAN;

class CheckDigits : public AppTest {};

// Synthetic numbers only: 12345678 → Z, 00000001 → R, 00000023 → T.
TEST_F(CheckDigits, LetraDniWithoutQuestion)
{
    struct Case { const char* in; const char* out; };
    // Eight digits get their letter appended; a lowercase letter is raised and blanks are trimmed.
    // A leading X is accepted as given. Shorter inputs, or inputs with a sign or an inner blank,
    // come back unchanged. "1e345678Z" is only uppercased.
    const Case cases[] = {
        {"12345678", "12345678Z"},   {"12345678Z", "12345678Z"}, {" 12345678z ", "12345678Z"},
        {"00000001", "00000001R"},   {"00000023", "00000023T"},  {"12345678ZZ", "12345678Z"},
        {"12345678-Z", "12345678Z"}, // ten or more: cut without a question
        {"X1234567L", "X1234567L"},  {"x1234567l", "X1234567L"}, {"1234567", "1234567"},
        {"", ""},                    {"-1234567", "-1234567"},   {"1234567 8", "1234567 8"},
        {"+1234567Z", "+1234567Z"},  {"1e345678Z", "1E345678Z"},
    };
    for (const auto& c : cases) {
        QString t = QString::fromLatin1(c.in);
        EXPECT_EQ(LetraDni(app(), t), QString::fromLatin1(c.out)) << c.in;
        // LetraDni also writes its result back into its argument.
        EXPECT_EQ(t, QString::fromLatin1(c.out)) << c.in;
    }
    EXPECT_TRUE(prompter().shown().empty());
    EXPECT_EQ(prompter().beeps, 0);
}

TEST_F(CheckDigits, LetraDniAsksAboutAWrongLetter)
{
    prompter().expect(QString::fromUtf8("El dígito de control  'A'  de este Dni es erróneo, el "
                                        "correcto es  'Z'. ¿Desea cambiarlo?"),
                      MsgAnswer::Yes, QStringLiteral("Información"));
    QString t = QStringLiteral("12345678a");
    // The input's "a" is shown uppercased as 'A' in the question; Yes replaces it with the correct
    // Z.
    EXPECT_EQ(LetraDni(app(), t), "12345678Z");
    EXPECT_EQ(t, "12345678Z");
    ASSERT_EQ(prompter().shown().size(), 1u);
    EXPECT_EQ(prompter().shown()[0].request.buttons, MsgButtons::YesNo);
    EXPECT_EQ(prompter().shown()[0].request.icon, MsgIcon::Information);
    EXPECT_EQ(prompter().beeps, 1);

    prompter().expect(QStringLiteral("'A'"), MsgAnswer::No);
    t = QStringLiteral("12345678A");
    // Answering No keeps the typed text. Each question beeps once, so the count reaches 2.
    EXPECT_EQ(LetraDni(app(), t), "12345678A");
    EXPECT_EQ(prompter().beeps, 2);
}

TEST_F(CheckDigits, ValidarDCBancoComputesAndKeeps)
{
    struct Case { const char* e; const char* o; const char* dc; const char* c; const char* out; };
    const Case cases[] = {
        {"2100", "0418", "", "0200051332", "45"},
        {"2100", "0418", "  ", "0200051332", "45"},   // blank digits take the computed ones
        {"2100", "0418", "45", "0200051332", "45"},
        {" 2100 ", "0418 ", "", " 0200051332", "45"},
        // Short codes take their zeros on the right.
        {"12", "34", "", "56789", "20"},
        {"0012", "0034", "", "0000056789", "80"},
        // Longer codes are cut.
        {"21000", "04189", "", "020005133299", "45"},
        // Nothing to check: the given digits come back, even when wrong.
        {"", "0418", "99", "0200051332", "99"},
        {"2100", "", "99", "0200051332", "99"},
        {"2100", "0418", "99", "", "99"},
        {"21A0", "0418", "99", "0200051332", "99"},
        {"-100", "0418", "99", "0200051332", "99"},
        {"2100", "0418", "99", "0200 51332", "99"},
    };
    for (const auto& c : cases) {
        QString e = QString::fromLatin1(c.e), o = QString::fromLatin1(c.o),
                acc = QString::fromLatin1(c.c);
        // Arguments are entity, office, given digits, account and whether to ask. Entity and
        // account are trimmed in place, as the two checks below show.
        EXPECT_EQ(ValidarDCBanco(app(), e, o, QString::fromLatin1(c.dc), acc, true),
                  QString::fromLatin1(c.out))
            << c.e << "/" << c.o << "/" << c.dc << "/" << c.c;
        EXPECT_EQ(e, QString::fromLatin1(c.e).trimmed());
        // Only entity and account are checked; the office is passed in but not compared
        // afterwards.
        EXPECT_EQ(acc, QString::fromLatin1(c.c).trimmed());
    }
    // Even the kept wrong "99" cases ask nothing: when a part is empty or not all digits, nothing
    // is computed and the given digits come back.
    EXPECT_TRUE(prompter().shown().empty());
}

TEST_F(CheckDigits, ValidarDCBancoAsksOrMarksWrongDigits)
{
    QString e = QStringLiteral("2100"), o = QStringLiteral("0418"), c = QStringLiteral("0200051332");
    prompter().expect(QString::fromUtf8("El dígito de control de la cuenta bancaria 44 no es "
                                        "correcto.\n¿Desea reemplazarlo por 45?"),
                      MsgAnswer::Yes, QStringLiteral("Información"));
    EXPECT_EQ(ValidarDCBanco(app(), e, o, QStringLiteral("44"), c, true), "45");
    EXPECT_EQ(prompter().shown().back().request.buttons, MsgButtons::YesNo);
    EXPECT_EQ(prompter().shown().back().request.icon, MsgIcon::Information);

    prompter().expect(QStringLiteral("cuenta bancaria 44"), MsgAnswer::No);
    EXPECT_EQ(ValidarDCBanco(app(), e, o, QStringLiteral("44"), c, true), "44");

    // With asking off, wrong digits give "**", right ones come back, and empty ones are computed.
    // Only the two earlier calls asked, hence size 2.
    EXPECT_EQ(ValidarDCBanco(app(), e, o, QStringLiteral("44"), c, false), "**");
    EXPECT_EQ(ValidarDCBanco(app(), e, o, QStringLiteral("45"), c, false), "45");
    EXPECT_EQ(ValidarDCBanco(app(), e, o, QString(), c, false), "45");
    EXPECT_EQ(prompter().shown().size(), 2u);
}

TEST_F(CheckDigits, ValidarIBAN)
{
    struct Case { const char* cc; const char* account; const char* out; };
    const Case cases[] = {
        {"ES", "21000418450200051332", "ES91"},
        {"es", "21000418450200051332", "ES91"},
        {"ES", "2100 0418 45 0200051332", "ES91"},
        {"ES", " 21000418450200051332 ", "ES91"},
        {"ES", "2100041845020005133200", "ES12"},   // longer accounts are taken whole
        {"DE", "37040044053201300000", "DE98"},
        {"ES", "2100041845020005133", ""},           // 19 digits
        {"ES", "2100041845020005133A", ""},
        {"ES", "-1000418450200051332", ""},
        {"ES", "", ""},
        {"E5", "21000418450200051332", ""},
        {"ESP", "21000418450200051332", ""},
        {"", "21000418450200051332", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValidarIBAN(app(), QString::fromLatin1(c.cc), QString::fromLatin1(c.account)),
                  QString::fromLatin1(c.out))
            << c.cc << " " << c.account;
}

TEST(CodigoPaisIBAN, LettersToNumbers)
{
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"ES", "142800"}, {"es", "142800"}, {"AZ", "103500"}, {"DE", "131400"},
        {"E5", ""},       {"12", ""},       {"ESP", ""},      {"E", ""},
        {"", ""},         {"E ", ""},       {"-E", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodigoPaisIBAN(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
    // Ñ is outside A–Z, so "ÑA" gives an empty string.
    EXPECT_EQ(CodigoPaisIBAN(QString::fromUtf8("ÑA")), "");
}
