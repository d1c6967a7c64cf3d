// The SEPA XML remittance: the golden cases of golden/remesas with Formato=XML (each folder may
// bring its own plantilla.xml and bancos.txt; otherwise the program's Norma19.Xml and Bancos.Txt
// are used), each document also validated against the message's schema with xmllint.

#include "collections/remesa_xml.h"
#include "collections/remesa_texto.h"
#include "platform/core/clock.h"
#include "tests/collections/remesa_entrada.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Remesa;

// Prints a failing QString as quoted text, as in the value tests.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Both folders hang off the source tree, so the tests read the program's own template and bank
// list.
QString CarpetaGolden() { return SourceDir() + QStringLiteral("tests/collections/golden/remesas/"); }
QString CarpetaDatos() { return SourceDir() + QStringLiteral("data/2023/"); }

// An unreadable file gives an empty text, so a missing template reaches the writer, which then
// refuses it.
QString LeerTexto(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

QByteArray LeerBytes(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// xmllint's verdict on the document against the pain.008.001.02 schema: "" when valid.
QString ErroresEsquema(const QByteArray& documento)
{
    // The schema path is fixed at build time. A missing schema returns a message, so the check
    // fails instead of passing unchecked.
    const QString esquema = QStringLiteral(FENDRAL_ESQUEMA_PAIN008);
    if (!QFile::exists(esquema))
        return QStringLiteral("no está el esquema ") + esquema;
    // xmllint reads a file, so the document goes into a temporary folder deleted when dir goes out
    // of scope; a short write is reported.
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("remesa.xml"));
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(documento) != documento.size())
        return QStringLiteral("no se pudo escribir ") + ruta;
    f.close();
    QProcess p;
    // With --noout a valid document prints nothing and exits with 0.
    p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"), esquema, ruta});
    // The wait is bounded at 30 seconds so a hung xmllint fails the case instead of the run.
    if (!p.waitForFinished(30000))
        return QStringLiteral("xmllint no terminó: ") + p.errorString();
    // Any failure returns xmllint's error output, which the EXPECT shows.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString::fromUtf8(p.readAllStandardError());
    return QString();
}

DocumentoXml Escribir(const EntradaRemesa& e, const QString& plantilla, const QString& bancos)
{
    // The clock is fixed at the input's time, so identifiers and timestamps in the document are
    // the same on every run.
    const FixedClock reloj(e.Reloj);
    return EscribirRemesaXml(plantilla, bancos, e.Remesa, e.Adeudos, reloj);
}

DocumentoXml EscribirCaso(const QString& caso)
{
    // Unlike the golden test, this always uses the program's template and bank list, never a case
    // folder's own.
    const EntradaRemesa e = LeerEntradaRemesa(CarpetaGolden() + caso + QStringLiteral("/entrada.txt"));
    return Escribir(e, LeerTexto(CarpetaDatos() + kPlantillaXml), LeerTexto(CarpetaDatos() + kListaBancos));
}

}  // namespace

TEST(RemesaXml, GoldenCasesGiveTheirBytesAndMeetTheSchema)
{
    // The case folders in name order, so failures come in a stable order.
    const QStringList casos = QDir(CarpetaGolden()).entryList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                              QDir::Name);
    int comprobados = 0;
    for (const QString& caso : casos) {
        SCOPED_TRACE(caso.toStdString());
        const QString carpeta = CarpetaGolden() + caso + u'/';
        const EntradaRemesa e = LeerEntradaRemesa(carpeta + QStringLiteral("entrada.txt"));
        // Only cases whose input sets Formato to XML are written here.
        if (e.Valor("Formato") != QLatin1String("XML"))
            continue;
        ++comprobados;
        // A file in the case folder wins over the program's file of the same role.
        auto fichero = [&](const char* propio, const QString& delPrograma) {
            const QString ruta = carpeta + QString::fromLatin1(propio);
            return LeerTexto(QFile::exists(ruta) ? ruta : CarpetaDatos() + delPrograma);
        };
        const DocumentoXml d = Escribir(e, fichero("plantilla.xml", kPlantillaXml),
                                        fichero("bancos.txt", kListaBancos));
        ASSERT_TRUE(d.Generado()) << d.Rechazo.toStdString();
        // The count and total the document reports must match n and T recorded in the input.
        EXPECT_EQ(d.n, e.Valor("n").toInt());
        EXPECT_EQ(d.T, Currency::parse(e.Valor("T")).value());

        // Unknown debtor entities are joined as "code - entity" with commas, which is the form
        // Desconocidas holds.
        QStringList desconocidas;
        for (const auto& [codigo, entidad] : d.EntidadesDesconocidas)
            desconocidas << codigo + QStringLiteral(" - ") + entidad;
        EXPECT_EQ(desconocidas.join(u','), e.Valor("Desconocidas"));
        // The firm's entity is compared only when the writer marked it unknown; otherwise an empty
        // text is expected.
        EXPECT_EQ(d.EntidadAsesoriaDesconocida ? d.EntidadAsesoria : QString(), e.Valor("Asesoria"));

        const QByteArray esperado = LeerBytes(carpeta + QStringLiteral("esperado"));
        if (esperado.isEmpty()) {
            // A new case: leave what was written where it can be checked by hand.
            const QString ruta = QDir::temp().filePath(caso + QStringLiteral(".xml"));
            QFile f(ruta);
            if (f.open(QIODevice::WriteOnly))
                f.write(d.Bytes);
            ADD_FAILURE() << "no expected document; written " << ruta.toStdString();
        } else {
            // Compared as text so a failure shows characters, not bytes.
            EXPECT_EQ(QString::fromUtf8(d.Bytes), QString::fromUtf8(esperado));
        }
        // Every golden document must also pass the schema, not only match its expected bytes.
        EXPECT_EQ(ErroresEsquema(d.Bytes), QString());
    }
    // At least five XML cases must be found, so losing the folders fails the run.
    EXPECT_GE(comprobados, 5);
}

