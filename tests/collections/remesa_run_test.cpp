// The remittance run on a small billing database: two banks, two series and invoices of several
// clients; assertions on the written file, the payment stamps and the messages shown.

#include "collections/remesa_run.h"

#include "collections/cabeceras_tmp.h"
#include "collections/limites_remesa.h"
#include "foundation/remesa_pendiente.h"
#include "foundation/rutinas_gen_ini.h"
#include "platform/core/file_utils.h"
#include "platform/core/ini_file.h"
#include "platform/core/legacy_error.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "tests/collections/remesa_fixture.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <cerrno>
#include <csignal>
#include <functional>
#include <memory>
#include <utility>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>

using namespace RutinasRemesa;

namespace {

QString U(const char* t) { return QString::fromUtf8(t); }

class RemesaRunTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        remesa_fixture::Crear(app(), t->folders.root());
        // Today is the presentation date: the charge dates of the runs are not past.
        t->clock->set(QDateTime(QDate(2023, 3, 10), QTime(10, 0)));
        carpeta = t->folders.root() + QStringLiteral("salida/");
        QDir().mkpath(carpeta);
    }
    void TearDown() override
    {
        remesa_fixture::Cerrar(app());
        AppTest::TearDown();
    }

    Database& fac() { return *app().BDFacturas; }

    static ParametrosRemesa Rango(const char* canal = "A", qint64 desde = 1, qint64 hasta = 9)
    {
        ParametrosRemesa p;
        p.Banco = 1;
        p.Sufijo = QStringLiteral("000");
        p.FechaPresentacion = QDate(2023, 3, 10);
        p.FechaCargo = QDate(2023, 3, 20);
        p.Canal1 = U(canal);
        p.Numero1 = desde;
        p.Numero2 = hasta;
        p.Fichero = QStringLiteral("REMESA");
        p.Texto1 = QStringLiteral("Honorarios marzo");
        p.TipoAdeudo = U("19143-Estándar 19143");
        return p;
    }

    // "A-1" for every stamped invoice, in series and number order.
    QStringList Estampadas(const QDate& fecha = QDate(2023, 3, 20))
    {
        QStringList r;
        fac().forEachRow(QStringLiteral("SELECT CanalFactura, NumeroFactura FROM Cabeceras WHERE FechaPago=? "
                                        "ORDER BY CanalFactura, NumeroFactura"),
                         {DbValue(fecha)}, [&](const Recordset& row) {
                             r << row.field(0).toString() + u'-' + row.field(1).toString();
                             return true;
                         });
        return r;
    }
    qint64 ConFecha() { return fac().scalar(QStringLiteral("SELECT COUNT(*) FROM Cabeceras WHERE FechaPago IS NOT NULL")).toInt64(); }

    QByteArray Leer(const QString& nombre)
    {
        QFile f(carpeta + nombre);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The client codes of the debits of a SEPA 19.14 file, in file order.
    QStringList CodigosSepa(const QByteArray& bytes)
    {
        QStringList r;
        for (const QByteArray& linea : bytes.split('\n'))
            if (linea.startsWith("03"))
                r << QString::fromLatin1(linea.mid(45, 9)).trimmed();
        return r;
    }

    void EsperarExcluidas()
    {
        prompter().expect(QStringLiteral("Las siguientes facturas no se incluyen en la remesa:"));
    }
    void EsperarFin() { prompter().expect(kFinGrabacion); }

    QString carpeta;
    EstadoRemesa estado;
};

// One range run per format: only bank 1's invoices of series A in the range go in, ordered by
// entity, branch and client (C002's two invoices together), the ones of 0.00, -5.00 and without
// an account are named in one message, and exactly the written ones are stamped.
TEST_F(RemesaRunTest, RangoPorFormato)
{
    struct Caso {
        int opcion;
        const char* nombre;
        const char* canal;
        QByteArray marca;
    } casos[] = {
        {kGrabarSepa, "REMESA", "a", "\r\n03"},
        {kGrabarN19, "REMESA", "A", "\r\n5680"},
        {kGrabarXml, "REMESA.xml", "A", "<DrctDbtTxInf>"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.opcion);
        fac().execute(QStringLiteral("UPDATE Cabeceras SET FechaPago=NULL"));
        QFile::remove(carpeta + U(c.nombre));
        EsperarExcluidas();
        EsperarFin();
        EXPECT_TRUE(GeneraRemesa(app(), c.opcion, carpeta, Rango(c.canal), estado));
        const QString excluidas = prompter().shown().at(prompter().shown().size() - 2).request.text;
        for (const char* f : {"Factura A 5", "Factura A 6", "Factura A 7"})
            EXPECT_TRUE(excluidas.contains(U(f))) << f;
        EXPECT_FALSE(excluidas.contains(U("Factura A 1 ")));
        EXPECT_TRUE(prompter().shown().back().request.text.endsWith(U("\n\n") + carpeta + U(c.nombre)));
        const QByteArray bytes = Leer(U(c.nombre));
        EXPECT_EQ(bytes.count(c.marca), 3);
        EXPECT_EQ(Estampadas(), (QStringList{U("A-1"), U("A-2"), U("A-3")}));
        EXPECT_EQ(ConFecha(), 3);
        if (c.opcion == kGrabarSepa) {
            EXPECT_EQ(CodigosSepa(bytes), (QStringList{U("C001"), U("C002"), U("C002")}));
        }
    }
}

// The creditor side is checked before anything is written, in every format: a firm's bank
// without account, with wrong control digits or a wrong or foreign IBAN prefix, a missing or
// malformed NIF, and a missing name or one the files would write blank each get a message naming
// the field, and leave no file and no stamp. A bank without a
// stored IBAN prefix gets it computed.
TEST_F(RemesaRunTest, AcreedorIncorrecto)
{
    struct Caso {
        const char* cambio;
        const char* mensaje;
    } casos[] = {
        {"UPDATE Bancos SET BancoEntidad=NULL, BancoOficina=' ', BancoDC=NULL, BancoCuenta='' WHERE CodigoBanco=1",
         "El banco 1 de la asesoría no tiene número de cuenta corriente"},
        {"UPDATE Bancos SET BancoOficina='02A0' WHERE CodigoBanco=1",
         "El número de cuenta corriente del banco 1 de la asesoría no es correcto"},
        {"UPDATE Bancos SET BancoDC='21' WHERE CodigoBanco=1",
         "Los dígitos de control (DC) de la cuenta del banco 1 de la asesoría no son correctos"},
        {"UPDATE Bancos SET BancoIBAN='ES23' WHERE CodigoBanco=1",
         "El IBAN ES23 de la cuenta del banco 1 de la asesoría no es correcto"},
        {"UPDATE Asesoria SET Nif=NULL", "El NIF de la asesoría no está informado"},
        {"UPDATE Asesoria SET Nif='B-1234567'", "El NIF de la asesoría B-1234567 no es correcto"},
        {"UPDATE Asesoria SET Nif='000000000'", "El NIF de la asesoría 000000000 no es correcto"},
        // A prefix of another country whose check digits pass: the account fields are Spanish.
        {"UPDATE Bancos SET BancoIBAN='FR16' WHERE CodigoBanco=1",
         "El IBAN FR16 de la cuenta del banco 1 de la asesoría no es correcto"},
        {"UPDATE Asesoria SET Nombre=NULL", "El nombre de la asesoría no está informado"},
        {"UPDATE Asesoria SET Nombre='Иванов и партнёры'",
         "El nombre de la asesoría no tiene letras del alfabeto latino ni cifras"},
    };
    const char* restaurar[] = {
        "UPDATE Bancos SET BancoIBAN=NULL, BancoEntidad='0081', BancoOficina='0200', BancoDC='20', "
        "BancoCuenta='3333333333' WHERE CodigoBanco=1",
        "UPDATE Asesoria SET Nif='B12345674', Nombre='Asesoría Ñandú'",
    };
    for (const Caso& c : casos) {
        for (int opcion : {kGrabarSepa, kGrabarN19, kGrabarXml}) {
            SCOPED_TRACE(std::string(c.cambio) + " / " + std::to_string(opcion));
            for (const char* r : restaurar)
                fac().execute(U(r));
            fac().execute(U(c.cambio));
            prompter().expect(U("No se ha generado el fichero. ") + U(c.mensaje));
            EXPECT_FALSE(GeneraRemesa(app(), opcion, carpeta, Rango("A", 1, 3), estado));
            EXPECT_TRUE(prompter().allAnswered());
            EXPECT_EQ(QDir(carpeta).entryList(QDir::Files), QStringList{});
            EXPECT_EQ(ConFecha(), 0);
        }
    }

    for (const char* r : restaurar)
        fac().execute(U(r));
    EsperarFin();
    ASSERT_TRUE(GeneraRemesa(app(), kGrabarSepa, carpeta, Rango("A", 1, 3), estado));
    EXPECT_EQ(Leer(QStringLiteral("REMESA")).split('\n').at(1).mid(265, 24), "ES2200810200203333333333");
}

