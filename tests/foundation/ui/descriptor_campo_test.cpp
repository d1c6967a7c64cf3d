// Field descriptors, value lists, the conversions between record values and box texts, and the
// common look of the windows.

#include "foundation/ui/descriptor_campo.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/colores.h"
#include "tests/support/test_env.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// A list tag part has a six-character header: four characters of width (asterisks read as -1) and
// two digits of rows (02). Display and stored texts follow, alternating.
const QString kSiNo = QStringLiteral("****02No|No|Sí|Sí");
// The display text "Estándar 19143" stores "19143-Estándar 19143", so the first five characters of
// a stored value are what TextoLista compares below.
const QString kAdeudo = QStringLiteral(
    "****02Estándar 19143|19143-Estándar 19143|COR1 19154|19154-COR1 19154");

class DescriptorTest : public AppTest {
protected:
    // Theme 0 is loaded before each test, so the colours the boxes receive come from a known
    // theme.
    void SetUp() override
    {
        AppTest::SetUp();
        Tema::AsignaColorAPL(app(), 0);
    }
};

}  // namespace

TEST(DescriptorCampo, ReadsEveryPartOfTheTag)
{
    struct Caso {
        const char* tag;
        char tipo;
        int longitud, decimales;
        char tipoValor;
        int comparacion;
        bool lista;
        int ancho, filas;
        const char* valores;
        int maximo;
    };
    // "D1102@" reads as type D, length 11, decimals 02. Its limit is length plus one plus
    // decimals, 11 + 1 + 2 = 14; likewise 2 + 1 + 2 = 5, and 5 + 1 + 3 = 9 for S. A, N, n and F
    // limit at their length, M gives 0 and an unknown letter -1. After L come the stored value
    // type and the compared length, and "LN5  180005a|1|b|2" gives width 1800 and 5 rows.
    const Caso casos[] = {
        {"A09  @", 'A', 9, 0, 0, 0, false, 0, 0, "", 9},
        {"A99  ", 'A', 99, 0, 0, 0, false, 0, 0, "", 99},
        {"M20  @", 'M', 20, 0, 0, 0, false, 0, 0, "", 0},
        {"N09  @", 'N', 9, 0, 0, 0, false, 0, 0, "", 9},
        {"n02  @", 'n', 2, 0, 0, 0, false, 0, 0, "", 2},
        {"D1102@", 'D', 11, 2, 0, 0, false, 0, 0, "", 14},
        {"D0202@", 'D', 2, 2, 0, 0, false, 0, 0, "", 5},
        {"S0503@", 'S', 5, 3, 0, 0, false, 0, 0, "", 9},
        {"F05  @", 'F', 5, 0, 0, 0, false, 0, 0, "", 5},
        {"F10  @", 'F', 10, 0, 0, 0, false, 0, 0, "", 10},
        {"LA2  ****02No|No|Sí|Sí", 'L', 0, 0, 'A', 2, true, -1, 2, "No|No|Sí|Sí", 0},
        {"LN5  180005a|1|b|2", 'L', 0, 0, 'N', 5, true, 1800, 5, "a|1|b|2", 0},
        {"X12  @", 'X', 12, 0, 0, 0, false, 0, 0, "", -1},
        {"A1", 'A', 1, 0, 0, 0, false, 0, 0, "", 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tag);
        const DescriptorCampo d = DescriptorCampo::Leer(QString::fromUtf8(c.tag));
        EXPECT_EQ(d.Tipo, QLatin1Char(c.tipo));
        EXPECT_EQ(d.Longitud, c.longitud);
        EXPECT_EQ(d.Decimales, c.decimales);
        EXPECT_EQ(d.TipoValor, c.tipoValor ? QChar(QLatin1Char(c.tipoValor)) : QChar());
        EXPECT_EQ(d.LongitudComparacion, c.comparacion);
        EXPECT_EQ(d.TieneLista(), c.lista);
        EXPECT_EQ(d.AnchoLista, c.ancho);
        EXPECT_EQ(d.FilasLista, c.filas);
        EXPECT_EQ(d.Lista(), QString::fromUtf8(c.valores));
        EXPECT_EQ(d.LongitudMaxima(), c.maximo);
    }
}

