// The output routines of the system utilities without windows: the page of a window printout, the
// desktop's PDF program from the default-applications lists, PDF files handed to `lp`, and the
// spreadsheet export (read back with openpyxl and compared with the golden text of each case in
// tests/foundation/golden/excel/).

#include "foundation/rutinas_prot_excel.h"
#include "foundation/rutinas_prot_salida.h"

#include "platform/core/spanish_format.h"
#include "platform/process/process_launcher.h"
#include "platform/report/report.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

using namespace RutinasProt;

namespace {

// Creates any missing parent folders first and truncates an old file. The ASSERT returns only from
// this void helper, so the calling test goes on after a failed open.
void Escribir(const QString& ruta, const QByteArray& texto)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(texto);
}

// ComponerInformePantalla lays out one section holding the title, a date line, an optional
// subtitle and the window picture. Orientation 2 gives landscape and 1 gives portrait. The date is
// padded with 170 spaces in landscape or 70 in portrait, then written long in Spanish, so 15 June
// 2023 reads "jueves, 15 de junio de 2023". The title is indented two spaces and the subtitle
// three, and the subtitle control exists only when a subtitle is given.
TEST(InformePantalla, TitleDateAndSubtitleLinesAboveThePicture)
{
    QImage imagen(200, 100, QImage::Format_RGB32);
    imagen.fill(Qt::red);
    const QDate hoy(2023, 6, 15);
    for (int orientacion : {1, 2}) {
        for (const QString& subtitulo : {QString(), QStringLiteral("Ejercicio 2023")}) {
            Report r;
            ComponerInformePantalla(r, QStringLiteral("Bancos"), subtitulo, orientacion, hoy, imagen);
            EXPECT_EQ(r.title, QStringLiteral("Bancos"));
            EXPECT_EQ(r.orientation, orientacion == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
            ASSERT_EQ(r.sectionCount(), 1);
            const ReportSection& s = *r.section(1);
            const ReportControl* titulo = s.control(QStringLiteral("LbTitulo"));
            ASSERT_TRUE(titulo);
            EXPECT_EQ(titulo->caption, QStringLiteral("  Bancos"));
            EXPECT_EQ(titulo->font.pointSize, 14);
            EXPECT_TRUE(titulo->font.bold && titulo->font.underline);
            const ReportControl* fecha = s.control(QStringLiteral("LbFecha"));
            ASSERT_TRUE(fecha);
            EXPECT_EQ(fecha->caption, QString(orientacion == 2 ? 170 : 70, QLatin1Char(' '))
                                          + QStringLiteral("jueves, 15 de junio de 2023"));
            EXPECT_FALSE(fecha->font.bold);
            const ReportControl* sub = s.control(QStringLiteral("LbSubtitulo"));
            EXPECT_EQ(sub != nullptr, !subtitulo.isEmpty());
            if (sub) {
                EXPECT_EQ(sub->caption, QStringLiteral("   Ejercicio 2023"));
            }
            // The picture at 100 screen pixels from the left and 300 (600 with a subtitle) from
            // the top, at its size on screen.
            const ReportControl* im = s.control(QStringLiteral("ImVentana"));
            ASSERT_TRUE(im);
            // Each screen pixel is 15 report units: the 200x100 picture becomes 3000x1500, and
            // 100, 300 and 600 pixels become 1500, 4500 and 9000.
            EXPECT_EQ(im->geometry, QRect(1500, subtitulo.isEmpty() ? 4500 : 9000, 3000, 1500));
            EXPECT_GT(fecha->geometry.top(), titulo->geometry.top());
            // The date sits below the title, and the last text line ends above the picture.
            EXPECT_LT((sub ? sub : fecha)->geometry.bottom(), im->geometry.top());
        }
    }
    // A picture larger than what is left of the page is reduced, keeping its shape.
    Report r;
    // At 15 units per pixel, a 2000x500 picture would be 30000x7500, wider than the band. It is
    // scaled to end exactly at bandWidth(), and its 4:1 ratio is kept within 1%.
    ComponerInformePantalla(r, QStringLiteral("T"), {}, 1, hoy, QImage(2000, 500, QImage::Format_RGB32));
    const QRect g = r.section(1)->control(QStringLiteral("ImVentana"))->geometry;
    EXPECT_EQ(g.right() + 1, r.bandWidth());
    EXPECT_NEAR(double(g.width()) / g.height(), 4.0, 0.01);
}

// A home with the default-applications lists and application entries of a test desktop.
class EscritorioPrueba : public AppTest {
protected:
    // Saves the old values first, then points every XDG base-directory variable and PATH into the
    // test's own root, so lookups see only the files this fixture writes. XDG_CURRENT_DESKTOP is
    // removed so the result does not depend on the running desktop's name. A do-nothing script,
    // visor-pdf, is placed in raiz/bin so that a bare program name in an entry resolves on PATH.
    void SetUp() override
    {
        AppTest::SetUp();
        raiz = t->folders.root();
        for (const char* v : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS",
                              "XDG_CURRENT_DESKTOP", "PATH"})
            guardadas.emplace_back(v, qgetenv(v));
        qputenv("XDG_CONFIG_HOME", (raiz + QStringLiteral("config")).toUtf8());
        qputenv("XDG_CONFIG_DIRS", (raiz + QStringLiteral("etc")).toUtf8());
        qputenv("XDG_DATA_HOME", (raiz + QStringLiteral("datos")).toUtf8());
        qputenv("XDG_DATA_DIRS", (raiz + QStringLiteral("usr")).toUtf8());
        qunsetenv("XDG_CURRENT_DESKTOP");
        qputenv("PATH", (raiz + QStringLiteral("bin")).toUtf8());
        visor = raiz + QStringLiteral("bin/visor-pdf");
        Escribir(visor, "#!/bin/sh\n");
        // Adds only the owner's execute bit, so the script is executable when it is sought on
        // PATH.
        QFile::setPermissions(visor, QFile::permissions(visor) | QFileDevice::ExeOwner);
    }
    void TearDown() override
    {
        // A null saved value means the variable was unset before, so it is unset again rather than
        // set to an empty string.
        for (const auto& [v, valor] : guardadas) {
            if (valor.isNull())
                qunsetenv(v);
            else
                qputenv(v, valor);
        }
        AppTest::TearDown();
    }
    // Writes an application entry, with the given Exec line, into the applications folder under
    // XDG_DATA_DIRS; a second call with the same id replaces the first.
    void Entrada(const QString& id, const QByteArray& exec)
    {
        Escribir(raiz + QStringLiteral("usr/applications/") + id,
                 "[Desktop Entry]\nType=Application\nName=Visor\nExec=" + exec + "\n");
    }
    // Replaces the user's mimeapps.list. It holds an Added Associations section naming
    // otro.desktop, which has no entry file, and a Default Applications section holding linea.
    void Lista(const QByteArray& linea)
    {
        Escribir(raiz + QStringLiteral("config/mimeapps.list"),
                 "[Added Associations]\napplication/pdf=otro.desktop;\n\n[Default Applications]\n" + linea + "\n");
    }
    // raiz is the test root and ends in a separator, as the concatenations assume; visor is the
    // full path of the fake PDF program.
    QString raiz, visor;
    // The names and old values of the changed variables, restored in TearDown.
    std::vector<std::pair<const char*, QByteArray>> guardadas;
};