// A debtor without a name, or with one the files write blank (no Latin letter nor digit), is left
// out with the others that cannot be charged and named in the same message: the message would
// lose its debtor (and the bank refuse it) otherwise.
TEST_F(RemesaRunTest, DeudorSinNombre)
{
    fac().execute(U("INSERT INTO Cabeceras (Asesor, CanalFactura, NumeroFactura, Codigo, NombreEnvio, TotalFactura, "
                    "BancoAsesorRemesa, BancoEntidad, BancoOficina, BancoDC, BancoCuenta) VALUES "
                    "(0, 'A', 8, 'C008', NULL, ?, 1, '2100', '0418', '45', '0200051332'), "
                    "(0, 'A', 9, 'C009', '  ', ?, 1, '2100', '0418', '45', '0200051332'), "
                    "(0, 'A', 10, 'C010', 'Иван Петров', ?, 1, '2100', '0418', '45', '0200051332'), "
                    "(0, 'A', 11, 'C011', '王小明', ?, 1, '2100', '0418', '45', '0200051332')"),
                  {DbValue(Currency::fromUnits(15)), DbValue(Currency::fromUnits(16)), DbValue(Currency::fromUnits(17)),
                   DbValue(Currency::fromUnits(18))});
    EsperarExcluidas();
    EsperarFin();
    ASSERT_TRUE(GeneraRemesa(app(), kGrabarXml, carpeta, Rango("A", 1, 11), estado));
    const QString excluidas = prompter().shown().at(prompter().shown().size() - 2).request.text;
    for (const char* f : {"Factura A 8 - Cliente C008 : sin nombre", "Factura A 9 - Cliente C009 : sin nombre",
                          "Factura A 10 - Cliente C010 : sin nombre", "Factura A 11 - Cliente C011 : sin nombre"})
        EXPECT_TRUE(excluidas.contains(U(f))) << excluidas.toStdString();
    const QByteArray xml = Leer(QStringLiteral("REMESA.xml"));
    EXPECT_EQ(xml.count("<DrctDbtTxInf>"), 3);
    EXPECT_EQ(xml.count("<Dbtr><Nm>"), 3);
    EXPECT_EQ(Estampadas(), (QStringList{U("A-1"), U("A-2"), U("A-3")}));
}

// Each debit is rounded to cents once, halves away from zero, and the control totals are the sum
// of the debits written, in every format (10,005 + 2,0095 + 1,0005 are 10,01 + 2,01 + 1,00, not a
// total cut from 13,0150); an invoice that rounds to 0,00 is left out.
TEST_F(RemesaRunTest, TotalesIgualesALosAdeudos)
{
    fac().execute(U("INSERT INTO Cabeceras (Asesor, CanalFactura, NumeroFactura, Codigo, NombreEnvio, TotalFactura, "
                    "BancoAsesorRemesa, BancoEntidad, BancoOficina, BancoDC, BancoCuenta) VALUES "
                    "(0, 'A', 8, 'C008', 'Ocho', ?, 1, '2100', '0418', '45', '0200051332'), "
                    "(0, 'A', 9, 'C009', 'Nueve', ?, 1, '2100', '0418', '45', '0200051332'), "
                    "(0, 'A', 10, 'C010', 'Diez', ?, 1, '2100', '0418', '45', '0200051332'), "
                    "(0, 'A', 11, 'C011', 'Once', ?, 1, '2100', '0418', '45', '0200051332')"),
                  {DbValue(Currency::fromRaw(100050)), DbValue(Currency::fromRaw(20095)),
                   DbValue(Currency::fromRaw(49)), DbValue(Currency::fromRaw(10005))});
    // The cents of every debit written and of every control total, read from the file.
    auto importes = [](const QByteArray& bytes, int opcion, QList<qint64>& adeudos, QList<qint64>& totales) {
        if (opcion == kGrabarXml) {
            static const QRegularExpression adeudo(U("<InstdAmt Ccy=\"EUR\">([0-9.]+)<"));
            static const QRegularExpression total(U("<CtrlSum>([0-9.]+)<"));
            const QString x = QString::fromUtf8(bytes);
            for (auto m = adeudo.globalMatch(x); m.hasNext();)
                adeudos << qRound64(m.next().captured(1).toDouble() * 100);
            for (auto m = total.globalMatch(x); m.hasNext();)
                totales << qRound64(m.next().captured(1).toDouble() * 100);
            return;
        }
        for (const QByteArray& l : bytes.split('\n')) {
            if (opcion == kGrabarSepa && l.startsWith("03"))
                adeudos << l.mid(88, 11).toLongLong();
            else if (opcion == kGrabarSepa && l.startsWith("04"))
                totales << l.mid(45, 17).toLongLong();
            else if (opcion == kGrabarSepa && l.startsWith("05"))
                totales << l.mid(37, 17).toLongLong();
            else if (opcion == kGrabarSepa && l.startsWith("99"))
                totales << l.mid(2, 17).toLongLong();
            else if (opcion == kGrabarN19 && l.startsWith("5680"))
                adeudos << l.mid(88, 10).toLongLong();
            else if (opcion == kGrabarN19 && (l.startsWith("5880") || l.startsWith("5980")))
                totales << l.mid(88, 10).toLongLong();
        }
    };
    for (int opcion : {kGrabarSepa, kGrabarN19, kGrabarXml}) {
        SCOPED_TRACE(opcion);
        fac().execute(QStringLiteral("UPDATE Cabeceras SET FechaPago=NULL"));
        for (const QString& f : QDir(carpeta).entryList(QDir::Files))
            QFile::remove(carpeta + f);
        EsperarExcluidas();
        EsperarFin();
        ASSERT_TRUE(GeneraRemesa(app(), opcion, carpeta, Rango("A", 1, 11), estado));
        EXPECT_TRUE(prompter().shown().at(prompter().shown().size() - 2).request.text.contains(
            U("Factura A 10 - Cliente C010 : importe inferior a 0,01")));
        QList<qint64> adeudos, totales;
        importes(Leer(opcion == kGrabarXml ? U("REMESA.xml") : U("REMESA")), opcion, adeudos, totales);
        std::sort(adeudos.begin(), adeudos.end());
        EXPECT_EQ(adeudos, (QList<qint64>{100, 201, 1001, 3000, 5000, 10000}));
        EXPECT_EQ(totales, QList<qint64>(opcion == kGrabarSepa ? 3 : 2, 19302));
        EXPECT_EQ(Estampadas(), (QStringList{U("A-1"), U("A-2"), U("A-3"), U("A-8"), U("A-9"), U("A-11")}));
    }
}