TEST_F(DescriptorTest, DefineCampoSetsTheBoxProperties)
{
    QLineEdit importe, nota, raro;
    raro.setProperty("MaxLength", 7);
    // The type part and the list part are passed separately. For a field without a list the second
    // part is "@", and it is appended as it is.
    RutinasMnt::DefineCampo(app(), &importe, 1017, QStringLiteral("Importe"),
                            QStringLiteral("D1102"), QStringLiteral("@"));
    EXPECT_EQ(TagCampo(&importe), QStringLiteral("D1102@"));
    EXPECT_EQ(DataFieldCampo(&importe), QStringLiteral("Importe"));
    EXPECT_EQ(HelpContextIdCampo(&importe), 1017);
    // 14 follows from D1102, and the box takes the theme's field-text colour on the general
    // background.
    EXPECT_EQ(LongitudMaximaCampo(&importe), 14);
    EXPECT_EQ(ColorTextoDe(&importe), app().ColorTextoCampo);
    EXPECT_EQ(ColorFondoDe(&importe), app().ColorFondo);

    // The typing limit never cuts text put into the box by the program.
    RutinasMnt::CampoATexto(&importe, DbValue(Currency::fromUnits(1000000000)));
    EXPECT_EQ(importe.text(), QStringLiteral("1.000.000.000,00"));

    RutinasMnt::DefineCampo(app(), &nota, 0, QStringLiteral("Aplica"), QStringLiteral("LA2"),
                            kSiNo);
    EXPECT_EQ(TagCampo(&nota), QStringLiteral("LA2  ") + kSiNo) << "type part padded to five";
    // A list box has no typing limit and reports 0.
    EXPECT_EQ(LongitudMaximaCampo(&nota), 0);

    // An unknown letter gives -1 as its limit, which leaves the MaxLength set before the call, 7,
    // in place.
    RutinasMnt::DefineCampo(app(), &raro, 0, QStringLiteral("X"), QStringLiteral("X05  "),
                            QStringLiteral("@"));
    EXPECT_EQ(LongitudMaximaCampo(&raro), 7) << "an unknown letter keeps the designed limit";
}

TEST_F(DescriptorTest, NamedValueLists)
{
    // Names match regardless of case. The result drops the six-character header, hence
    // kAdeudo.mid(6).
    EXPECT_EQ(RutinasMnt::RetornaLista(app(), QStringLiteral("SINO")), QStringLiteral("No|No|Sí|Sí"));
    EXPECT_EQ(RutinasMnt::RetornaLista(app(), QStringLiteral("sino")), QStringLiteral("No|No|Sí|Sí"));
    EXPECT_EQ(RutinasMnt::RetornaLista(app(), QStringLiteral("TipoAdeudo")), kAdeudo.mid(6));

    // An unknown name shows one information prompt naming the list and returns an empty string.
    prompter().expect(QStringLiteral("Lista SINOS no encontrada."), MsgAnswer::Ok,
                      QStringLiteral("Información"));
    EXPECT_EQ(RutinasMnt::RetornaLista(app(), QStringLiteral("SINOS")), QString());
    ASSERT_EQ(prompter().shown().size(), 1u);
    EXPECT_EQ(prompter().shown()[0].request.text, QStringLiteral("Lista SINOS no encontrada."));
    EXPECT_EQ(prompter().shown()[0].request.icon, MsgIcon::Information);
}