// VisorPdf returns the program's full path or an empty string; the third argument only decides
// whether kSinVisorPdf is shown when none is found. The text/plain default names the same entry
// but plays no part; application/pdf is the type looked up when no file is given.
TEST_F(EscritorioPrueba, ThePdfProgramIsTheFirstDefaultWithAnEntryAsAFullPath)
{
    // No list: no program, and the message only when asked for.
    EXPECT_EQ(VisorPdf(app(), {}, false), QString());
    prompter().expect(kSinVisorPdf, MsgAnswer::Ok, QStringLiteral("Información"));
    EXPECT_EQ(VisorPdf(app(), {}, true), QString());

    // A bare program name is sought on the PATH; an entry that is missing is passed over.
    Entrada(QStringLiteral("visor.desktop"), "visor-pdf %U");
    Lista("text/plain=visor.desktop\napplication/pdf=falta.desktop;visor.desktop;");
    EXPECT_EQ(VisorPdf(app(), {}, false), visor);
    // A full path as it is, quoted or not; a given file by its own type, its name kept as given.
    Entrada(QStringLiteral("visor.desktop"), "\"" + visor.toUtf8() + "\" --imprimir %f");
    // The file starts with a PDF header, and its name has a space and a mixed-case extension. A
    // path that does not exist still yields the program, as the next check shows.
    const QString pdf = raiz + QStringLiteral("Factura A1.Pdf");
    Escribir(pdf, "%PDF-1.4\n");
    EXPECT_EQ(VisorPdf(app(), pdf, false), visor);
    EXPECT_EQ(VisorPdf(app(), raiz + QStringLiteral("no-existe.pdf"), false), visor);
    // A program that cannot be found is no program.
    Entrada(QStringLiteral("visor.desktop"), "no-instalado %U");
    EXPECT_EQ(VisorPdf(app(), {}, false), QString());
}