TEST_F(RemesaRunTest, SinFacturasEnLosLimites)
{
    prompter().expect(kNoExistenFacturas);
    EXPECT_FALSE(GeneraRemesa(app(), kGrabarSepa, carpeta, Rango("A", 0, 0), estado));
    prompter().expect(kNoExistenFacturas);
    EXPECT_FALSE(GeneraRemesa(app(), kGrabarSepa, carpeta, Rango("C"), estado));
    EXPECT_FALSE(QFile::exists(carpeta + QStringLiteral("REMESA")));
    EXPECT_EQ(ConFecha(), 0);
}

// An invoice that already has a payment date is named in a question whose Enter key is "No" and
// that says the date will be replaced; No leaves it out, Yes stamps it again.
TEST_F(RemesaRunTest, FacturasYaCobradas)
{
    fac().execute(QStringLiteral("UPDATE Cabeceras SET FechaPago=? WHERE CanalFactura='A' AND NumeroFactura=2"),
                  {DbValue(QDate(2023, 1, 31))});
    prompter().expect(U("A-2  31-01-2023"), MsgAnswer::No);
    EsperarFin();
    ASSERT_TRUE(GeneraRemesa(app(), kGrabarSepa, carpeta, Rango("A", 1, 3), estado));
    const MsgRequest& pregunta = prompter().shown().front().request;
    EXPECT_EQ(pregunta.buttons, MsgButtons::YesNo);
    EXPECT_EQ(pregunta.defaultButton, 1);
    EXPECT_TRUE(pregunta.text.contains(U("su fecha de cobro se sustituirá por la fecha de cargo 20-03-2023")))
        << pregunta.text.toStdString();
    EXPECT_EQ(CodigosSepa(Leer(QStringLiteral("REMESA"))), (QStringList{U("C002"), U("C002")}));
    EXPECT_EQ(Estampadas(), (QStringList{U("A-1"), U("A-3")}));
    EXPECT_EQ(Estampadas(QDate(2023, 1, 31)), QStringList{U("A-2")});

    QFile::remove(carpeta + QStringLiteral("REMESA"));
    prompter().expect(U("¿Desea incluirlas de nuevo en la remesa?"), MsgAnswer::Yes);  // now
    EsperarFin();
    ASSERT_TRUE(GeneraRemesa(app(), kGrabarSepa, carpeta, Rango("A", 1, 3), estado));
    EXPECT_EQ(Estampadas(), (QStringList{U("A-1"), U("A-2"), U("A-3")}));

    // Every one charged and left out: that is what the user is told, and nothing is written.
    QFile::remove(carpeta + QStringLiteral("REMESA"));
    prompter().expect(U("¿Desea incluirlas de nuevo en la remesa?"), MsgAnswer::No);
    prompter().expect(kTodasCobradas);
    EXPECT_FALSE(GeneraRemesa(app(), kGrabarSepa, carpeta, Rango("A", 1, 3), estado));
    EXPECT_TRUE(prompter().allAnswered());
    EXPECT_EQ(prompter().shown().back().request.text,
              U("Todas las facturas seleccionadas ya tienen fecha de cobro; no se ha generado el fichero."));
    EXPECT_FALSE(QFile::exists(carpeta + QStringLiteral("REMESA")));
    EXPECT_EQ(Estampadas(), (QStringList{U("A-1"), U("A-2"), U("A-3")}));
}

// The charge dates both the files and the listings are tried with ("today" is 10-03-2023), and
// what the date rule does with each.
enum Guardia { Rechaza, Pregunta, Nada };
struct CasoFechaCargo {
    QDate cargo;
    Guardia guardia;
    MsgAnswer respuesta;
};
std::vector<CasoFechaCargo> CasosFechaCargo()
{
    return {
        {RutinasLimitesRemesa::LeerFecha(U("20-3-99")).value_or(QDate()), Rechaza, MsgAnswer::Ok},  // 1999
        {QDate(2009, 10, 30), Rechaza, MsgAnswer::Ok},
        {QDate(2009, 10, 31), Pregunta, MsgAnswer::No},
        {QDate(2023, 3, 9), Pregunta, MsgAnswer::No},
        {QDate(2023, 3, 9), Pregunta, MsgAnswer::Yes},
        {QDate(2023, 3, 10), Nada, MsgAnswer::Ok},
        {QDate(2023, 3, 20), Nada, MsgAnswer::Ok},
    };
}

// The charge date: one before the date of the mandates the files carry is refused without a
// question; one before today is asked about first (Enter is No); today or later asks nothing.
TEST_F(RemesaRunTest, FechaDeCargo)
{
    const auto casos = CasosFechaCargo();
    for (int opcion : {kGrabarSepa, kGrabarN19, kGrabarXml}) {
        for (const auto& c : casos) {
            SCOPED_TRACE(c.cargo.toString(Qt::ISODate).toStdString() + " / " + std::to_string(opcion));
            fac().execute(QStringLiteral("UPDATE Cabeceras SET FechaPago=NULL"));
            for (const QString& f : QDir(carpeta).entryList(QDir::Files))
                QFile::remove(carpeta + f);
            ParametrosRemesa p = Rango("A", 1, 3);
            p.FechaCargo = c.cargo;
            const QString fecha = c.cargo.toString(QStringLiteral("dd-MM-yyyy"));
            if (c.guardia == Rechaza)
                prompter().expect(U("No se ha generado el fichero. La fecha de cargo ") + fecha
                                  + U(" es anterior a la fecha de firma de los mandatos (31-10-2009)"));
            if (c.guardia == Pregunta)
                prompter().expect(U("La fecha de cargo ") + fecha + U(" es anterior a hoy (10-03-2023)"), c.respuesta);
            const bool escrito = c.guardia == Nada || c.respuesta == MsgAnswer::Yes;
            if (escrito)
                EsperarFin();
            EXPECT_EQ(GeneraRemesa(app(), opcion, carpeta, p, estado), escrito);
            EXPECT_TRUE(prompter().allAnswered());
            if (c.guardia == Pregunta) {
                const auto& mostrados = prompter().shown();
                const MsgRequest& pregunta = mostrados.at(mostrados.size() - (escrito ? 2 : 1)).request;
                EXPECT_EQ(pregunta.buttons, MsgButtons::YesNo);
                EXPECT_EQ(pregunta.defaultButton, 1);
            }
            EXPECT_EQ(QDir(carpeta).entryList(QDir::Files).size(), escrito ? 1 : 0);
            EXPECT_EQ(ConFecha(), escrito ? 3 : 0);
            EXPECT_EQ(Estampadas(c.cargo).size(), escrito ? 3 : 0);
        }
    }
}