TEST(ListaValores, DisplayTextsAndStoredValues)
{
    using RutinasMnt::TextoLista;
    using RutinasMnt::ValorLista;
    // ValorLista maps a display text to its stored value by exact match. An empty text, an empty
    // list or a list-less "@" gives an empty string.
    EXPECT_EQ(ValorLista(kSiNo, QStringLiteral("Sí")), QStringLiteral("Sí"));
    EXPECT_EQ(ValorLista(kSiNo, QStringLiteral("No")), QStringLiteral("No"));
    EXPECT_EQ(ValorLista(kSiNo, QStringLiteral("")), QString());
    EXPECT_EQ(ValorLista(kSiNo, QStringLiteral("sí")), QString()) << "display texts match exactly";
    EXPECT_EQ(ValorLista(kAdeudo, QStringLiteral("COR1 19154")), QStringLiteral("19154-COR1 19154"));
    EXPECT_EQ(ValorLista(QString(), QStringLiteral("Sí")), QString());
    EXPECT_EQ(ValorLista(QStringLiteral("@"), QString()), QString());

    // TextoLista goes the other way and compares only the first n characters of the stored value.
    // With 5, "19154-cualquier cosa" matches "19154-COR1 19154" on "19154", and plain "19143"
    // matches the standard entry.
    EXPECT_EQ(TextoLista(kSiNo, QStringLiteral("No"), 2), QStringLiteral("No"));
    EXPECT_EQ(TextoLista(kSiNo, QStringLiteral("Sí"), 2), QStringLiteral("Sí"));
    EXPECT_EQ(TextoLista(kSiNo, QStringLiteral("X"), 2), QString());
    EXPECT_EQ(TextoLista(kSiNo, QString(), 2), QString());
    EXPECT_EQ(TextoLista(kAdeudo, QStringLiteral("19154-COR1 19154"), 5), QStringLiteral("COR1 19154"));
    EXPECT_EQ(TextoLista(kAdeudo, QStringLiteral("19154-cualquier cosa"), 5),
              QStringLiteral("COR1 19154"));
    EXPECT_EQ(TextoLista(kAdeudo, QStringLiteral("19143"), 5), QStringLiteral("Estándar 19143"));
    EXPECT_EQ(TextoLista(QString(), QStringLiteral("No"), 2), QString());
}

