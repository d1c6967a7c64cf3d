// The firm's data window, offscreen with scripted answers: the record created on a new database,
// saved and read back, the save rules, the quantity mode that follows only a committed save, the
// exit question, the municipality pick, the mail key, and the main window's option.

#include "clients/ui/asesoria.h"
#include "foundation/ui/colores.h"
#include "foundation/ui/presentar_error.h"
#include "foundation/ui/principal.h"
#include "foundation/ui/principal_opciones.h"
#include "platform/db/database.h"
#include "tests/foundation/bd_fixture.h"
#include "tests/foundation/ui/principal_fixture.h"
#include "tests/support/ui/mostrar_ventana.h"
#include "tests/support/ui/teclear.h"
#include "tests/support/test_env.h"
#include "tests/support/ui/ventana_fixture.h"
#include "foundation/ui/selectores.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

class AsesoriaTest : public VentanaTest<Asesoria> {
protected:
    DbValue Valor(const QString& campo)
    {
        return Bd().scalar(QStringLiteral("SELECT [") + campo + QStringLiteral("] FROM [Asesoria] WHERE Asesor=0"));
    }
    std::int64_t Registros() { return Bd().scalar(QStringLiteral("SELECT COUNT(*) FROM [Asesoria]")).toInt64(); }
    void Aceptar() { ventana->CmOp[1]->click(); }
};

}  // namespace

TEST_F(AsesoriaTest, ANewDatabaseGetsTheFirmRecordWithItsDefaults)
{
    ASSERT_EQ(Registros(), 0);
    auto& w = Abrir();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Datos de la Asesoría"));
    EXPECT_EQ(w.LbTitulo->text(), QStringLiteral("Asesoría"));
    EXPECT_EQ(w.LbVRO->text(), QStringLiteral("EJERCICIO 2023"));
    ASSERT_EQ(Registros(), 1);
    EXPECT_EQ(Valor("Siglas").toString(), QStringLiteral("CL"));
    EXPECT_EQ(Valor("NumeroCopias").toInt(), 1);
    EXPECT_EQ(Valor("MostrarCantidad").toString(), QStringLiteral("No"));
    EXPECT_EQ(Valor("ParticionEMail").toString(), QStringLiteral(" "));
    EXPECT_EQ(Valor("NumeroFactura1").toInt(), 0);
    EXPECT_EQ(Valor("Nif").toString(), QStringLiteral(" "));
    EXPECT_EQ(w.TextoCmp(2), QStringLiteral("CL"));
    EXPECT_EQ(w.TextoCmp(14), QStringLiteral("1"));
    EXPECT_EQ(w.TextoCmp(28), QStringLiteral("No"));
    EXPECT_EQ(w.TextoCmp(27), QString()) << "a blank note shows empty";
    EXPECT_FALSE(w.Modificado());

    // Opening again shows the same record and adds none.
    w.Cerrar();
    Abrir();
    EXPECT_EQ(Registros(), 1);
}