// After a file run that left a paid invoice out, the summary and the receipts of the range stamp
// only what the remittance admits: 0,00, -5,00 and the invoice without account are named as not
// charged, and the paid invoice keeps its date unless the user says Yes (Enter is No).
TEST_F(RemesaRunTest, InformesEstampanLoCobrado)
{
    fac().execute(QStringLiteral("UPDATE Cabeceras SET FechaPago=? WHERE CanalFactura='A' AND NumeroFactura=2"),
                  {DbValue(QDate(2023, 1, 31))});
    EsperarExcluidas();
    prompter().expect(U("A-2  31-01-2023"), MsgAnswer::No);
    EsperarFin();
    ASSERT_TRUE(GeneraRemesa(app(), kGrabarSepa, carpeta, Rango(), estado));
    ASSERT_EQ(Estampadas(), (QStringList{U("A-1"), U("A-3")}));

    const QString noCobradas = U("Las siguientes facturas no se marcan como cobradas:");
    for (int opcion : {kListarResumen, kListarRecibos}) {
        SCOPED_TRACE(opcion);
        prompter().expect(opcion == kListarResumen
                              ? noCobradas
                              : U("Las siguientes facturas no tienen recibo y no se marcan como cobradas:"));
        prompter().expect(U("A-2  31-01-2023"), MsgAnswer::No);
        ASSERT_TRUE(GeneraRemesa(app(), opcion, carpeta, Rango(), estado));
        EXPECT_TRUE(prompter().allAnswered());
        const auto& mostrados = prompter().shown();
        const QString& excluidas = mostrados.at(mostrados.size() - 2).request.text;
        for (const char* f : {"Factura A 5 - Cliente C004 : importe inferior a 0,01",
                              "Factura A 6 - Cliente C005 : importe inferior a 0,01",
                              "Factura A 7 - Cliente C006 : sin cuenta bancaria"})
            EXPECT_TRUE(excluidas.contains(U(f))) << f;
        const MsgRequest& pregunta = mostrados.back().request;
        EXPECT_EQ(pregunta.defaultButton, 1);
        EXPECT_TRUE(pregunta.text.contains(U("su fecha de cobro se sustituirá por la fecha de cargo 20-03-2023")));
        EXPECT_EQ(Estampadas(), (QStringList{U("A-1"), U("A-3")}));
        EXPECT_EQ(Estampadas(QDate(2023, 1, 31)), QStringList{U("A-2")});
        EXPECT_EQ(ConFecha(), 3);
    }

    // Yes stamps it; an invoice already stamped with the charge date asks nothing.
    prompter().expect(noCobradas);
    prompter().expect(U("A-2  31-01-2023"), MsgAnswer::Yes);
    ASSERT_TRUE(GeneraRemesa(app(), kListarResumen, carpeta, Rango(), estado));
    EXPECT_EQ(Estampadas(), (QStringList{U("A-1"), U("A-2"), U("A-3")}));
    prompter().expect(noCobradas);
    ASSERT_TRUE(GeneraRemesa(app(), kListarResumen, carpeta, Rango(), estado));
    EXPECT_TRUE(prompter().allAnswered());
    EXPECT_EQ(ConFecha(), 3);
}

TEST_F(RemesaRunTest, PreguntaCobradasNombraVeinte)
{
    std::vector<FacturaCobrada> c;
    for (int i = 1; i <= 23; ++i)
        c.push_back({{QStringLiteral("A"), i}, QDate(2023, 2, 1)});
    const QString m = PreguntaCobradas(c, QDate(2023, 3, 20));
    EXPECT_TRUE(m.startsWith(U("Las siguientes facturas ya tienen fecha de cobro:\n\nA-1  01-02-2023")));
    EXPECT_TRUE(m.contains(U("A-20  01-02-2023")));
    EXPECT_FALSE(m.contains(U("A-21 ")));
    EXPECT_TRUE(m.contains(U("y 3 más")));
}

// An existing file is replaced only when the user says so.
TEST_F(RemesaRunTest, FicheroExistente)
{
    QFile f(carpeta + QStringLiteral("REMESA"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("anterior");
    f.close();
    prompter().expect(U("El fichero ") + carpeta + U("REMESA ya existe. ¿Desea reemplazarlo?"), MsgAnswer::No);
    EXPECT_FALSE(GeneraRemesa(app(), kGrabarSepa, carpeta, Rango("A", 1, 3), estado));
    EXPECT_EQ(prompter().shown().back().request.defaultButton, 1);  // Enter keeps the file
    EXPECT_EQ(Leer(QStringLiteral("REMESA")), QByteArray("anterior"));
    EXPECT_EQ(ConFecha(), 0);

    prompter().expect(U("ya existe"), MsgAnswer::Yes);
    EsperarFin();
    EXPECT_TRUE(GeneraRemesa(app(), kGrabarSepa, carpeta, Rango("A", 1, 3), estado));
    EXPECT_EQ(CodigosSepa(Leer(QStringLiteral("REMESA"))).size(), 3);
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Files), QStringList{U("REMESA")});  // no copy of the old one left
}

// A run removes what its killed runs of this computer left beside its file, and nothing it cannot
// tell it wrote: a user's files of names alike stay however old, and so does a copy of a machine
// that has this one's host name.
TEST_F(RemesaRunTest, UnaRemesaDejaLosFicherosQueNoSonSuyos)
{
    const pid_t hijo = ::fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(hijo, nullptr, 0), hijo);
    const QString otraMaquina = FileUtils::hostTagFor("0123456789abcdef0123456789abcdef", QSysInfo::machineHostName());
    const QStringList restos = {".REMESA." + FileUtils::ownerTag("tmp", hijo) + "aB3dE9",
                                "REMESA." + FileUtils::ownerTag("anterior", hijo) + "aB3dE9"};
    QStringList quedan = {U("REMESA"), U(".REMESA.backup"), U(".REMESA.copia1"), U("REMESA.anterior.copia1"),
                          "REMESA.anterior-" + otraMaquina + u'-' + QString::number(hijo) + U("-aB3dE9")};
    // Older than any write lasts; dated once written, or the write's flush would date them now.
    const QDateTime antes = QDateTime::currentDateTime().addDays(-2);
    for (const QString& nombre : restos + quedan) {
        QFile f(carpeta + nombre);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("del usuario");
        ASSERT_TRUE(f.flush());
        ASSERT_TRUE(f.setFileTime(antes, QFileDevice::FileModificationTime));
        f.close();
        ASSERT_LT(QFileInfo(f).lastModified(), QDateTime::currentDateTime().addDays(-1)) << nombre.toStdString();
    }

    prompter().expect(U("ya existe"), MsgAnswer::Yes);
    EsperarFin();
    EXPECT_TRUE(GeneraRemesa(app(), kGrabarSepa, carpeta, Rango("A", 1, 3), estado));
    QStringList presentes = QDir(carpeta).entryList(QDir::Files | QDir::Hidden);
    presentes.sort();
    quedan.sort();
    EXPECT_EQ(presentes.join(u' ').toStdString(), quedan.join(u' ').toStdString());
}