TEST(RemesaXml, FixtureFCarriesTheValuesOfTheRemittance)
{
    const DocumentoXml d = EscribirCaso(QStringLiteral("xml_fixture_f"));
    ASSERT_TRUE(d.Generado());
    const QString x = QString::fromUtf8(d.Bytes);
    // The count and control sum each appear twice in the document.
    EXPECT_EQ(x.count(QStringLiteral("<NbOfTxs>2</NbOfTxs>")), 2);
    EXPECT_EQ(x.count(QStringLiteral("<CtrlSum>1485.25</CtrlSum>")), 2);
    // Exactly one CR and one LF, together at the end: the template's line breaks fall away and the
    // document is one line.
    EXPECT_EQ(x.count(QStringLiteral("\r\n")), 1);
    EXPECT_EQ(x.count(u'\r') + x.count(u'\n'), 2);
    EXPECT_TRUE(x.endsWith(QStringLiteral("</Document>\r\n")));
    // The identifiers combine the fixed clock's time and the firm's NIF. Debtor names turn & into
    // Y, while the firm's name turns it into a blank.
    for (const char* parte :
         {"<MsgId>PRE2023031012345600000003B12345674</MsgId>",
          "<CreDtTm>2023-03-10T12:34:56</CreDtTm>", "<PmtInfId>20230310123456B12345674</PmtInfId>",
          "<EndToEndId>B123456742023031012345600001</EndToEndId>",
          "<EndToEndId>B123456742023031012345600002</EndToEndId>", "<MndtId>MC001</MndtId>",
          "<MndtId>MC002</MndtId>", "<InitgPty><Nm>ASESORIA MARTIN   SOLE</Nm>",
          "<Cdtr><Nm>ASESORIA MARTIN   SOLE</Nm></Cdtr>", "<Dbtr><Nm>NUNEZ PENA, JOSE</Nm></Dbtr>",
          "<Dbtr><Nm>MARTIN Y SOLE</Nm></Dbtr>", "<LclInstrm><Cd>CORE</Cd></LclInstrm>",
          "<InstdAmt Ccy=\"EUR\">1234.50</InstdAmt>", "<InstdAmt Ccy=\"EUR\">250.75</InstdAmt>",
          "<Id>ES11005B12345674</Id>", "<ReqdColltnDt>2023-03-15</ReqdColltnDt>",
          "<IBAN>ES8000490001520000000123</IBAN>", "<IBAN>ES9821000001090000000456</IBAN>",
          "<BIC>BSCHESMM</BIC>", "<BIC>CAIXESBB</BIC>", "<BIC>BBVAESMM</BIC>",
          "<Ustrd>HONORARIOS MARZO 2023</Ustrd>", "<DtOfSgntr>2009-10-31</DtOfSgntr>"})
        EXPECT_TRUE(x.contains(QString::fromUtf8(parte))) << parte;
    // No placeholder is left and every entity is in the list, so no NOTPROVIDED.
    EXPECT_FALSE(x.contains(u'#'));
    EXPECT_FALSE(x.contains(QStringLiteral("NOTPROVIDED")));
    EXPECT_EQ(d.MensajeEntidades(), QString());

    EntradaRemesa e = LeerEntradaRemesa(CarpetaGolden() + QStringLiteral("xml_fixture_f/entrada.txt"));
    // Only the debit type changes; LclInstrm must then read COR1 and still meet the schema.
    e.Remesa.TipoAdeudo = QStringLiteral("19154-COR1 19154");
    const DocumentoXml cor1 = Escribir(e, LeerTexto(CarpetaDatos() + kPlantillaXml),
                                       LeerTexto(CarpetaDatos() + kListaBancos));
    EXPECT_TRUE(QString::fromUtf8(cor1.Bytes).contains(QStringLiteral("<LclInstrm><Cd>COR1</Cd></LclInstrm>")));
    EXPECT_EQ(ErroresEsquema(cor1.Bytes), QString());
}