TEST_F(AsesoriaTest, TheRecordIsSavedAndReadBack)
{
    Abrir();
    const struct {
        int campo;
        const char* texto;
    } valores[] = {
        {0, "B12345678"},         {1, "Asesoría Núñez, S.L."}, {2, "AV"},
        {3, "de la Constitución"}, {4, "12"},                   {5, "B"},
        {6, "3"},                 {7, "D"},                    {8, "28805"},
        {9, "Alcalá de Henares"}, {10, "28005"},               {11, "Madrid"},
        {12, "918 888 888"},      {13, "918 888 889"},         {14, "3"},
        {15, "info@asesoria.es"}, {16, "www.asesoria.es"},     {17, "/home/asesoria/facturas"},
        {18, "A"},                {19, "123456789"},           {20, "B"},
        {21, "7"},                {22, "Renta"},               {23, "Sociedades"},
        {24, "IVA"},              {25, "Laboral"},             {26, "Contabilidad"},
    };
    // The two series are new to the firm: each starts at its own next number, told, and then takes
    // the number typed for it.
    prompter().expect(QStringLiteral("La serie A no tiene facturas: su número de factura empieza en el 1."));
    prompter().expect(QStringLiteral("La serie B no tiene facturas: su número de factura empieza en el 1."));
    for (const auto& v : valores)
        Escribir(v.campo, QString::fromUtf8(v.texto));
    ventana->Notas()->setFocus();
    Teclear(ventana->Notas(), QStringLiteral("Cerrado en agosto."));
    QTest::keyClick(ventana->Notas(), Qt::Key_Return);
    Teclear(ventana->Notas(), QStringLiteral("Segunda línea"));
    ventana->PonerTextoCmp(28, QStringLiteral("Sí"));
    Aceptar();

    EXPECT_FALSE(ventana->isVisible());
    EXPECT_EQ(ventana->result(), QDialog::Accepted);
    EXPECT_EQ(Registros(), 1);
    EXPECT_EQ(Valor("Nombre").toString(), QStringLiteral("Asesoría Núñez, S.L."));
    EXPECT_EQ(Valor("NumeroFactura1").toInt(), 123456789);
    EXPECT_EQ(Valor("NumeroCopias").toInt(), 3);
    EXPECT_EQ(Valor("ParticionEMail").toString(), QStringLiteral("/home/asesoria/facturas"))
        << "the folder typed is kept";
    EXPECT_EQ(Valor("Aviso").toString(), QStringLiteral("Cerrado en agosto.\nSegunda línea"));
    EXPECT_EQ(Valor("MostrarCantidad").toString(), QStringLiteral("Sí"));
    EXPECT_EQ(app().NombreEmpresa, QStringLiteral("Asesoría Núñez, S.L."));

    auto& w = Abrir();
    for (const auto& v : valores)
        EXPECT_EQ(w.TextoCmp(v.campo), QString::fromUtf8(v.texto)) << v.campo;
    EXPECT_EQ(w.TextoCmp(27), QStringLiteral("Cerrado en agosto.\nSegunda línea"));
    EXPECT_EQ(w.TextoCmp(28), QStringLiteral("Sí"));
    EXPECT_FALSE(w.Modificado());
}

// Fields entered by a click store exactly what was typed: the firm's series "A", never " A".
TEST_F(AsesoriaTest, FieldsEnteredByAClickStoreWhatWasTyped)
{
    auto& w = Abrir();
    ClicarYTeclear(Linea(18), QStringLiteral("A"));
    prompter().expect(QStringLiteral("La serie A no tiene facturas: su número de factura empieza en el 1."));
    ClicarYTeclear(Linea(1), QStringLiteral("Asesoría"));
    ClicarYTeclear(Linea(0), QStringLiteral("A08663619"));
    ClicarYTeclear(Linea(16), QStringLiteral("www.asesoria.es"));
    ClicarYTeclear(Linea(2), QStringLiteral("AV"));  // over "CL": selected by the click
    ClicarYTeclear(Linea(28), QStringLiteral("s"));   // the yes/no list takes S as Sí
    QTest::mouseClick(w.Notas()->viewport(), Qt::LeftButton);
    Teclear(w.Notas(), QStringLiteral("Nota"));
    Aceptar();
    EXPECT_EQ(Valor("CanalFactura1").toString(), QStringLiteral("A"));
    EXPECT_EQ(Valor("Nif").toString(), QStringLiteral("A08663619"));
    EXPECT_EQ(Valor("Web").toString(), QStringLiteral("www.asesoria.es"));
    EXPECT_EQ(Valor("Siglas").toString(), QStringLiteral("AV"));
    EXPECT_EQ(Valor("Aviso").toString(), QStringLiteral("Nota"));
    EXPECT_EQ(Valor("MostrarCantidad").toString(), QStringLiteral("Sí"));
    EXPECT_EQ(app().MostrarCantidad, QStringLiteral("Sí"));
    EXPECT_EQ(Valor("CanalFactura2").toString(), QStringLiteral(" ")) << "an empty text keeps its blank";
}

// Esc while a yes/no list is open closes the list only: the window and what was typed stay.
TEST_F(AsesoriaTest, EscOnAnOpenListClosesTheListOnly)
{
    auto& w = Abrir();
    Escribir(1, QStringLiteral("Asesoría Nueva"));
    Linea(28)->setFocus();
    ASSERT_FALSE(w.LsCmp->isHidden());
    QTest::keyClick(Linea(28), Qt::Key_Escape);
    EXPECT_TRUE(w.LsCmp->isHidden());
    EXPECT_TRUE(w.isVisible());

    // From inside the list: back to its field, the list closed.
    Linea(1)->setFocus();
    Linea(28)->setFocus();
    ASSERT_FALSE(w.LsCmp->isHidden());
    QTest::keyClick(Linea(28), Qt::Key_Down);
    ASSERT_TRUE(w.LsCmp->hasFocus());
    QTest::keyClick(w.LsCmp, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.LsCmp->isHidden());
    EXPECT_TRUE(Linea(28)->hasFocus());
    EXPECT_EQ(w.TextoCmp(1), QStringLiteral("Asesoría Nueva"));
}