// A failure after the first stamp, or on the commit, leaves no new file and no stamp; the file
// the user agreed to replace is still there, whole.
TEST_F(RemesaRunTest, FalloSinFicheroNiEstampas)
{
    prompter().allowErrorReports();
    const struct {
        const char* punto;
        bool conAnterior;
    } casos[] = {{"estampado", true}, {"confirmar", false}, {"confirmar", true}};
    for (const auto& [punto, conAnterior] : casos) {
        SCOPED_TRACE(std::string(punto) + (conAnterior ? " con anterior" : ""));
        QFile::remove(carpeta + QStringLiteral("REMESA"));
        if (conAnterior) {
            QFile f(carpeta + QStringLiteral("REMESA"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("anterior");
            f.close();
            prompter().expect(U("ya existe"), MsgAnswer::Yes);
        }
        const auto fallo = [&](const char* paso) {
            if (QByteArray(paso) == punto)
                throw LegacyError(ErrorNumbers::Generic, QStringLiteral("fallo de prueba"));
        };
        const std::size_t informes = prompter().errorReports().size();
        EXPECT_FALSE(GeneraRemesa(app(), kGrabarN19, carpeta, Rango("A", 1, 3), estado, fallo));
        EXPECT_EQ(prompter().errorReports().size(), informes + 1);
        EXPECT_EQ(prompter().errorReports().back().routine, QStringLiteral("GeneraRemesa()"));
        EXPECT_EQ(Leer(QStringLiteral("REMESA")), conAnterior ? QByteArray("anterior") : QByteArray());
        EXPECT_EQ(QDir(carpeta).entryList(QDir::Files), conAnterior ? QStringList{U("REMESA")} : QStringList{});
        EXPECT_EQ(ConFecha(), 0);
        for (const auto& s : prompter().shown())
            EXPECT_FALSE(s.request.text.startsWith(kFinGrabacion));
    }
}

// A run killed between the file's rename and the stamps' commit (kill -9) leaves the whole file, no
// stamp and its mark. The start and the next run say that the file may lack its payment dates and
// name it; the run asks, Enter answering "No", before it writes the file again. What the killed run
// left beside it (the file it replaced, its temporaries) stays while its run is unfinished and goes
// with the run that finishes it.
TEST_F(RemesaRunTest, RemesaInterrumpidaAntesDeEstampar)
{
    const QString ruta = carpeta + QStringLiteral("REMESA");
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("anterior");
    }
    const pid_t hijo = ::fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
        prompter().expect(U("ya existe"), MsgAnswer::Yes);
        GeneraRemesa(app(), kGrabarSepa, carpeta, Rango("A", 1, 3), estado, [](const char* paso) {
            if (QByteArray(paso) == "confirmar")
                ::raise(SIGKILL);
        });
        ::_exit(0);
    }
    int estado_hijo = 0;
    ASSERT_EQ(::waitpid(hijo, &estado_hijo, 0), hijo);
    ASSERT_TRUE(WIFSIGNALED(estado_hijo));
    const QByteArray escrito = Leer(QStringLiteral("REMESA"));
    EXPECT_EQ(CodigosSepa(escrito).size(), 3);
    EXPECT_EQ(ConFecha(), 0);
    // As a kill inside the write leaves.
    const QString temporal = ".REMESA." + FileUtils::ownerTag("tmp", hijo) + "aB3dE9";
    QFile(carpeta + temporal).open(QIODevice::WriteOnly);
    const QStringList restos = QDir(carpeta).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    EXPECT_EQ(restos.size(), 4) << restos.join(u' ').toStdString();
    EXPECT_TRUE(restos.contains(U("REMESA.pendiente")));
    EXPECT_EQ(restos.filter("REMESA." + FileUtils::ownerTag("anterior", hijo)).size(), 1);

    EXPECT_EQ(RemesaPendiente::AvisoArranque(app()),
              U("La remesa que grababa el fichero ") + ruta
                  + U(" no terminó: el fichero puede haberse grabado sin que sus facturas quedaran marcadas con la "
                      "fecha de cobro. Si lo envía al banco y vuelve a generar la remesa de esas facturas, se "
                      "cobrarán dos veces."));

    prompter().expect(RemesaPendiente::Aviso(ruta) + U("\n\n¿Desea grabar de nuevo el fichero ") + ruta + u'?',
                      MsgAnswer::No);
    EXPECT_FALSE(GeneraRemesa(app(), kGrabarSepa, carpeta, Rango("A", 1, 3), estado));
    EXPECT_EQ(prompter().shown().back().request.defaultButton, 1);  // Enter keeps the file
    EXPECT_EQ(Leer(QStringLiteral("REMESA")), escrito);
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Files | QDir::Hidden, QDir::Name), restos);
    EXPECT_EQ(ConFecha(), 0);

    prompter().expect(U("no terminó"), MsgAnswer::Yes);
    EsperarFin();
    EXPECT_TRUE(GeneraRemesa(app(), kGrabarSepa, carpeta, Rango("A", 1, 3), estado));
    EXPECT_TRUE(prompter().allAnswered());
    EXPECT_EQ(Estampadas().size(), 3);
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Files | QDir::Hidden), QStringList{U("REMESA")});
    EXPECT_EQ(RemesaPendiente::AvisoArranque(app()), QString());
}

// The answers a run in another process gives to its messages, in order.
using Respuestas = std::vector<std::pair<QString, MsgAnswer>>;

// A run in another process, answering `respuestas`, that stops at `punto` (kill -9) or, with
// `pausa`, waits there until told to go on through the pipe it returns in *seguir (it has then taken
// its mark and written its file, and holds its stamps uncommitted). With no `punto` it runs to the end.
pid_t RemesaEnOtroProceso(AppState& app, const QString& carpeta, const ParametrosRemesa& p, const char* punto,
                          int* seguir = nullptr, const Respuestas& respuestas = {})
{
    int aviso[2];
    int orden[2];
    if (::pipe(aviso) != 0 || ::pipe(orden) != 0)
        return -1;
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        ::close(orden[1]);
        ::close(aviso[0]);
        auto pr = std::make_unique<ScriptedPrompter>();
        for (const auto& [fragmento, respuesta] : respuestas)
            pr->expect(fragmento, respuesta);
        app.setPrompter(std::move(pr));
        EstadoRemesa estado;
        GeneraRemesa(app, kGrabarSepa, carpeta, p, estado, [&](const char* paso) {
            if (!punto || QByteArray(paso) != punto)
                return;
            if (!seguir)
                ::raise(SIGKILL);
            char c = 0;
            (void)!::write(aviso[1], "x", 1);
            (void)!::read(orden[0], &c, 1);
        });
        ::_exit(0);
    }
    if (seguir) {
        char c = 0;
        (void)!::read(aviso[0], &c, 1);
        *seguir = orden[1];
    } else {
        ::waitpid(hijo, nullptr, 0);
        ::close(orden[1]);
    }
    ::close(aviso[0]);
    ::close(aviso[1]);
    ::close(orden[0]);
    return hijo;
}

