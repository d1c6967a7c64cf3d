// The receipts window: its first look, the keys of its fields, the checks of "&Listar Recibos"
// with the focus they leave, and a pick that serves two listings.

#include "collections/ui/limites_recibo.h"
#include "collections/ui/limites_remesa_cod.h"

#include "foundation/ui/selectores.h"
#include "tests/collections/ui/limites_seleccion_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace RutinasLimitesRecibo;

namespace {

QString U(const char* t) { return QString::fromUtf8(t); }

using LimitesReciboTest = LimitesSeleccionTest<LimitesRecibo>;

TEST_F(LimitesReciboTest, AbreEnModoEntreLimites)
{
    app().ColorCampo = Qt::white;
    app().ColorTextoCampo = Qt::black;
    app().ColorFondo = QColor(255, 255, 225);
    app().ColorBoton = QColor(220, 220, 220);
    app().ColorTexto = Qt::black;
    auto& w = Abrir();
    EXPECT_EQ(w.windowTitle(), U("Listado de recibos"));
    EXPECT_TRUE(w.OpSel[0]->isChecked());
    EXPECT_FALSE(w.CmSel->isEnabled());
    EXPECT_FALSE(w.Cmp[kCanal2]->isEnabled());
    EXPECT_EQ(Foco(), w.Cmp[kFechaPresentacion]);
    EXPECT_FALSE(w.ShCmp->isHidden());
    EXPECT_EQ(w.CmOp[1]->text(), U("&Listar Recibos"));
    w.grab().save(qEnvironmentVariable("RECIBOS_PNG", t->folders.root()) + U("/limites_recibo.png"));
}

// Enter completes a date or refuses it; leaving the first series copies it into the second; the
// pictures show beside their number only; Ctrl+L fills series and number.
TEST_F(LimitesReciboTest, TeclasDeLosCampos)
{
    auto& w = Abrir();
    Escribir(kFechaCargo, U("20032023"));
    QTest::keyClick(w.Cmp[kFechaCargo], Qt::Key_Return);
    EXPECT_EQ(w.Cmp[kFechaCargo]->text(), U("20-03-2023"));
    EXPECT_EQ(Foco(), w.Cmp[kCanal1]);

    prompter().expect(U("La fecha es incorrecta. "));
    Escribir(kFechaPresentacion, U("32132023"));
    QTest::keyClick(w.Cmp[kFechaPresentacion], Qt::Key_Return);
    EXPECT_TRUE(w.Cmp[kFechaPresentacion]->text().isEmpty());
    EXPECT_EQ(Foco(), w.Cmp[kFechaPresentacion]);

    Escribir(kCanal1, U("B"));
    QTest::keyClick(w.Cmp[kCanal1], Qt::Key_Return);
    EXPECT_EQ(w.Cmp[kCanal2]->text(), U("B"));
    EXPECT_EQ(Foco(), w.Cmp[kNumero1]);
    EXPECT_FALSE(w.ImBrw[1]->isHidden());
    EXPECT_TRUE(w.ImBrw[2]->isHidden());

    QString pedido;
    Selectores::De(app()).Brw = [&](const QString& tipo, const QString& valor, const QString&) {
        pedido = tipo + u':' + valor;
        return U("A|7");
    };
    w.Cmp[kNumero2]->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w.Cmp[kNumero2], Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(pedido, U("EntradaFacNumero:B"));
    EXPECT_EQ(w.Cmp[kCanal2]->text(), U("A"));
    EXPECT_EQ(w.Cmp[kNumero2]->text(), U("7"));
    EXPECT_FALSE(w.ImBrw[2]->isHidden());
}

// The checks come in their order and leave the focus on their field; a range that passes lists
// every bank's invoices and stamps them.
TEST_F(LimitesReciboTest, ComprobacionesYListado)
{
    auto& w = Abrir();
    w.Cmp[kFechaPresentacion]->setText(U("31-02-2023"));
    w.Cmp[kFechaCargo]->setText(U("20032023"));
    w.Cmp[kCanal1]->setText(U("A"));
    w.Cmp[kNumero1]->setText(U("9"));
    w.Cmp[kNumero2]->setText(U("1"));
    const struct {
        const char* mensaje;
        int foco;
        int campo;
        const char* arreglo;
    } pasos[] = {
        {"La fecha de cargo no es correcta.", kFechaCargo, kFechaCargo, "31-02-2023"},
        {"La fecha de presentación no es correcta.", kFechaPresentacion, kFechaPresentacion, "10-03-2023"},
        {"La fecha de cargo no es correcta.", kFechaCargo, kFechaCargo, "20-03-2023"},
        {"El número de factura inicial es mayor que el final.", kNumero1, kNumero1, "1"},
    };
    for (const auto& p : pasos) {
        prompter().expect(U(p.mensaje));
        w.CmOp_Click(1);
        EXPECT_EQ(Foco(), w.Cmp[p.foco]) << p.mensaje;
        w.Cmp[p.campo]->setText(U(p.arreglo));
    }
    EXPECT_EQ(ConFecha(), 0);
    w.Cmp[kNumero2]->setText(U("9"));
    // 0,00 and -5,00 have no receipt.
    prompter().expect(U("Las siguientes facturas no tienen recibo y no se marcan como cobradas:"));
    w.CmOp_Click(1);
    ASSERT_EQ(t->impresion->jobs.size(), 1u);
    EXPECT_EQ(t->impresion->jobs[0].rows, 5);  // banks 1 and 2
    EXPECT_EQ(ConFecha(), 5);
    EXPECT_EQ(Foco(), w.Cmp[kFechaPresentacion]);
    EXPECT_TRUE(w.isVisible());
}

// Code by code: the picker lists every invoice; its pick serves this listing and the next one.
TEST_F(LimitesReciboTest, UnaSeleccionParaDosListados)
{
    auto& w = Abrir();
    w.Cmp[kFechaPresentacion]->setText(U("10-03-2023"));
    w.Cmp[kFechaCargo]->setText(U("20-03-2023"));
    w.Cmp[kCanal1]->setText(U("A"));
    int veces = 0;
    prompter().onDialog(LimitesRemesaCod::Nombre, [&](QDialog& d) {
        ++veces;
        auto& p = static_cast<LimitesRemesaCod&>(d);
        EXPECT_EQ(p.LsLim->count(), 8);  // both banks
        for (int i = 0; i < p.LsLim->count(); ++i)
            p.LsLim->item(i)->setSelected(p.LsLim->item(i)->text().startsWith(U("A  4 "))
                                          || p.LsLim->item(i)->text().startsWith(U("B  1 ")));
        p.CmSel_Click(1);
        p.CmOp_Click(1);
        return p.result();
    });
    w.OpSel[1]->click();
    EXPECT_EQ(veces, 1);
    EXPECT_TRUE(w.Cmp[kCanal1]->text().isEmpty());
    EXPECT_FALSE(w.Cmp[kNumero1]->isEnabled());
    ASSERT_EQ(w.Seleccion().size(), 2u);
    w.CmOp_Click(1);
    w.CmOp_Click(1);
    ASSERT_EQ(t->impresion->jobs.size(), 2u);
    EXPECT_EQ(t->impresion->jobs[0].rows, 2);
    EXPECT_EQ(t->impresion->jobs[1].rows, 2);
    EXPECT_EQ(ConFecha(), 2);
    EXPECT_EQ(veces, 1);

    app().TextoRetorno = U("x");
    QTest::keyClick(w.CmpTexto, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(app().TextoRetorno.isEmpty());
}

}  // namespace