// A value picked from the list (Enter or a double click) goes into its field and the list closes,
// though the field is the last one and the focus goes on to a button.
TEST_F(AsesoriaTest, APickFromTheListClosesTheList)
{
    for (const bool dobleClic : {false, true}) {
        SCOPED_TRACE(dobleClic ? "double click" : "Enter");
        auto& w = Abrir();
        Linea(1)->setFocus();
        Linea(28)->setFocus();
        ASSERT_FALSE(w.LsCmp->isHidden());
        QTest::keyClick(Linea(28), Qt::Key_Down);
        ASSERT_TRUE(w.LsCmp->hasFocus());
        const QList<QListWidgetItem*> si = w.LsCmp->findItems(QStringLiteral("Sí"), Qt::MatchExactly);
        ASSERT_EQ(si.size(), 1);
        w.LsCmp->setCurrentItem(si[0]);
        if (dobleClic) {
            // As the mouse sends it: a click, then the second press.
            const QPoint punto = w.LsCmp->visualItemRect(si[0]).center();
            QTest::mouseClick(w.LsCmp->viewport(), Qt::LeftButton, Qt::NoModifier, punto);
            QTest::mouseDClick(w.LsCmp->viewport(), Qt::LeftButton, Qt::NoModifier, punto);
        } else {
            QTest::keyClick(w.LsCmp, Qt::Key_Return);
        }
        EXPECT_EQ(w.TextoCmp(28), QStringLiteral("Sí"));
        EXPECT_TRUE(w.LsCmp->isHidden());
        EXPECT_FALSE(w.LsCmp->hasFocus());
        w.Cerrar();
    }
}

// Copies 0 become 1, an empty quantity mode "No", an empty mail folder the blank text.
TEST_F(AsesoriaTest, SaveRules)
{
    const struct {
        const char* copias;
        const char* cantidad;
        const char* carpeta;
        int copiasGuardadas;
        const char* cantidadGuardada;
        const char* carpetaGuardada;
    } casos[] = {
        {"0", "", "", 1, "No", " "},
        {"", "Sí", "  ", 1, "Sí", " "},
        {"9", "No", "/tmp/x", 9, "No", "/tmp/x"},
    };
    for (const auto& c : casos) {
        auto& w = Abrir();
        w.PonerTextoCmp(0, QStringLiteral("B1"));
        w.PonerTextoCmp(1, QStringLiteral("Firma"));
        w.PonerTextoCmp(14, QString::fromUtf8(c.copias));
        w.PonerTextoCmp(28, QString::fromUtf8(c.cantidad));
        w.PonerTextoCmp(17, QString::fromUtf8(c.carpeta));
        Aceptar();
        EXPECT_FALSE(w.isVisible()) << c.copias;
        EXPECT_EQ(Valor("NumeroCopias").toInt(), c.copiasGuardadas) << c.copias;
        EXPECT_EQ(Valor("MostrarCantidad").toString(), QString::fromUtf8(c.cantidadGuardada)) << c.copias;
        EXPECT_EQ(Valor("ParticionEMail").toString(), QString::fromUtf8(c.carpetaGuardada)) << c.copias;
        EXPECT_EQ(app().MostrarCantidad, QString::fromUtf8(c.cantidadGuardada)) << c.copias;
    }
}

