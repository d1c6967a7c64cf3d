// The remittance window and its invoice picker: defaults, the keys of the date and suffix fields,
// the button checks and the folder question, a run started from the window, and the picker's
// lists and result.

#include "collections/ui/limites_remesa.h"
#include "collections/ui/limites_remesa_cod.h"

#include "foundation/rutinas_gen_ini.h"
#include "foundation/ui/aspecto_form.h"
#include "tests/collections/ui/limites_seleccion_fixture.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <optional>

using namespace RutinasLimitesRemesa;

namespace {

QString U(const char* t) { return QString::fromUtf8(t); }

class LimitesRemesaTest : public LimitesSeleccionTest<LimitesRemesa> {
protected:
    void SetUp() override
    {
        LimitesSeleccionTest::SetUp();
        // Today is the presentation date of Correctos(): its charge date is not past.
        t->clock->set(QDateTime(QDate(2023, 3, 10), QTime(10, 0)));
        carpeta = t->folders.root() + U("Salida/Remesas");
    }
    void Correctos()
    {
        ventana->Cmp[kBanco]->setText(U("1"));
        ventana->Cmp[kFechaPresentacion]->setText(U("10-03-2023"));
        ventana->Cmp[kFechaCargo]->setText(U("20-03-2023"));
        ventana->Cmp[kCanal1]->setText(U("A"));
        ventana->Cmp[kNumero1]->setText(U("1"));
        ventana->Cmp[kNumero2]->setText(U("3"));
        ventana->Cmp[kParti]->setText(carpeta);
    }
    QString carpeta;
};

TEST_F(LimitesRemesaTest, AbreConSusValores)
{
    RutinasGen::EscribirIni(app(), app().FicheroIni, U("General"), U("PathRemesa"), U("/srv/Remesas"));
    app().ColorCampo = Qt::white;
    app().ColorTextoCampo = Qt::black;
    app().ColorBoton = QColor(220, 220, 220);
    app().ColorTexto = Qt::black;
    auto& w = Abrir();
    EXPECT_EQ(w.windowTitle(), U("Generar remesas"));
    EXPECT_EQ(w.Cmp[kFichero]->text(), U("REMESA"));
    EXPECT_EQ(w.Cmp[kTipoAdeudo]->text(), U("Estándar 19143"));
    EXPECT_EQ(w.Cmp[kParti]->text(), U("/srv/Remesas/"));
    EXPECT_TRUE(w.OpSel[0]->isChecked());
    EXPECT_FALSE(w.CmSel->isEnabled());
    EXPECT_TRUE(w.CmOp[1]->isHidden());
    EXPECT_EQ(Foco(), w.Cmp[kBanco]);
    EXPECT_FALSE(w.ImBrw[0]->isHidden());
    w.grab().save(qEnvironmentVariable("REMESA_PNG", t->folders.root()) + U("limites_remesa.png"));
}

TEST_F(LimitesRemesaTest, TeclasDeFechaSufijoYFichero)
{
    auto& w = Abrir();
    Escribir(kFechaPresentacion, U("15032023"));
    QTest::keyClick(w.Cmp[kFechaPresentacion], Qt::Key_Return);
    EXPECT_EQ(w.Cmp[kFechaPresentacion]->text(), U("15-03-2023"));

    prompter().expect(kFechaIncorrecta);
    Escribir(kFechaCargo, U("32132023"));
    QTest::keyClick(w.Cmp[kFechaCargo], Qt::Key_Return);
    EXPECT_TRUE(w.Cmp[kFechaCargo]->text().isEmpty());
    EXPECT_EQ(Foco(), w.Cmp[kFechaCargo]);

    Escribir(kSufijo, U("a-b7c"));
    EXPECT_EQ(w.Cmp[kSufijo]->text(), U("AB7"));
    Escribir(kFichero, U("rem.es/a"));
    EXPECT_EQ(w.Cmp[kFichero]->text(), U("remesa"));
}

TEST_F(LimitesRemesaTest, ComprobacionesYCarpeta)
{
    auto& w = Abrir();
    Correctos();
    w.Cmp[kBanco]->setText(U("9"));
    w.Cmp[kFechaCargo]->setText(U("31-02-2023"));
    prompter().expect(U("El código del banco informado no existe."));
    w.CmOp_Click(RutinasRemesa::kGrabarSepa);
    EXPECT_EQ(Foco(), w.Cmp[kBanco]);

    w.Cmp[kBanco]->setText(U("1"));
    prompter().expect(U("La fecha de cargo no es correcta."));
    w.CmOp_Click(RutinasRemesa::kGrabarSepa);
    EXPECT_EQ(Foco(), w.Cmp[kFechaCargo]);

    // The folder question: No focuses the folder, Yes creates it and the same click runs: suffix
    // 7 sent as 007, folder stored with its case and a final "/".
    w.Cmp[kFechaCargo]->setText(U("20-03-2023"));
    prompter().expect(kPreguntaCarpeta, MsgAnswer::No);
    w.CmOp_Click(RutinasRemesa::kGrabarSepa);
    EXPECT_EQ(Foco(), w.Cmp[kParti]);
    EXPECT_FALSE(QDir(carpeta).exists());
    w.Cmp[kSufijo]->setText(U("7"));
    prompter().expect(kPreguntaCarpeta, MsgAnswer::Yes);
    prompter().expect(RutinasRemesa::kFinGrabacion);
    w.CmOp_Click(RutinasRemesa::kGrabarSepa);
    EXPECT_TRUE(QDir(carpeta).exists());
    EXPECT_EQ(w.Cmp[kSufijo]->text(), U("007"));
    const QByteArray fichero = [&] {
        QFile f(carpeta + U("/REMESA"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    EXPECT_EQ(fichero.count("\r\n03"), 3);
    EXPECT_EQ(fichero.mid(14, 3), QByteArray("007"));  // the suffix inside the creditor id
    EXPECT_EQ(RutinasGen::LeerIni(app(), app().FicheroIni, U("General"), U("PathRemesa")), carpeta + U("/"));

    // A pasted suffix with a sign is refused.
    w.Cmp[kSufijo]->setText(U("-5"));
    prompter().expect(U("El sufijo no es correcto."));
    w.CmOp_Click(RutinasRemesa::kGrabarSepa);
    EXPECT_EQ(Foco(), w.Cmp[kSufijo]);
}

// The folder question of a file run is asked only when the folder is missing. "Sí" creates the
// folder and the same click writes the file, and the closing message names the file; "No", or a
// folder that cannot be made, writes nothing and leaves the focus on the folder.
TEST_F(LimitesRemesaTest, LaCarpetaQueFaltaSeCreaYLaRemesaSeGraba)
{
    auto& w = Abrir();
    Correctos();
    const QString fichero = U("/REMESA.xml");
    const QString estorbo = t->folders.root() + U("estorbo");
    {
        QFile f(estorbo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Caso {
        const char* caso;
        QString carpeta;
        bool existe;
        std::optional<MsgAnswer> respuesta;  // to the folder question; none: not asked
        const char* mensaje;                 // after the answer; empty: the closing message
        int factura;                         // the run's invoice of series A
        bool grabada;
    } casos[] = {
        {"missing, No", carpeta + U("/no"), false, MsgAnswer::No, nullptr, 1, false},
        {"missing, Sí", carpeta + U("/si"), false, MsgAnswer::Yes, "", 1, true},
        {"there", carpeta + U("/ya"), true, std::nullopt, "", 2, true},
        {"cannot be made", estorbo + U("/dentro"), false, MsgAnswer::Yes, "No se ha podido crear el directorio ", 3,
         false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        if (c.existe) {
            ASSERT_TRUE(QDir().mkpath(c.carpeta));
        }
        w.Cmp[kParti]->setText(c.carpeta);
        w.Cmp[kNumero1]->setText(QString::number(c.factura));
        w.Cmp[kNumero2]->setText(QString::number(c.factura));
        if (c.respuesta)
            prompter().expect(kPreguntaCarpeta, *c.respuesta);
        if (c.mensaje)
            prompter().expect(*c.mensaje ? U(c.mensaje) : RutinasRemesa::kFinGrabacion);
        const std::size_t antes = prompter().shown().size();
        w.CmOp_Click(RutinasRemesa::kGrabarXml);
        EXPECT_TRUE(prompter().allAnswered());
        EXPECT_EQ(QFile::exists(c.carpeta + fichero), c.grabada);
        if (c.grabada) {
            ASSERT_GT(prompter().shown().size(), antes);
            EXPECT_EQ(prompter().shown().back().request.text,
                      U("El proceso de grabación ha terminado. El fichero se ha generado correctamente en:\n\n")
                          + c.carpeta + fichero);
        } else {
            EXPECT_EQ(Foco(), w.Cmp[kParti]);
        }
    }
    EXPECT_EQ(ConFecha(), 2);
}

// The folder of the last remittance is stored by a run that writes a file into it, not by a listing
// nor by a run that is refused.
TEST_F(LimitesRemesaTest, LaCarpetaSoloSeGuardaAlGrabarUnFichero)
{
    RutinasGen::EscribirIni(app(), app().FicheroIni, U("General"), U("PathRemesa"), U("/srv/Remesas/"));
    QDir().mkpath(carpeta);
    auto& w = Abrir();
    Correctos();
    const struct {
        const char* caso;
        int boton;
        const char* hasta;
        QString mensaje;
        QString guardada;
    } casos[] = {
        {"listado", RutinasRemesa::kListarResumen, "2", {}, U("/srv/Remesas/")},
        {"fichero rechazado", RutinasRemesa::kGrabarSepa, "50", RutinasRemesa::kNoExistenFacturas, U("/srv/Remesas/")},
        {"fichero grabado", RutinasRemesa::kGrabarSepa, "3", RutinasRemesa::kFinGrabacion, carpeta + U("/")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        w.Cmp[kNumero1]->setText(QString::fromLatin1(c.hasta));
        w.Cmp[kNumero2]->setText(QString::fromLatin1(c.hasta));
        if (!c.mensaje.isEmpty())
            prompter().expect(c.mensaje);
        w.CmOp_Click(c.boton);
        EXPECT_TRUE(prompter().allAnswered());
        EXPECT_EQ(RutinasGen::LeerIni(app(), app().FicheroIni, U("General"), U("PathRemesa")).toStdString(),
                  c.guardada.toStdString());
    }
}

// Code by code: the picker opens for the bank, its pick goes to the run.
TEST_F(LimitesRemesaTest, CodigoACodigoConElSelector)
{
    auto& w = Abrir();
    Correctos();
    QDir().mkpath(carpeta);
    prompter().onDialog(LimitesRemesaCod::Nombre, [](QDialog& d) {
        auto& p = static_cast<LimitesRemesaCod&>(d);
        EXPECT_EQ(p.LsLim->count(), 7);  // bank 1 only
        p.LsLim->clearSelection();
        for (int i = p.LsLim->count() - 1; i >= 0; --i)
            if (p.LsLim->item(i)->text().startsWith(U("A  3 ")) || p.LsLim->item(i)->text().startsWith(U("B  1 ")))
                p.LsLim->item(i)->setSelected(true);
        p.CmSel_Click(1);
        p.CmOp_Click(1);
        return p.result();
    });
    w.OpSel[1]->click();
    EXPECT_TRUE(w.Cmp[kNumero1]->text().isEmpty());
    ASSERT_EQ(w.Estado().Seleccion.size(), 2u);
    prompter().expect(RutinasRemesa::kFinGrabacion);
    w.CmOp_Click(RutinasRemesa::kGrabarN19);
    EXPECT_EQ(ConFecha(), 2);
}

class LimitesRemesaCodTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        remesa_fixture::Crear(app(), t->folders.root());
    }
    void TearDown() override
    {
        remesa_fixture::Cerrar(app());
        AppTest::TearDown();
    }
};

TEST_F(LimitesRemesaCodTest, ListasYResultado)
{
    Database& fac = *app().BDFacturas;
    fac.execute(U("INSERT INTO Cabeceras (Asesor, CanalFactura, NumeroFactura, Codigo, Apellido1, Apellido2, Nombre, "
                  "FechaFactura, BancoAsesorRemesa) VALUES (0, 'C', 10, 'X1', 'Gil', 'Paz', 'Ana', '2023-03-05', 0), "
                  "(0, 'C', 9, 'X2', 'Gil', NULL, 'Eva', NULL, 0)"));
    LimitesRemesaCod todas(app(), QString(), QString());
    EXPECT_EQ(todas.LsLim->count(), 10);  // every bank, and invoices without one
    LimitesRemesaCod p(app(), U("0"), U("Ninguno"));
    ASSERT_EQ(p.LsLim->count(), 2);
    EXPECT_EQ(p.LsLim->item(0)->text(), U("C  10        X1        Gil Paz Ana                05-03"));
    EXPECT_EQ(p.LsLim->item(0)->text().size(), 55);
    EXPECT_EQ(p.LsLim->item(1)->text().trimmed(), U("C  9         X2"));  // Null Apellido2: no name
    EXPECT_EQ(p.Lb[3]->text(), U("LISTA DE FACTURAS  -  Entidad Ninguno"));

    prompter().expect(U("No se ha seleccionado ninguna factura."));
    p.CmOp_Click(1);
    EXPECT_EQ(p.result(), 0);
    EXPECT_TRUE(p.Resultado().empty());

    p.CmSel_Click(0);
    EXPECT_EQ(p.LsLim->count(), 0);
    EXPECT_EQ(p.LsLimSel->item(0)->text().left(5), U("C  10"));
    p.LsLimSel->item(0)->setSelected(true);
    p.CmSel_Click(2);
    EXPECT_EQ(p.LsLimSel->count(), 1);
    p.CmSel_Click(3);
    p.CmSel_Click(0);
    p.CmOp_Click(1);
    EXPECT_EQ(p.result(), QDialog::Accepted);
    ASSERT_EQ(p.Resultado().size(), 2u);
    EXPECT_EQ(p.Resultado()[0], (RutinasRemesa::ClaveFactura{U("C "), 10}));
    EXPECT_EQ(p.Resultado()[1], (RutinasRemesa::ClaveFactura{U("C "), 9}));
}

// The picker's look: one heading over both lists in white on the accent colour, both lists in the
// fixed-pitch font in the field colours, and the bank's name in the left title (the receipts
// window lists every bank and names none).
TEST_F(LimitesRemesaCodTest, CabeceraFuenteYColores)
{
    app().ColorTextoCampo = QColor(10, 20, 30);
    app().ColorFondo = QColor(255, 255, 225);
    app().ColorBlanco = Qt::white;
    app().ColorAcento = QColor(0, 64, 128);
    LimitesRemesaCod p(app(), U("1"), U("Banco Uno"));
    EXPECT_EQ(p.Lb[3]->text(), U("LISTA DE FACTURAS  -  Entidad Banco Uno"));
    EXPECT_EQ(p.Lb[0]->text(),
              U(" CF  NºFactura        Código            Apellidos y Nombre                                 Fecha       "
                "       CF NºFactura        Código             Apellidos y Nombre                                Fecha  "));
    EXPECT_EQ(ColorTextoDe(p.Lb[0]), QColor(Qt::white));
    EXPECT_EQ(ColorFondoDe(p.Lb[0]), app().ColorAcento);
    EXPECT_LE(p.Lb[0]->x(), p.LsLim->x());
    EXPECT_GE(p.Lb[0]->geometry().right(), p.LsLimSel->geometry().right());
    for (QListWidget* l : {p.LsLim, p.LsLimSel}) {
        EXPECT_EQ(l->font(), FuenteWindows(U("Courier New"), 8.25)) << l->objectName().toStdString();
        EXPECT_TRUE(QFontInfo(l->font()).fixedPitch());
        EXPECT_EQ(ColorTextoDe(l), app().ColorTextoCampo);
    }
    EXPECT_EQ(ColorFondoDe(p.LsLim), app().ColorFondo);

    LimitesRemesaCod todas(app(), QString(), QString());
    EXPECT_EQ(todas.Lb[3]->text(), U("LISTA DE FACTURAS  -  Entidad "));
}

// A list that cannot be read is reported, and the picker closes as it opens: no empty pick.
TEST_F(LimitesRemesaCodTest, SeCierraSiNoPuedeLeerLasFacturas)
{
    app().BDFacturas->execute(U("ALTER TABLE Cabeceras RENAME TO CabecerasOtras"));
    prompter().allowErrorReports();
    LimitesRemesaCod p(app(), U("1"), U("Banco Uno"));
    EXPECT_EQ(prompter().errorReports().size(), 1u);
    MostrarVentana(p);
    EXPECT_FALSE(p.isVisible());
    EXPECT_EQ(p.result(), QDialog::Rejected);
    EXPECT_TRUE(p.Resultado().empty());
    app().BDFacturas->execute(U("ALTER TABLE CabecerasOtras RENAME TO Cabeceras"));
}

}  // namespace