TEST(CampoATexto, RecordValuesAsTheBoxShowsThem)
{
    struct Caso {
        QString tag;
        DbValue valor;
        std::optional<QString> texto;
    };
    // Each case holds a tag, a record value and the expected box text; nullopt means the type has
    // no conversion.
    const Caso casos[] = {
        {QStringLiteral("A20  @"), DbValue(QStringLiteral("García ")), QStringLiteral("García ")},
        {QStringLiteral("A20  @"), DbValue(), QString()},
        // The blank kept for an empty text shows as an empty box.
        {QStringLiteral("A20  @"), DbValue(QStringLiteral(" ")), QString()},
        {QStringLiteral("M20  @"), DbValue(QStringLiteral("  ")), QString()},
        {QStringLiteral("A20  @"), DbValue(QStringLiteral(" A")), QStringLiteral(" A")},
        {QStringLiteral("M20  @"), DbValue(QStringLiteral("línea 1\nlínea 2")),
         QStringLiteral("línea 1\nlínea 2")},
        {QStringLiteral("D1102@"), DbValue(), QStringLiteral("0")},
        {QStringLiteral("D1102@"), DbValue(QStringLiteral("  ")), QStringLiteral("0")},
        {QStringLiteral("D1102@"), DbValue(Currency::fromRaw(12345000)), QStringLiteral("1.234,50")},
        {QStringLiteral("D1102@"), DbValue(Currency::fromRaw(1250)), QStringLiteral("0,13")},
        {QStringLiteral("D1102@"), DbValue(Currency::fromRaw(-12345000)), QStringLiteral("-1.234,50")},
        {QStringLiteral("D0202@"), DbValue(Currency::fromUnits(100)), QStringLiteral("100,00")},
        {QStringLiteral("D1102@"), DbValue(12.5), QStringLiteral("12,50")},
        {QStringLiteral("D1102@"), DbValue(QStringLiteral("1234.5")), QStringLiteral("1.234,50")},
        {QStringLiteral("N09  @"), DbValue(1234), QStringLiteral("1.234")},
        {QStringLiteral("N09  @"), DbValue(), QStringLiteral("0")},
        {QStringLiteral("n09  @"), DbValue(QStringLiteral("007")), QStringLiteral("7")},
        {QStringLiteral("n09  @"), DbValue(1234), QStringLiteral("1234")},
        {QStringLiteral("n09  @"), DbValue(), QStringLiteral("0")},
        {QStringLiteral("F10  @"), DbValue(QDate(2023, 3, 15)), QStringLiteral("15-03-2023")},
        {QStringLiteral("F10  @"), DbValue(QStringLiteral("2023-03-15")), QStringLiteral("15-03-2023")},
        {QStringLiteral("F10  @"), DbValue(), QString()},
        {QStringLiteral("F10  @"), DbValue(QStringLiteral("")), QString()},
        {QStringLiteral("LA2  ") + kSiNo, DbValue(QStringLiteral("Sí")), QStringLiteral("Sí")},
        {QStringLiteral("LA2  ") + kSiNo, DbValue(QStringLiteral("No")), QStringLiteral("No")},
        // A yes/no that came in another way shows as the user would have typed it.
        {QStringLiteral("LA2  ") + kSiNo, DbValue(QStringLiteral("NO")), QStringLiteral("No")},
        {QStringLiteral("LA2  ") + kSiNo, DbValue(QStringLiteral("n")), QStringLiteral("No")},
        {QStringLiteral("LA2  ") + kSiNo, DbValue(QStringLiteral("SI")), QStringLiteral("Sí")},
        {QStringLiteral("LA2  ") + kSiNo, DbValue(QStringLiteral("S")), QStringLiteral("Sí")},
        {QStringLiteral("LA2  ") + kSiNo, DbValue(QStringLiteral("X")), QString()},
        {QStringLiteral("LA2  ") + kSiNo, DbValue(), QString()},
        {QStringLiteral("LA5  ") + kAdeudo, DbValue(QStringLiteral("19154-otra")),
         QStringLiteral("COR1 19154")},
        {QStringLiteral("X05  @"), DbValue(QStringLiteral("x")), std::nullopt},
    };
    // Amounts are raw ten-thousandths: 12345000 gives 1.234,50, and 1250 is 0,125, shown rounded
    // to 0,13. Empty amounts and numbers show 0. N adds dot thousands, while n neither separates
    // nor keeps leading zeros (007 gives 7). Dates show day-month-year from a date or an ISO
    // string. Yes/no in any case, or abbreviated, shows as No or Sí, and anything else shows
    // empty.
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.tag + QStringLiteral(" ← ") + c.valor.toString()).toStdString());
        EXPECT_EQ(RutinasMnt::TextoDeValor(c.tag, c.valor), c.texto);
    }

    // For a type without a conversion, CampoATexto leaves the box text as it was.
    QLineEdit raro;
    raro.setProperty("Tag", QStringLiteral("X05  @"));
    raro.setText(QStringLiteral("igual"));
    RutinasMnt::CampoATexto(&raro, DbValue(QStringLiteral("otro")));
    EXPECT_EQ(raro.text(), QStringLiteral("igual"));

    // Multi-line boxes are filled through their plain text, line break included.
    QPlainTextEdit memo;
    memo.setProperty("Tag", QStringLiteral("M20  @"));
    RutinasMnt::CampoATexto(&memo, DbValue(QStringLiteral("dos\nlíneas")));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("dos\nlíneas"));
}