// A save that fails is rolled back: the window stays with what was typed and the program keeps
// its quantity mode until a save commits. It fails once while the boxes are written (a name longer
// than its field) and once when the record is stored (refused by the database).
TEST_F(AsesoriaTest, QuantityModeChangesOnlyAfterACommittedSave)
{
    auto& w = Abrir();
    ASSERT_EQ(app().MostrarCantidad, QStringLiteral("No"));
    Bd().execute(QStringLiteral("CREATE TRIGGER Rechazo BEFORE UPDATE ON [Asesoria] "
                                "WHEN NEW.Nombre = 'Rechazada' BEGIN SELECT RAISE(ABORT, 'rechazada'); END"));
    prompter().allowErrorReports();
    std::size_t informes = 0;
    for (const QString& nombre : {QString(51, QLatin1Char('N')), QStringLiteral("Rechazada")}) {
        Escribir(0, QStringLiteral("B1"));
        w.PonerTextoCmp(1, nombre);
        w.PonerTextoCmp(28, QStringLiteral("Sí"));
        Aceptar();

        const auto& vistos = prompter().errorReports();
        ASSERT_EQ(vistos.size(), informes + 1) << nombre.toStdString();
        EXPECT_EQ(vistos.back().routine, QStringLiteral("GrabarAsesoria%()"));
        informes = vistos.size();
        EXPECT_TRUE(w.isVisible()) << "a failed save keeps the window open";
        EXPECT_EQ(w.TextoCmp(0), QStringLiteral("B1"));
        EXPECT_EQ(w.TextoCmp(1), nombre);
        EXPECT_EQ(w.TextoCmp(28), QStringLiteral("Sí"));
        EXPECT_EQ(Valor("MostrarCantidad").toString(), QStringLiteral("No"));
        EXPECT_EQ(Valor("Nif").toString(), QStringLiteral(" "));
        EXPECT_EQ(Bd().transactionDepth(), 0);
        EXPECT_EQ(app().MostrarCantidad, QStringLiteral("No"));
        EXPECT_TRUE(app().NombreEmpresa.isEmpty());
    }

    w.PonerTextoCmp(1, QStringLiteral("Firma"));
    Aceptar();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Valor("MostrarCantidad").toString(), QStringLiteral("Sí"));
    EXPECT_EQ(app().MostrarCantidad, QStringLiteral("Sí"));
    EXPECT_EQ(app().NombreEmpresa, QStringLiteral("Firma"));

    // And back to the plain mode.
    auto& w2 = Abrir();
    w2.PonerTextoCmp(28, QStringLiteral("No"));
    Aceptar();
    EXPECT_EQ(app().MostrarCantidad, QStringLiteral("No"));
}

