// The incidents window, offscreen, on a data folder with scripted answers: filling from the
// catalogue, the keys of the concept and the last field, dates, the checks, the picker, new
// incidents and the tabs.

#include "clients/ui/incidencias.h"
#include "tests/clients/ui/sub_ventanas_fixture.h"
#include "foundation/ui/selectores.h"

#include <QApplication>
#include <QLabel>

using namespace sub_ventanas;

namespace {

// Fixture on the shared sub-window base: every test starts with client C1 and two catalogue
// concepts, HON and IVA1, which the filling tests compare against. The fields are addressed by
// index: 0 concept, 1 date, 2 description, 3 fee, 4 provision, 5 supplies, 6 IVA flag, 7
// withholding flag, 8 quantity.
class IncidenciasTest : public SubVentanaTest {
protected:
    void SetUp() override
    {
        SubVentanaTest::SetUp();
        // The header test expects "C1 - García, Ana  " from these parts, so the blank second
        // surname and the name still shape the caption text.
        Cliente(QStringLiteral("C1"), QStringLiteral("García"), QStringLiteral(" "), QStringLiteral("Ana"));
        // Fee 123450 cents shows as "1.234,50" and 10 units of supplies as "10,00". The fifth
        // value shows up in the withholding flag and the sixth in the IVA flag: HON fills
        // withholding "Sí" and IVA "No".
        General({"HON", "Honorarios", Currency::fromCents(123450), Currency::fromUnits(10), "Sí", "No", "M",
                 Currency()});
        // The mirror of HON: 60,00 fee, no supplies (shown "0,00"), IVA "Sí", withholding "No".
        // The lower-case "iva1" cases show that the catalogue lookup ignores case.
        General({"IVA1", "Declaración de IVA", Currency::fromUnits(60), Currency(), "No", "Sí", "T", Currency()});
    }
    // The key is the Contador of the incident to show first; an empty key, or one that is not
    // among this client's incidents, shows the first record.
    Incidencias& AbrirInc(const QString& clave = {}) { return Abrir<Incidencias>(clave); }
    // Reads one stored column of one incident by its Contador. The column name is spliced into the
    // SQL inside brackets, so only fixed names from these tests are passed.
    DbValue Campo(std::int64_t contador, const QString& campo)
    {
        return Valor(QStringLiteral("SELECT [") + campo + QStringLiteral("] FROM [Incidencias] WHERE Contador=?"),
                     {DbValue(contador)});
    }
};

}  // namespace

// Opening on a key shows that record. The caption counts only C1's two incidents, not the other
// client's one.
TEST_F(IncidenciasTest, FirstDisplayCaptionHeaderAndTheIncidentAskedFor)
{
    Incidencia(QStringLiteral("C1"), QStringLiteral("B"), QStringLiteral("Segunda"));
    const auto primera = Incidencia(QStringLiteral("C1"), QStringLiteral("A"), QStringLiteral("Primera"));
    const auto otra = Incidencia(QStringLiteral("C2"), QStringLiteral("0"), QStringLiteral("De otro cliente"));
    // "Segunda" was stored just before "Primera", so its counter is the one below.
    const auto segunda = primera - 1;

    auto& w = AbrirInc(QString::number(segunda));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Incidencias - Registros (2)"));
    EXPECT_EQ(w.LbCod->text(), QStringLiteral("C1 - García, Ana  "));
    EXPECT_EQ(w.TextoCmp(2), QStringLiteral("Segunda"));
    // The concept field takes the focus on opening, and the picker button is shown with it. The
    // quantity field stays hidden while quantity mode is off.
    EXPECT_TRUE(Linea(w, 0)->hasFocus());
    EXPECT_TRUE(w.ImBrw->isVisible());
    EXPECT_TRUE(w.Campo(8)->isHidden());

    // Although "Primera" was stored after "Segunda", it is the record shown first when the key
    // belongs to another client.
    EXPECT_EQ(AbrirInc(QString::number(otra)).TextoCmp(2), QStringLiteral("Primera"))
        << "another client's incident is not there: the first";
}