TEST(RemesaXml, UnknownEntitiesGoIntoOneMessage)
{
    const DocumentoXml deudor = EscribirCaso(QStringLiteral("xml_entidad_deudor_desconocida"));
    const QString x = QString::fromUtf8(deudor.Bytes);
    // An entity missing from the list gets an Othr identifier instead of a BIC element.
    EXPECT_TRUE(x.contains(QStringLiteral(
        "<DbtrAgt><FinInstnId><Othr><Id>NOTPROVIDED</Id></Othr></FinInstnId></DbtrAgt>")));
    // Two BIC elements remain, as the existing comment states.
    EXPECT_EQ(x.count(QStringLiteral("<BIC>")), 2);  // the firm's and the first debtor's
    // The message names each unknown entity as code and entity on its own line.
    EXPECT_EQ(deudor.MensajeEntidades(),
              QStringLiteral("El código de la entidad bancaria no es correcto. Se recomienda "
                             "verificar dicha cuenta : \nC777 - Cuenta :9999"));

    const DocumentoXml asesoria = EscribirCaso(QStringLiteral("xml_entidad_asesoria_desconocida"));
    EXPECT_TRUE(QString::fromUtf8(asesoria.Bytes).contains(QStringLiteral(
        "<CdtrAgt><FinInstnId><Othr><Id>NOTPROVIDED</Id></Othr></FinInstnId></CdtrAgt>")));
    EXPECT_EQ(asesoria.MensajeEntidades(),
              QStringLiteral("No se ha informado el código de entidad bancaria de la Asesoria o "
                             "esta no es correcta. Se recomienda verificar dicha cuenta : 9998"));

    // A hand-built result with both kinds: the firm's sentence comes first, then a blank line,
    // then the debtors' list.
    DocumentoXml ambas;
    ambas.EntidadAsesoriaDesconocida = true;
    ambas.EntidadAsesoria = QStringLiteral("9998");
    ambas.EntidadesDesconocidas = {{QStringLiteral("C1"), QStringLiteral("9999")},
                                   {QStringLiteral("C2"), QStringLiteral("0001")}};
    EXPECT_TRUE(ambas.MensajeEntidades().endsWith(
        QStringLiteral(": 9998\n\nEl código de la entidad bancaria no es correcto. Se recomienda "
                       "verificar dicha cuenta : \nC1 - Cuenta :9999\nC2 - Cuenta :0001")));
}

TEST(RemesaXml, ValueRules)
{
    // The integer part is zero-padded to the given width and longer ones are not cut (1234.5 at
    // 3). The decimals are cut, not rounded: 1.239 gives 001.23.
    EXPECT_EQ(ImporteXml(Currency::parse("0.5").value(), 3), "000.50");
    EXPECT_EQ(ImporteXml(Currency::parse("121.5").value(), 3), "121.50");
    EXPECT_EQ(ImporteXml(Currency::parse("1234.5").value(), 3), "1234.50");
    EXPECT_EQ(ImporteXml(Currency::parse("5").value(), 3), "005.00");
    EXPECT_EQ(ImporteXml(Currency::parse("0").value(), 4), "0000.00");
    EXPECT_EQ(ImporteXml(Currency::parse("121.5").value(), 4), "0121.50");
    EXPECT_EQ(ImporteXml(Currency::parse("1234567.8").value(), 4), "1234567.80");
    EXPECT_EQ(ImporteXml(Currency::parse("1.239").value(), 3), "001.23");
    // NombreAsesoriaXml turns & and the parentheses into blanks, since TextoEpc alone keeps
    // parentheses.
    EXPECT_EQ(TextoEpc(NombreAsesoriaXml(QStringLiteral("MARTÍN & SOLÉ (ASESORES)"))),
              "MARTIN   SOLE  ASESORES ");
    // For a debtor, & becomes Y, º and ª are dropped without a blank, and the text is uppercased.
    EXPECT_EQ(NombreClienteXml(QStringLiteral("Martín & Solé")), "MARTIN Y SOLE");
    EXPECT_EQ(NombreClienteXml(QStringLiteral("Sª Mª Nº 3")), "S M N 3");
    // A firm's name is cut to 70. For a debtor the dropped signs go before the cut, so 80 ª and
    // abc leave ABC.
    EXPECT_EQ(NombreAsesoriaXml(QString(80, u'a')).size(), 70);
    EXPECT_EQ(NombreClienteXml(QString(80, u'ª') + QStringLiteral("abc")), "ABC");

    // Each entry is four digits at the start of a line and the BIC after them, with trailing
    // blanks and anything after a blank dropped.
    const ListaBancos lista(QStringLiteral("0049BSCHESMM    \r\n2100CAIXESBB    \r\n0049XXXXESMM\r\n"
                                           "0081\r\n 0182BBVAESMM\r\n1234ABCDESMMXXX Nombre 5678\n"));
    // A two-digit code is padded to 0049, and the earlier of two lines for 0049 gives the BIC.
    EXPECT_EQ(lista.Bic(QStringLiteral("49")), "BSCHESMM");  // the first line of an entity wins
    EXPECT_EQ(lista.Bic(QStringLiteral("2100")), "CAIXESBB");
    EXPECT_EQ(lista.Bic(QStringLiteral("0081")), "");        // no BIC
    EXPECT_EQ(lista.Bic(QStringLiteral("0182")), "");        // not at the start of its line
    EXPECT_EQ(lista.Bic(QStringLiteral("1234")), "ABCDESMMXXX");
    EXPECT_EQ(lista.Bic(QStringLiteral("5678")), "");        // digits inside a line are no entry
}