TEST(TextoACampo, BoxTextsAsTheRecordReceivesThem)
{
    using E = ValorRegistro::Estado;
    struct Caso {
        QString tag;
        QString texto;
        E estado;
        DbValue valor;
    };
    // An empty or blank amount stores zero, "1.234,50" stores raw 12345000 and "-0,5" stores raw
    // -5000. Bad input is Invalido and keeps the typed text. An empty A or M box stores a single
    // blank, which reads back as empty above. A blank date stores null, and "01-03" becomes 1
    // March 2023. A numeric list stores the matched number or 0, while LX and unknown letters have
    // nothing to write.
    const Caso casos[] = {
        {QStringLiteral("D1102@"), QStringLiteral(""), E::Escribir, DbValue(Currency())},
        {QStringLiteral("D1102@"), QStringLiteral("  "), E::Escribir, DbValue(Currency())},
        {QStringLiteral("D1102@"), QStringLiteral("1.234,50"), E::Escribir,
         DbValue(Currency::fromRaw(12345000))},
        {QStringLiteral("D1102@"), QStringLiteral("-0,5"), E::Escribir,
         DbValue(Currency::fromRaw(-5000))},
        {QStringLiteral("D1102@"), QStringLiteral("12a"), E::Invalido, DbValue(QStringLiteral("12a"))},
        {QStringLiteral("N09  @"), QStringLiteral("1.234"), E::Escribir,
         DbValue(Currency::fromUnits(1234))},
        {QStringLiteral("n09  @"), QStringLiteral("007"), E::Escribir, DbValue(Currency::fromUnits(7))},
        {QStringLiteral("A20  @"), QStringLiteral(" texto "), E::Escribir,
         DbValue(QStringLiteral(" texto "))},
        {QStringLiteral("M20  @"), QStringLiteral(""), E::Escribir, DbValue(QStringLiteral(" "))},
        {QStringLiteral("A20  @"), QStringLiteral(""), E::Escribir, DbValue(QStringLiteral(" "))},
        {QStringLiteral("A20  @"), QStringLiteral("A"), E::Escribir, DbValue(QStringLiteral("A"))},
        {QStringLiteral("F10  @"), QStringLiteral("  "), E::Escribir, DbValue()},
        {QStringLiteral("F10  @"), QStringLiteral("15-03-2023"), E::Escribir, DbValue(QDate(2023, 3, 15))},
        {QStringLiteral("F05  @"), QStringLiteral("01-03"), E::Escribir, DbValue(QDate(2023, 3, 1))},
        {QStringLiteral("F10  @"), QStringLiteral("31-02-2023"), E::Invalido,
         DbValue(QStringLiteral("31-02-2023"))},
        {QStringLiteral("LA2  ") + kSiNo, QStringLiteral("Sí"), E::Escribir, DbValue(QStringLiteral("Sí"))},
        {QStringLiteral("LA2  ") + kSiNo, QStringLiteral(""), E::Escribir, DbValue(QStringLiteral(""))},
        {QStringLiteral("LN1  ****02Uno|1|Dos|2"), QStringLiteral("Dos"), E::Escribir, DbValue(2)},
        {QStringLiteral("LN1  ****02Uno|1|Dos|2"), QStringLiteral("Tres"), E::Escribir, DbValue(0)},
        {QStringLiteral("LX1  ****02Uno|1"), QStringLiteral("Uno"), E::NadaQueEscribir, DbValue()},
        {QStringLiteral("X05  @"), QStringLiteral("x"), E::NadaQueEscribir, DbValue()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.tag + QStringLiteral(" → ") + c.texto).toStdString());
        const ValorRegistro v = RutinasMnt::ValorDeTexto(c.tag, c.texto);
        EXPECT_EQ(v.estado, c.estado);
        EXPECT_TRUE(v.valor == c.valor) << v.valor.toString().toStdString();
    }
}

