// The phone and e-mail list: which clients and banks it gathers and in what order, the grid, the
// mail it starts, the two row routines, and the main window's option that opens it.

#include "clients/ui/tel_email.h"
#include "foundation/ui/principal.h"
#include "foundation/ui/principal_opciones.h"
#include "foundation/ui/rutinas_gen_correo.h"
#include "tests/clients/ui/sub_ventanas_fixture.h"
#include "tests/support/ui/rotulos.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

using namespace sub_ventanas;

namespace {

class TelEmailTest : public SubVentanaTest {
protected:
    // Each client's NIF is "NIF" followed by its code, which is why the expected lines show NIFC1,
    // NIFC2 and so on.
    void Contribuyente(const QString& codigo, const QVariant& a1, const QVariant& a2, const QVariant& nombre,
                       const QString& telefono = {}, const QString& email = {}, int apl3 = 1)
    {
        Gen().execute(QStringLiteral("INSERT INTO [Contribuyentes] (Codigo, Nif, Apellido1, Apellido2, Nombre, "
                                     "Telefono, Email, Apl1, Apl2, Apl3, Apl4, Apl5) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, ?, 0, 0)"),
                      {DbValue(codigo), DbValue(QStringLiteral("NIF") + codigo), DbValue::fromVariant(a1),
                       DbValue::fromVariant(a2), DbValue::fromVariant(nombre), DbValue(telefono), DbValue(email),
                       DbValue(apl3)});
    }
    void Banco(int codigo, const QVariant& nombre, const QString& email = {})
    {
        // Every bank gets the NIF B00000000 and the telephone "900 100 200"; only code, name and
        // e-mail vary.
        Bd().execute(QStringLiteral("INSERT INTO [Bancos] (Asesor, CodigoBanco, Nif, NombreBanco, Telefono, Email) "
                                    "VALUES (0, ?, 'B00000000', ?, '900 100 200', ?)"),
                     {DbValue(codigo), DbValue::fromVariant(nombre), DbValue(email)});
    }
    // Going by the expectations below, C3 (Null second surname), C4 (blank name) and banks 2 and 3
    // (blank and Null name) are left out of the list, while C2, whose fourth program value is 0,
    // is kept.
    void Datos()
    {
        Contribuyente("C1", "Zapata", "Ruiz", "Luis", " (91)555-12.34", "luis@example.com");
        Contribuyente("C2", "álvarez", "Gil", "Eva", "", "eva@example.com", 0);  // another program's client
        Contribuyente("C3", "Oliva", QVariant(), "Pío");                        // Null second surname
        Contribuyente("C4", " ", " ", " ");                                     // blank name
        Contribuyente("C5", "Ñandú", "Sur", "Ana");
        Contribuyente("C6", "Pipe|Co", "SL", " ", "1", "pipe@example.com");
        Banco(1, "Banco Norte", "norte@example.com");
        Banco(2, " ");
        Banco(3, QVariant());
        Banco(4, "Nuevo Banco");
    }
};

}  // namespace

TEST_F(TelEmailTest, GathersNamedClientsAndBanksSortedByName)
{
    Datos();
    // A blank second surname drops only that part: the name becomes "Ruiz Lucia" with a single
    // blank, whereas C3's Null surname drops the whole client.
    Contribuyente("C7", "Ruiz", " ", "Lucia");  // no second surname: one blank between the parts
    std::vector<EntradaTelEmail> entradas;
    ASSERT_TRUE(RutinasTelEmail::BuscarRegistros(app(), entradas));
    QStringList lineas;
    for (const auto& e : entradas)
        lineas << e.Linea();
    // Each line is name, NIF, telephone, e-mail and type joined by "|". Upper and lower case do
    // not change the order ("álvarez" comes before "Banco"), "Ñandú" sorts after "Nuevo" and
    // before "Pipe", and the telephone is kept exactly as stored.
    EXPECT_EQ(lineas, (QStringList{
                          "álvarez Gil Eva|NIFC2||eva@example.com|Contribuyentes",
                          "Banco Norte|B00000000|900 100 200|norte@example.com|Bancos",
                          "Nuevo Banco|B00000000|900 100 200||Bancos",
                          "Ñandú Sur Ana|NIFC5|||Contribuyentes",
                          "Pipe|Co SL|NIFC6|1|pipe@example.com|Contribuyentes",
                          "Ruiz Lucia|NIFC7|||Contribuyentes",
                          "Zapata Ruiz Luis|NIFC1| (91)555-12.34|luis@example.com|Contribuyentes",
                      }));
    // Entry 4 is C6, whose name holds a "|"; its e-mail field still holds the address, so the
    // separator of Linea() does not shift the fields.
    EXPECT_EQ(entradas[4].Email, QStringLiteral("pipe@example.com")) << "a \"|\" in a name moves nothing";
    TelEmail w(app());
    ComprobarRotulos(w);
}

TEST_F(TelEmailTest, TelephonesAreListedAsTheirDigits)
{
    const struct {
        const char* telefono;
        const char* lista;
    } casos[] = {{" (91) 555-12.34 ", "915551234"}, {"600 11 22 33", "600112233"}, {"", ""}, {"+34-91", "+3491"}};
    for (const auto& c : casos)
        EXPECT_EQ(RutinasTelEmail::TelefonoLimpio(QString::fromUtf8(c.telefono)), QString::fromUtf8(c.lista));
}

