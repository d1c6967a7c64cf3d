// The entry windows creating an invoice: a number that would leave numbers of its series unused is
// asked about first, a new line proposes its invoice's date, and the series' counter moves past the
// invoice. Deleting one is told as the range deletion tells it.

#include "invoicing/ui/entrada_facturas.h"

#include "foundation/colores.h"
#include "foundation/ui/selectores.h"
#include "invoicing/ui/entrada_facturas_lineas.h"
#include "tests/invoicing/factura_f1_fixture.h"
#include "tests/invoicing/ui/generacion_ventanas_fixture.h"
#include "tests/support/test_env.h"
#include "tests/support/ui/mostrar_ventana.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace EntradaFac;
namespace gv = generacion_ventanas;

namespace {

// Series A goes on at 3 (A 1 and A 2 written, dated 30-06-2023); the header dialog gives a new
// invoice the date 16-11-2023.
class AltaFacturaVentana : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        Tema::AsignaColorAPL(app(), 1);
        gv::Firma firma;
        firma.numero1 = 3;
        gv::AbrirFirma(app(), t->folders.root(), firma);
        gv::InsertarCliente(app(), QStringLiteral("C001"), QString::fromUtf8("García"), QStringLiteral("Ana"));
        for (int numero : {1, 2}) {
            factura_f1::InsertarCabecera(Bd(), QStringLiteral("A"), numero, QStringLiteral("C001"),
                                         QString::fromUtf8("García"));
            factura_f1::InsertarLinea(Bd(), QStringLiteral("A"), numero, "10");
        }
        Selectores::De(app()).Cabecera = [this](const QStringList&, QWidget*) {
            ++dialogos;
            QStringList c;
            for (int i = 0; i < kSlots; ++i)
                c << QString();
            c[0] = QStringLiteral("C001");
            c[2] = QString::fromUtf8("García");
            c[19] = QStringLiteral("21");
            c[31] = QStringLiteral("16-11-2023");
            return c;
        };
    }
    void TearDown() override
    {
        ventana.reset();
        AppTest::TearDown();
    }
    Database& Bd() { return *app().BDFacturas; }
    template <class V = EntradaFacturas>
    EntradaFacturas& Abrir(const QString& clave)
    {
        ventana.reset();
        app().CadenaFactura = clave;
        ventana = std::make_unique<V>(app());
        MostrarVentana(*ventana);
        QCoreApplication::processEvents();
        return *ventana;
    }
    bool Existe(const QString& canal, qint64 numero)
    {
        return Bd().scalar(QStringLiteral("SELECT count(*) FROM [Cabeceras] WHERE CanalFactura=? AND NumeroFactura=?"),
                           {DbValue(canal), DbValue(std::int64_t(numero))})
                   .toInt64()
               > 0;
    }
    QString Fecha(int fila)
    {
        ModeloLineas* m = ventana->Modelo();
        return m->data(m->index(fila, m->ColumnaDe(QStringLiteral("FechaLinea"))), Qt::DisplayRole).toString();
    }
    std::int64_t Contador() { return Bd().scalar(QStringLiteral("SELECT NumeroFactura1 FROM Asesoria")).toInt64(); }
    // Opens the invoice and deletes it with "Sí": the window then tells `aviso`.
    void Eliminar(const char* clave, const char* aviso)
    {
        auto& w = Abrir(QString::fromLatin1(clave));
        ASSERT_TRUE(w.Cargada());
        prompter().expect(QStringLiteral("¿Desea eliminar la factura?."), MsgAnswer::Yes, QStringLiteral("Eliminar"));
        prompter().expect(QString::fromUtf8(aviso), MsgAnswer::Ok, QStringLiteral("Eliminar"));
        w.CmOp[6]->click();
        EXPECT_FALSE(w.Cargada());
        EXPECT_TRUE(prompter().allAnswered());
    }
    // Types the number in the number box and presses Enter.
    void Buscar(const char* numero)
    {
        ventana->Cmp[1]->setFocus();
        ventana->Cmp[1]->setText(QString::fromLatin1(numero));
        QTest::keyClick(ventana->Cmp[1], Qt::Key_Return);
    }

    int dialogos = 0;
    std::unique_ptr<EntradaFacturas> ventana;
};