// A run killed before its stamps commit is told at the next start whatever the runs after it do
// elsewhere: a listing or a refused run leaves the last folder as it was, a file written elsewhere
// moves it but the unfinished one is still told. Only finishing that run silences it.
TEST_F(RemesaRunTest, UnaRemesaSinTerminarSeAvisaHagaLoQueHagaLaSiguiente)
{
    const QString otra = t->folders.root() + QStringLiteral("otra/");
    QDir().mkpath(otra);
    const QString ruta = carpeta + QStringLiteral("REMESA");
    const struct {
        const char* caso;
        int opcion;
        QString en;
        ParametrosRemesa p;
        QString mensaje;
        QString ultima;  // the last remittance folder after it
        bool avisa;
    } casos[] = {
        {"listado en otra carpeta", kListarResumen, otra, Rango("A", 2, 2), {}, carpeta, true},
        {"fichero rechazado en otra carpeta", kGrabarSepa, otra, Rango("A", 50, 60), kNoExistenFacturas, carpeta, true},
        {"fichero grabado en otra carpeta", kGrabarSepa, otra, Rango("A", 2, 2), kFinGrabacion, otra, true},
        {"la misma remesa terminada", kGrabarSepa, carpeta, Rango("A", 1, 3), kFinGrabacion, carpeta, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        fac().execute(QStringLiteral("UPDATE Cabeceras SET FechaPago=NULL"));
        for (const QString& d : {carpeta, otra})
            for (const QString& f : QDir(d).entryList(QDir::Files | QDir::Hidden))
                QFile::remove(d + f);
        RutinasGen::EscribirIni(app(), app().FicheroIni, QStringLiteral("General"), QStringLiteral("PathRemesa"), {});
        ASSERT_GT(RemesaEnOtroProceso(app(), carpeta, Rango("A", 1, 3), "confirmar"), 0);
        ASSERT_TRUE(QFileInfo::exists(RemesaPendiente::Marca(ruta)));

        if (c.en == carpeta)
            prompter().expect(U("no terminó"), MsgAnswer::Yes);
        if (!c.mensaje.isEmpty())
            prompter().expect(c.mensaje);
        GeneraRemesa(app(), c.opcion, c.en, c.p, estado);
        EXPECT_TRUE(prompter().allAnswered());
        EXPECT_EQ(RutinasGen::LeerIni(app(), app().FicheroIni, QStringLiteral("General"), QStringLiteral("PathRemesa"))
                      .toStdString(),
                  c.ultima.toStdString());
        EXPECT_EQ(RemesaPendiente::AvisoArranque(app()).toStdString(),
                  (c.avisa ? RemesaPendiente::Aviso(ruta) : QString()).toStdString());
    }
}

// The folder of a run left unfinished stays in the settings, whichever folder is the last one,
// until a run into it removes its last mark. While the mark cannot be seen there (a share not
// mounted: the folder missing or empty, or the mark elsewhere) nothing is told and the folder is
// kept; once the mark is back the start tells it. A run that finishes leaves no folder kept, and two
// marks in one folder keep it until both runs are finished.
TEST_F(RemesaRunTest, LaCarpetaDeUnaRemesaSinTerminarSeGuardaHastaQueSeTermina)
{
    const QString ruta = carpeta + QStringLiteral("REMESA");
    const IniFile ajustes(app().locations.resolve(app().FicheroIni));
    const auto guardadas = [&] { return ajustes.readSection(QStringLiteral("RemesasPendientes")).size(); };
    EsperarFin();
    ASSERT_TRUE(GeneraRemesa(app(), kGrabarSepa, carpeta, Rango("A", 1, 3), estado));
    EXPECT_EQ(guardadas(), 0);
    ASSERT_TRUE(QFile::remove(ruta));
    fac().execute(QStringLiteral("UPDATE Cabeceras SET FechaPago=NULL"));

    ASSERT_GT(RemesaEnOtroProceso(app(), carpeta, Rango("A", 1, 3), "confirmar"), 0);
    ASSERT_TRUE(QFileInfo::exists(RemesaPendiente::Marca(ruta)));
    RutinasGen::EscribirIni(app(), app().FicheroIni, QStringLiteral("General"), QStringLiteral("PathRemesa"),
                            t->folders.root());
    ASSERT_EQ(guardadas(), 1);

    const QString fuera = t->folders.root() + QStringLiteral("fuera/");
    const auto mover = [](const QString& de, const QString& a, const QStringList& nombres) {
        QDir().mkpath(a);
        for (const QString& n : nombres)
            ASSERT_TRUE(QFile::rename(de + n, a + n)) << n.toStdString();
    };
    const auto todos = [&] { return QDir(carpeta).entryList(QDir::Files | QDir::Hidden); };
    const struct {
        const char* caso;
        std::function<void()> quitar, poner;
    } casos[] = {
        {"la carpeta no está",
         [&] { ASSERT_TRUE(QDir().rename(carpeta, fuera)); },
         [&] { ASSERT_TRUE(QDir().rename(fuera, carpeta)); }},
        {"la carpeta está vacía", [&] { mover(carpeta, fuera, todos()); },
         [&] { mover(fuera, carpeta, QDir(fuera).entryList(QDir::Files | QDir::Hidden)); }},
        {"la marca no está", [&] { mover(carpeta, fuera, {QStringLiteral("REMESA.pendiente")}); },
         [&] { mover(fuera, carpeta, {QStringLiteral("REMESA.pendiente")}); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        c.quitar();
        EXPECT_EQ(RemesaPendiente::AvisoArranque(app()).toStdString(), "");
        EXPECT_EQ(guardadas(), 1);
        c.poner();
        EXPECT_EQ(RemesaPendiente::AvisoArranque(app()).toStdString(), RemesaPendiente::Aviso(ruta).toStdString());
        EXPECT_EQ(guardadas(), 1);
    }

    ParametrosRemesa b = Rango("B", 1, 1);
    b.Fichero = QStringLiteral("REMESB");
    const QString rutaB = carpeta + b.Fichero;
    ASSERT_GT(RemesaEnOtroProceso(app(), carpeta, b, "confirmar"), 0);
    EXPECT_EQ(RemesaPendiente::AvisoArranque(app()),
              RemesaPendiente::Aviso(ruta) + QStringLiteral("\n\n") + RemesaPendiente::Aviso(rutaB));
    prompter().expect(U("no terminó"), MsgAnswer::Yes);
    EsperarFin();
    EXPECT_TRUE(GeneraRemesa(app(), kGrabarSepa, carpeta, Rango("A", 1, 3), estado));
    EXPECT_EQ(guardadas(), 1);
    EXPECT_EQ(RemesaPendiente::AvisoArranque(app()).toStdString(), RemesaPendiente::Aviso(rutaB).toStdString());
    prompter().expect(U("no terminó"), MsgAnswer::Yes);
    EsperarFin();
    EXPECT_TRUE(GeneraRemesa(app(), kGrabarSepa, carpeta, b, estado));
    EXPECT_EQ(guardadas(), 0);
    EXPECT_EQ(RemesaPendiente::AvisoArranque(app()).toStdString(), "");
}

// While a run is writing its file, a second run of the same file is told that another run is
// writing it (not that one did not finish) and writes nothing; the start says nothing of it. Once
// that run is killed, both tell the file it may have left without its payment dates.
TEST_F(RemesaRunTest, UnaRemesaQueOtraEstaGrabandoNoSeDaPorSinTerminar)
{
    const QString ruta = carpeta + QStringLiteral("REMESA");
    int seguir = -1;
    const pid_t hijo = RemesaEnOtroProceso(app(), carpeta, Rango("A", 1, 3), "confirmar", &seguir);
    ASSERT_GT(hijo, 0);
    ASSERT_TRUE(QFileInfo::exists(RemesaPendiente::Marca(ruta)));
    const QByteArray escrito = Leer(QStringLiteral("REMESA"));

    EXPECT_EQ(RemesaPendiente::AvisoArranque(app()).toStdString(), "");
    prompter().expect(U("Otra remesa está grabando ahora el fichero ") + ruta);
    EXPECT_FALSE(GeneraRemesa(app(), kGrabarSepa, carpeta, Rango("A", 1, 3), estado));
    EXPECT_TRUE(prompter().allAnswered());
    EXPECT_EQ(Leer(QStringLiteral("REMESA")), escrito);
    EXPECT_TRUE(QFileInfo::exists(RemesaPendiente::Marca(ruta)));

    ::kill(hijo, SIGKILL);
    ASSERT_EQ(::waitpid(hijo, nullptr, 0), hijo);
    ::close(seguir);
    EXPECT_EQ(RemesaPendiente::AvisoArranque(app()).toStdString(), RemesaPendiente::Aviso(ruta).toStdString());
    prompter().expect(U("no terminó"), MsgAnswer::No);
    EXPECT_FALSE(GeneraRemesa(app(), kGrabarSepa, carpeta, Rango("A", 1, 3), estado));
    EXPECT_EQ(ConFecha(), 0);
}

// A run replaces only the file the user was asked about. Once its mark is locked it looks at the
// file again: one that another run finished into while the question waited is asked about again
// (Enter still "No"; No writes and stamps nothing), one that another run is writing is that run's.
// An absent file, or the one asked about, is written without a second question.
TEST_F(RemesaRunTest, SoloSeReemplazaElFicheroPorElQueSePregunto)
{
    const QString ruta = carpeta + QStringLiteral("REMESA");
    const QDate nuestra(2023, 3, 20);
    ParametrosRemesa otra = Rango("A", 1, 3);
    otra.FechaCargo = QDate(2023, 3, 21);
    enum class Mientras { Nada, Termina, Graba };
    enum class Queda { Nuestro, DeLaOtra };
    const struct {
        const char* caso;
        bool existe, sinTerminar;  // the file before the run; left by a run killed before its stamps
        Mientras mientras;         // what another run does while the first question waits
        Respuestas preguntas;      // this run's messages
        Queda queda;
    } casos[] = {
        {"sin fichero", false, false, Mientras::Nada, {{kFinGrabacion, MsgAnswer::Ok}}, Queda::Nuestro},
        {"fichero que no cambia", true, false, Mientras::Nada,
         {{U("ya existe"), MsgAnswer::Yes}, {kFinGrabacion, MsgAnswer::Ok}}, Queda::Nuestro},
        {"otra remesa lo graba entero, No", true, false, Mientras::Termina,
         {{U("ya existe"), MsgAnswer::Yes}, {U("ya existe"), MsgAnswer::No}}, Queda::DeLaOtra},
        {"otra remesa lo graba entero, Sí", true, false, Mientras::Termina,
         {{U("ya existe"), MsgAnswer::Yes}, {U("ya existe"), MsgAnswer::Yes}, {kFinGrabacion, MsgAnswer::Ok}},
         Queda::Nuestro},
        {"otra remesa termina la que no terminó", true, true, Mientras::Termina,
         {{U("no terminó"), MsgAnswer::Yes}, {U("ya existe"), MsgAnswer::No}}, Queda::DeLaOtra},
        {"otra remesa lo está grabando", true, false, Mientras::Graba,
         {{U("ya existe"), MsgAnswer::Yes}, {U("Otra remesa está grabando ahora el fichero ") + ruta, MsgAnswer::Ok}},
         Queda::DeLaOtra},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        fac().execute(QStringLiteral("UPDATE Cabeceras SET FechaPago=NULL"));
        for (const QString& f : QDir(carpeta).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(carpeta + f);
        if (c.sinTerminar)
            ASSERT_GT(RemesaEnOtroProceso(app(), carpeta, otra, "confirmar"), 0);
        else if (c.existe) {
            QFile f(ruta);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("anterior");
        }
        const Respuestas laOtra = {{c.sinTerminar ? U("no terminó") : U("ya existe"), MsgAnswer::Yes},
                                   {kFinGrabacion, MsgAnswer::Ok}};
        pid_t grabando = 0;
        int seguir = -1;
        bool primera = true;
        prompter().onMessage = [&](const MsgRequest&) {
            if (!std::exchange(primera, false))
                return;
            if (c.mientras == Mientras::Termina)
                ASSERT_GT(RemesaEnOtroProceso(app(), carpeta, otra, nullptr, nullptr, laOtra), 0);
            else if (c.mientras == Mientras::Graba)
                grabando = RemesaEnOtroProceso(app(), carpeta, otra, "confirmar", &seguir, laOtra);
        };
        for (const auto& [fragmento, respuesta] : c.preguntas)
            prompter().expect(fragmento, respuesta);
        const bool escrito = GeneraRemesa(app(), kGrabarSepa, carpeta, Rango("A", 1, 3), estado);
        prompter().onMessage = nullptr;
        EXPECT_TRUE(prompter().allAnswered());
        EXPECT_EQ(escrito, c.queda == Queda::Nuestro);
        const QByteArray bytes = Leer(QStringLiteral("REMESA"));
        EXPECT_EQ(bytes.contains("20230321"), c.queda == Queda::DeLaOtra);
        EXPECT_EQ(bytes.contains("20230320"), c.queda == Queda::Nuestro);
        if (grabando > 0) {
            ::kill(grabando, SIGKILL);
            ASSERT_EQ(::waitpid(grabando, nullptr, 0), grabando);
            ::close(seguir);
        } else {
            EXPECT_FALSE(QFileInfo::exists(RemesaPendiente::Marca(ruta)));
        }
        EXPECT_EQ(Estampadas(nuestra).size(), c.queda == Queda::Nuestro ? 3 : 0);
        const bool laOtraTermino = c.mientras == Mientras::Termina && c.queda == Queda::DeLaOtra;
        EXPECT_EQ(Estampadas(otra.FechaCargo).size(), laOtraTermino ? 3 : 0);
    }
}

// A full disk while the file is written: the user is told so, with the file and its folder, and
// there is no new file and no stamp; a file the user agreed to replace is kept whole.
TEST_F(RemesaRunTest, DiscoLleno)
{
    const QString ruta = carpeta + QStringLiteral("REMESA");
    const auto lleno = [&](const char* paso) {
        if (QByteArray(paso) == "grabar")
            throw FileUtils::errorForErrno(ENOSPC, ruta);
    };
    for (bool conAnterior : {false, true}) {
        SCOPED_TRACE(conAnterior);
        if (conAnterior) {
            QFile f(ruta);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("anterior");
            f.close();
            prompter().expect(U("ya existe"), MsgAnswer::Yes);
        }
        prompter().expect(U("No se ha generado el fichero ") + ruta + U(": el disco está lleno. Libere espacio en "
                                                                       "el disco de la carpeta ")
                          + carpeta + U(" o elija otra carpeta."));
        EXPECT_FALSE(GeneraRemesa(app(), kGrabarSepa, carpeta, Rango("A", 1, 3), estado, lleno));
        EXPECT_TRUE(prompter().allAnswered());
        EXPECT_EQ(QDir(carpeta).entryList(QDir::Files | QDir::Hidden),
                  conAnterior ? QStringList{U("REMESA")} : QStringList{});
        EXPECT_EQ(Leer(QStringLiteral("REMESA")), conAnterior ? QByteArray("anterior") : QByteArray());
        EXPECT_EQ(ConFecha(), 0);
    }
}

// A pick of three invoices, one of which no longer exists, gives two debits; the pick is consumed.
// A pick that names an invoice twice (a caller's, not the window's; also as "a" or "A ", which
// find the same invoice) charges it once: one debit per invoice in every file, one line in the
// summary.
TEST_F(RemesaRunTest, UnaFacturaElegidaDosVecesSeCargaUnaVez)
{
    ParametrosRemesa p = Rango();
    p.CodigoACodigo = true;
    const SeleccionFacturas pick{{U("A"), 3}, {U("A"), 1}, {U("A"), 3}, {U("a "), 3}};
    for (int opcion : {kGrabarSepa, kGrabarN19, kGrabarXml}) {
        SCOPED_TRACE(opcion);
        for (const QString& f : QDir(carpeta).entryList(QDir::Files))
            QFile::remove(carpeta + f);
        fac().execute(QStringLiteral("UPDATE Cabeceras SET FechaPago=NULL"));
        estado.Seleccion = pick;
        EsperarFin();
        ASSERT_TRUE(GeneraRemesa(app(), opcion, carpeta, p, estado));
        const QString nombre = opcion == kGrabarXml ? QStringLiteral("REMESA.xml") : QStringLiteral("REMESA");
        const QByteArray bytes = Leer(nombre);
        if (opcion == kGrabarSepa)
            EXPECT_EQ(CodigosSepa(bytes), (QStringList{U("C002"), U("C002")}));
        else if (opcion == kGrabarXml)
            EXPECT_EQ(bytes.count("<DrctDbtTxInf>"), 2);
        else
            EXPECT_EQ(bytes.count("\r\n5680"), 2);
        EXPECT_EQ(Estampadas(), (QStringList{U("A-1"), U("A-3")}));
        EXPECT_EQ(app().BDTemporal->scalar(QStringLiteral("SELECT COUNT(*) FROM CabecerasTMP")).toInt64(), 2);
    }
    estado.Seleccion = pick;
    ASSERT_TRUE(GeneraRemesa(app(), kListarResumen, carpeta, p, estado));
    ASSERT_EQ(t->impresion->jobs.size(), 1u);
    EXPECT_EQ(t->impresion->jobs[0].rows, 2);
}

// The listings stamp the charge date as the files do, so they take the files' rule for it: a
// date before the mandates is refused, one before today asked with Enter on No; either way
// nothing is listed or stamped unless the user says Yes.
TEST_F(RemesaRunTest, ListadosConLaReglaDeLaFechaDeCargo)
{
    const auto casos = CasosFechaCargo();
    for (int opcion : {kListarResumen, kListarRecibos}) {
        for (const auto& c : casos) {
            SCOPED_TRACE(c.cargo.toString(Qt::ISODate).toStdString() + " / " + std::to_string(opcion));
            fac().execute(QStringLiteral("UPDATE Cabeceras SET FechaPago=NULL"));
            t->impresion->jobs.clear();
            ParametrosRemesa p = Rango("A", 1, 3);
            p.FechaCargo = c.cargo;
            const QString fecha = c.cargo.toString(QStringLiteral("dd-MM-yyyy"));
            if (c.guardia == Rechaza)
                prompter().expect(U("No se han listado las facturas. La fecha de cargo ") + fecha
                                  + U(" es anterior a la fecha de firma de los mandatos (31-10-2009)"));
            if (c.guardia == Pregunta)
                prompter().expect(U("La fecha de cargo ") + fecha + U(" es anterior a hoy (10-03-2023)"), c.respuesta);
            const bool listado = c.guardia == Nada || c.respuesta == MsgAnswer::Yes;
            EXPECT_EQ(GeneraRemesa(app(), opcion, carpeta, p, estado), listado);
            EXPECT_TRUE(prompter().allAnswered());
            if (c.guardia == Pregunta) {
                const MsgRequest& pregunta = prompter().shown().back().request;
                EXPECT_EQ(pregunta.buttons, MsgButtons::YesNo);
                EXPECT_EQ(pregunta.defaultButton, 1);
                EXPECT_TRUE(pregunta.text.contains(U("¿Desea listarlas con esta fecha de cargo?")));
            }
            EXPECT_EQ(t->impresion->jobs.size(), listado ? 1u : 0u);
            EXPECT_EQ(ConFecha(), listado ? 3 : 0);
            EXPECT_EQ(Estampadas(c.cargo).size(), listado ? 3 : 0);
        }
    }
}

TEST_F(RemesaRunTest, CodigoACodigo)
{
    ParametrosRemesa p = Rango();
    p.CodigoACodigo = true;
    estado.Seleccion = {{QStringLiteral("A "), 3}, {QStringLiteral("A"), 99}, {QStringLiteral("b"), 1}};
    EsperarFin();
    ASSERT_TRUE(GeneraRemesa(app(), kGrabarSepa, carpeta, p, estado));
    EXPECT_EQ(CodigosSepa(Leer(QStringLiteral("REMESA"))), (QStringList{U("C001"), U("C002")}));
    EXPECT_EQ(Estampadas(), (QStringList{U("A-3"), U("B-1")}));
    EXPECT_EQ(app().BDTemporal->scalar(QStringLiteral("SELECT COUNT(*) FROM CabecerasTMP")).toInt64(), 2);
    EXPECT_TRUE(estado.Seleccion.empty());
    ASSERT_EQ(estado.SeleccionAnterior.size(), 2u);
    EXPECT_EQ(estado.SeleccionAnterior[0].Numero, 1);

    QFile::remove(carpeta + QStringLiteral("REMESA"));
    prompter().expect(kNoExistenFacturas);
    EXPECT_FALSE(GeneraRemesa(app(), kGrabarSepa, carpeta, p, estado));
    EXPECT_FALSE(QFile::exists(carpeta + QStringLiteral("REMESA")));

    // The summary of the remittance just written lists the previous pick and stamps it.
    fac().execute(QStringLiteral("UPDATE Cabeceras SET FechaPago=NULL"));
    EXPECT_TRUE(GeneraRemesa(app(), kListarResumen, carpeta, p, estado));
    ASSERT_EQ(t->impresion->jobs.size(), 1u);
    EXPECT_EQ(t->impresion->jobs[0].rows, 2);
    EXPECT_EQ(Estampadas(), (QStringList{U("A-3"), U("B-1")}));
}

// " A" and "A" are two series: a pick of " A"/3 (charged) and "A"/3 (not) asks about " A"/3 alone
// and names it as its series is kept, so the charged one is never charged again unasked.
TEST_F(RemesaRunTest, CodigoACodigoConSeriesQueDifierenEnUnBlancoInicial)
{
    fac().execute(U("INSERT INTO Cabeceras (Asesor, CanalFactura, NumeroFactura, Codigo, NombreEnvio, TotalFactura, "
                    "BancoAsesorRemesa, BancoEntidad, BancoOficina, BancoDC, BancoCuenta) VALUES "
                    "(0, ' A', 3, 'C003', 'Cliente C003', ?, 1, '0049', '1500', '06', '1234567890')"),
                  {DbValue(*Currency::parse(U("25.00")))});
    ParametrosRemesa p = Rango();
    p.CodigoACodigo = true;
    for (const SeleccionFacturas& seleccion :
         {SeleccionFacturas{{U(" A"), 3}, {U("A"), 3}}, SeleccionFacturas{{U("A"), 3}, {U(" A"), 3}}}) {
        QFile::remove(carpeta + QStringLiteral("REMESA"));
        fac().execute(QStringLiteral("UPDATE Cabeceras SET FechaPago=NULL"));
        fac().execute(QStringLiteral("UPDATE Cabeceras SET FechaPago=? WHERE CanalFactura=' A'"),
                      {DbValue(QDate(2023, 1, 31))});
        estado.Seleccion = seleccion;
        prompter().expect(U(" A-3  31-01-2023"), MsgAnswer::No);
        EsperarFin();
        ASSERT_TRUE(GeneraRemesa(app(), kGrabarSepa, carpeta, p, estado));
        EXPECT_TRUE(prompter().allAnswered());
        const QString pregunta = prompter().shown().front().request.text;
        EXPECT_FALSE(pregunta.contains(U("\nA-3"))) << pregunta.toStdString();
        EXPECT_EQ(CodigosSepa(Leer(QStringLiteral("REMESA"))), QStringList{U("C002")});
        EXPECT_EQ(Estampadas(), QStringList{U("A-3")});
        EXPECT_EQ(Estampadas(QDate(2023, 1, 31)), QStringList{U(" A-3")});
    }
}

TEST_F(RemesaRunTest, FaltaPlantillaXml)
{
    QFile::remove(app().PathAplicacion + QStringLiteral("2023/Norma19.Xml"));
    prompter().expect(U("Faltan ficheros para la generación del XML"));
    EXPECT_FALSE(GeneraRemesa(app(), kGrabarXml, carpeta, Rango("A", 1, 3), estado));
    EXPECT_TRUE(QDir(carpeta).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(ConFecha(), 0);
}

TEST_F(RemesaRunTest, NombreFichero)
{
    for (const char* bueno : {"REMESA", "rem-2023", "ÑANDÚ", "123456789012"})
        EXPECT_EQ(NombreFicheroCorrecto(U(bueno)), QByteArray(bueno) != "ÑANDÚ") << bueno;
    for (const char* malo : {"", "../x", "a/b", "a.b", "1234567890123", "a b"})
        EXPECT_FALSE(NombreFicheroCorrecto(U(malo))) << malo;
}

TEST_F(RemesaRunTest, CrearCabecerasTMP)
{
    Database& tmp = *app().BDTemporal;
    RutinasImp::CrearCabecerasTMP(tmp);
    const TableDef def = tmp.tableDef(QStringLiteral("CabecerasTMP"));
    ASSERT_EQ(def.fields.size(), 32);
    EXPECT_EQ(def.fields.first().name, QStringLiteral("FechaFactura"));
    EXPECT_EQ(def.fields[12].name, QStringLiteral("BancoIBAN"));
    EXPECT_EQ(def.fields.last().name, QStringLiteral("TotalTxt"));
    RutinasImp::CrearCabecerasTMP(tmp);  // a second call changes nothing

    tmp.dropTable(QStringLiteral("CabecerasTMP"));
    QList<FieldDef> antiguos = RutinasImp::CamposCabecerasTMP();
    antiguos.removeAt(12);
    TableDef viejo;
    viejo.name = QStringLiteral("CabecerasTMP");
    viejo.fields = antiguos;
    tmp.createTable(viejo);
    tmp.execute(QStringLiteral("INSERT INTO CabecerasTMP (CanalFactura, NumeroFactura) VALUES ('A', 7)"));
    RutinasImp::CrearCabecerasTMP(tmp);
    EXPECT_TRUE(tmp.fieldExists(QStringLiteral("CabecerasTMP"), QStringLiteral("BancoIBAN")));
    EXPECT_EQ(tmp.scalar(QStringLiteral("SELECT NumeroFactura FROM CabecerasTMP")).toInt64(), 7);
}

}  // namespace
