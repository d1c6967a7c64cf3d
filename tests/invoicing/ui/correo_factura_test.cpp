// The invoice file reaches the mail window with the client's e-mail, the firm's name and the file.

#include "invoicing/ui/correo_factura.h"

#include "foundation/ui/edit_send_mail.h"
#include "tests/foundation/bd_fixture.h"
#include "tests/support/test_env.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

namespace {

class CorreoFacturaTest : public AppTest {};

TEST_F(CorreoFacturaTest, YesOpensTheMailWindowWithTheInvoiceFile)
{
    bd_fixture::CrearDatos(app(), t->folders.root() + QStringLiteral("datos/"));
    app().BDFacturas = std::make_shared<Database>(bd_fixture::AbrirFacturas(app()));
    app().PathAplicacion = SourceDir() + QStringLiteral("/data/programa/");
    const QString carpeta = t->folders.root() + QStringLiteral("correo");
    app().BDFacturas->execute(QStringLiteral("INSERT INTO Asesoria (Asesor, Nombre, ParticionEMail, MostrarCantidad) "
                                             "VALUES (0, 'Asesoría', ?, 'No')"),
                              {carpeta});
    app().BDFacturas->execute(QStringLiteral("INSERT INTO Cabeceras (Asesor, CanalFactura, NumeroFactura, Email) "
                                             "VALUES (0, 'A', 12, 'ana@example.com')"));
    app().BDFacturas->execute(QStringLiteral("INSERT INTO Lineas (Asesor, CanalFactura, NumeroFactura, FechaLinea, "
                                             "DescripcionConcepto, ImporteConcepto) "
                                             "VALUES (0, 'A', 12, '2023-06-30', 'Servicio', 10000)"));
    QStringList visto;
    prompter().expect(QStringLiteral("¿Desea generar el E-Mail ahora?"), MsgAnswer::Yes);
    prompter().onDialog(QStringLiteral("EditSendMail"), [&](QDialog& d) {
        auto& w = static_cast<EditSendMail&>(d);
        visto << w.Cmp[0]->text() << w.Cmp[1]->text() << w.Cmp2->toPlainText() << w.Adjuntos();
        return 0;
    });
    RutinasImp::EnviarFacturaEMail(app(), QStringLiteral("A"), 12);
    EXPECT_EQ(visto, (QStringList{QStringLiteral("ana@example.com"), QStringLiteral("Asesoría"), QString(),
                                  carpeta + QStringLiteral("/A12.pdf")}));
}

}  // namespace