TEST(RemesaXml, TheBankListOfTheProgram)
{
    // Both the source tree's data and the installed folder named by FENDRAL_APP_DIR must hold the
    // same files.
    for (const QString& carpeta : {CarpetaDatos(), qEnvironmentVariable("FENDRAL_APP_DIR") + QStringLiteral("/2023/")}) {
        SCOPED_TRACE(carpeta.toStdString());
        const QByteArray bytes = LeerBytes(carpeta + kListaBancos);
        const QList<QByteArray> lineas = bytes.split('\n');
        // split leaves an empty piece after the final LF, so 139 pieces mean 138 lines.
        ASSERT_EQ(lineas.size(), 139);  // 138 lines and the empty piece after the last
        for (qsizetype i = 0; i + 1 < lineas.size(); ++i) {
            // Each line is 17 bytes including its CR, and the entities rise strictly, so no entity
            // is listed twice.
            EXPECT_EQ(lineas[i].size(), 17) << lineas[i].toStdString();
            EXPECT_TRUE(lineas[i].endsWith('\r'));
            if (i > 0) {
                EXPECT_LT(lineas[i - 1].left(4), lineas[i].left(4));
            }
        }
        const ListaBancos lista(QString::fromLatin1(bytes));
        EXPECT_EQ(lista.Bic(QStringLiteral("0049")), "BSCHESMM");
        EXPECT_EQ(lista.Bic(QStringLiteral("2100")), "CAIXESBB");
        EXPECT_EQ(lista.Bic(QStringLiteral("0182")), "BBVAESMM");
        EXPECT_EQ(lista.Bic(QStringLiteral("3058")), "CCRIES2A");
        // The installed template must be byte for byte the source tree's.
        EXPECT_EQ(LeerBytes(carpeta + kPlantillaXml), LeerBytes(CarpetaDatos() + kPlantillaXml));
    }
}

TEST(RemesaXml, TheTemplateKeepsTheRulesOfTheCleanUp)
{
    const QByteArray bytes = LeerBytes(CarpetaDatos() + kPlantillaXml);
    ASSERT_FALSE(bytes.isEmpty());
    const QString t = QString::fromLatin1(bytes);
    // CR LF line ends only, one element per line, "#" only inside placeholders.
    EXPECT_EQ(t.count(QStringLiteral("\r\n")), t.count(u'\n'));
    EXPECT_EQ(t.count(QStringLiteral("\r\n")), t.count(u'\r'));
    EXPECT_TRUE(t.endsWith(QStringLiteral("\r\n<?P3?>\r\n")));
    for (const QString& linea : t.split(QStringLiteral("\r\n"))) {
        // At most two '<' and no "></" per line: one element per line, and none written empty in
        // the template.
        EXPECT_LE(linea.count(u'<'), 2) << linea.toStdString();
        EXPECT_FALSE(linea.contains(QStringLiteral("></"))) << linea.toStdString();
        // '#' comes only in pairs, each pair one placeholder.
        EXPECT_TRUE(linea.count(u'#') == 0 || linea.count(u'#') == 2) << linea.toStdString();
    }
    for (const char* marcador : {"#MsgId#", "#CreDtTm#", "#Nm#", "#AT-02#", "#PmtInfId#",
                                 "#Version#", "#ReqdColltnDt#", "#IBAN#", "#BIC1#", "#SINBIC1#",
                                 "#AT-10#", "#AT-06#", "#MndtId#", "#BIC2#", "#SINBIC2#",
                                 "#CLIENTE#", "#CUENTA#", "#CONCEPTO#", "#NUMREG#", "#TOTREM#"})
        EXPECT_TRUE(t.contains(QString::fromLatin1(marcador))) << marcador;
    // The date of the mandates the run checks the charge date against.
    const QString mandatos = kFechaMandatos.toString(Qt::ISODate);
    // The mandates' date appears exactly once in the template, as the single DtOfSgntr.
    EXPECT_EQ(t.count(QStringLiteral("<DtOfSgntr>") + mandatos + QStringLiteral("</DtOfSgntr>")), 1);
}

