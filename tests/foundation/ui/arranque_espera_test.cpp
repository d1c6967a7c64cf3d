// The start against another program of ours that began to close a year database and never ends:
// how long its openings wait for it, and what the user sees meanwhile.

#include "foundation/ui/arranque.h"
#include "foundation/bases_datos.h"
#include "foundation/ui/principal.h"
#include "platform/db/database.h"
#include "tests/foundation/principal_fixture.h"
#include "tests/support/cierre_ajeno.h"
#include "tests/support/test_env.h"
#include "tests/support/ui/rotulos.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <mutex>

using namespace principal_fixture;

namespace {

class ArranqueEsperaTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        const QString programa = CrearCarpetaPrograma(t->folders.root() + "app/");
        EscribirVro(app(), "General", "PathAplicacion", programa);
        bd_fixture::CrearDatos(app(), programa + "Datos/");
    }
};

// The texts a label has shown on the screen, each once in a row.
class TextosPintados : public QObject {
public:
    explicit TextosPintados(QLabel* etiqueta) : etiqueta_(etiqueta) { etiqueta->installEventFilter(this); }
    QStringList textos;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == etiqueta_ && e->type() == QEvent::Paint && (textos.isEmpty() || textos.last() != etiqueta_->text()))
            textos << etiqueta_->text();
        return false;
    }

private:
    QLabel* etiqueta_;
};

}  // namespace

// The billing database is opened twice by a start (early, and again in its turn when the early
// opening failed): together they wait for the closing program as long as the start's bound allows
// (a minute; shorter here), not that long each. Meanwhile the line says what the start waits for,
// with the busy pointer; then the file is told locked, as a file held by another program is.
TEST_F(ArranqueEsperaTest, TheOpeningsOfAStartWaitForAClosingProgramOnceAndSaySo)
{
    const QString qox = app().PathDatos + "QOX23.MDB";
    CierreAjeno cierre(qox);
    ASSERT_TRUE(cierre.listo());
    std::mutex m;
    QStringList esperas;
    const auto espera = std::make_shared<CloseWait>(std::chrono::milliseconds(400), [&](const QString& f) {
        std::lock_guard lock(m);
        esperas << f;
    });
    app().EsperaCierre = espera;

    Arranque::Acciones acciones;
    QStringList lineas;
    bool relojMientrasEspera = false;
    acciones.mostrarEspera = [&](const QString& texto) {
        lineas << texto;
        if (!texto.isEmpty())
            relojMientrasEspera = QGuiApplication::overrideCursor() != nullptr;
    };
    prompter().expect("QOX23.MDB bloqueado(a) en estos momentos", MsgAnswer::Cancel);
    Arranque::Secuencia arranque(app());
    arranque.AnticiparApertura();
    EXPECT_FALSE(arranque.Ejecutar(acciones));

    EXPECT_EQ(esperas.join('|').toStdString(), qox.toStdString());
    EXPECT_EQ(lineas.join('|').toStdString(), "Esperando a que otro programa termine de cerrar QOX23.MDB...|");
    EXPECT_TRUE(relojMientrasEspera);
    EXPECT_FALSE(app().EsperaCierre);  // the next start has its own
}

// In the main window the line is the data-folder line, drawn while the start waits (nothing else
// is drawn meanwhile), and it fits with the two year databases named.
TEST_F(ArranqueEsperaTest, TheMainWindowDrawsTheLineWhileItWaitsAndItFits)
{
    const QString qox = app().PathDatos + "QOX23.MDB";
    {
        CierreAjeno cierre(qox);
        ASSERT_TRUE(cierre.listo());
        app().EsperaCierre = std::make_shared<CloseWait>(std::chrono::milliseconds(400));
        Principal p(app());
        TextosPintados pintados(p.LbPathDatos);
        prompter()
            .expect("QOX23.MDB bloqueado(a) en estos momentos", MsgAnswer::Cancel)
            .expect(Arranque::PreguntaNuevoDirectorio, MsgAnswer::No);
        p.show();  // the start runs once the window is shown, and the window closes
        QTRY_VERIFY_WITH_TIMEOUT(!p.isVisible(), 30000);
        EXPECT_TRUE(pintados.textos.contains("Esperando a que otro programa termine de cerrar QOX23.MDB..."))
            << pintados.textos.join('|').toStdString();
    }

    Principal p(app());
    p.Form_Activate();
    ASSERT_TRUE(app().BDFacturas);
    p.MostrarEspera(RutinasGen::TextoEsperaCierre({app().PathDatos + "GEN23.MDB", qox}));
    EXPECT_EQ(p.LbPathDatos->text(), "Esperando a que otro programa termine de cerrar GEN23.MDB y QOX23.MDB...");
    ComprobarRotulos(p);
    p.CierreProgramado = true;
    p.close();
}
