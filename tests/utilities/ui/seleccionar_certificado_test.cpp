// The certificate choice: the names listed, the chosen one returned, "" when cancelled, and the
// message when the database cannot be opened.

#include "tests/support/test_env.h"
#include "utilities/ui/seleccionar_certificado.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>

namespace {

class Seleccion : public AppTest {};

}  // namespace

TEST_F(Seleccion, SinBaseDeDatosAvisaYDevuelveVacio)
{
    QTemporaryDir dir;
    prompter().expect(QStringLiteral("No se ha podido acceder a la lista de certificados."), MsgAnswer::Ok,
                      QStringLiteral("Información"));
    EXPECT_EQ(RutinasProt::SeleccionarCertificado(app(), nullptr, dir.path() + QStringLiteral("/nssdb")), QString());
    EXPECT_TRUE(prompter().dialogsShown().isEmpty());
}

TEST_F(Seleccion, ElegidoOCancelado)
{
    const QStringList nombres{QStringLiteral("GARCIA LOPEZ ANA - 12345678Z"), QStringLiteral("PEREZ RUIZ LUIS - 1X")};
    SeleccionCertificado ventana(nombres, nullptr);
    ASSERT_EQ(ventana.Lista->count(), 2);
    EXPECT_EQ(ventana.Elegido(), nombres[0]);
    ventana.Lista->setCurrentRow(1);
    EXPECT_EQ(ventana.Elegido(), nombres[1]);

    // Over an empty database (no certificate): the window opens; cancelled, the answer is "".
    QTemporaryDir dir;
    const QString bd = dir.path() + QStringLiteral("/nssdb");
    ASSERT_TRUE(QDir().mkpath(bd));
    if (QProcess::execute(QStringLiteral("certutil"), {"-N", "--empty-password", "-d", "sql:" + bd}) != 0)
        GTEST_SKIP() << "certutil (libnss3-tools) is needed";
    prompter().onDialog(QStringLiteral("SeleccionCertificado"), [](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_EQ(RutinasProt::SeleccionarCertificado(app(), nullptr, bd), QString());
    EXPECT_EQ(prompter().dialogsShown(), QStringList{QStringLiteral("SeleccionCertificado")});
}