TEST(RemesaXml, MissingFilesAreFoundBeforeAnythingIsWritten)
{
    QTemporaryDir dir;
    const QString carpeta = dir.path() + u'/';
    // An empty folder: the first missing file named is the template.
    FicherosXml f = LeerFicherosXml(carpeta);
    EXPECT_FALSE(f.Leidos());
    EXPECT_EQ(f.Error, QStringLiteral("Faltan ficheros para la generación del XML. Se recomienda "
                                      "reinstalar la aplicación: \n\n")
                           + carpeta + kPlantillaXml);
    ASSERT_TRUE(QFile::copy(CarpetaDatos() + kPlantillaXml, carpeta + kPlantillaXml));
    f = LeerFicherosXml(carpeta);
    // With only the template present, the list is named and Plantilla stays empty, so nothing read
    // is returned until both are.
    EXPECT_TRUE(f.Error.endsWith(carpeta + kListaBancos)) << f.Error.toStdString();
    EXPECT_TRUE(f.Plantilla.isEmpty());
    ASSERT_TRUE(QFile::copy(CarpetaDatos() + kListaBancos, carpeta + kListaBancos));
    f = LeerFicherosXml(carpeta);
    EXPECT_TRUE(f.Leidos());
    EXPECT_TRUE(f.Plantilla.startsWith(QStringLiteral("<?xml")));
    // Both files read; the list starts with an entity code.
    EXPECT_TRUE(f.Bancos.startsWith(QStringLiteral("0")));
}

TEST(RemesaXml, RefusesWhatItCannotWrite)
{
    const EntradaRemesa e = LeerEntradaRemesa(CarpetaGolden() + QStringLiteral("xml_fixture_f/entrada.txt"));
    const QString plantilla = LeerTexto(CarpetaDatos() + kPlantillaXml);
    const QString bancos = LeerTexto(CarpetaDatos() + kListaBancos);

    // A template without the end mark is refused with no bytes.
    DocumentoXml d = Escribir(e, QString(plantilla).remove(QStringLiteral("<?P3?>")), bancos);
    EXPECT_FALSE(d.Generado());
    EXPECT_TRUE(d.Bytes.isEmpty());
    EXPECT_TRUE(d.Rechazo.contains(QStringLiteral("le falta la marca <?P3?>"))) << d.Rechazo.toStdString();

    EntradaRemesa grande = e;
    // One amount above the largest allowed refuses the whole document and names that debit with
    // its amount.
    grande.Adeudos[1].TotalFactura = Currency::parse("1000000000.00").value();
    d = Escribir(grande, plantilla, bancos);
    EXPECT_FALSE(d.Generado());
    EXPECT_TRUE(d.Bytes.isEmpty());
    ASSERT_EQ(d.Rechazados.size(), 1u);
    EXPECT_TRUE(d.Rechazo.contains(QStringLiteral("Factura A 2 - Cliente C002 : 1.000.000.000,00")));

    // The largest amount fits, is written whole and meets the schema.
    grande.Adeudos[1].TotalFactura = Currency::parse("999999999.99").value();
    d = Escribir(grande, plantilla, bancos);
    ASSERT_TRUE(d.Generado());
    EXPECT_TRUE(QString::fromUtf8(d.Bytes).contains(QStringLiteral(">999999999.99</InstdAmt>")));
    EXPECT_EQ(ErroresEsquema(d.Bytes), QString());
}

// Each amount rounded to cents once, halves away from zero; the control sums are their sum.
TEST(RemesaXml, TheControlSumsAreTheSumOfTheDebitsWritten)
{
    EntradaRemesa e = LeerEntradaRemesa(CarpetaGolden() + QStringLiteral("xml_fixture_f/entrada.txt"));
    // With four decimals, 100050 is 10,0050 and 20095 is 2,0095; rounded halves away from zero
    // they are 10,01 and 2,01.
    e.Adeudos[0].TotalFactura = Currency::fromRaw(100050);
    e.Adeudos[1].TotalFactura = Currency::fromRaw(20095);
    const DocumentoXml d =
        Escribir(e, LeerTexto(CarpetaDatos() + kPlantillaXml), LeerTexto(CarpetaDatos() + kListaBancos));
    ASSERT_TRUE(d.Generado()) << d.Rechazo.toStdString();
    const QString x = QString::fromUtf8(d.Bytes);
    EXPECT_TRUE(x.contains(QStringLiteral(">010.01</InstdAmt>")));
    EXPECT_TRUE(x.contains(QStringLiteral(">002.01</InstdAmt>")));
    // 10,01 + 2,01 = 12,02. Both control sums are zero-padded to four integer places, while each
    // debit is padded to three.
    EXPECT_EQ(x.count(QStringLiteral("<CtrlSum>0012.02</CtrlSum>")), 2);
    EXPECT_EQ(d.T, Currency::fromCents(1202));
}

