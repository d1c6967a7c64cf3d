// A concept's code typed into the general concepts grid: a code mended on a stored row keeps the
// row's flags and class; a code that clients or incidents hold is changed only after a question
// that names them; and a code is typed without the blanks around it and compared without them.

#include "tests/clients/ui/conceptos_gen_fixture.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

using namespace conceptos_gen_fixture;

namespace {

class ConceptosGenCodigo : public ConceptosGenTest {
protected:
    int Fila(const QString& codigo) { return int(Columna(0).indexOf(codigo)); }
    QString CodigoGuardado(qint64 numreg)
    {
        return Bd().scalar(QStringLiteral("SELECT Concepto FROM [ConceptosGenerales] WHERE NUMREG = ?"),
                           {DbValue(numreg)})
            .toString();
    }
    void Asignar(const char* tabla, const char* cliente, const char* concepto)
    {
        Bd().execute(QStringLiteral("INSERT INTO [%1] (Asesor, Codigo, Concepto) VALUES (0, ?, ?)")
                         .arg(QLatin1String(tabla)),
                     {DbValue(cliente), DbValue(concepto)});
    }
    // A cell refused by the model stays in edit with its old text: Esc leaves it.
    void Abandonar()
    {
        if (auto* e = qobject_cast<QLineEdit*>(w->Dg->indexWidget(w->Dg->currentIndex())))
            QTest::keyClick(e, Qt::Key_Escape);
        QCoreApplication::processEvents();
    }
    const MsgRequest* UltimaPregunta() const
    {
        return t->prompter->shown().empty() ? nullptr : &t->prompter->shown().back().request;
    }
};

}  // namespace

// A code mended on a stored row ("3" for "33") is the same service: it keeps Retención No, IVA No
// and its class, stored so once the row is left. A new row starts with Sí, Sí and no class, but a
// flag typed on it before its code is kept.
TEST_F(ConceptosGenCodigo, AChangedCodeKeepsTheRowsFlagsAndANewRowStartsWithSi)
{
    Insertar("33", "Modelo 303", C("50"), {}, "No", "No", "F");
    Abrir();
    Escribir(0, 0, QStringLiteral("3"));
    EXPECT_EQ(Celda(0, 4), QStringLiteral("No"));
    EXPECT_EQ(Celda(0, 5), QStringLiteral("No"));
    EXPECT_EQ(Celda(0, 6), QStringLiteral("F"));
    Ir(1, 0);  // leaving the row stores it
    ASSERT_EQ(w->Modelo()->FilaPendiente(), -1);
    FilaBd f = FilasBd().at(0);
    EXPECT_EQ(f.concepto.toString(), QStringLiteral("3"));
    EXPECT_EQ(f.retencion.toString(), QStringLiteral("No"));
    EXPECT_EQ(f.iva.toString(), QStringLiteral("No"));
    EXPECT_EQ(f.clase.toString(), QStringLiteral("F"));
    EXPECT_EQ(f.importe.toCurrency(), C("50"));

    // A new row: the code gives it Sí, Sí and no class; typed first, its IVA stays No.
    Escribir(1, 5, QStringLiteral("No"));
    Escribir(1, 0, QStringLiteral("4"));
    EXPECT_EQ(Celda(1, 4), QStringLiteral("Sí"));
    EXPECT_EQ(Celda(1, 5), QStringLiteral("No"));
    Escribir(1, 0, QStringLiteral("5"));  // its code typed again resets nothing typed
    EXPECT_EQ(Celda(1, 5), QStringLiteral("No"));
    Ir(0, 0);
    ASSERT_EQ(FilasBd().size(), 2u);
    f = FilasBd().at(1);
    EXPECT_EQ(f.concepto.toString(), QStringLiteral("5"));
    EXPECT_EQ(f.retencion.toString(), QStringLiteral("Sí"));
    EXPECT_EQ(f.iva.toString(), QStringLiteral("No"));
    EXPECT_EQ(f.clase.toString(), QStringLiteral(" "));
}