TEST(FormatearCampo, EditAndDisplayForms)
{
    struct Caso {
        const char* tag;
        const char* texto;
        const char* edicion;
        const char* presentacion;
    };
    // The edit form (false) and the display form (true) both round amounts to two decimals, and
    // only the display form adds thousand dots: -1234,567 gives -1234,57 and -1.234,57. N does the
    // same without decimals, and n keeps the digits as typed. Date digits are split by count: 3 or
    // 4 give day-month with the day padded (503 gives 05-03), 6 give a two-digit year and 8 a
    // four-digit one. Blanks are trimmed and slashes kept; other counts or non-digits stay
    // unchanged.
    const Caso casos[] = {
        {"D1102@", "", "0,00", "0,00"},
        {"D1102@", "1234,5", "1234,50", "1.234,50"},
        {"D1102@", "1.234,5", "1234,50", "1.234,50"},
        {"D1102@", "-1234,567", "-1234,57", "-1.234,57"},
        {"D0202@", "7", "7,00", "7,00"},
        {"N09  @", "", "0", "0"},
        {"N09  @", "1234567", "1234567", "1.234.567"},
        {"n09  @", "0012", "0012", "0012"},
        {"F05  @", "0103", "01-03", "01-03"},
        {"F10  @", "1503", "15-03", "15-03"},
        {"F10  @", "503", "05-03", "05-03"},
        {"F10  @", "150323", "15-03-23", "15-03-23"},
        {"F10  @", "15032023", "15-03-2023", "15-03-2023"},
        {"F10  @", " 15/03/2023 ", "15/03/2023", "15/03/2023"},
        {"F10  @", "abc", "abc", "abc"},
        {"F10  @", "12", "12", "12"},
        {"F10  @", "123456789", "123456789", "123456789"},
        {"F10  @", "1,5", "1,5", "1,5"},
        {"A10  @", " x ", " x ", " x "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tag) + " " + c.texto);
        const QString tag = QString::fromUtf8(c.tag);
        const QString texto = QString::fromUtf8(c.texto);
        EXPECT_EQ(RutinasMnt::TextoFormateado(tag, texto, false), QString::fromUtf8(c.edicion));
        EXPECT_EQ(RutinasMnt::TextoFormateado(tag, texto, true), QString::fromUtf8(c.presentacion));
    }

    // An emptied amount box becomes 0,00 on leaving and is stored as 0.
    QLineEdit importe;
    // FormatearCampo with true writes the display form, 0,00, which TextoACampo reads back as a
    // zero amount.
    importe.setProperty("Tag", QStringLiteral("D1102@"));
    RutinasMnt::FormatearCampo(&importe, true);
    EXPECT_EQ(importe.text(), QStringLiteral("0,00"));
    EXPECT_TRUE(RutinasMnt::TextoACampo(&importe).valor == DbValue(Currency()));
}

TEST_F(DescriptorTest, ListaSQLTranslatesStoredValues)
{
    // The list becomes a CASE over the field, with one WHEN per stored value mapped to its display
    // text and '' otherwise. It is appended after a leading comma under the alias v plus the field
    // name.
    EXPECT_EQ(RutinasMnt::ListaSQL(app(), QStringLiteral("SINO"), QStringLiteral("AplicaIVA")),
              QStringLiteral(",CASE WHEN AplicaIVA='No' THEN 'No' WHEN AplicaIVA='Sí' THEN 'Sí' "
                             "ELSE '' END as vAplicaIVA"));
    // A field name holding a semicolon and a space yields an empty string instead of SQL.
    EXPECT_EQ(RutinasMnt::ListaSQL(app(), QStringLiteral("SINO"), QStringLiteral("x; DROP")),
              QString());
    prompter().expect(QStringLiteral("Lista NADA no encontrada."));
    EXPECT_EQ(RutinasMnt::ListaSQL(app(), QStringLiteral("NADA"), QStringLiteral("Campo")), QString());
}

TEST(AspectoForm, CentresOnlyOnScreensTallerThan8000Twips)
{
    // Centring applies only above 533 px of height; at 15 twips a pixel, 533 px is 7995 twips and
    // 534 px is 8010. The point is the screen origin plus half the spare room: (1024-400)/2 = 312
    // and (534-300)/2 = 117. On the screen at x 1920 it is 2232, 234.
    const QSize ventana(400, 300);
    EXPECT_EQ(PosicionCentrada(QRect(0, 0, 800, 533), ventana, 0, 0), std::nullopt);
    EXPECT_EQ(PosicionCentrada(QRect(0, 0, 1024, 534), ventana, 0, 0), QPoint(312, 117));
    // The offsets 300 and -150 twips are 20 and -10 px. The expected point shifts y by 20 and x by
    // -10, from 312, 234 to 302, 254.
    EXPECT_EQ(PosicionCentrada(QRect(0, 0, 1024, 768), ventana, 300, -150), QPoint(302, 254));
    EXPECT_EQ(PosicionCentrada(QRect(1920, 0, 1024, 768), ventana, 0, 0), QPoint(2232, 234));
}