TEST_F(TelEmailTest, WithNeitherClientsNorBanksTheWindowClosesAtOnce)
{
    // Both rows have blank names only, so nothing is gathered and showing the window closes it
    // within the next event pass.
    Contribuyente("C4", " ", " ", " ");
    Banco(2, " ");
    TelEmail w(app());
    w.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(TelEmailTest, TheGridAndTheMailToTheCurrentRow)
{
    Datos();
    app().NombreEmpresa = QStringLiteral("Asesoría Pérez & Hijos");
    TelEmail w(app());
    w.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Lista de Teléfonos y Email"));
    QStandardItemModel* m = w.Modelo();
    // Six rows without C7: álvarez, Banco Norte, Nuevo Banco, Ñandú, Pipe|Co and Zapata, in that
    // order, so row 1 is a bank and row 5 is Zapata.
    ASSERT_EQ(m->rowCount(), 6);
    const QStringList cabeceras{"Apellidos y Nombre", "NIF", "Teléfono", "Email", "Tipo"};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(m->headerData(c, Qt::Horizontal).toString(), cabeceras[c]);
    EXPECT_EQ(m->item(5, 0)->text(), QStringLiteral("Zapata Ruiz Luis"));
    // The grid shows the cleaned telephone, unlike Linea(), which keeps " (91)555-12.34".
    EXPECT_EQ(m->item(5, 2)->text(), QStringLiteral("915551234"));
    EXPECT_EQ(m->item(4, 0)->text(), QStringLiteral("Pipe|Co SL"));
    EXPECT_EQ(m->item(4, 3)->text(), QStringLiteral("pipe@example.com"));
    EXPECT_EQ(m->item(1, 4)->text(), QStringLiteral("Bancos"));
    EXPECT_EQ(w.CmOp[1]->text(), QStringLiteral("Enviar un &Email"));
    EXPECT_EQ(w.CmOp[0]->text(), QStringLiteral("&Salir"));
    // The third button is hidden in this window.
    EXPECT_TRUE(w.CmOp[2]->isHidden());

    // Column 1 is current, not the e-mail column, yet the mail goes to row 5's address, so the
    // whole current row is used.
    w.DbGrid->setCurrentIndex(m->index(5, 1));
    QTest::mouseClick(w.CmOp[1], Qt::LeftButton);
    ASSERT_EQ(t->launcher->opened.size(), 1u);
    // The expected link carries only the address and a subject of "De " plus the firm's name;
    // parsing with QUrl::StrictMode makes the "&" and accents of the name part of the comparison.
    EXPECT_EQ(t->launcher->opened[0],
              QUrl(RutinasGen::EnlaceMailto(QStringLiteral("luis@example.com"), {}, {},
                                            QStringLiteral("De Asesoría Pérez & Hijos"), {}),
                   QUrl::StrictMode));
    EXPECT_TRUE(t->launcher->opened[0].toString().startsWith(QStringLiteral("mailto:luis@example.com")));

    QTest::keyClick(w.DbGrid, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    // Closing with Escape writes nothing back: the four banks inserted by Datos() are all still in
    // the table.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM [Bancos]")).toInt64(), 4) << "nothing written back";
}

TEST_F(TelEmailTest, SelectedRowsAndTheirRemovalFromTheList)
{
    Datos();
    TelEmail w(app());
    w.show();
    QCoreApplication::processEvents();
    auto* m = w.Modelo();
    // With nothing selected, the current row 0 counts as selected; once the selection is cleared,
    // the text is empty.
    EXPECT_EQ(w.FilasSeleccionadas(), QStringLiteral(";0;")) << "the current row";
    auto* s = w.DbGrid->selectionModel();
    s->clearSelection();
    EXPECT_EQ(w.FilasSeleccionadas(), QString());
    s->select(m->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    s->select(m->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Rows selected as 3 then 0 are listed in ascending order, each between semicolons.
    EXPECT_EQ(w.FilasSeleccionadas(), QStringLiteral(";0;3;"));
    // Removing rows 0 and 3 (álvarez and Ñandú) leaves Banco Norte, Nuevo Banco, Pipe|Co and
    // Zapata, and the entry list shrinks with the grid.
    w.EliminarSeleccionadas();
    ASSERT_EQ(m->rowCount(), 4);
    EXPECT_EQ(m->item(0, 0)->text(), QStringLiteral("Banco Norte"));
    EXPECT_EQ(m->item(2, 0)->text(), QStringLiteral("Pipe|Co SL"));
    EXPECT_EQ(w.Entradas().size(), 4u);
}

TEST_F(TelEmailTest, TheMainWindowsOptionOpensIt)
{
    Datos();
    VentanasPrincipal v;
    v.TelEmail = AbrirModal<TelEmail>;
    Principal p(app(), v);
    p.CierreProgramado = false;
    int filas = -1;
    // The handler stands in for the modal loop: it shows the dialog, counts its rows after the
    // gathering has run, then rejects it.
    prompter().onDialog(QStringLiteral("TelEmail"), [&](QDialog& d) {
        d.show();
        QCoreApplication::processEvents();
        filas = static_cast<TelEmail&>(d).Modelo()->rowCount();
        d.reject();
        return 0;
    });
    // Option 16 is the one wired to v.TelEmail, the only dialog it shows.
    p.LbOp_Click(16);
    EXPECT_EQ(t->prompter->dialogsShown(), QStringList{QStringLiteral("TelEmail")});
    EXPECT_EQ(filas, 6);
}