// Clients and incidents hold a concept by its code: changing the code of a row they hold leaves
// them with a concept the catalogue no longer has. The grid asks first, naming them, and Enter
// keeps the code; a code nobody holds, or that another row keeps, changes without a word.
TEST_F(ConceptosGenCodigo, ChangingACodeThatClientsOrIncidentsHoldAsksFirst)
{
    for (const char* c : {"5", "7", "8", "9", "9", "12", "B1", "20"})
        Insertar(c, "x");
    Asignar("ConceptosCliente", "C2", "5");
    Asignar("Incidencias", "C3", "7");
    Asignar("Incidencias", "C3", "7");
    Asignar("Incidencias", "C4", "7");
    Asignar("ConceptosCliente", "C2", "9");
    Asignar("ConceptosCliente", "K1", "12");
    Asignar("Incidencias", "K2", "12");
    Asignar("ConceptosCliente", "C2", "B1");
    for (const char* cliente : {"Q6", "Q1", "Q2", "Q3", "Q4", "Q5", "Q7"})
        Asignar("ConceptosCliente", cliente, "20");
    struct Caso {
        const char* codigo;
        int columna;
        const char* nuevo;
        const char* pregunta;  // nullptr: no question
    };
    const Caso casos[] = {
        {"5", 0, "6",
         "El concepto 5 está asignado a 1 cliente (C2): si su código pasa a ser 6, se quedará con un concepto que "
         "no existe.\n\n¿Cambiar el código?"},
        {"7", 0, "70",
         "El concepto 7 está asignado a 3 incidencias (de C3, C4): si su código pasa a ser 70, se quedarán con un "
         "concepto que no existe.\n\n¿Cambiar el código?"},
        {"12", 0, "13",
         "El concepto 12 está asignado a 1 cliente (K1) y a 1 incidencia (de K2): si su código pasa a ser 13, se "
         "quedarán con un concepto que no existe.\n\n¿Cambiar el código?"},
        {"20", 0, "21",
         "El concepto 20 está asignado a 7 clientes (Q1, Q2, Q3, Q4, Q5 y 2 más): si su código pasa a ser 21, se "
         "quedarán con un concepto que no existe.\n\n¿Cambiar el código?"},
        {"8", 0, "80", nullptr},   // nobody holds it
        {"9", 0, "90", nullptr},   // its other row keeps the code
        {"B1", 0, "b1", nullptr},  // the same code to the clients
        {"6", 1, "Modelo 036", nullptr},  // a description
    };
    Abrir();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        const int fila = Fila(QString::fromLatin1(c.codigo));
        ASSERT_GE(fila, 0);
        const qint64 numreg = w->Modelo()->NumReg(fila);
        const QString nuevo = QString::fromUtf8(c.nuevo);
        const QString guardado = c.columna == 0 ? nuevo : QString::fromLatin1(c.codigo);
        if (c.pregunta) {
            prompter().expect(QString(), MsgAnswer::No, QStringLiteral("Cambiar código"));
            Escribir(fila, c.columna, nuevo);
            ASSERT_TRUE(UltimaPregunta());
            EXPECT_EQ(UltimaPregunta()->text.toStdString(), c.pregunta);
            EXPECT_EQ(UltimaPregunta()->defaultButton, 1) << "Enter keeps the code";
            Abandonar();
            Ir(fila + 1, 0);
            EXPECT_EQ(CodigoGuardado(numreg), QString::fromLatin1(c.codigo)) << "No changes nothing";
            EXPECT_EQ(Celda(fila, 0), QString::fromLatin1(c.codigo));
            prompter().expect(QString(), MsgAnswer::Yes, QStringLiteral("Cambiar código"));
        }
        const std::size_t vistos = t->prompter->shown().size() + (c.pregunta ? 1 : 0);
        Escribir(fila, c.columna, nuevo);
        EXPECT_EQ(t->prompter->shown().size(), vistos) << "no other message";
        Ir(fila + 1, 0);
        EXPECT_EQ(CodigoGuardado(numreg), guardado);
        EXPECT_TRUE(prompter().allAnswered());
    }
}

// A code is what the clients window can assign: typed with a blank before it, it is stored without
// it, and a code that differs from a stored one only by such blanks is the stored one ("El concepto
// ya existe."). A code stored with a blank stays as it is until its cell is typed again.
TEST_F(ConceptosGenCodigo, ACodeIsTypedAndComparedWithoutBlanksAround)
{
    Insertar("1", "Uno");
    Insertar(" 2", "Dos");
    Insertar(" 4", "Cuatro");
    Abrir();
    const struct {
        const char* tecleado;
        bool repetido;
    } casos[] = {
        {" 3", false},
        {" 1", true},
        {"2", true},
        {"2 ", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tecleado);
        const int nueva = w->Modelo()->Filas();
        if (c.repetido)
            prompter().expect(QStringLiteral("El concepto ya existe."), MsgAnswer::Ok, QStringLiteral("Información"));
        Escribir(nueva, 0, QString::fromLatin1(c.tecleado));
        Abandonar();
        Ir(0, 0);
        EXPECT_TRUE(prompter().allAnswered());
    }
    EXPECT_EQ(Codigos(), (QStringList{"1", " 2", " 4", "3"}));

    // The stored " 4" stays with its description edited; typed again, it loses its blank.
    const qint64 cuatro = FilasBd().at(2).numreg;
    Escribir(w->Modelo()->FilaDeNumReg(cuatro), 1, QStringLiteral("Modelo 4"));
    Ir(0, 0);
    EXPECT_EQ(CodigoGuardado(cuatro), QStringLiteral(" 4"));
    Escribir(w->Modelo()->FilaDeNumReg(cuatro), 0, QStringLiteral("4"));
    Ir(0, 0);
    EXPECT_EQ(CodigoGuardado(cuatro), QStringLiteral("4"));
    EXPECT_TRUE(prompter().allAnswered());
}