// ImprimirPdf takes the list by reference and starts lp with one file per start. Each file handed
// to lp is cleared in the list, and entries that were not started stay as they were.
TEST_F(EscritorioPrueba, PdfFilesThatExistAreHandedToLp)
{
    QStringList ficheros{raiz + QStringLiteral("a.pdf"), raiz + QStringLiteral("falta.pdf"),
                         raiz + QStringLiteral("-c.pdf"), raiz + QStringLiteral("ultimo.pdf")};
    for (int i : {0, 2, 3})
        Escribir(ficheros[i], "%PDF-1.4\n");

    // Without a PDF program nothing is started.
    prompter().expect(kSinVisorPdf);
    QStringList copia = ficheros;
    EXPECT_FALSE(ImprimirPdf(app(), copia));
    EXPECT_TRUE(t->launcher->starts.empty());
    EXPECT_EQ(copia, ficheros);

    Entrada(QStringLiteral("visor.desktop"), "visor-pdf %U");
    Lista("application/pdf=visor.desktop");
    EXPECT_TRUE(ImprimirPdf(app(), copia));
    ASSERT_EQ(t->launcher->starts.size(), 2u);
    for (size_t n = 0; n < 2; ++n) {
        EXPECT_EQ(t->launcher->starts[n].program, QStringLiteral("lp"));
        EXPECT_EQ(t->launcher->starts[n].arguments, QStringList{ficheros[n == 0 ? 0 : 2]});
    }
    // Only a.pdf and -c.pdf are started, each as a single argument. The missing falta.pdf is
    // skipped and stays in the list.
    EXPECT_EQ(copia, (QStringList{QString(), ficheros[1], QString(), ficheros[3]}));

    // lp cannot be started.
    t->launcher->result = false;
    prompter().expect(kErrorVisorPdf);
    copia = ficheros;
    EXPECT_FALSE(ImprimirPdf(app(), copia));
    EXPECT_EQ(copia, ficheros);
}

