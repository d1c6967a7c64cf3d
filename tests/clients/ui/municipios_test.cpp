// The municipality picker: the shipped tables (format, the 8,131 municipalities, the 52
// provinces), the result string, the search, and the window offscreen with scripted answers.

#include "clients/ui/municipios.h"
#include "platform/core/text_codec.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// The data folder of the source tree, where the shipped tables are kept.
QString CarpetaDatos() { return SourceDir() + QStringLiteral("data/"); }

// EXPECT rather than ASSERT: a missing file fails the test but returns empty bytes, so the checks
// that follow still run.
QByteArray Leer(const QString& ruta)
{
    QFile f(ruta);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << ruta.toStdString();
    return f.readAll();
}


// The lines of a shipped table, checking that it is Windows-1252 text with CR LF line ends.
QStringList LineasTabla(const QString& nombre)
{
    // The shipped tables live under the "2023/" subfolder.
    const QByteArray bytes = Leer(CarpetaDatos() + QStringLiteral("2023/") + nombre);
    EXPECT_TRUE(bytes.endsWith("\r\n")) << nombre.toStdString();
    // Each LF must belong to a CR LF pair, so no bare line ends are mixed in.
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n')) << nombre.toStdString();
    const QString texto = TextCodec::decodeWindows1252(bytes);
    // Re-encoding the decoded text must give back the same bytes, so reading the file as
    // Windows-1252 neither loses nor changes any byte.
    EXPECT_EQ(TextCodec::encodeWindows1252(texto), bytes);
    QStringList lineas = texto.split(QStringLiteral("\r\n"));
    // The final CR LF leaves an empty last element after splitting, which is dropped.
    lineas.removeLast();
    return lineas;
}

// A short province list in the picker's flat form (code, name, code, name), covering only
// provinces 01 and 02.
const QStringList kProvincias = {QStringLiteral("01"), QStringLiteral("Araba/Álava"), QStringLiteral("02"),
                                 QStringLiteral("Albacete")};

}  // namespace

// ---- The shipped tables -------------------------------------------------------------------------

