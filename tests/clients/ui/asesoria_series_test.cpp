// The firm's two invoice series in its window: a series whose letter changes takes the counter of
// its new series (the number after its highest invoice, 1 when it has none), the window says so,
// and the save writes it with the letter.

#include "clients/ui/asesoria.h"
#include "platform/db/database.h"
#include "tests/support/ui/rotulos.h"
#include "tests/support/ui/teclear.h"
#include "tests/support/ui/ventana_fixture.h"

#include <QPushButton>
#include <QTest>

namespace {

class SeriesAsesoria : public VentanaTest<Asesoria> {
protected:
    void SetUp() override
    {
        VentanaTest<Asesoria>::SetUp();
        Bd().execute(QStringLiteral("INSERT INTO [Asesoria] (Asesor, Nif, Nombre, Siglas, NumeroCopias, "
                                    "MostrarCantidad, CanalFactura1, NumeroFactura1, CanalFactura2, NumeroFactura2) "
                                    "VALUES (0, 'B12345678', 'Firma', 'CL', 1, 'No', 'C', 5, 'B', 1)"));
        // The series A of earlier invoices, and the firm's series C.
        const std::pair<const char*, int> facturas[] = {{"A", 1}, {"A", 2}, {"C", 1}, {"C", 4}};
        for (const auto& [canal, numero] : facturas)
            Bd().execute(QStringLiteral("INSERT INTO [Cabeceras] (Asesor, CanalFactura, NumeroFactura, Codigo) "
                                        "VALUES (0, ?, ?, 'C1')"),
                         {DbValue(canal), DbValue(numero)});
    }
    DbValue Valor(const char* campo)
    {
        return Bd().scalar(QStringLiteral("SELECT [%1] FROM [Asesoria] WHERE Asesor=0").arg(QLatin1String(campo)));
    }
    void Aceptar() { ventana->CmOp[1]->click(); }
};

const QString kSinFacturasF = QStringLiteral("La serie F no tiene facturas: su número de factura empieza en el 1.");
const QString kHastaA2 = QStringLiteral("La serie A tiene facturas hasta la 2: su número de factura sigue en el 3.");

}  // namespace

// A letter changed and left (Tab) takes its series' next number at once, told; Aceptar stores the
// letter and that number together. A letter back to the stored one takes the stored counter back.
TEST_F(SeriesAsesoria, AChangedLetterTakesItsOwnSeriesNextNumber)
{
    const struct {
        int campo;            // 18 or 20
        const char* letras;   // typed and left one after the other
        const char* avisos;   // told on leaving, "|" between them; "" none
        const char* numero;   // typed in the number box after the letters; "" none
        const char* aviso;    // told by Aceptar; "" none
        const char* canal;    // stored
        int contador;         // stored
    } casos[] = {
        // Series C renamed F: F has no invoice, so F 1 (not F 5, which would leave F 1 to F 4 unused).
        {18, "F", "La serie F no tiene facturas: su número de factura empieza en el 1.", "", "", "F", 1},
        // Series B renamed A at 1 while A 1 and A 2 exist: A 3, never A 1 again.
        {20, "A", "La serie A tiene facturas hasta la 2: su número de factura sigue en el 3.", "", "", "A", 3},
        // A number typed for the new series after being told stands, unless it is an issued one.
        {18, "F", "La serie F no tiene facturas: su número de factura empieza en el 1.", "7", "", "F", 7},
        {20, "A", "La serie A tiene facturas hasta la 2: su número de factura sigue en el 3.", "1",
         "La serie A tiene facturas hasta la 2: su número de factura sigue en el 3.", "A", 3},
        // Renamed and back: the stored counter again, nothing more said.
        {18, "F|C", "La serie F no tiene facturas: su número de factura empieza en el 1.", "", "", "C", 5},
        // The same series: "c" is "C".
        {18, "c", "", "", "", "c", 5},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.letras) + " in " + std::to_string(c.campo));
        Bd().execute(QStringLiteral("UPDATE [Asesoria] SET CanalFactura1='C', NumeroFactura1=5, CanalFactura2='B', "
                                    "NumeroFactura2=1"));
        auto& w = Abrir();
        const QStringList avisos = QString::fromUtf8(c.avisos).split(QLatin1Char('|'), Qt::SkipEmptyParts);
        for (const QString& aviso : avisos)
            prompter().expect(aviso, MsgAnswer::Ok, QStringLiteral("Información"));
        for (const QString& letra : QString::fromUtf8(c.letras).split(QLatin1Char('|'))) {
            Escribir(c.campo, letra);
            QTest::keyClick(Linea(c.campo), Qt::Key_Tab);
        }
        EXPECT_TRUE(prompter().allAnswered());
        if (c.campo == 20 && !*c.numero)
            ComprobarRotulos(w);  // the renamed series with its own number
        if (*c.numero)
            Escribir(c.campo + 1, QString::fromUtf8(c.numero));
        if (*c.aviso)
            prompter().expect(QString::fromUtf8(c.aviso), MsgAnswer::Ok, QStringLiteral("Información"));
        Aceptar();
        EXPECT_TRUE(prompter().allAnswered());
        EXPECT_FALSE(w.isVisible());
        const bool primera = c.campo == 18;
        EXPECT_EQ(Valor(primera ? "CanalFactura1" : "CanalFactura2").toString(), QString::fromUtf8(c.canal));
        EXPECT_EQ(Valor(primera ? "NumeroFactura1" : "NumeroFactura2").toInt(), c.contador);
        // The other series is as it was.
        EXPECT_EQ(Valor(primera ? "NumeroFactura2" : "NumeroFactura1").toInt(), primera ? 1 : 5);
    }
}

// A letter put into its box without leaving it (a paste, then Aceptar from the keyboard) is
// numbered by the save itself, in the same write, and told.
TEST_F(SeriesAsesoria, TheSaveNumbersALetterChangedWithoutLeavingItsBox)
{
    auto& w = Abrir();
    w.PonerTextoCmp(18, QStringLiteral("F"));
    w.PonerTextoCmp(20, QStringLiteral("A"));
    prompter().expect(kSinFacturasF, MsgAnswer::Ok, QStringLiteral("Información"));
    prompter().expect(kHastaA2, MsgAnswer::Ok, QStringLiteral("Información"));
    Aceptar();
    EXPECT_TRUE(prompter().allAnswered());
    EXPECT_EQ(Valor("CanalFactura1").toString(), QStringLiteral("F"));
    EXPECT_EQ(Valor("NumeroFactura1").toInt(), 1);
    EXPECT_EQ(Valor("CanalFactura2").toString(), QStringLiteral("A"));
    EXPECT_EQ(Valor("NumeroFactura2").toInt(), 3);
}

// Nothing is said, and no counter moves, when no letter changes: another field, or a counter
// typed for its own series (the run judges that one by its own rule).
TEST_F(SeriesAsesoria, NoLetterChangedNothingSaid)
{
    auto& w = Abrir();
    Escribir(1, QStringLiteral("Firma nueva"));
    QTest::keyClick(Linea(1), Qt::Key_Tab);
    Escribir(18, QStringLiteral("C"));
    QTest::keyClick(Linea(18), Qt::Key_Tab);
    Escribir(19, QStringLiteral("9"));
    Aceptar();
    EXPECT_TRUE(prompter().shown().empty());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Valor("CanalFactura1").toString(), QStringLiteral("C"));
    EXPECT_EQ(Valor("NumeroFactura1").toInt(), 9);
    EXPECT_EQ(Valor("NumeroFactura2").toInt(), 1);
}