// The workbook read back by openpyxl, as text.
QString Volcar(const QString& libro)
{
    // Runs volcar.py from the source tree on the workbook, preferring /usr/bin/python3 and
    // otherwise python3 from PATH. If the script does not finish within 60 seconds or exits
    // nonzero, a failure is recorded with its stderr and an empty string is returned, so the
    // comparison that follows fails as well.
    const QString python =
        QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
    QProcess p;
    p.start(python, {SourceDir() + QStringLiteral("tests/foundation/golden/excel/volcar.py"), libro});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

class LibroExcel : public AppTest {};

// Each subfolder of golden/excel is one case. In entrada.tsv, the first line gives the two text
// arguments, the second the column names and the rest the rows, all split by tabs. Blank lines are
// dropped, so a case needs at least the first two lines, and a missing header field is passed as
// an empty string. The written workbook is dumped as text and compared with esperado.txt.
TEST_F(LibroExcel, EachCaseReadsBackAsItsGoldenText)
{
    const QDir casos(SourceDir() + QStringLiteral("tests/foundation/golden/excel"));
    const QStringList nombres = casos.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_FALSE(nombres.isEmpty());
    for (const QString& caso : nombres) {
        QFile f(casos.filePath(caso + QStringLiteral("/entrada.tsv")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << caso.toStdString();
        const QStringList lineas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_GE(lineas.size(), 2);
        const QStringList cabecera = lineas[0].split(QLatin1Char('\t'));
        DatosGrid datos;
        datos.columnas = lineas[1].split(QLatin1Char('\t'));
        for (qsizetype i = 2; i < lineas.size(); ++i)
            datos.filas << lineas[i].split(QLatin1Char('\t'));
        QStringList vistos;
        const QString ruta = t->folders.root() + caso + QStringLiteral(".xlsx");
        ASSERT_TRUE(EscribirLibroExcel(ruta, cabecera.value(0), cabecera.value(1), datos, QColor(0x1f, 0x4e, 0x79),
                                       [&](const QString& v) { vistos << v; }));
        // The progress callback runs once per cell: a case with 3 columns and 4 rows calls it 12
        // times.
        EXPECT_EQ(vistos.size(), datos.columnas.size() * datos.filas.size()) << caso.toStdString();
        const QString obtenido = Volcar(ruta);
        const QString esperado_ruta = casos.filePath(caso + QStringLiteral("/esperado.txt"));
        QFile e(esperado_ruta);
        // When esperado.txt is missing and FENDRAL_ESCRIBIR_GOLDEN is set, the dump is saved as
        // the new golden text and that case is not compared. Without the variable, a missing file
        // fails the open below.
        if (!e.exists() && qEnvironmentVariableIsSet("FENDRAL_ESCRIBIR_GOLDEN")) {
            ASSERT_TRUE(e.open(QIODevice::WriteOnly));
            e.write(obtenido.toUtf8());
            continue;
        }
        ASSERT_TRUE(e.open(QIODevice::ReadOnly)) << esperado_ruta.toStdString();
        EXPECT_EQ(obtenido.toStdString(), e.readAll().toStdString()) << caso.toStdString();
    }
}

// With an empty file-name argument, GridToExcel writes Exportacion.xlsx in the temp folder, leaves
// no .tmp file behind and opens the workbook through the launcher. It reports one progress line
// for each of the two cells, and the title is written upper-case and bold in A1.
TEST_F(LibroExcel, TheExportWritesTheTempFolderFileAndOpensIt)
{
    app().ColorTitulo = QColor(0x1f, 0x4e, 0x79);
    QStringList avisos;
    DatosGrid datos{{QStringLiteral("Código")}, {{QStringLiteral("C1")}, {QStringLiteral("C2")}}};
    ASSERT_TRUE(GridToExcel(app(), datos, QStringLiteral("Clientes"), QString(),
                            [&](const QString& a) { avisos << a; }));
    const QString ruta = t->folders.tempDir() + QStringLiteral("Exportacion.xlsx");
    EXPECT_TRUE(QFileInfo::exists(ruta));
    EXPECT_FALSE(QFileInfo::exists(ruta + QStringLiteral(".tmp")));
    ASSERT_EQ(t->launcher->opened.size(), 1u);
    EXPECT_EQ(t->launcher->opened[0].toLocalFile(), ruta);
    EXPECT_EQ(avisos, (QStringList{QStringLiteral(" Traspasando ... C1"), QStringLiteral(" Traspasando ... C2")}));
    EXPECT_TRUE(Volcar(ruta).contains(QStringLiteral("A1=CLIENTES negrita\n")));

    // A grid without rows writes nothing.
    prompter().expect(kSinDatosExcel, MsgAnswer::Ok, QStringLiteral("Información"));
    // The export would have been named Vacia.xlsx. False is returned and the launcher is not
    // called again, so opened stays at one.
    EXPECT_FALSE(GridToExcel(app(), DatosGrid{{QStringLiteral("Código")}, {}}, QStringLiteral("T"),
                             QStringLiteral("Vacia")));
    EXPECT_FALSE(QFileInfo::exists(t->folders.tempDir() + QStringLiteral("Vacia.xlsx")));
    EXPECT_EQ(t->launcher->opened.size(), 1u);

    // With no program of the desktop to open it, the user learns where the workbook was written.
    t->launcher->result = false;
    // A failure to open is not a failed export: GridToExcel still returns true, and the user is
    // given the path to the workbook.
    prompter().expect(QStringLiteral("No se ha podido abrir la hoja de cálculo exportada:\n\n") + ruta, MsgAnswer::Ok,
                      QStringLiteral("Información"));
    EXPECT_TRUE(GridToExcel(app(), datos, QStringLiteral("Clientes"), QString()));
    EXPECT_TRUE(QFileInfo::exists(ruta));
}

}  // namespace