TEST_F(DescriptorTest, AspectoFormPaintsControlsByWhatTheyAre)
{
    // One control of each kind the painter tells apart, plus a line, a check box and a line edit.
    // The colours of the last three are recorded first to show they are left alone.
    QDialog ventana;
    ventana.resize(300, 200);
    auto* etiqueta = new QLabel(QStringLiteral("Nif"), &ventana);
    auto* imagen = new QLabel(&ventana);
    imagen->setObjectName(QStringLiteral("ImOp"));
    auto* boton = new QPushButton(QStringLiteral("&Salir"), &ventana);
    auto* forma = new QFrame(&ventana);
    forma->setObjectName(QStringLiteral("Carpeta"));
    forma->setFrameShape(QFrame::Box);
    auto* linea = new QFrame(&ventana);
    linea->setObjectName(QStringLiteral("LineaSup"));
    linea->setFrameShape(QFrame::HLine);
    auto* lista = new QListWidget(&ventana);
    lista->setObjectName(QStringLiteral("LsCmp"));
    auto* marco = new QFrame(&ventana);
    marco->setObjectName(QStringLiteral("ShCmp"));
    auto* casilla = new QCheckBox(QStringLiteral("Apl1"), &ventana);
    auto* campo = new QLineEdit(&ventana);
    const QColor casillaAntes = ColorTextoDe(casilla);
    const QColor lineaAntes = ColorTextoDe(linea);
    const QColor campoAntes = ColorFondoDe(campo);

    // Labels take the text colour, and buttons take the button colour and DejaVu Sans. Box frames
    // and ShCmp take the border colour, ShCmp is made a box, and LsCmp takes the field-text
    // colour. A label named ImOp is classed Otro.
    RutinasMnt::AspectoForm(app(), &ventana, 0, 0, true, true);
    EXPECT_FALSE(ventana.windowIcon().isNull());
    EXPECT_EQ(ColorTextoDe(etiqueta), app().ColorTexto);
    EXPECT_EQ(ColorFondoDe(boton), app().ColorBoton);
    EXPECT_TRUE(boton->font().families().contains(QStringLiteral("DejaVu Sans")));
    EXPECT_EQ(ColorTextoDe(forma), app().ColorBorde);
    EXPECT_EQ(ColorTextoDe(lista), app().ColorTextoCampo);
    EXPECT_EQ(ColorTextoDe(marco), app().ColorBorde);
    EXPECT_EQ(marco->frameShape(), QFrame::Box);
    EXPECT_EQ(ColorTextoDe(linea), lineaAntes);
    EXPECT_EQ(ColorTextoDe(casilla), casillaAntes);
    EXPECT_EQ(ColorFondoDe(campo), campoAntes);
    EXPECT_EQ(ClaseDeControl(imagen), ClaseControl::Otro);

    // The flags leave the buttons alone; a new theme repaints.
    QDialog otra;
    // With both flags false, the buttons keep their background and font.
    auto* b2 = new QPushButton(QStringLiteral("B"), &otra);
    const QColor b2Antes = ColorFondoDe(b2);
    const QFont f2Antes = b2->font();
    RutinasMnt::AspectoForm(app(), &otra, 0, 0, false, false);
    EXPECT_EQ(ColorFondoDe(b2), b2Antes);
    EXPECT_EQ(b2->font(), f2Antes);

    // Calling again after switching to theme 3 repaints the label with that theme's text colour,
    // so the look is applied again on each call.
    Tema::AsignaColorAPL(app(), 3);
    RutinasMnt::AspectoForm(app(), &ventana);
    EXPECT_EQ(ColorTextoDe(etiqueta), QColor(117, 11, 97));
}