// The firm's side: its bank's account as the debtors' (a missing IBAN prefix computed), and the
// BIC that the bank list gives its entity must be one the message takes.
TEST(RemesaXml, TheCreditorSideIsChecked)
{
    EntradaRemesa e = LeerEntradaRemesa(CarpetaGolden() + QStringLiteral("xml_fixture_f/entrada.txt"));
    const QString plantilla = LeerTexto(CarpetaDatos() + kPlantillaXml);
    const QString bancos = LeerTexto(CarpetaDatos() + kListaBancos);

    // With the prefix cleared, the firm's IBAN is written with ES80 computed from the CCC.
    e.Remesa.Banco.Cuenta.BancoIBAN.clear();
    DocumentoXml d = Escribir(e, plantilla, bancos);
    ASSERT_TRUE(d.Generado()) << d.Rechazo.toStdString();
    EXPECT_TRUE(QString::fromUtf8(d.Bytes).contains(QStringLiteral("<IBAN>ES8000490001520000000123</IBAN>")));

    // A cleared account number refuses the document before anything is written.
    e.Remesa.Banco.Cuenta.BancoCuenta.clear();
    d = Escribir(e, plantilla, bancos);
    EXPECT_TRUE(d.Bytes.isEmpty());
    EXPECT_TRUE(d.Rechazo.contains(QStringLiteral("cuenta corriente del banco 3 de la asesoría no es correcto")))
        << d.Rechazo.toStdString();

    e = LeerEntradaRemesa(CarpetaGolden() + QStringLiteral("xml_fixture_f/entrada.txt"));
    // The prepended line for 0049 comes before the program's, so it gives the BIC, and the
    // malformed BIC refuses the document.
    d = Escribir(e, plantilla, QStringLiteral("0049BSCH-SMM    \r\n") + bancos);
    EXPECT_TRUE(d.Bytes.isEmpty());
    EXPECT_EQ(d.Rechazo, QStringLiteral("No se ha generado el fichero. El BIC BSCH-SMM que la lista de bancos "
                                        "Bancos.Txt da a la entidad 0049 del banco de la asesoría no es correcto. "
                                        "Se recomienda reinstalar la aplicación."));

    // The firm's name goes into the document twice and must be one the document can write.
    for (const char* nombre : {"", "  ", "Иванов и партнёры"}) {
        e = LeerEntradaRemesa(CarpetaGolden() + QStringLiteral("xml_fixture_f/entrada.txt"));
        e.Remesa.Asesoria.Nombre = QString::fromUtf8(nombre);
        d = Escribir(e, plantilla, bancos);
        EXPECT_TRUE(d.Bytes.isEmpty()) << nombre;
        EXPECT_TRUE(d.Rechazo.startsWith(QStringLiteral("No se ha generado el fichero. El nombre de la asesoría")))
            << d.Rechazo.toStdString();
    }
    // No charge before the date of the mandates the document carries.
    e = LeerEntradaRemesa(CarpetaGolden() + QStringLiteral("xml_fixture_f/entrada.txt"));
    e.Remesa.FechaCargo = QDate(1999, 3, 20);
    d = Escribir(e, plantilla, bancos);
    EXPECT_TRUE(d.Bytes.isEmpty());
    EXPECT_TRUE(d.Rechazo.contains(QStringLiteral("fecha de firma de los mandatos (31-10-2009)")))
        << d.Rechazo.toStdString();

    // Valid BICs have 8 or 11 uppercase characters and no blanks; the refused ones are too short,
    // too long, lowercase or hold an invalid character.
    for (const char* bic : {"BSCHESMM", "CAIXESBBXXX", "CCRIES2A", "DEUTESBBASS"})
        EXPECT_TRUE(BicCorrecto(QString::fromLatin1(bic))) << bic;
    for (const char* bic : {"", "BSCHESM", "BSCHESMMX", "BSCHES1M", "BSCHESMO", "bschesmm", "BSCHESMM XX"})
        EXPECT_FALSE(BicCorrecto(QString::fromLatin1(bic))) << bic;
}

// A debtor's BIC that the bank list gives malformed is no BIC: the debit goes with NOTPROVIDED,
// as for an entity the list lacks, and is named with those.
TEST(RemesaXml, AMalformedDebtorBicIsAnUnknownEntity)
{
    const EntradaRemesa e = LeerEntradaRemesa(CarpetaGolden() + QStringLiteral("xml_fixture_f/entrada.txt"));
    // The prepended 2100 line wins over the program's, so debtor C001's entity gets a malformed
    // BIC.
    const DocumentoXml d = Escribir(e, LeerTexto(CarpetaDatos() + kPlantillaXml),
                                    QStringLiteral("2100CAIX-SBB    \r\n") + LeerTexto(CarpetaDatos() + kListaBancos));
    ASSERT_TRUE(d.Generado()) << d.Rechazo.toStdString();
    const QString x = QString::fromUtf8(d.Bytes);
    EXPECT_FALSE(x.contains(QStringLiteral("CAIX-SBB")));
    // Only that debit goes with NOTPROVIDED; the document is still written and meets the schema.
    EXPECT_EQ(x.count(QStringLiteral("<Id>NOTPROVIDED</Id>")), 1);
    EXPECT_EQ(d.EntidadesDesconocidas,
              (std::vector<std::pair<QString, QString>>{{QStringLiteral("C001"), QStringLiteral("2100")}}));
    EXPECT_EQ(ErroresEsquema(d.Bytes), QString());
}