TEST(MunicipiosDatos, ProvincesAreTheFiftyTwoInNumberOrder)
{
    const QStringList lineas = LineasTabla(QStringLiteral("PROVINCIAS.TAB"));
    ASSERT_EQ(lineas.size(), 52);
    // Line d holds the two-digit code of d and a name, separated by one tab. For example, d = 7
    // must read "07".
    for (int d = 1; d <= 52; ++d) {
        const QStringList partes = lineas[d - 1].split(QLatin1Char('\t'));
        ASSERT_EQ(partes.size(), 2) << d;
        EXPECT_EQ(partes[0], QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')));
        EXPECT_FALSE(partes[1].trimmed().isEmpty());
        EXPECT_EQ(partes[1], partes[1].trimmed());
    }
    // The picker finds province d at element 2d - 1 of the list it makes of the file.
    const QStringList lista =
        Municipios::ListaProvincias(Leer(CarpetaDatos() + QStringLiteral("2023/PROVINCIAS.TAB")));
    // value() returns an empty string out of range, so a short list fails the comparison instead
    // of crashing.
    EXPECT_EQ(lista.value(1), QStringLiteral("Araba/Álava"));
    EXPECT_EQ(lista.value(2 * 28 - 1), QStringLiteral("Madrid"));
    EXPECT_EQ(lista.value(2 * 35 - 1), QStringLiteral("Las Palmas"));
    EXPECT_EQ(lista.value(2 * 52 - 1), QStringLiteral("Melilla"));
}

TEST(MunicipiosDatos, MunicipalitiesAreTheIne2021ListSortedByCode)
{
    const QStringList lineas = LineasTabla(QStringLiteral("MUNICIPIOS.TAB"));
    ASSERT_EQ(lineas.size(), 8131);
    // A two-digit province, three more digits, one space, then a name that starts and ends with a
    // non-space character; the alternative allows a one-letter name.
    static const QRegularExpression formato(QStringLiteral("^(\\d{2})\\d{3} (\\S.*\\S|\\S)$"));
    QSet<QString> provincias;
    QString anterior;
    int largos = 0;
    for (const QString& l : lineas) {
        const QRegularExpressionMatch m = formato.match(l);
        ASSERT_TRUE(m.hasMatch()) << l.toStdString();
        const int provincia = m.captured(1).toInt();
        EXPECT_TRUE(provincia >= 1 && provincia <= 52) << l.toStdString();
        provincias.insert(m.captured(1));
        // A strictly growing five-digit code means the lines are sorted and no code repeats. The
        // empty starting value sorts before any code.
        EXPECT_LT(anterior, l.left(5)) << l.toStdString();
        anterior = l.left(5);
        // The name starts after the five digits and the space.
        if (l.mid(6).size() > 40)
            ++largos;
    }
    EXPECT_EQ(provincias.size(), 52);
    // The names that do not fit the 40 characters of an address's town field.
    EXPECT_EQ(largos, 8);
    EXPECT_TRUE(lineas.contains(QStringLiteral("28005 Alcalá de Henares")));
    EXPECT_TRUE(lineas.contains(QStringLiteral("12901 Alqueries, les/Alquerías del Niño Perdido")));
}

TEST(MunicipiosDatos, CanaryIslandsTableIsTheirPartOfTheList)
{
    // The Canary Islands table must equal, line for line and in order, the lines of provinces 35
    // and 38 in the full list.
    const QStringList todas = LineasTabla(QStringLiteral("MUNICIPIOS.TAB"));
    const QStringList canarias = LineasTabla(QStringLiteral("MUNICIPIOS_IGIC.TAB"));
    EXPECT_EQ(canarias.size(), 88);
    QStringList esperadas;
    for (const QString& l : todas)
        if (l.startsWith(QLatin1String("35")) || l.startsWith(QLatin1String("38")))
            esperadas << l;
    EXPECT_EQ(canarias, esperadas);
}

// ---- Reading, result string and search ----------------------------------------------------------

TEST(Municipios, ResultStringTakesCodeNameAndProvinceByPosition)
{
    // The code is the first five characters and the name is the rest, trimmed. The province name
    // is looked up by the code's first two digits, and the string always ends with ";". A line
    // shorter than five characters becomes the whole code with empty parts.
    const struct {
        const char* linea;
        const char* cadena;
    } casos[] = {
        {"01001 Alegría-Dulantzi", "01001;Alegría-Dulantzi;Araba/Álava;"},
        {"02003   Albacete  ", "02003;Albacete;Albacete;"},
        {"00123 Ninguna", "00123;Ninguna;;"},
        {"53001 Fuera", "53001;Fuera;;"},
        {"03001 Sin provincia en la lista", "03001;Sin provincia en la lista;;"},
        {"AB123 Letras", "AB123;Letras;;"},
        {"1234", "1234;;;"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Municipios::CadenaMunicipio(QString::fromUtf8(c.linea), kProvincias), QString::fromUtf8(c.cadena))
            << c.linea;
}

TEST(Municipios, TablesAreReadInTheirCodePageWithEitherLineEnd)
{
    // Windows-1252 bytes; blank and whitespace-only lines are dropped, and LF works as well as CR
    // LF.
    const QByteArray municipios = "28005 Alcal\xe1 de Henares\r\n   \r\n\r\n24089 Le\xf3n\n";
    EXPECT_EQ(Municipios::LineasMunicipios(municipios),
              (QStringList{QStringLiteral("28005 Alcalá de Henares"), QStringLiteral("24089 León")}));
    // A province table with LF line ends still finds every name at its place.
    EXPECT_EQ(Municipios::ListaProvincias("01\tAraba/\xc1lava\n02\tAlbacete\n"),
              (QStringList{"01", QStringLiteral("Araba/Álava"), "02", "Albacete", ""}));
    EXPECT_EQ(Municipios::ListaProvincias("01\tAraba/\xc1lava\r\n02\tAlbacete\r\n"),
              (QStringList{"01", QStringLiteral("Araba/Álava"), "02", "Albacete", ""}));
}

TEST(Municipios, SearchIgnoresCaseAndAccentsStartsAfterTheSelectionAndDoesNotWrap)
{
    // Rows 0 to 6. Rows 5 and 6 differ only by ñ and n.
    const QStringList l{QStringLiteral("02007 Alcalá del Júcar"), QStringLiteral("11001 Alcalá de los Gazules"),
                        QStringLiteral("28005 Alcalá de Henares"), QStringLiteral("28079 Madrid"),
                        QStringLiteral("31001 Abáigar"), QStringLiteral("33044 Peñamellera Alta"),
                        QStringLiteral("33045 Penamellera Baja")};
    const struct {
        const char* texto;
        int seleccionada;
        int fila;
    } casos[] = {
        {"ALCALÁ DE HENARES", -1, 2}, {"alcalá", -1, 0},   {"alcalá", 0, 1},   {"alcalá", 2, -1},
        {"28079", -1, 3},             {" Madrid", -1, 3},  {"  ", -1, -1},
        // Without regard to accents either, as the databases compare names.
        {"alcala", -1, 0},            {"alcala", 0, 1},    {"ALCALA DE HENARES", -1, 2}, {"del jucar", -1, 0},
        {"ABAIGAR", -1, 4},           {"ÁBÁIGAR", -1, 4},
        // Ñ stays a letter of its own.
        {"peñamellera", -1, 5},       {"penamellera", -1, 6},
    };
    // The result is the matching row, or -1 when no row after the start matches.
    for (const auto& c : casos)
        EXPECT_EQ(Municipios::BuscarLinea(l, QString::fromUtf8(c.texto), c.seleccionada), c.fila)
            << c.texto << " after " << c.seleccionada;
}

TEST(Municipios, APickIsCutToTheSizesOfItsFields)
{
    // The arguments are the sizes for the code, the name and the province. The 41-character name
    // is cut to 40, which drops its final "o". A size of 0 leaves the name as it is, and 3 turns
    // "Madrid" into "Mad".
    EXPECT_EQ(Municipios::RecortarCadenaMunicipio(
                  QStringLiteral("12901;Alqueries, les/Alquerías del Niño Perdido;Castellón/Castelló;"), 5, 40, 40),
              QStringLiteral("12901;Alqueries, les/Alquerías del Niño Perdid;Castellón/Castelló;"));
    EXPECT_EQ(Municipios::RecortarCadenaMunicipio(QStringLiteral("28005;Alcalá de Henares;;"), 5, 40, 40),
              QStringLiteral("28005;Alcalá de Henares;;"));
    EXPECT_EQ(Municipios::RecortarCadenaMunicipio(QStringLiteral("28005;Alcalá de Henares;Madrid;"), 5, 0, 3),
              QStringLiteral("28005;Alcalá de Henares;Mad;"));
}

// ---- The window ---------------------------------------------------------------------------------

class TipoMuniTest : public AppTest {
protected:
    // Points the program folder at the source data, so the picker reads the shipped tables.
    void SetUp() override
    {
        AppTest::SetUp();
        app().PathAplicacion = CarpetaDatos();
    }
    // A program folder holding only the given shipped tables.
    void CarpetaCon(const QStringList& ficheros)
    {
        // Builds app/2023 under the test's temporary root and copies in only the listed tables, so
        // any that are left out are missing.
        const QString carpeta = t->folders.root() + QStringLiteral("app/");
        QDir().mkpath(carpeta + QStringLiteral("2023"));
        for (const QString& f : ficheros)
            QFile::copy(CarpetaDatos() + QStringLiteral("2023/") + f, carpeta + QStringLiteral("2023/") + f);
        app().PathAplicacion = carpeta;
    }
    // The dialog handed to an onDialog hook is the picker itself.
    static TipoMUNI& Picker(QDialog& d) { return static_cast<TipoMUNI&>(d); }
    static QString Seleccion(TipoMUNI& w)
    {
        // The text of the selected line, or empty when nothing is selected.
        const int f = w.FilaSeleccionada();
        return f < 0 ? QString() : w.List1->item(f)->text();
    }
};

TEST_F(TipoMuniTest, FindsTheTownFromUpperCaseAndReturnsCodeNameAndProvince)
{
    // The hook runs while the picker is shown and returns its result in place of a real modal
    // loop.
    prompter().onDialog("TipoMUNI", [](QDialog& d) {
        TipoMUNI& w = Picker(d);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Selecione la población"));
        EXPECT_EQ(w.List1->count(), 8131);
        EXPECT_EQ(w.List1->item(0)->text(), QStringLiteral("01001 Alegría-Dulantzi"));
        EXPECT_EQ(Seleccion(w), QStringLiteral("01001 Alegría-Dulantzi"));
        // The search box holds the argument trimmed, and the first line starts out selected.
        EXPECT_EQ(w.Cmp->text(), QStringLiteral("ALCALÁ DE HENARES"));
        QTest::mouseClick(w.CmSig, Qt::LeftButton);
        EXPECT_EQ(Seleccion(w), QStringLiteral("28005 Alcalá de Henares"));
        QTest::keyClick(w.List1, Qt::Key_Return);
        return w.result();
    });
    const QString r = Municipios::SeleccionarMunicipio(app(), QStringLiteral("  ALCALÁ DE HENARES "));
    EXPECT_EQ(r, QStringLiteral("28005;Alcalá de Henares;Madrid;"));
    // The returned string is also left in TextoRetorno.
    EXPECT_EQ(app().TextoRetorno, r);
}

TEST_F(TipoMuniTest, NextContinuesAfterTheFoundLineAndReportsTheEnd)
{
    // One "not found" message is scripted for each failing search at the end of the list. The
    // first is checked with its "Información" title.
    prompter().expect(QStringLiteral("El valor no se ha encontrado."), MsgAnswer::Ok, QStringLiteral("Información"));
    prompter().expect(QStringLiteral("El valor no se ha encontrado."));
    prompter().onDialog("TipoMUNI", [](QDialog& d) {
        TipoMUNI& w = Picker(d);
        // "alcalá de" also matches "Alcalá del …", so Júcar is found before Gazules.
        w.Cmp->setText(QStringLiteral("alcalá de"));
        w.CmSig_Click();
        EXPECT_EQ(Seleccion(w), QStringLiteral("02007 Alcalá del Júcar"));
        w.CmSig_Click();
        EXPECT_EQ(Seleccion(w), QStringLiteral("11001 Alcalá de los Gazules"));
        QTest::keyClick(w.Cmp, Qt::Key_Return);  // Enter in the search box searches too
        EXPECT_EQ(Seleccion(w), QStringLiteral("11002 Alcalá del Valle"));

        w.Cmp->setText(QStringLiteral("28005"));
        w.CmSig_Click();
        EXPECT_EQ(Seleccion(w), QStringLiteral("28005 Alcalá de Henares"));
        w.CmSig_Click();  // no second line: the message, the selection stays
        EXPECT_EQ(Seleccion(w), QStringLiteral("28005 Alcalá de Henares"));
        w.CmSig_Click();  // and again, until the search box is entered
        // Entering the search box starts the next search from the top.
        QFocusEvent entrada(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(w.Cmp, &entrada);
        EXPECT_EQ(w.FilaSeleccionada(), -1);
        w.Cmp->setText(QStringLiteral("01001"));
        w.CmSig_Click();
        EXPECT_EQ(Seleccion(w), QStringLiteral("01001 Alegría-Dulantzi"));
        // A double-click on the selected line accepts it, just as Enter does.
        emit w.List1->itemDoubleClicked(w.List1->item(w.FilaSeleccionada()));
        return w.result();
    });
    EXPECT_EQ(Municipios::SeleccionarMunicipio(app(), QString()), QStringLiteral("01001;Alegría-Dulantzi;Araba/Álava;"));
}

TEST_F(TipoMuniTest, EscOrNoSelectionReturnsNothing)
{
    // Set beforehand to show that a cancelled pick empties it.
    app().TextoRetorno = QStringLiteral("antes");
    prompter().onDialog("TipoMUNI", [](QDialog& d) {
        TipoMUNI& w = Picker(d);
        // A blank argument leaves the search box empty.
        EXPECT_TRUE(w.Cmp->text().isEmpty());
        w.List1->clearSelection();
        // With nothing selected, accepting does nothing and the dialog stays rejected.
        w.Aceptar();  // nothing selected: nothing happens
        EXPECT_EQ(w.result(), QDialog::Rejected);
        QTest::keyClick(&w, Qt::Key_Escape);
        return w.result();
    });
    EXPECT_TRUE(Municipios::SeleccionarMunicipio(app(), QStringLiteral("   ")).isEmpty());
    EXPECT_TRUE(app().TextoRetorno.isEmpty());
}

TEST_F(TipoMuniTest, MissingTablesAreReported)
{
    // With an empty folder, the missing municipalities table is reported with its full path, and
    // no picker is shown.
    CarpetaCon({});
    prompter().expect(QStringLiteral("No se encuentra el fichero de Municipios:\n\n") + app().PathAplicacion
                      + QStringLiteral("2023/MUNICIPIOS.TAB\n\nIntente reinstalar la aplicación o contacte con Vro "
                                       "Informática."));
    EXPECT_TRUE(Municipios::SeleccionarMunicipio(app(), QStringLiteral("Madrid")).isEmpty());
    EXPECT_TRUE(prompter().dialogsShown().isEmpty());

    // Without the province table the list still works and the province part is empty.
    CarpetaCon({Municipios::FicheroMunicipios});
    prompter().expect(QStringLiteral("No se encuentra el fichero de Provincias:\n\n") + app().PathAplicacion
                      + QStringLiteral("2023/PROVINCIAS.TAB"));
    prompter().onDialog("TipoMUNI", [](QDialog& d) {
        TipoMUNI& w = Picker(d);
        w.CmSig_Click();
        w.Aceptar();
        return w.result();
    });
    EXPECT_EQ(Municipios::SeleccionarMunicipio(app(), QStringLiteral("Alcalá de Henares")),
              QStringLiteral("28005;Alcalá de Henares;;"));
}

TEST_F(TipoMuniTest, IgicTagReadsTheCanaryIslandsTable)
{
    // The "IGIC" tag loads the 88-line Canary Islands table. Searching "laguna" there finds San
    // Cristóbal de La Laguna first.
    prompter().onDialog("TipoMUNI", [](QDialog& d) {
        TipoMUNI& w = Picker(d);
        EXPECT_EQ(w.List1->count(), 88);
        w.CmSig_Click();
        w.Aceptar();
        return w.result();
    });
    EXPECT_EQ(Municipios::SeleccionarMunicipio(app(), QStringLiteral("laguna"), nullptr, QStringLiteral("IGIC")),
              QStringLiteral("38023;San Cristóbal de La Laguna;Santa Cruz de Tenerife;"));
}