// The slips a user makes (a number typed too high, a series' next number mistaken) are asked with
// "No" for Enter; the next number and a hole filled ask only whether to create the invoice.
TEST_F(AltaFacturaVentana, ANumberPastTheSeriesNextFreeOneIsAskedWithNoForEnter)
{
    prompter().expect(QStringLiteral("La serie A sigue en el número 3: con la factura 20, quedarían sin factura los "
                                     "números del 3 al 19.\n\n¿Desea dar de alta una nueva factura?"),
                      MsgAnswer::No, QStringLiteral("Nuevo"));
    auto& w = Abrir(QStringLiteral("A|20"));
    EXPECT_EQ(prompter().shown().back().request.defaultButton, 1);
    EXPECT_EQ(dialogos, 0);
    EXPECT_FALSE(w.Cargada());
    EXPECT_FALSE(Existe(QStringLiteral("A"), 20));
    EXPECT_TRUE(w.Cmp[1]->hasFocus());

    struct Caso {
        const char* numero;
        const char* hueco;  // nullptr: the plain question
    };
    const Caso casos[] = {{"4", "quedaría sin factura el número 3."}, {"3", nullptr}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero);
        prompter().expect(QString::fromUtf8(c.hueco ? c.hueco : "La factura no existe."), MsgAnswer::No);
        Buscar(c.numero);
        ASSERT_TRUE(prompter().allAnswered());
        const MsgRequest& r = prompter().shown().back().request;
        EXPECT_EQ(r.defaultButton, c.hueco ? 1 : 0);
        EXPECT_EQ(r.text.contains(QStringLiteral("sin factura")), c.hueco != nullptr) << r.text.toStdString();
    }

    // "Sí" creates it all the same, and the series goes on after it.
    prompter().expect(QStringLiteral("del 3 al 19"), MsgAnswer::Yes);
    Buscar("20");
    EXPECT_TRUE(w.Cargada());
    EXPECT_TRUE(Existe(QStringLiteral("A"), 20));
    EXPECT_EQ(Contador(), 21);
}

// A 3 typed at the series' next number: the next run goes on after it.
TEST_F(AltaFacturaVentana, AnInvoiceCreatedAtTheCounterMovesIt)
{
    prompter().expect(QStringLiteral("La factura no existe."), MsgAnswer::Yes, QStringLiteral("Nuevo"));
    ASSERT_TRUE(Abrir(QStringLiteral("A|3")).Cargada());
    EXPECT_EQ(Contador(), 4);
}

// A number in the middle is named as left unused; the series' last brings the counter back, to the
// lowest number deleted once the series is empty.
TEST_F(AltaFacturaVentana, ADeletionIsToldAsTheRangeDeletionTellsIt)
{
    Eliminar("A|1", "Se ha eliminado 1 factura.\n\nEn la serie A queda sin factura el número 1.");
    EXPECT_EQ(Contador(), 3);
    Eliminar("A|2", "Se ha eliminado 1 factura.\n\nEl contador de la serie A vuelve al número 2.");
    EXPECT_EQ(Contador(), 2);
    EXPECT_TRUE(ventana->Cmp[0]->hasFocus());
}

// A line dated otherwise than its invoice prints on it with a date of its own: a new invoice's first
// line, a line opened at the end, an empty date cell and a concept picked take the invoice's date.
TEST_F(AltaFacturaVentana, ANewLineProposesItsInvoicesDate)
{
    t->clock->set(QDateTime(QDate(2024, 1, 15), QTime(9, 0)));  // the year is over: the default is 31-12
    prompter().expect(QStringLiteral("La factura no existe."), MsgAnswer::Yes);
    auto& w = Abrir(QStringLiteral("A|3"));
    ASSERT_TRUE(w.Cargada());
    EXPECT_EQ(Fecha(0).toStdString(), "16-11");
    EXPECT_EQ(Bd().scalar(QStringLiteral("SELECT FechaLinea FROM [Lineas] WHERE NumeroFactura=3")).toDate(),
              QDate(2023, 11, 16));
    QTest::keyClick(w.Dg, Qt::Key_Down);
    EXPECT_EQ(Fecha(1).toStdString(), "16-11");

    // An invoice already written, dated 30-06.
    w.Cmp[0]->setFocus();
    w.Cmp[0]->setText(QStringLiteral("A"));
    Buscar("2");
    ASSERT_TRUE(w.Cargada());
    QTest::keyClick(w.Dg, Qt::Key_Down);
    EXPECT_EQ(Fecha(1).toStdString(), "30-06");
    ModeloLineas* m = w.Modelo();
    const QModelIndex fecha = m->index(0, m->ColumnaDe(QStringLiteral("FechaLinea")));
    ASSERT_TRUE(m->setData(fecha, QString()));
    EXPECT_TRUE(w.GrabarFila(0));
    EXPECT_EQ(Bd().scalar(QStringLiteral("SELECT FechaLinea FROM [Lineas] WHERE NumeroFactura=2")).toDate(),
              QDate(2023, 6, 30));
    ASSERT_TRUE(m->setData(fecha, QStringLiteral("0107")));
    EXPECT_TRUE(w.GrabarFila(0));
    Selectores::De(app()).Brw = [](const QString&, const QString&, const QString&) {
        return QString::fromUtf8("NOMI|Nóminas|40|0|Sí|Sí");
    };
    w.IrACelda(0, 0);
    w.ElegirConcepto();
    EXPECT_EQ(Fecha(0).toStdString(), "30-06");
}

}  // namespace