// Every text goes in no longer than the message allows (names 70, the concept 140, identifiers
// 35), counted as the bank reads it (an escaped sign is one character); an identifier keeps its
// date, time and sequence number whole.
TEST(RemesaXml, EveryTextFitsItsLength)
{
    EntradaRemesa e = LeerEntradaRemesa(CarpetaGolden() + QStringLiteral("xml_fixture_f/entrada.txt"));
    // 139 a, an apostrophe and 73 b: cut at 140 counting &apos; as one, the concept is 139 A then
    // &apos;.
    e.Remesa.Texto1 = QString(139, u'a') + u'\'' + QString(73, u'b');
    // A NIF longer than nine. The MsgId keeps its first ten characters to stay at 35, and each
    // EndToEndId keeps sixteen before the full date, time and sequence.
    e.Remesa.Asesoria.Nif = QStringLiteral("B123456789012345678");
    e.Remesa.Asesoria.Nombre = QString(69, u'n') + QStringLiteral("'xyz");
    // A 40-character code: the mandate identifier is M and 34 C, 35 in all.
    e.Adeudos[0].Codigo = QString(40, u'C');
    // 69 m plus the apostrophe make 70, and the xyz past that falls off.
    e.Adeudos[1].NombreEnvio = QString(69, u'm') + QStringLiteral("'xyz");
    const DocumentoXml d =
        Escribir(e, LeerTexto(CarpetaDatos() + kPlantillaXml), LeerTexto(CarpetaDatos() + kListaBancos));
    ASSERT_TRUE(d.Generado()) << d.Rechazo.toStdString();
    EXPECT_EQ(ErroresEsquema(d.Bytes), QString());
    const QString x = QString::fromUtf8(d.Bytes);
    EXPECT_EQ(x.count(QStringLiteral("<Ustrd>") + QString(139, u'A') + QStringLiteral("&apos;</Ustrd>")), 2);
    EXPECT_TRUE(x.contains(QStringLiteral("<MndtId>M") + QString(34, u'C') + QStringLiteral("</MndtId>")));
    EXPECT_TRUE(x.contains(QStringLiteral("<Dbtr><Nm>") + QString(69, u'M') + QStringLiteral("&apos;</Nm>")));
    EXPECT_TRUE(x.contains(QStringLiteral("<MsgId>PRE2023031012345600000003B123456789</MsgId>")));
    for (const char* id : {"<EndToEndId>B1234567890123452023031012345600001</EndToEndId>",
                           "<EndToEndId>B1234567890123452023031012345600002</EndToEndId>"})
        EXPECT_TRUE(x.contains(QString::fromLatin1(id))) << id;
}

