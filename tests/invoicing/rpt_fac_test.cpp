/*
 * Checks the invoice report layout end to end. Golden cases read a layout with LeerDiseñoFac,
 * place it on a new RptFac report with ColocarDiseñoFac from fixture rows, and compare a text dump
 * of the report with a stored expected file. Other tests check that layout values are cut just as
 * the profile readers cut them, the shape of the blank report, and TextoABooleano.
 * RptCargarDiseñoFac is run against real databases: which file the firm's quantity mode picks,
 * what DatosFactura receives, and how design errors and other errors reach the user. RptCargarTest
 * seeds one firm and invoice A 12, and each test writes its layout files into the application
 * folder before loading.
 */
#include "invoicing/rpt_fac.h"

#include "foundation/esquema.h"
#include "foundation/rutinas_gen_ini.h"
#include "platform/core/currency.h"
#include "platform/core/legacy_error.h"
#include "tests/foundation/bd_fixture.h"
#include "tests/invoicing/fila_fixture.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>

using namespace RutinasImp;

namespace {

// Root of the golden cases. It ends in a slash so a case folder or a shared fixture name can be
// appended directly.
QString Golden() { return SourceDir() + QStringLiteral("/tests/invoicing/data/rpt_fac/"); }

QString Leer(const QString& ruta)
{
    QFile f(ruta);
    // A file that cannot be opened reads as empty text. A missing expected file then compares as
    // empty, and a missing fixture gives a row of default values.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// A row of the table from "Campo=valor" lines, typed as the table's fields are.
RowSet Fila(const QString& tabla, const QString& texto)
{
    // The name must be a table TablasFacturas knows, because def is used directly below.
    const TableDef* def = Esquema::BuscarTabla(Esquema::TablasFacturas(), tabla);
    RowSet r;
    DbValues fila;
    // One column per schema field, in schema order, so an index from r.indexOf is also the index
    // into fila and into def->fields.
    for (const FieldDef& f : def->fields) {
        r.fields << f.name;
        r.definitions << f;
        // Each value starts default-constructed, and any field the text does not mention keeps
        // that value.
        fila.emplace_back();
    }
    for (const QString& linea : texto.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Everything before the first '=' is the field name. Everything after it is the value, so
        // "Nombre=a=b" sets Nombre to "a=b".
        const QString campo = linea.section(QLatin1Char('='), 0, 0);
        const QString valor = linea.section(QLatin1Char('='), 1);
        const int i = r.indexOf(campo);
        // A line naming no field of the table is skipped without complaint.
        if (i < 0)
            continue;
        // fila_fixture::Valor turns the text into a value of the field's own type.
        fila[i] = fila_fixture::Valor(def->fields[i], valor);
    }
    r.rows.push_back(fila);
    return r;
}

// QColor::name gives the "#rrggbb" form, which keeps the dump independent of how a colour was
// built.
QString Color(const QColor& c) { return c.name(); }

// What the placing left in the report: its page values, the sections and every shown control.
QString Volcado(const Report& r)
{
    QStringList l;
    // The first line records the data member, tag, width, the four margins and the preview
    // geometry.
    l << QStringLiteral("informe %1 «%2» ancho %3 márgenes %4,%5,%6,%7 vista %8,%9,%10,%11")
             .arg(r.dataMember, r.tag).arg(r.width).arg(r.leftMargin).arg(r.rightMargin).arg(r.topMargin)
             .arg(r.bottomMargin).arg(r.previewGeometry.x()).arg(r.previewGeometry.y())
             .arg(r.previewGeometry.width()).arg(r.previewGeometry.height());
    // Sections and controls are indexed from 1 up to their count.
    for (int s = 1; s <= r.sectionCount(); ++s) {
        const ReportSection* sec = r.section(s);
        l << QStringLiteral("sección %1 %2 alto %3 salto %4%5").arg(s).arg(sec->name()).arg(sec->height)
                 .arg(sec->newPageBefore ? QStringLiteral("antes") : QStringLiteral("-"))
                 .arg(sec->newPageAfter ? QStringLiteral(" después") : QString());
        for (int i = 1; i <= sec->controlCount(); ++i) {
            const ReportControl* c = sec->control(i);
            // RptFac starts with every control hidden, so skipping hidden ones leaves only what
            // the placing turned on.
            if (!c->visible)
                continue;
            const QRect g = c->geometry;
            QString t = QStringLiteral("  %1 %2,%3,%4,%5").arg(c->name()).arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
            // Each kind adds only the properties it uses, so a change to an unrelated property
            // does not disturb the expected files.
            switch (c->kind()) {
            case ControlKind::Label:
            case ControlKind::TextBox:
                t += QStringLiteral(" alin %1 fondo %2/%3 borde %4/%5 crece %6 texto %7 fuente %8 %9%10%11%12")
                         .arg(int(c->alignment)).arg(Color(c->backColor)).arg(int(c->backStyle))
                         .arg(Color(c->borderColor)).arg(int(c->borderStyle)).arg(c->canGrow)
                         .arg(Color(c->foreColor), c->font.family).arg(c->font.pointSize)
                         .arg(c->font.bold ? QStringLiteral(" negrita") : QString())
                         .arg(c->font.italic ? QStringLiteral(" cursiva") : QString())
                         .arg(c->font.underline ? QStringLiteral(" subrayado") : QString());
                // A label adds its caption. A text box adds its bound field and format instead.
                t += c->kind() == ControlKind::Label ? QStringLiteral(" «%1»").arg(c->caption)
                                                     : QStringLiteral(" =%1 «%2»").arg(c->dataField, c->dataFormat);
                break;
            case ControlKind::Image:
                t += QStringLiteral(" borde %1/%2 alin %3 modo %4 imagen %5").arg(Color(c->borderColor))
                         .arg(int(c->borderStyle)).arg(c->pictureAlignment).arg(int(c->sizeMode))
                         .arg(c->picture.isNull() ? QStringLiteral("vacía") : QStringLiteral("cargada"));
                break;
            case ControlKind::Line:
                t += QStringLiteral(" borde %1/%2 inclinación %3").arg(Color(c->borderColor)).arg(int(c->borderStyle))
                         .arg(int(c->lineSlant));
                break;
            // Every other kind is dumped as a shape: back style, border and shape.
            default:
                t += QStringLiteral(" fondo %1/%2 borde %3/%4 forma %5").arg(Color(c->backColor)).arg(int(c->backStyle))
                         .arg(Color(c->borderColor)).arg(int(c->borderStyle)).arg(int(c->shape));
            }
            l << t;
        }
    }
    // The trailing newline matches the files that regeneration writes from this same text.
    return l.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

class RptFacGolden : public AppTest {};

// Each folder: the layout (diseno.ini), optional fixture rows (asesoria.txt, cabecera.txt; F1 by
// default) and the expected placing (esperado.txt). FENDRAL_REGENERAR=1 writes the expected files.
TEST_F(RptFacGolden, EveryCase)
{
    // Case folders come sorted by name, so the order of the cases and their output is stable.
    const QStringList casos = QDir(Golden()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // A mislocated or empty data folder would otherwise pass with no cases at all.
    ASSERT_GE(casos.size(), 10);
    for (const QString& caso : casos) {
        const QString dir = Golden() + caso + QLatin1Char('/');
        // A case's own fixture file wins. Without one, the shared file at the golden root is used.
        const auto fixture = [&](const char* nombre) {
            const QString propio = dir + QLatin1String(nombre);
            return Leer(QFile::exists(propio) ? propio : Golden() + QLatin1String(nombre));
        };
        FuenteDiseñoFac fuente;
        fuente.Asesoria = Fila(QStringLiteral("Asesoria"), fixture("asesoria.txt"));
        fuente.Cabecera = Fila(QStringLiteral("Cabeceras"), fixture("cabecera.txt"));
        fuente.Fabricante = QStringLiteral("Fabricante - 900000000");
        fuente.PathAplicacion = dir;

        // Each case gets a fresh report so no placing carries over into the next.
        auto informe = RptFac();
        QString obtenido;
        try {
            const DiseñoFac d = LeerDiseñoFac(app(), dir + QStringLiteral("diseno.ini"));
            // A design error becomes one fixed line, so a case can expect the layout to be
            // refused.
            obtenido = ColocarDiseñoFac(*informe, d, fuente) == ResultadoDiseño::ErrorDiseño
                           ? QStringLiteral("error de diseño\n")
                           : Volcado(*informe);
        } catch (const LegacyError& e) {
            // A thrown LegacyError is recorded by number and description, so expected files can
            // hold failures too.
            obtenido = QStringLiteral("error %1: %2\n").arg(e.number()).arg(e.description());
        }
        // With FENDRAL_REGENERAR set, the output is written as the expectation and the comparison
        // is skipped.
        if (qEnvironmentVariableIsSet("FENDRAL_REGENERAR")) {
            QFile f(dir + QStringLiteral("esperado.txt"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(obtenido.toUtf8());
            continue;
        }
        // The case name goes with any failure so the failing folder can be found.
        EXPECT_EQ(obtenido, Leer(dir + QStringLiteral("esperado.txt"))) << caso.toStdString();
    }
}

class RptFacLectura : public AppTest {};

// The layout file is read once, but every value comes out as the profile reader gives it: a long
// one cut where LeerIni (the counts and [Listado]) or LeerIniLargo (the elements) cut it, also
// when a character outside the basic plane straddles the cut, and right-trimmed after it.
TEST_F(RptFacLectura, ValuesAreCutAsTheProfileReaderCutsThem)
{
    // Four UTF-8 bytes of one character outside the basic plane; as a QString it is two UTF-16
    // code units.
    const QByteArray cara = "\xF0\x9F\x98\x80";
    // Each cut falls between the halves of the face, after blanks.
    const QByteArray valores = "Lineas|" + QByteArray(240, 'v') + " " + cara + "x";
    // "2|lbCabPag1|" plus 9984 'e' is 9996 characters, followed by two blanks and then the pair.
    const QByteArray elemento = "2|lbCabPag1|" + QByteArray(9984, 'e') + "  " + cara + "y";
    const QString fichero = t->folders.root() + QStringLiteral("largo.ini");
    QFile f(fichero);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file uses CRLF line ends, as every layout written in these tests does.
    f.write("[Listado]\r\nValores=" + valores + "\r\n[Secciones]\r\nNumSec=0\r\n[Elementos]\r\nNumElem=1\r\n1="
            + elemento + "\r\n");
    f.close();
    const DiseñoFac d = LeerDiseñoFac(app(), fichero);
    // Comparing with the readers themselves keeps the test right whatever limit each reader
    // applies.
    EXPECT_EQ(d.Valores, RutinasGen::LeerIni(app(), fichero, QStringLiteral("Listado"), QStringLiteral("Valores")));
    EXPECT_EQ(d.Valores, QStringLiteral("Lineas|") + QString(240, QLatin1Char('v')));
    ASSERT_EQ(d.Elementos.size(), 1u);
    EXPECT_EQ(d.Elementos[0].join(QLatin1Char('|')),
              RutinasGen::LeerIniLargo(app(), fichero, QStringLiteral("Elementos"), QStringLiteral("1")));
    // The element is split on '|' into three parts, and its last part has lost both blanks and all
    // of the pair.
    EXPECT_EQ(d.Elementos[0], (QStringList{"2", "lbCabPag1", QString(9984, QLatin1Char('e'))}));
}

// The blank report has five named sections holding a fixed number of controls each, and every
// control is hidden.
TEST(RptFac, FiveSectionsWithEveryControlHidden)
{
    auto r = RptFac();
    const std::pair<const char*, int> secciones[] = {{"CabRpt", 42}, {"CabPag", 63}, {"DetPag", 39},
                                                     {"PiePag", 60}, {"PieRpt", 39}};
    ASSERT_EQ(r->sectionCount(), 5);
    for (int s = 1; s <= 5; ++s) {
        EXPECT_EQ(r->section(s)->name(), QLatin1String(secciones[s - 1].first));
        EXPECT_EQ(r->section(s)->controlCount(), secciones[s - 1].second);
        for (int c = 1; c <= r->section(s)->controlCount(); ++c)
            EXPECT_FALSE(r->section(s)->control(c)->visible);
    }
    // Names are looked up without regard to case, as the mixed spellings across these tests show.
    EXPECT_NE(r->section(2)->control(QStringLiteral("lbcabpag40")), nullptr);
    EXPECT_EQ(r->section(3)->control(QStringLiteral("TxDetPag19"))->dataField, "Asesor");
}

TEST(RptFac, TextoABooleano)
{
    // Only "0" reads as false. An empty text, "-1", "00" and any word read as true.
    EXPECT_FALSE(TextoABooleano(QStringLiteral("0")));
    for (const char* t : {"1", "", "-1", "00", "Sí"})
        EXPECT_TRUE(TextoABooleano(QString::fromUtf8(t))) << t;
}

// Through the databases: the file chosen by the firm's mode, DatosFactura, the design error with
// the file's path and the other errors through the handler.
class RptCargarTest : public AppTest {
protected:
    // Creates the data folder's databases, opens the invoices database and seeds one firm and one
    // invoice.
    void SetUp() override
    {
        AppTest::SetUp();
        bd_fixture::CrearDatos(app(), t->folders.root() + QStringLiteral("datos/"));
        app().BDFacturas = std::make_shared<Database>(bd_fixture::AbrirFacturas(app()));
        // The path has no trailing slash, so every path built from it here adds "/" itself.
        app().PathAplicacion = t->folders.root() + QStringLiteral("programa");  // no trailing "/"
        QDir().mkpath(app().PathAplicacion);
        // NumeroCopias 0 and MostrarCantidad 'No' are the starting values that the tests change or
        // check.
        app().BDFacturas->execute(QStringLiteral("INSERT INTO Asesoria (Asesor, Nombre, NumeroCopias, ParticionEMail, "
                                                 "MostrarCantidad) VALUES (0, 'Asesoría', 0, '', 'No')"));
        // Invoice channel A, number 12. Tests that pass number 13 find no invoice.
        app().BDFacturas->execute(QStringLiteral("INSERT INTO Cabeceras (Asesor, CanalFactura, NumeroFactura, Email, "
                                                 "TotalFactura) VALUES (0, 'A', 12, 'ana@example.com', 1338000)"));
    }
    // Writes a layout with a fixed [Listado] line and no sections. The caller supplies the
    // [Elementos] block. The QFile closes and flushes when it goes out of scope.
    void Diseño(const char* fichero, const char* elementos)
    {
        QFile f(app().PathAplicacion + QLatin1Char('/') + QLatin1String(fichero));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Listado]\r\nValores=Lineas|||10466|0|0|12000|9000|720|720|567|567\r\n[Secciones]\r\nNumSec=0\r\n"
                "[Elementos]\r\n");
        f.write(elementos);
    }
};

TEST_F(RptCargarTest, QuantityModeReadsTheSecondFile)
{
    // Each file holds one label with its own name, so the label that becomes visible shows which
    // file was loaded.
    Diseño("QOXMOD.INI", "NumElem=1\r\n1=2|lbCabPag1|0|0|1000|250|0|0|0|0|0|0|0|DejaVu Sans|9|0|0|0|uno\r\n");
    Diseño("QOXMOD2.INI", "NumElem=1\r\n1=2|lbCabPag2|0|0|1000|250|0|0|0|0|0|0|0|DejaVu Sans|9|0|0|0|dos\r\n");
    // The stored mode read as a user's yes/no: anything else is the plain mode.
    const std::pair<const char*, bool> modos[] = {{"No", false}, {"Sí", true}, {"SI", true}, {"S", true},
                                                  {"x", false},  {"", false}};
    // Each stored mode is run through a fresh report and load.
    for (const auto& [modo, cantidad] : modos) {
        SCOPED_TRACE(modo);
        app().BDFacturas->execute(QStringLiteral("UPDATE Asesoria SET MostrarCantidad = ?"), {QString::fromUtf8(modo)});
        auto r = RptFac();
        DatosFactura datos;
        // The channel is passed as "A " with a trailing blank, yet the tag reads "A12", so the
        // blank does not reach the tag.
        ASSERT_TRUE(RptCargarDiseñoFac(app(), QStringLiteral("A "), 12, *r, datos));
        EXPECT_EQ(r->section(2)->control(QStringLiteral("LbCabPag1"))->visible, !cantidad);
        EXPECT_EQ(r->section(2)->control(QStringLiteral("LbCabPag2"))->visible, cantidad);
        EXPECT_EQ(r->tag, "Listado Factura A12");
        EXPECT_EQ(datos[0], QStringLiteral("Asesoría"));
        EXPECT_EQ(datos[1], "ana@example.com");
        // A copy count of 0 is handed over as "1".
        EXPECT_EQ(datos[2], "1");  // 0 copies print one
        EXPECT_FALSE(datos[3].isEmpty());
    }
}

TEST_F(RptCargarTest, MissingInvoiceOrFirmIsSilent)
{
    // No prompter expectation is set, so passing also proves that nothing was shown for the
    // missing invoice or firm.
    auto r = RptFac();
    DatosFactura datos;
    EXPECT_FALSE(RptCargarDiseñoFac(app(), QStringLiteral("A"), 13, *r, datos));
    app().BDFacturas->execute(QStringLiteral("DELETE FROM Asesoria"));
    EXPECT_FALSE(RptCargarDiseñoFac(app(), QStringLiteral("A"), 12, *r, datos));
}

TEST_F(RptCargarTest, DesignErrorNamesTheFile)
{
    QFile f(app().PathAplicacion + QStringLiteral("/QOXMOD.INI"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The layout has only [Listado] and lacks [Secciones] and [Elementos], which makes it a design
    // error.
    f.write("[Listado]\r\nValores=Lineas|||10466|0|0|12000|9000|720|720|567|567\r\n");
    f.close();
    // The message is the fixed text, two carriage returns and the full path of the file that was
    // read.
    prompter().expect(QStringLiteral("Error en el diseño del listado:\r\r") + app().PathAplicacion
                          + QStringLiteral("/QOXMOD.INI"),
                      MsgAnswer::Ok);
    auto r = RptFac();
    DatosFactura datos;
    EXPECT_FALSE(RptCargarDiseñoFac(app(), QStringLiteral("A"), 12, *r, datos));
}

TEST_F(RptCargarTest, OtherErrorsGoToTheHandler)
{
    // The "@=C,A,NoHay" text of the element makes loading fail through the error handler rather
    // than as a design error.
    Diseño("QOXMOD.INI", "NumElem=1\r\n1=2|lbCabPag1|0|0|1000|250|0|0|0|0|0|0|0|DejaVu Sans|9|0|0|0|@=C,A,NoHay\r\n");
    // Error reports are allowed so that reaching the handler does not itself fail the test.
    prompter().allowErrorReports();
    auto r = RptFac();
    DatosFactura datos;
    EXPECT_FALSE(RptCargarDiseñoFac(app(), QStringLiteral("A"), 12, *r, datos));
    ASSERT_EQ(prompter().errorReports().size(), 1u);
    EXPECT_EQ(prompter().errorReports()[0].module, "Rutinas Impreso");
    EXPECT_EQ(prompter().errorReports()[0].routine, QStringLiteral("RptCargarDiseñoFac%()"));
    EXPECT_TRUE(prompter().errorReports()[0].description.contains(QStringLiteral("NoHay")));
}

// A count that is not a number goes to the error handler; one that no layout can hold (or below
// zero) is the design error. Either way the invoice is not loaded, so nothing prints.
TEST_F(RptCargarTest, CountsThatCannotBeReadLoadNothing)
{
    enum Resultado { Correcto, Manejador, Diseño };
    struct Caso {
        const char* numSec;
        const char* numElem;
        Resultado r;
    };
    // Counts that are not numbers go to the handler, including "1x" after a valid NumSec. Counts
    // too large or below zero are design errors, and "0"/"1" loads.
    const Caso casos[] = {
        {"0", "abc", Manejador}, {"dos", "1", Manejador}, {"5", "1x", Manejador},
        {"0", "1000000", Diseño}, {"100000", "1", Diseño}, {"0", "-1", Diseño},
        {"0", "1", Correcto},
    };
    const QString fichero = app().PathAplicacion + QStringLiteral("/QOXMOD.INI");
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.numSec) + " " + c.numElem);
        QFile f(fichero);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("[Listado]\r\nValores=Lineas|||10466|0|0|12000|9000|720|720|567|567\r\n[Secciones]\r\nNumSec=")
                + c.numSec + "\r\n[Elementos]\r\nNumElem=" + c.numElem
                + "\r\n1=2|lbCabPag1|0|0|1000|250|0|0|0|0|0|0|0|DejaVu Sans|9|0|0|0|uno\r\n");
        f.close();
        // Reports are counted before the load so each case checks only the report it causes.
        const std::size_t informes = prompter().errorReports().size();
        prompter().allowErrorReports();
        if (c.r == Diseño)
            prompter().expect(QStringLiteral("Error en el diseño del listado:\r\r") + fichero, MsgAnswer::Ok);
        auto r = RptFac();
        DatosFactura datos;
        EXPECT_EQ(RptCargarDiseñoFac(app(), QStringLiteral("A"), 12, *r, datos), c.r == Correcto);
        // A handler case adds exactly one report. Design and correct cases add none.
        ASSERT_EQ(prompter().errorReports().size(), informes + (c.r == Manejador ? 1 : 0));
        if (c.r == Manejador) {
            EXPECT_EQ(prompter().errorReports().back().number, 13);
            // The description names the key that failed: NumSec in the "dos" case, NumElem in the
            // others.
            EXPECT_TRUE(prompter().errorReports().back().description.contains(
                QLatin1String(c.numSec == std::string("dos") ? "NumSec" : "NumElem")));
        }
        // The label is shown only when the load succeeded, so a failed load places nothing.
        EXPECT_EQ(r->section(2)->control(QStringLiteral("LbCabPag1"))->visible, c.r == Correcto);
        // Every message a case expected must have been shown and answered.
        EXPECT_TRUE(prompter().allAnswered());
    }
}

}  // namespace