TEST_F(AsesoriaTest, ChecksListBothMissingFieldsAndKeepTheWindow)
{
    auto& w = Abrir();
    prompter().expect(QStringLiteral("Verificar los siguientes datos:"), MsgAnswer::Ok, QStringLiteral("Validaciones"));
    Aceptar();
    EXPECT_EQ(UltimoMensaje(), QStringLiteral("Verificar los siguientes datos:\n\n=> Se ha de informar el Nif.\n"
                                              "=> Se ha de informar el Nombre.\n"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(Linea(0)->hasFocus());
}

TEST_F(AsesoriaTest, LeavingAsksOnlyAfterAChange)
{
    {
        Abrir();
        Linea(3)->setFocus();
        QTest::keyClick(Linea(3), Qt::Key_Escape);  // unchanged: no question
        EXPECT_FALSE(ventana->isVisible());
    }
    {
        auto& w = Abrir();
        Escribir(1, QStringLiteral("Firma"));
        prompter().expect(QStringLiteral("¿ Grabar antes de Salir ?"), MsgAnswer::Cancel, QStringLiteral("Salir"));
        w.CmOp[0]->click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.TextoCmp(1), QStringLiteral("Firma"));

        // Yes with an empty NIF: the checks keep the window.
        prompter().expect(QStringLiteral("¿ Grabar antes de Salir ?"), MsgAnswer::Yes);
        prompter().expect(QStringLiteral("=> Se ha de informar el Nif."));
        w.close();
        EXPECT_TRUE(w.isVisible());

        prompter().expect(QStringLiteral("¿ Grabar antes de Salir ?"), MsgAnswer::No);
        QTest::keyClick(Linea(0), Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(Valor("Nombre").toString(), QStringLiteral(" "));
    }
    {
        // A change in the notes counts; Yes saves and closes.
        auto& w = Abrir();
        Escribir(0, QStringLiteral("B1"));
        Escribir(1, QStringLiteral("Firma"));
        QTest::keyClick(Linea(1), Qt::Key_Tab);
        w.Notas()->setFocus();
        Teclear(w.Notas(), QStringLiteral("Nota"));
        prompter().expect(QStringLiteral("¿ Grabar antes de Salir ?"), MsgAnswer::Yes);
        QTest::keyClick(w.Notas(), Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(Valor("Aviso").toString(), QStringLiteral("Nota"));
    }
    {
        auto& w = Abrir();
        w.Notas()->setFocus();
        Teclear(w.Notas(), QStringLiteral(" más"));
        prompter().expect(QStringLiteral("¿ Grabar antes de Salir ?"), MsgAnswer::No);
        w.CmOp[0]->click();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(Valor("Aviso").toString(), QStringLiteral("Nota"));
    }
}

// Ctrl+L on the town or its code opens the picker on the field's text; the pick fills code, town
// and province, a town longer than its field cut to the field's size.
TEST_F(AsesoriaTest, MunicipalityPickerFillsTheAddress)
{
    auto& w = Abrir();
    QStringList parametros;
    QString respuesta = QStringLiteral("28005;Alcalá de Henares;Madrid;");
    Selectores::De(app()).Municipio = [&](const QString& parametro, QWidget*) {
        parametros << parametro;
        return respuesta;
    };
    Escribir(9, QStringLiteral("alcala"));
    EXPECT_FALSE(w.ImBrw->isHidden()) << "the browse button beside the town";
    QTest::keyClick(Linea(9), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(parametros, QStringList{QStringLiteral("alcala")});
    EXPECT_EQ(w.TextoCmp(10), QStringLiteral("28005"));
    EXPECT_EQ(w.TextoCmp(9), QStringLiteral("Alcalá de Henares"));
    EXPECT_EQ(w.TextoCmp(11), QStringLiteral("Madrid"));
    EXPECT_TRUE(w.Modificado());
    EXPECT_TRUE(app().TextoRetorno.isEmpty());

    const QString larga = QStringLiteral("Alqueries, les/Alquerías del Niño Perdido");  // 41 characters
    respuesta = QStringLiteral("12901;") + larga + QStringLiteral(";Castellón/Castelló;");
    Linea(10)->setFocus();
    QTest::keyClick(Linea(10), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(parametros.last(), QStringLiteral("28005"));
    EXPECT_EQ(w.TextoCmp(9), larga.left(40));
    EXPECT_EQ(w.TextoCmp(11), QStringLiteral("Castellón/Castelló"));

    respuesta.clear();  // cancelled
    QTest::keyClick(Linea(10), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(w.TextoCmp(10), QStringLiteral("12901"));

    // Another town typed over the one picked takes the code and the province away.
    Escribir(9, QStringLiteral("Meco"));
    QTest::keyClick(Linea(9), Qt::Key_Tab);
    EXPECT_EQ(w.TextoCmp(10), QString());
    EXPECT_EQ(w.TextoCmp(11), QString());

    Linea(12)->setFocus();
    EXPECT_TRUE(w.ImBrw->isHidden());
}

TEST_F(AsesoriaTest, F4OpensMailAndWeb)
{
    auto& w = Abrir();
    Escribir(15, QStringLiteral("info@asesoria.es"));
    QTest::keyClick(Linea(15), Qt::Key_F4);
    Escribir(16, QStringLiteral("www.asesoria.es"));
    QTest::keyClick(Linea(16), Qt::Key_F4);
    ASSERT_EQ(t->launcher->opened.size(), 2u);
    EXPECT_TRUE(t->launcher->opened[0].toString().startsWith(QStringLiteral("mailto:info@asesoria.es")));
    EXPECT_TRUE(t->launcher->opened[1].toString().contains(QStringLiteral("www.asesoria.es")));
    EXPECT_TRUE(w.isVisible());
}

// "Información de la asesoría" opens the window; once it has saved the quantity mode, "Conceptos
// generales" opens the quantity variant of the grid.
TEST_F(AsesoriaTest, TheMainWindowsOptionOpensItAndTheSaveSwitchesTheGrid)
{
    ventana.reset();
    app().BDFacturas.reset();
    app().BDGeneral.reset();
    principal_fixture::ProgramaAbierto(app(), t->folders.root() + QStringLiteral("p/"));
    QStringList llamadas;
    VentanasPrincipal v = principal_fixture::VentanasEspia(llamadas);
    v.Asesoria = AbrirModal<Asesoria>;
    Principal p(app(), v);
    p.CierreProgramado = false;

    prompter().onDialog(QStringLiteral("Asesoria"), [](QDialog& d) {
        auto* w = qobject_cast<Asesoria*>(&d);
        EXPECT_NE(w, nullptr);
        if (!w)
            return 0;
        w->show();
        QCoreApplication::processEvents();
        w->PonerTextoCmp(0, QStringLiteral("B1"));
        w->PonerTextoCmp(1, QStringLiteral("Firma"));
        w->PonerTextoCmp(28, QStringLiteral("Sí"));
        w->CmOp[1]->click();
        return w->result();
    });
    p.LbOp_Click(1);
    EXPECT_EQ(prompter().dialogsShown(), QStringList{QStringLiteral("Asesoria")});
    EXPECT_EQ(app().MostrarCantidad, QStringLiteral("Sí"));

    p.LbOp_Click(2);
    EXPECT_EQ(llamadas, QStringList{QStringLiteral("ConceptosGenCan")});
}