// The document written in one pass gives the bytes of the document filled whole and cleaned at
// once, for the program's template and for templates that bend its form: the one pass takes only
// the templates in which a debit block cleans the same on its own (the others are written whole),
// and a block that cleans to nothing sends the document back to the whole way too.
TEST(RemesaXml, OnePassGivesTheBytesOfTheWholeDocument)
{
    const QString programa = LeerTexto(CarpetaDatos() + kPlantillaXml);
    ASSERT_FALSE(programa.isEmpty());
    // Checks that the fragment is in the template, so a changed template cannot leave a case equal
    // to the program's.
    auto cambiada = [&](const QString& de, const QString& a) {
        EXPECT_TRUE(programa.contains(de)) << de.toStdString();
        return QString(programa).replace(de, a);
    };
    QString sinSangria = programa;
    sinSangria.remove(u'\t');
    // The concept element as the program's template indents it, replaced in several cases.
    const QString ustrd =
        QStringLiteral("\t\t\t\t<RmtInf>\r\n\t\t\t\t\t<Ustrd>#CONCEPTO#</Ustrd>\r\n\t\t\t\t</RmtInf>");
    // The debit block: from the <?P1?> mark up to <?P2?>.
    const qsizetype p1 = programa.indexOf(QStringLiteral("<?P1?>"));
    const QString bloque = programa.mid(p1, programa.indexOf(QStringLiteral("<?P2?>")) - p1);
    struct Plantilla {
        const char* caso;
        QString texto;
        bool habitual;
    };
    // habitual is what FormaHabitual must say: true for the templates the one pass takes, false
    // for those written whole.
    const Plantilla plantillas[] = {
        {"the program's", programa, true},
        {"LF line ends", QString(programa).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), true},
        {"no indentation: start and end tags side by side", sinSangria, true},
        {"an element with attributes left empty stays",
         cambiada(ustrd, QStringLiteral("\t\t\t\t<RmtInf Tp=\"x\">\r\n\t\t\t\t\t<Ustrd>#CONCEPTO#</Ustrd>\r\n"
                                        "\t\t\t\t</RmtInf>")),
         true},
        {"a block that can clean to nothing",
         cambiada(bloque,
                  QStringLiteral("<?P1?>\r\n\t\t\t<DrctDbtTxInf>\r\n\t\t\t\t<Nm>#CLIENTE#</Nm>\r\n"
                                 "\t\t\t\t<BIC>#BIC2#</BIC>\r\n\t\t\t</DrctDbtTxInf>\r\n")),
         true},
        {"the trailer without a last line end",
         cambiada(QStringLiteral("</Document>\r\n<?P3?>"), QStringLiteral("</Document><?P3?>")), true},
        {"the count inside the block",
         cambiada(QStringLiteral("<MndtId>#MndtId#</MndtId>"), QStringLiteral("<MndtId>#MndtId##NUMREG#</MndtId>")),
         false},
        {"a start tag the clean-up takes for the end of another",
         cambiada(ustrd, QStringLiteral("\t\t\t\t<Id>\r\n\t\t\t\t\t<XId>\r\n\t\t\t\t\t\t<Ustrd>#CONCEPTO#</Ustrd>\r\n"
                                        "\t\t\t\t\t</XId>\r\n\t\t\t\t</Id>")),
         false},
        {"the same element one tab deeper",
         cambiada(QStringLiteral("\t\t\t\t\t<Ustrd>#CONCEPTO#</Ustrd>\r\n"),
                  QStringLiteral("\t\t\t\t\t<Ustrd>#CONCEPTO#</Ustrd>\r\n\t\t\t\t\t\t<Ustrd>#CLIENTE#</Ustrd>\r\n")),
         false},
        {"blanks for indentation", QString(sinSangria).replace(QStringLiteral("\r\n<"), QStringLiteral("\r\n  <")),
         false},
        {"text outside ASCII", cambiada(QStringLiteral("<Cd>SEPA</Cd>"), QStringLiteral("<Cd>SEPÁ</Cd>")), false},
        {"two elements on a line",
         cambiada(QStringLiteral("<Cd>SEPA</Cd>"), QStringLiteral("<Cd>SEPA</Cd><Prtry>x</Prtry>")), false},
        {"the block closes what the header opened",
         cambiada(QStringLiteral("\t\t\t</DrctDbtTxInf>\r\n<?P2?>\r\n\t\t</PmtInf>"),
                  QStringLiteral("\t\t\t</DrctDbtTxInf>\r\n\t\t</PmtInf>\r\n<?P2?>\r\n")),
         false},
    };

    // The base input holds a debtor whose entity the list lacks.
    const EntradaRemesa base =
        LeerEntradaRemesa(CarpetaGolden() + QStringLiteral("xml_entidad_deudor_desconocida/entrada.txt"));
    const QString bancos = LeerTexto(CarpetaDatos() + kListaBancos);
    // Debits of every kind (entity in the list or not, no name, a sign to escape); the concept and
    // a debtor's name empty; the firm's entity not in the list.
    std::vector<EntradaRemesa> remesas(3, base);
    // Six more debits alternating the two base ones. The one at k = 2 has an apostrophe and
    // trailing blanks, and the one at k = 3 a name that cleans to nothing.
    for (int k = 0; k < 6; ++k) {
        Adeudo a = base.Adeudos[k % 2];
        a.NumeroFactura = 10 + k;
        // The fourth: no name and an entity the list lacks, so that its block cleans to nothing.
        a.NombreEnvio = k == 3 ? QStringLiteral("ºª") : k == 2 ? QStringLiteral("O'Brien  ") : a.NombreEnvio;
        remesas[0].Adeudos.push_back(a);
    }
    // The second input leaves the concept empty and the first debtor's name with nothing writable.
    remesas[1].Remesa.Texto1.clear();
    remesas[1].Adeudos.front().NombreEnvio = QStringLiteral("ª");
    // The third gives the firm an entity, 9998, that the list lacks.
    remesas[2].Remesa.Banco.Cuenta = {QStringLiteral("ES54"), QStringLiteral("9998"), QStringLiteral("0002"),
                                      QStringLiteral("82"), QStringLiteral("0000000123")};

    // Every template and every input: the one-pass writer and EscribirRemesaXmlEntero must agree
    // on bytes, count, total and both unknown-entity results.
    for (const Plantilla& p : plantillas) {
        SCOPED_TRACE(p.caso);
        EXPECT_EQ(FormaHabitual(p.texto), p.habitual);
        for (const EntradaRemesa& e : remesas) {
            const FixedClock reloj(e.Reloj);
            const DocumentoXml d = EscribirRemesaXml(p.texto, bancos, e.Remesa, e.Adeudos, reloj);
            const DocumentoXml entero = EscribirRemesaXmlEntero(p.texto, bancos, e.Remesa, e.Adeudos, reloj);
            ASSERT_TRUE(d.Generado()) << d.Rechazo.toStdString();
            EXPECT_EQ(QString::fromUtf8(d.Bytes), QString::fromUtf8(entero.Bytes));
            EXPECT_EQ(d.n, entero.n);
            EXPECT_EQ(d.T, entero.T);
            EXPECT_EQ(d.EntidadesDesconocidas, entero.EntidadesDesconocidas);
            EXPECT_EQ(d.EntidadAsesoriaDesconocida, entero.EntidadAsesoriaDesconocida);
        }
    }
}