// A table that cannot be opened is named in the report, not the statement that reads it.
TEST_F(IncidenciasTest, AFailedOpeningNamesTheTable)
{
    // Renaming the table makes the window's first read fail when it is constructed.
    Bd().execute(QStringLiteral("ALTER TABLE [Incidencias] RENAME TO [IncidenciasFuera]"));
    // Error reports are accepted here so that the one raised by the failed open can be read back
    // and checked.
    prompter().allowErrorReports();
    // Built directly with client C1 and no key; the report is raised during construction.
    Incidencias w(app(), QStringLiteral("C1"), QString());
    ASSERT_EQ(prompter().errorReports().size(), 1u);
    const QString descripcion = prompter().errorReports()[0].description;
    // The description must start with the table name, not with the SQL statement.
    EXPECT_TRUE(descripcion.startsWith(QStringLiteral("Fichero: Incidencias\n"))) << descripcion.toStdString();
}

// A record saved with Ctrl+G is not modified: Esc then closes without asking.
TEST_F(IncidenciasTest, EscAfterASaveAsksNothing)
{
    const auto id = Incidencia(QStringLiteral("C1"), QStringLiteral("A"), QStringLiteral("Una"));
    auto& w = AbrirInc();
    Escribir(w, 2, QStringLiteral("Otra descripción"));
    // Ctrl+G saves from the description field. The stored text and the cleared modified flag both
    // show that the save happened.
    QTest::keyClick(Linea(w, 2), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(Campo(id, QStringLiteral("DescripcionConcepto")).toString(), QStringLiteral("Otra descripción"));
    EXPECT_FALSE(w.Modificado());
    // No question is scripted, so Esc must close without asking whether to save.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

// The concept is set last, after the provision and the date, so each case also shows that the
// catalogue fill leaves those two fields alone.
TEST_F(IncidenciasTest, EnterOnTheConceptFillsFromTheCatalogueWhenItChanged)
{
    Incidencia(QStringLiteral("C1"), QStringLiteral("A"), QStringLiteral("Original"));
    const struct {
        const char* concepto;
        const char* descripcion;
        const char* honorarios;
        const char* suplidos;
        const char* iva;
        const char* retencion;
    } casos[] = {
        {"HON", "Honorarios", "1.234,50", "10,00", "No", "Sí"},
        {"iva1", "Declaración de IVA", "60,00", "0,00", "Sí", "No"},
        {"ZZZ", "", "", "", "No", "No"},
    };
    // Each case opens a fresh window on the same stored incident, whose concept "A" differs from
    // every typed code. An unknown code such as "ZZZ" empties the description and amounts and sets
    // both flags to "No".
    for (const auto& c : casos) {
        auto& w = AbrirInc();
        Escribir(w, 4, QStringLiteral("5"));
        Escribir(w, 1, QStringLiteral("02-03"));
        Escribir(w, 0, QString::fromUtf8(c.concepto));
        QTest::keyClick(Linea(w, 0), Qt::Key_Return);
        EXPECT_EQ(w.TextoCmp(2), QString::fromUtf8(c.descripcion)) << c.concepto;
        EXPECT_EQ(w.TextoCmp(3), QString::fromUtf8(c.honorarios)) << c.concepto;
        EXPECT_EQ(w.TextoCmp(5), QString::fromUtf8(c.suplidos)) << c.concepto;
        EXPECT_EQ(w.TextoCmp(6), QString::fromUtf8(c.iva)) << c.concepto;
        EXPECT_EQ(w.TextoCmp(7), QString::fromUtf8(c.retencion)) << c.concepto;
        EXPECT_EQ(w.TextoCmp(4), QStringLiteral("5,00")) << "the provision is kept";
        EXPECT_EQ(w.TextoCmp(1), QStringLiteral("02-03")) << "the date is kept";
        // After the fill, Enter moves the focus from the concept to the date field.
        EXPECT_TRUE(Linea(w, 1)->hasFocus()) << "the focus moves on";
        EXPECT_TRUE(w.Modificado());
        // Closed between cases so that the next iteration opens a new window.
        w.Cerrar();
    }

    // Enter without a change keeps what was typed.
    auto& w = AbrirInc();
    Escribir(w, 0, QStringLiteral("HON"));
    QTest::keyClick(Linea(w, 0), Qt::Key_Return);
    Escribir(w, 3, QStringLiteral("99"));
    Linea(w, 0)->setFocus();
    QTest::keyClick(Linea(w, 0), Qt::Key_Return);
    // 99 is reformatted as "99,00" and is not overwritten by HON's 1.234,50.
    EXPECT_EQ(w.TextoCmp(3), QStringLiteral("99,00"));
    EXPECT_EQ(w.CodigoAlEntrar(), QStringLiteral("HON"));
}

// However the concept code is left, a changed code fills the incident from the catalogue, and so
// does a code whose incident still holds a new incident's empty values; a code left as it was keeps
// what the user typed.
TEST_F(IncidenciasTest, LeavingTheConceptFillsFromTheCatalogueHoweverItIsLeft)
{
    // The three ways of leaving the concept field, each of which must trigger the same fill
    // decision.
    enum class Salida { Tab, Clic, Intro };
    const struct {
        const char* caso;
        const char* antes;     // the incident's concept as stored ("" none)
        bool vacia;            // stored with an empty description, no amounts, both flags "No"
        const char* tecleado;  // typed over the code (nullptr: left as it was)
        Salida salida;
        bool rellena;  // filled from the catalogue (the record then marked)
        const char* descripcion;
        const char* honorarios;
        const char* iva;
    } casos[] = {
        {"new code, Tab", "A", false, "IVA1", Salida::Tab, true, "Declaración de IVA", "60,00", "Sí"},
        {"new code, click on the fee", "A", false, "iva1", Salida::Clic, true, "Declaración de IVA", "60,00", "Sí"},
        {"new code, Enter", "A", false, "HON", Salida::Intro, true, "Honorarios", "1.234,50", "No"},
        {"same code, empty incident, Tab", "IVA1", true, nullptr, Salida::Tab, true, "Declaración de IVA", "60,00",
         "Sí"},
        {"same code, empty incident, retyped, click", "IVA1", true, "IVA1", Salida::Clic, true, "Declaración de IVA",
         "60,00", "Sí"},
        {"same code, own values, Tab", "IVA1", false, nullptr, Salida::Tab, false, "Original", "10,00", "No"},
        {"same code, own values, retyped, click", "IVA1", false, "IVA1", Salida::Clic, false, "Original", "10,00",
         "No"},
        {"same code, own values, Enter", "IVA1", false, nullptr, Salida::Intro, false, "Original", "10,00", "No"},
        {"unknown code, empty incident, Tab", "ZZZ", true, nullptr, Salida::Tab, false, "", "0,00", "No"},
    };
    // Each case starts from an empty table, so the window shows only the one incident built for
    // it.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Bd().execute(QStringLiteral("DELETE FROM [Incidencias]"));
        const auto id = Incidencia(QStringLiteral("C1"), QString::fromUtf8(c.antes), QStringLiteral("Original"));
        // Nulling the description and zeroing the fee turns the stored incident into the empty
        // values of a new incident. With its own code unchanged, such an incident is still filled
        // from the catalogue.
        if (c.vacia)
            Bd().execute(QStringLiteral("UPDATE [Incidencias] SET DescripcionConcepto = NULL, ImporteConcepto = 0 "
                                        "WHERE Contador = ?"),
                         {DbValue(id)});
        auto& w = AbrirInc();
        // The check only means something if the focus starts on the concept field, so that each
        // exit really leaves it.
        ASSERT_TRUE(Linea(w, 0)->hasFocus());
        if (c.tecleado)
            Escribir(w, 0, QString::fromUtf8(c.tecleado));
        switch (c.salida) {
        case Salida::Tab: QTest::keyClick(Linea(w, 0), Qt::Key_Tab); break;
        // Clicking the fee field takes the focus away from the concept, just as Tab does.
        case Salida::Clic: QTest::mouseClick(Linea(w, 3), Qt::LeftButton); break;
        case Salida::Intro: QTest::keyClick(Linea(w, 0), Qt::Key_Return); break;
        }
        // If the focus had stayed on the concept, no leave would have happened and the
        // expectations below would test nothing.
        ASSERT_FALSE(Linea(w, 0)->hasFocus());
        EXPECT_EQ(w.TextoCmp(2), QString::fromUtf8(c.descripcion));
        EXPECT_EQ(w.TextoCmp(3), QString::fromUtf8(c.honorarios));
        EXPECT_EQ(w.TextoCmp(6), QString::fromUtf8(c.iva));
        // Modified is true exactly when a fill happened. Leaving an unchanged code over the
        // record's own values marks nothing.
        EXPECT_EQ(w.Modificado(), c.rellena);
        // A fill is saved with Ctrl+G from whatever widget now has the focus, and the stored IVA
        // flag must match what was shown.
        if (c.rellena) {
            // What was filled is what is saved.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::ControlModifier);
            EXPECT_EQ(Campo(id, QStringLiteral("AplicaIVA")).toString(), QString::fromUtf8(c.iva));
        }
        w.Cerrar();
    }

    // A code typed and left fills once: the fee typed after it is kept when the code is left again.
    Bd().execute(QStringLiteral("DELETE FROM [Incidencias]"));
    Incidencia(QStringLiteral("C1"), QStringLiteral("A"), QStringLiteral("Original"));
    auto& w = AbrirInc();
    Escribir(w, 0, QStringLiteral("IVA1"));
    QTest::keyClick(Linea(w, 0), Qt::Key_Tab);
    Escribir(w, 3, QStringLiteral("99"));
    QTest::mouseClick(Linea(w, 0), Qt::LeftButton);
    ASSERT_TRUE(Linea(w, 0)->hasFocus());
    QTest::keyClick(Linea(w, 0), Qt::Key_Tab);
    EXPECT_EQ(w.TextoCmp(3), QStringLiteral("99,00"));
    EXPECT_EQ(w.TextoCmp(6), QStringLiteral("Sí"));
    w.Cerrar();

    // Another record shown while the code keeps the focus is compared with its own code: leaving it
    // fills nothing.
    Incidencia(QStringLiteral("C1"), QStringLiteral("IVA1"), QStringLiteral("Segunda"));
    auto& otra = AbrirInc();
    ASSERT_TRUE(Linea(otra, 0)->hasFocus());
    // F7 shows the other record without taking the focus off the concept. The code to compare must
    // then be the new record's IVA1, not the "A" that was shown on entering.
    QTest::keyClick(Linea(otra, 0), Qt::Key_F7);
    ASSERT_EQ(otra.TextoCmp(0), QStringLiteral("IVA1"));
    ASSERT_TRUE(Linea(otra, 0)->hasFocus());
    QTest::keyClick(Linea(otra, 0), Qt::Key_Tab);
    EXPECT_EQ(otra.TextoCmp(2), QStringLiteral("Segunda"));
    EXPECT_EQ(otra.TextoCmp(6), QStringLiteral("No"));
    // Leaving compares IVA1 with IVA1, so "Segunda" and IVA "No" stay and nothing is marked
    // modified.
    EXPECT_FALSE(otra.Modificado());
}

TEST_F(IncidenciasTest, ALongCatalogueDescriptionIsCutToTheIncidentsSizeAndSaves)
{
    // 200 characters: 60 x's and then 140 y's. Cutting to 50 keeps only x's, so the expected text
    // is 50 x's.
    const QByteArray larga = QByteArray(60, 'x') + QByteArray(140, 'y');
    General({"LARG", larga.constData(), Currency::fromUnits(1), Currency(), "No", "No", " ", Currency()});
    const auto id = Incidencia(QStringLiteral("C1"), QStringLiteral("A"), QStringLiteral("Original"));
    auto& w = AbrirInc();
    Escribir(w, 0, QStringLiteral("LARG"));
    // Enter fills the description cut to 50 characters, and the focus moves to the date field.
    // That is why Ctrl+G is sent to the date field next.
    QTest::keyClick(Linea(w, 0), Qt::Key_Return);
    EXPECT_EQ(w.TextoCmp(2), QString(50, QLatin1Char('x')));
    QTest::keyClick(Linea(w, 1), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(Campo(id, QStringLiteral("DescripcionConcepto")).toString(), QString(50, QLatin1Char('x')));
    EXPECT_EQ(Campo(id, QStringLiteral("Concepto")).toString(), QStringLiteral("LARG"));
    // The saved row holds the cut description and the new code, and the save clears the modified
    // flag.
    EXPECT_FALSE(w.Modificado());
}

TEST_F(IncidenciasTest, EnterOnTheWithholdingFlagGoesBackToTheConcept)
{
    Incidencia(QStringLiteral("C1"), QStringLiteral("A"), QStringLiteral("Una"));
    auto& w = AbrirInc();
    // Enter on the last flag wraps to the concept instead of closing or saving the window.
    Linea(w, 7)->setFocus();
    QTest::keyClick(Linea(w, 7), Qt::Key_Return);
    EXPECT_TRUE(Linea(w, 0)->hasFocus());
    EXPECT_TRUE(w.isVisible());
    // The picker button is shown only while the concept field has the focus. Moving to the
    // description hides it.
    EXPECT_TRUE(w.ImBrw->isVisible()) << "the picker follows the concept field";
    Linea(w, 2)->setFocus();
    EXPECT_FALSE(w.ImBrw->isVisible());
}

TEST_F(IncidenciasTest, DatesAndTheChecksOnSaving)
{
    const auto id = Incidencia(QStringLiteral("C1"), QStringLiteral("A"), QStringLiteral("Una"));
    // Each case types a date and saves. Valid input is stored; invalid input raises the validation
    // message and leaves the stored date as it was.
    const struct {
        const char* texto;
        QDate guardada;  // invalid: stored Null
        bool valida;
    } casos[] = {
        {"15-03", QDate(2023, 3, 15), true},
        {"15-03-2022", QDate(2022, 3, 15), true},
        {"150323", QDate(2023, 3, 15), true},
        {"", QDate(), true},
        {"31-02-2023", QDate(2023, 3, 1), false},
        {"13-13", QDate(2023, 3, 1), false},
    };
    // Before each case the stored date is reset to 2023-03-01, so the invalid cases can show that
    // it was left untouched.
    for (const auto& c : casos) {
        Bd().execute(QStringLiteral("UPDATE [Incidencias] SET FechaIncidencia=? WHERE Contador=?"),
                     {DbValue(QDate(2023, 3, 1)), DbValue(id)});
        auto& w = AbrirInc();
        Escribir(w, 1, QString::fromUtf8(c.texto));
        // Only the invalid dates script the message, under the title "Validaciones". "31-02-2023"
        // is an impossible day and "13-13" an impossible month.
        if (!c.valida)
            prompter().expect(QStringLiteral("=> La fecha es incorrecta."), MsgAnswer::Ok, QStringLiteral("Validaciones"));
        QTest::keyClick(Linea(w, 1), Qt::Key_G, Qt::ControlModifier);
        const DbValue v = Campo(id, QStringLiteral("FechaIncidencia"));
        // An empty date is stored as Null; every other case expects a real date.
        if (c.guardada.isValid())
            EXPECT_EQ(v.toDate(), c.guardada) << c.texto;
        else
            EXPECT_TRUE(v.isNull()) << c.texto;
        w.Cerrar();
    }

    // Two problems at once, an empty description and the date "99-99". Moving to another record
    // with F7 runs the checks and lists both in one message, the date first.
    auto& w = AbrirInc();
    Escribir(w, 2, QString());
    Escribir(w, 1, QStringLiteral("99-99"));
    prompter().expect(QStringLiteral("Verificar los siguientes datos:"));
    QTest::keyClick(Linea(w, 1), Qt::Key_F7);
    EXPECT_EQ(UltimoMensaje(), QStringLiteral("Verificar los siguientes datos:\n\n=> La fecha es incorrecta.\n"
                                              "=> Se ha de informar una descripción.\n"));
    // The move is refused: the focus returns to the date field, and the stored description is
    // still "Una".
    EXPECT_TRUE(Linea(w, 1)->hasFocus());
    EXPECT_EQ(Campo(id, QStringLiteral("DescripcionConcepto")).toString(), QStringLiteral("Una"));
}

TEST_F(IncidenciasTest, ThePickerFillsTheIncidentAndMovesToTheDate)
{
    Incidencia(QStringLiteral("C1"), QStringLiteral("A"), QStringLiteral("Una"));
    auto& w = AbrirInc();
    QStringList tipos;
    QString respuesta;
    // Replaces the concept browser with a stub that records the type it is asked for and returns
    // the scripted answer. An empty answer stands for a cancelled pick.
    Selectores::De(app()).Brw = [&](const QString& tipo, const QString&, const QString&) {
        tipos << tipo;
        return respuesta;
    };
    // Ctrl+L on the concept opens the picker. The empty answer leaves the code unchanged and the
    // record unmodified.
    QTest::keyClick(Linea(w, 0), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(w.TextoCmp(0), QStringLiteral("A")) << "cancelled: unchanged";
    EXPECT_FALSE(w.Modificado());

    respuesta = QStringLiteral("IVA1");
    // The picker button is the second way in. The pick fills like Enter, sets the code on entering
    // to IVA1 and moves to the date.
    QTest::mouseClick(w.ImBrw, Qt::LeftButton);
    EXPECT_EQ(w.TextoCmp(0), QStringLiteral("IVA1"));
    EXPECT_EQ(w.TextoCmp(2), QStringLiteral("Declaración de IVA"));
    EXPECT_EQ(w.TextoCmp(3), QStringLiteral("60,00"));
    EXPECT_EQ(w.TextoCmp(6), QStringLiteral("Sí"));
    EXPECT_EQ(w.CodigoAlEntrar(), QStringLiteral("IVA1"));
    EXPECT_TRUE(Linea(w, 1)->hasFocus());
    EXPECT_TRUE(w.Modificado());
    // Both openings asked for the general concepts catalogue, once each.
    EXPECT_EQ(tipos, QStringList(2, QStringLiteral("ConceptosGen")));
}

TEST_F(IncidenciasTest, TheFirstIncidentOfAClientStartsWithBothFlagsNo)
{
    // With no incidents for the client, opening asks whether to create one. The answer is Yes,
    // with the third value "Nuevo".
    prompter().expect(QStringLiteral("No existen registros. ¿Crear un registro ahora?"), MsgAnswer::Yes,
                      QStringLiteral("Nuevo"));
    auto& w = AbrirInc();
    ASSERT_TRUE(w.isVisible());
    // The new row is inserted at once, so its counter can be read before anything is saved.
    const auto id = Valor(QStringLiteral("SELECT MAX(Contador) FROM [Incidencias] WHERE Codigo='C1'")).toInt64();
    ASSERT_GT(id, 0);
    // A new incident starts with both flags "No" and no date, and the window counts it as
    // modified.
    EXPECT_EQ(Campo(id, QStringLiteral("AplicaIVA")).toString(), QStringLiteral("No"));
    EXPECT_EQ(Campo(id, QStringLiteral("AplicaRetencion")).toString(), QStringLiteral("No"));
    EXPECT_TRUE(Campo(id, QStringLiteral("FechaIncidencia")).isNull());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Incidencias - Registros (1)"));
    EXPECT_TRUE(w.Modificado());
    EXPECT_TRUE(Linea(w, 0)->hasFocus());

    // Filled and saved without a date: stored Null.
    Escribir(w, 0, QStringLiteral("HON"));
    QTest::keyClick(Linea(w, 0), Qt::Key_Return);
    prompter().expect(QStringLiteral("¿ Grabar antes de Salir ?"), MsgAnswer::Yes);
    // LbOp[0] leaves the window. Because the record is modified, it asks whether to save, and Yes
    // stores HON's values with the date still Null.
    QTest::mouseClick(w.LbOp[0], Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Campo(id, QStringLiteral("DescripcionConcepto")).toString(), QStringLiteral("Honorarios"));
    EXPECT_EQ(Campo(id, QStringLiteral("ImporteConcepto")).toCurrency(), Currency::fromCents(123450));
    EXPECT_EQ(Campo(id, QStringLiteral("AplicaRetencion")).toString(), QStringLiteral("Sí"));
    EXPECT_TRUE(Campo(id, QStringLiteral("FechaIncidencia")).isNull());
}

TEST_F(IncidenciasTest, DecliningTheFirstIncidentCloses)
{
    // Declining the creation question leaves the window hidden and inserts no row.
    prompter().expect(QStringLiteral("No existen registros. ¿Crear un registro ahora?"), MsgAnswer::No);
    EXPECT_FALSE(AbrirInc().isVisible());
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM [Incidencias]")).toInt64(), 0);
}

TEST_F(IncidenciasTest, QuantityModeShowsTheQuantityAfterTheAmounts)
{
    // Quantity mode is switched on before opening, since the layout is decided when the window is
    // built.
    app().MostrarCantidad = QStringLiteral("Sí");
    Incidencia(QStringLiteral("C1"), QStringLiteral("A"), QStringLiteral("Una"));
    auto& w = AbrirInc();
    ASSERT_TRUE(w.Campo(8)->isVisible());
    EXPECT_TRUE(w.LbCmp[8]->isVisible());
    // The quantity field sits above the IVA flag, that is, after the amounts.
    EXPECT_LT(w.Campo(8)->y(), w.Campo(6)->y());
    Linea(w, 5)->setFocus();
    // In this mode Enter on supplies jumps to the quantity field.
    QTest::keyClick(Linea(w, 5), Qt::Key_Return);
    EXPECT_TRUE(Linea(w, 8)->hasFocus());
}

TEST_F(IncidenciasTest, TheConceptsTabSavesAndLeavesTheRequest)
{
    const auto id = Incidencia(QStringLiteral("C1"), QStringLiteral("A"), QStringLiteral("Una"));
    auto& w = AbrirInc();
    // Pressing the second tab keeps the window open.
    QTest::mousePress(w.LbMnt[1], Qt::LeftButton);
    EXPECT_TRUE(w.isVisible());
    w.PonerTextoCmp(2, QStringLiteral("Cambiada"));
    // The first tab saves the change without asking and closes. The request it leaves behind is
    // folder 0 with an empty key.
    QTest::mousePress(w.LbMnt[0], Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.Peticion.Carpeta, 0);
    EXPECT_EQ(w.Peticion.Clave, QString());
    EXPECT_EQ(Campo(id, QStringLiteral("DescripcionConcepto")).toString(), QStringLiteral("Cambiada"));
}

// An incident added with Nuevo and left with "No" to saving is taken away again; one saved, or one
// that was there before, stays whatever the answer.
TEST_F(IncidenciasTest, ANewIncidentTheUserDeclinesToSaveIsRemoved)
{
    // LbOp[3] adds a new incident, and LbOp[0] or Esc leaves. quedan is the row count for C1 after
    // leaving. Declining the save removes only a new incident that was never saved.
    const struct {
        const char* caso;
        bool nuevo;         // Nuevo before leaving
        bool grabar;        // Ctrl+G before the last change
        bool porEsc;        // leaves with Esc instead of Salir
        MsgAnswer respuesta;
        std::int64_t quedan;  // the client's incidents afterwards (one was there)
    } casos[] = {
        {"new, Salir, No", true, false, false, MsgAnswer::No, 1},
        {"new, Esc, No", true, false, true, MsgAnswer::No, 1},
        {"new, Salir, Sí", true, false, false, MsgAnswer::Yes, 2},
        {"new and saved, changed, Salir, No", true, true, false, MsgAnswer::No, 2},
        {"the old one changed, Salir, No", false, false, false, MsgAnswer::No, 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Each case starts from a single old incident.
        Bd().execute(QStringLiteral("DELETE FROM [Incidencias]"));
        const auto vieja = Incidencia(QStringLiteral("C1"), QStringLiteral("A"), QStringLiteral("Una"));
        auto& w = AbrirInc();
        if (c.nuevo) {
            // The new incident becomes a row right away, so there are two before anything is
            // typed.
            QTest::mouseClick(w.LbOp[3], Qt::LeftButton);
            ASSERT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM [Incidencias]")).toInt64(), 2);
        }
        Escribir(w, 2, QStringLiteral("Escrita"));
        if (c.grabar) {
            // Saving and then changing again: declining on leaving keeps the saved new row, so two
            // remain.
            QTest::keyClick(Linea(w, 2), Qt::Key_G, Qt::ControlModifier);
            Escribir(w, 2, QStringLiteral("Otra vez"));
        }
        prompter().expect(QStringLiteral("¿ Grabar antes de Salir ?"), c.respuesta);
        if (c.porEsc)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            QTest::mouseClick(w.LbOp[0], Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM [Incidencias] WHERE Codigo='C1'")).toInt64(), c.quedan);
        // The old incident keeps "Una" in every case, because its change was declined or the
        // typing went to the new record.
        EXPECT_EQ(Campo(vieja, QStringLiteral("DescripcionConcepto")).toString(), QStringLiteral("Una"));
    }
}

// The first incident of a client, created from the start question and declined: no row is left.
TEST_F(IncidenciasTest, TheFirstIncidentDeclinedOnLeavingLeavesNoRow)
{
    prompter().expect(QStringLiteral("No existen registros. ¿Crear un registro ahora?"), MsgAnswer::Yes,
                      QStringLiteral("Nuevo"));
    auto& w = AbrirInc();
    // Creating from the start question inserts a row at once; declining to save on leaving removes
    // it again.
    ASSERT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM [Incidencias]")).toInt64(), 1);
    prompter().expect(QStringLiteral("¿ Grabar antes de Salir ?"), MsgAnswer::No);
    QTest::mouseClick(w.LbOp[0], Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM [Incidencias]")).toInt64(), 0);
}
