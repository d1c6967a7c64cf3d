// The general concepts grid offscreen with scripted answers: typing in the cells,
// the refused duplicate code, new and changed rows stored on leaving them, duplication, deletion
// of several rows, sorting, the description editor, the buttons, and the main window's option
// that opens the plain or the quantity variant.

#include "clients/ui/conceptos_gen.h"
#include "clients/ui/descripciones.h"
#include "clients/ui/conceptos_gen_hon.h"
#include "foundation/ui/colores.h"
#include "foundation/ui/principal.h"
#include "foundation/ui/principal_opciones.h"
#include "platform/db/database.h"
#include "tests/foundation/bd_fixture.h"
#include "tests/clients/ui/conceptos_gen_fixture.h"
#include "tests/foundation/ui/principal_fixture.h"
#include "tests/support/ui/teclear.h"
#include "tests/support/test_env.h"
#include "tests/support/ui/mostrar_ventana.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <memory>
#include <tuple>

using namespace ReglasConceptosGen;
using namespace conceptos_gen_fixture;

// ---- The window ---------------------------------------------------------------------------------

TEST_F(ConceptosGenTest, ShowsTheCatalogueInCodeOrder)
{
    Insertar("B1", "Contabilidad", C("1234.5"), C("-7.25"));
    Insertar("A1", "Asesoría fiscal", C("-5"), Currency());
    Abrir();
    EXPECT_EQ(w->objectName(), QStringLiteral("ConceptosGen"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Conceptos Generales"));
    EXPECT_EQ(w->LbVRO->text(), QStringLiteral("EJERCICIO 2023"));
    EXPECT_EQ(w->Modelo()->rowCount(), 3);
    EXPECT_EQ(Columna(0), (QStringList{"A1", "B1"}));
    EXPECT_EQ(Columna(2), (QStringList{"-5,00", "1.234,50"}));
    EXPECT_EQ(Columna(3), (QStringList{"", "-7,25"}));
    EXPECT_EQ(w->Modelo()->headerData(2, Qt::Vertical).toString(), QStringLiteral("*"));
    EXPECT_EQ(w->LbValor->text(), QStringLiteral("Código del concepto"));
    Ir(0, 6);
    EXPECT_TRUE(w->LbValor->text().startsWith(QStringLiteral("Clase de concepto: \nT=Trimestral")));
}

TEST_F(ConceptosGenTest, TypingFollowsTheCellRules)
{
    Insertar("A1", "Asesoría fiscal", C("10"));
    Abrir();
    // Typing on a flag cell opens its editor; a third character does not go in.
    Ir(0, 4);
    QTest::keyClick(w->Dg, 'N');
    auto* e = qobject_cast<QLineEdit*>(w->Dg->indexWidget(w->Dg->currentIndex()));
    ASSERT_TRUE(e);
    EXPECT_FALSE(w->CmOp[1]->isEnabled());  // Eliminar and Imprimir wait while a cell is edited
    EXPECT_FALSE(w->CmOp[2]->isEnabled());
    Teclear(e, QStringLiteral("OX"));
    EXPECT_EQ(e->text(), QStringLiteral("NO"));
    QTest::keyClick(e, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->CmOp[1]->isEnabled());

    // A separator after the decimals is refused; the digits stay where they were typed.
    e = Editar(0, 2);
    ASSERT_TRUE(e);
    Teclear(e, QStringLiteral("12,5,7"));
    EXPECT_EQ(e->text(), QStringLiteral("12,57"));
    QTest::keyClick(e, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(Celda(0, 2), QStringLiteral("12,57"));
    EXPECT_EQ(w->Modelo()->FilaPendiente(), 0);

    // Leaving the row stores it: the fee, the flag as "No".
    Ir(1, 0);
    EXPECT_EQ(w->Modelo()->FilaPendiente(), -1);
    const FilaBd f = FilasBd().at(0);
    EXPECT_EQ(f.importe.toCurrency(), C("12.57"));
    EXPECT_EQ(f.retencion.toString(), QStringLiteral("No"));
    EXPECT_EQ(Celda(0, 2), QStringLiteral("12,57"));
}

// An amount typed into the catalogue, key by key over the cell's text, and the same text pasted
// are the one number stored: "," is the decimal comma and "." the thousands point ("1.000" is a
// thousand) unless it cannot be one ("12.5"). The catalogue takes no negative amounts: a minus
// sign, typed or pasted, is refused with a message naming the column. Pasted text is read whole;
// text that is not a number is refused with a message, and the cell keeps what it had.
TEST_F(ConceptosGenTest, AmountsTypedOrPastedAreStoredAsMeant)
{
    Insertar("A1", "Asesoría fiscal", C("10"), C("1"));
    Abrir();
    const auto guardado = [&](int columna) {
        Ir(1, 0);  // leaving the row stores it
        const FilaBd f = FilasBd().at(0);
        return (columna == 2 ? f.importe : f.suplidos).toCurrency();
    };
    struct Caso {
        int columna;
        const char* texto;
        const char* tecleado;  // what is stored after typing the text
        const char* pegado;    // and after pasting it
        const char* mensaje;   // the refusal, typed and pasted
    };
    const Caso casos[] = {
        {2, "1.000", "1000", "1000", nullptr},
        {3, "12.500", "12500", "12500", nullptr},
        {2, "100.000", "100000", "100000", nullptr},
        {2, "12.5", "12.5", "12.5", nullptr},
        {3, "12.50", "12.5", "12.5", nullptr},
        {2, "7,5", "7.5", "7.5", nullptr},
        {3, ",5", "0.5", "0.5", nullptr},
        {2, "1.234.567", "1234567", "1234567", nullptr},
        {3, "1.000.000", "1000000", "1000000", nullptr},
        {2, "1.000,50", "1000.5", "1000.5", nullptr},
        {3, "1,234.56", "1234.56", "1234.56", nullptr},
        {2, "1.234,56 \xe2\x82\xac", "1234.56", "1234.56", nullptr},
        {3, "04.002", "4.002", "4.002", nullptr},  // a 0 typed first is the user's: no thousands
        // The sign refused, the digits typed after it go in; a paste is refused whole.
        {3, "-50,25", "50.25", "1", "El campo Suplidos no acepta números negativos."},
        {2, "12,5a", "12.5", "10", "El texto «12,5a» no es un importe válido para el campo Honorarios."},
    };
    for (const Caso& c : casos) {
        for (const bool pegado : {false, true}) {
            SCOPED_TRACE(std::to_string(c.columna) + (pegado ? " pasted " : " typed ") + c.texto);
            // Back to the stored row's starting values.
            Bd().execute(QStringLiteral("UPDATE [ConceptosGenerales] SET ImporteConcepto = ?, ImporteSuplidos = ?"),
                         {DbValue(C("10")), DbValue(C("1"))});
            w->Ordenar();
            QLineEdit* e = Editar(0, c.columna);
            ASSERT_TRUE(e);
            const bool rechazado = c.mensaje && (pegado || c.texto[0] == '-');
            if (rechazado)
                prompter().expect(QString::fromUtf8(c.mensaje));
            if (pegado) {
                QApplication::clipboard()->setText(QString::fromUtf8(c.texto));
                QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
            } else {
                Teclear(e, QString::fromUtf8(c.texto));
            }
            QCoreApplication::processEvents();  // a refusal is told once the key is done with
            EXPECT_TRUE(prompter().allAnswered());
            QTest::keyClick(e, Qt::Key_Return);
            QCoreApplication::processEvents();
            EXPECT_EQ(guardado(c.columna), C(pegado ? c.pegado : c.tecleado));
        }
    }

    // A cell holding 0 clicked into, the caret at the end of its "0" and nothing selected: what is
    // typed or pasted there replaces the 0, never joined to it ("01.000" would read 1,00).
    const std::tuple<int, const char*, const char*> enCursor[] = {{2, "1.000", "1000"}, {3, "12.500", "12500"}};
    for (const auto& [columna, texto, esperado] : enCursor) {
        for (const bool pegado : {false, true}) {
            SCOPED_TRACE(std::to_string(columna) + (pegado ? " pasted at the caret " : " typed at the caret ") + texto);
            Bd().execute(QStringLiteral("UPDATE [ConceptosGenerales] SET ImporteConcepto = 0, ImporteSuplidos = 0"));
            w->Ordenar();
            QLineEdit* e = Editar(0, columna);
            ASSERT_TRUE(e);
            ASSERT_EQ(e->text(), QStringLiteral("0"));
            e->end(false);
            if (pegado) {
                QApplication::clipboard()->setText(QString::fromLatin1(texto));
                QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
            } else {
                Teclear(e, QString::fromLatin1(texto));
            }
            QTest::keyClick(e, Qt::Key_Return);
            QCoreApplication::processEvents();
            EXPECT_EQ(guardado(columna), C(esperado));
        }
    }
}

// A text left in an amount cell that is no number is refused when the cell is left, naming the
// column; the cell stays in edit with the text, so that nothing typed is lost.
TEST_F(ConceptosGenTest, AnAmountThatIsNoNumberKeepsTheCellInEdit)
{
    Insertar("A1", "Asesoría fiscal", C("10"), C("1"));
    Abrir();
    QLineEdit* e = Editar(0, 2);
    ASSERT_TRUE(e);
    Teclear(e, QStringLiteral("1.000."));
    prompter().expect(QStringLiteral("El texto «1.000.» no es un importe válido para el campo Honorarios."));
    QTest::keyClick(e, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompter().allAnswered());
    ASSERT_EQ(w->Dg->indexWidget(w->Modelo()->index(0, 2)), e);
    EXPECT_EQ(e->text(), QStringLiteral("1.000."));
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClick(e, Qt::Key_Return);
    QCoreApplication::processEvents();
    Ir(1, 0);
    EXPECT_EQ(FilasBd().at(0).importe.toCurrency(), C("1000"));
}

// After a refusal's message, which takes the focus as a message box does, what is typed next goes
// into the refused cell, still in edit.
TEST_F(ConceptosGenTest, TypingAfterARefusalLandsInTheRefusedCell)
{
    Insertar("A1", "Asesoría fiscal", C("10"), C("1"));
    Abrir();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QWidget mensaje;
    prompter().onMessage = [&](const MsgRequest&) { PasarPorMensaje(mensaje, *w); };
    for (int columna : {2, 3}) {
        SCOPED_TRACE(columna);
        Ir(0, columna);
        prompter().expect(QStringLiteral("no acepta números negativos."));
        QTest::keyClick(w->Dg, '-');
        QCoreApplication::processEvents();
        EXPECT_TRUE(prompter().allAnswered());
        QWidget* foco = QApplication::focusWidget();
        ASSERT_TRUE(foco);
        EXPECT_EQ(foco, w->Dg->indexWidget(w->Modelo()->index(0, columna))) << "the refused cell, in edit";
        QTest::keyClicks(foco, QStringLiteral("25"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(Celda(0, columna), QStringLiteral("25"));
    }
    prompter().onMessage = nullptr;
}

// A key typed on the selected cell goes into that cell at once: a click on the cell already
// selected, then "15" typed straight after it (well within the double-click interval), stores 15,00
// over 12,50; "C7" typed on the code C1 opens C1's code with it, without a search by first letter
// (C5 would be the row after C1 that begins with "C").
TEST_F(ConceptosGenTest, AKeyTypedOnTheSelectedCellGoesIntoIt)
{
    for (const char* c : {"C1", "C5", "D1"})
        Insertar(c, "x", C("12.5"));
    Abrir();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    const struct {
        int columna;
        const char* tecleado;
        const char* mostrado;  // the cell of the first row once confirmed
    } casos[] = {{2, "15", "15,00"}, {0, "C7", "C7"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tecleado);
        Ir(0, c.columna);
        ASSERT_TRUE(w->Dg->selectionModel()->isSelected(w->Dg->currentIndex()));
        const QPoint punto = w->Dg->visualRect(w->Dg->currentIndex()).center();
        QTest::mouseClick(w->Dg->viewport(), Qt::LeftButton, Qt::NoModifier, punto);
        for (const char* t = c.tecleado; *t; ++t)
            QTest::keyClick(QApplication::focusWidget(), *t);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        Ir(1, 0);  // leaving the row stores it
        EXPECT_EQ(Celda(0, c.columna), QString::fromLatin1(c.mostrado));
    }
    const FilaBd f = FilasBd().at(0);
    EXPECT_EQ(f.concepto.toString(), QStringLiteral("C7"));
    EXPECT_EQ(f.importe.toCurrency(), C("15"));
    EXPECT_EQ(Codigos(), (QStringList{"C7", "C5", "D1"}));
}

// A yes/no cell takes "S", "Sí", "Si", "N" and "No" in any case, stored as "Sí" or "No"; anything
// else is refused with a message and the cell stays in edit. The mouse chooses from the list.
TEST_F(ConceptosGenTest, YesNoCellsTakeWhatAUserTypes)
{
    Insertar("A1", "Asesoría fiscal", C("10"), C("1"), "Sí", "Sí");
    Abrir();
    const struct {
        int columna;
        const char* tecleado;
        const char* guardado;  // nullptr: refused
    } casos[] = {
        {5, "N", "No"},  {4, "n", "No"},  {5, "no", "No"}, {4, "NO", "No"},
        {5, "S", "Sí"},  {4, "si", "Sí"}, {5, "S\xc3\x8d", "Sí"}, {4, "s\xc3\xad", "Sí"},
        {5, "x", nullptr}, {4, "0", nullptr}, {5, "ok", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tecleado);
        Bd().execute(QStringLiteral("UPDATE [ConceptosGenerales] SET AplicaRetencion = 'Sí', AplicaIva = 'Sí'"));
        w->Ordenar();
        QLineEdit* e = Editar(0, c.columna);
        ASSERT_TRUE(e);
        Teclear(e, QString::fromUtf8(c.tecleado));
        if (!c.guardado)
            prompter().expect(c.columna == 4 ? QStringLiteral("El campo Retención ha de ser Sí o No (S o N).")
                                             : QStringLiteral("El campo IVA ha de ser Sí o No (S o N)."));
        QTest::keyClick(e, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_TRUE(prompter().allAnswered());
        if (!c.guardado) {
            EXPECT_EQ(w->Dg->indexWidget(w->Modelo()->index(0, c.columna)), e) << "still in edit";
            e->setText(QStringLiteral("N"));
            QTest::keyClick(e, Qt::Key_Return);
            QCoreApplication::processEvents();
        }
        Ir(1, 0);
        const FilaBd f = FilasBd().at(0);
        EXPECT_EQ((c.columna == 4 ? f.retencion : f.iva).toString(),
                  QString::fromUtf8(c.guardado ? c.guardado : "No"));
    }

    // The list the other windows use, under the cell: a double click chooses.
    Bd().execute(QStringLiteral("UPDATE [ConceptosGenerales] SET AplicaIva = 'Sí'"));
    w->Ordenar();
    Ir(0, 5);
    w->Dg->edit(w->Dg->currentIndex());
    QCoreApplication::processEvents();
    ASSERT_FALSE(w->LsCmp->isHidden());
    ASSERT_EQ(w->LsCmp->count(), 2);
    EXPECT_EQ(w->LsCmp->currentItem()->text(), QStringLiteral("Sí"));
    const QPoint punto = w->LsCmp->visualItemRect(w->LsCmp->item(0)).center();
    QTest::mouseClick(w->LsCmp->viewport(), Qt::LeftButton, Qt::NoModifier, punto);
    QTest::mouseDClick(w->LsCmp->viewport(), Qt::LeftButton, Qt::NoModifier, punto);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->LsCmp->isHidden());
    EXPECT_EQ(Celda(0, 5), QStringLiteral("No"));
    Ir(1, 0);
    EXPECT_EQ(FilasBd().at(0).iva.toString(), QStringLiteral("No"));
}

// A code typed over another row's is refused; a new one mends the code and keeps the row's flags.
TEST_F(ConceptosGenTest, ATypedCodeThatExistsIsRefusedAndANewOneKeepsTheFlags)
{
    Insertar("A1", "Asesoría fiscal");
    Insertar("B1", "Contabilidad");
    Abrir();
    prompter().expect(QStringLiteral("El concepto ya existe."), MsgAnswer::Ok, QStringLiteral("Información"));
    Escribir(1, 0, QStringLiteral("a1"));
    EXPECT_EQ(Celda(1, 0), QStringLiteral("B1"));
    EXPECT_EQ(w->Modelo()->FilaPendiente(), -1);

    Escribir(1, 0, QStringLiteral("C1"));
    EXPECT_EQ(Celda(1, 4), QStringLiteral("No"));
    Ir(0, 0);
    const FilaBd f = FilasBd().at(1);
    EXPECT_EQ(f.concepto.toString(), QStringLiteral("C1"));
    EXPECT_EQ(f.retencion.toString(), QStringLiteral("No"));
    EXPECT_EQ(f.iva.toString(), QStringLiteral("No"));
    EXPECT_EQ(f.clase.toString(), QStringLiteral("T"));
    EXPECT_EQ(f.descripcion.toString(), QStringLiteral("Contabilidad"));
}

TEST_F(ConceptosGenTest, ANewRowIsStoredWhenTheLastCellIsConfirmed)
{
    Insertar("A1", "Asesoría fiscal", C("10"));
    Abrir();
    Escribir(1, 0, QStringLiteral("N1"));
    EXPECT_TRUE(w->Modelo()->Anadiendo());
    EXPECT_EQ(w->Modelo()->rowCount(), 3);  // and a new line below the row being typed
    EXPECT_EQ(w->Dg->currentIndex(), w->Modelo()->index(1, 1));  // Enter moved to the next cell
    Escribir(1, 2, QStringLiteral("99,9"));
    Escribir(1, 6, QStringLiteral("A"));  // Enter on the last column stores the new row
    EXPECT_FALSE(w->Modelo()->Anadiendo());
    ASSERT_EQ(FilasBd().size(), 2u);
    const FilaBd f = FilasBd().at(1);
    EXPECT_EQ(f.asesor.toInt(), 0);
    EXPECT_EQ(f.concepto.toString(), QStringLiteral("N1"));
    EXPECT_EQ(f.descripcion.toString(), QStringLiteral(" "));
    EXPECT_EQ(f.importe.toCurrency(), C("99.9"));
    EXPECT_EQ(f.suplidos.toCurrency(), Currency());
    EXPECT_EQ(f.retencion.toString(), QStringLiteral("Sí"));
    EXPECT_EQ(f.clase.toString(), QStringLiteral("A"));

    // Enter on the last column of a stored row goes to the next row.
    Ir(0, 6);
    QTest::keyClick(w->Dg, Qt::Key_Return);
    EXPECT_EQ(w->Dg->currentIndex(), w->Modelo()->index(1, 0));
    QTest::keyClick(w->Dg, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(w->Dg->currentIndex(), w->Modelo()->index(0, 0));
    QTest::keyClick(w->Dg, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(w->Dg->currentIndex(), w->Modelo()->index(1, 0));
}

TEST_F(ConceptosGenTest, DuplicatesTheCurrentRowWithItsCode)
{
    Insertar("A1", "Asesoría fiscal", C("10"), C("2"), "No", "Sí", "T");
    Insertar("B1", "Contabilidad");
    Abrir();
    Ir(0, 3);
    prompter().expect(QStringLiteral("¿Duplicar linea en curso?"), MsgAnswer::No, QStringLiteral("Duplicar"));
    QTest::keyClick(w->Dg, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(FilasBd().size(), 2u);

    prompter().expect(QStringLiteral("¿Duplicar linea en curso?"), MsgAnswer::Yes, QStringLiteral("Duplicar"));
    QTest::keyClick(w->Dg, Qt::Key_Insert, Qt::ControlModifier);
    const std::vector<FilaBd> filas = FilasBd();
    ASSERT_EQ(filas.size(), 3u);
    const FilaBd &a = filas[0], &copia = filas[2];
    EXPECT_NE(copia.numreg, a.numreg);
    EXPECT_EQ(copia.concepto, a.concepto);
    EXPECT_EQ(copia.descripcion, a.descripcion);
    EXPECT_EQ(copia.importe, a.importe);
    EXPECT_EQ(copia.suplidos, a.suplidos);
    EXPECT_EQ(copia.retencion, a.retencion);
    EXPECT_EQ(copia.iva, a.iva);
    EXPECT_EQ(copia.clase, a.clase);
    EXPECT_EQ(Columna(0), (QStringList{"A1", "A1", "B1"}));
    EXPECT_EQ(w->Dg->currentIndex(), w->Modelo()->index(1, 0));
    EXPECT_EQ(w->Modelo()->NumReg(1), copia.numreg);

    // Not on the new-row line.
    Ir(3, 0);
    QTest::keyClick(w->Dg, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(FilasBd().size(), 3u);
}

TEST_F(ConceptosGenTest, DeletesTheSelectedRows)
{
    for (const char* c : {"A1", "B1", "C1", "D1", "E1"})
        Insertar(c, "x");
    Abrir();
    SeleccionarFilas({0, 2, 3});
    prompter().expect(QStringLiteral("¿Eliminar concepto(s)?"), MsgAnswer::No, QStringLiteral("Eliminar"));
    QTest::keyClick(w->Dg, Qt::Key_Delete);
    EXPECT_EQ(Codigos(), (QStringList{"A1", "B1", "C1", "D1", "E1"}));
    EXPECT_TRUE(w->FilasSeleccionadas().isEmpty());

    SeleccionarFilas({0, 2, 3});
    prompter().expect(QStringLiteral("¿Eliminar concepto(s)?"), MsgAnswer::Yes, QStringLiteral("Eliminar"));
    QTest::keyClick(w->Dg, Qt::Key_Delete);
    EXPECT_EQ(Codigos(), (QStringList{"B1", "E1"}));
    EXPECT_EQ(Columna(0), (QStringList{"B1", "E1"}));

    // With no row selected, Delete removes the current row after its own question.
    Ir(1, 2);
    prompter().expect(QStringLiteral("¿Eliminar linea?"), MsgAnswer::Yes, QStringLiteral("Eliminar"));
    QTest::keyClick(w->Dg, Qt::Key_Delete);
    EXPECT_EQ(Codigos(), QStringList{"B1"});

    // "&Eliminar" adds the current row to the selection.
    Ir(0, 1);
    prompter().expect(QStringLiteral("¿Eliminar concepto(s)?"), MsgAnswer::Yes, QStringLiteral("Eliminar"));
    w->CmOp[1]->click();
    EXPECT_TRUE(Codigos().isEmpty());
    EXPECT_EQ(w->Modelo()->rowCount(), 1);
}

TEST_F(ConceptosGenTest, DeletingAConceptThatClientsUseSaysHowManyAndDefaultsToNo)
{
    for (const char* c : {"A1", "B1", "C1", "D1", "D1", "E1", "F1", "G1", "H1", "I1", "J1", "L1", "M1", "N1", "P1", "R1", "S1"})
        Insertar(c, "x");
    const std::pair<const char*, const char*> asignados[] = {
        {"K1", "B1"}, {"K2", "B1"}, {"K3", "b1"}, {"K1", "C1"}, {"K1", "E1"}, {"K4", "D1"}, {"K5", "D1"},
    };
    for (const auto& [cliente, concepto] : asignados)
        Bd().execute(QStringLiteral("INSERT INTO [ConceptosCliente] (Asesor, Codigo, Concepto) VALUES (0, ?, ?)"),
                     {DbValue(cliente), DbValue(concepto)});
    // Clients whose own line is not wholly 0,00 (a fee or outlays of their own, not wholly taken by
    // their discount) go on being billed it after the concept is gone.
    const std::tuple<const char*, const char*, const char*, const char*, const char*> propios[] = {
        {"K1", "H1", "40", "0", "0"},   {"K2", "H1", "0", "0", "0"},    {"K3", "H1", "0", "12.5", "0"},
        {"K4", "I1", "40", "0", "0"},   {"K4", "J1", "40", "0", "0"},   {"K1", "L1", "0", "0", "0"},
        {"K1", "M1", "40", "0", "100"}, {"K2", "M1", "40", "0", "50"},  {"K3", "M1", "0", "5", "100"},
        {"K5", "N1", "40", "0", "100"}, {"Q7", "P1", "1", "0", "0"},    {"Q1", "P1", "1", "0", "0"},
        {"Q2", "P1", "1", "0", "0"},    {"Q3", "P1", "1", "0", "0"},    {"Q4", "P1", "1", "0", "0"},
        {"Q5", "P1", "1", "0", "0"},    {"Q6", "P1", "1", "0", "0"},    {"K6", "R1", "40", "0", "0"},
        {"K6", "S1", "0", "3", "0"},
    };
    for (const auto& [cliente, concepto, honorario, suplidos, descuento] : propios)
        Bd().execute(QStringLiteral("INSERT INTO [ConceptosCliente] (Asesor, Codigo, Concepto, "
                                    "ImporteParticularConcepto, ImporteSuplidos, PorcentajeDescuento) "
                                    "VALUES (0, ?, ?, ?, ?, ?)"),
                     {DbValue(cliente), DbValue(concepto), DbValue(C(honorario)), DbValue(C(suplidos)),
                      DbValue(C(descuento))});
    struct Caso {
        QStringList codigos;  // one: the current row, no selection; several: selected
        const char* pregunta;
        int porDefecto;  // 0 Sí, 1 No
    };
    const Caso casos[] = {
        {{"A1"}, "¿Eliminar linea?", 0},
        {{"B1"}, "El concepto B1 está asignado a 3 clientes: si se elimina, ya no se les facturará.\n\n"
                 "¿Eliminar linea?", 1},
        {{"C1"}, "El concepto C1 está asignado a 1 cliente: si se elimina, ya no se le facturará.\n\n"
                 "¿Eliminar linea?", 1},
        {{"D1"}, "¿Eliminar linea?", 0},  // its other row stays in the catalogue
        {{"D1", "E1"}, "Los conceptos seleccionados están asignados a 3 clientes: si se eliminan, ya no se les "
                       "facturarán.\n\n¿Eliminar concepto(s)?", 1},
        {{"F1", "G1"}, "¿Eliminar concepto(s)?", 0},
        {{"H1"}, "El concepto H1 está asignado a 3 clientes: si se elimina, ya no se les facturará, salvo a los 2 "
                 "clientes con honorario propio.\nClientes con honorario propio: K1 (H1), K3 (H1).\n\n"
                 "¿Eliminar linea?", 1},
        {{"I1"}, "El concepto I1 está asignado a 1 cliente con honorario propio: si se elimina, se le seguirá "
                 "facturando sin descripción.\nCliente con honorario propio: K4 (I1).\n\n¿Eliminar linea?", 1},
        {{"J1", "L1"}, "Los conceptos seleccionados están asignados a 2 clientes: si se eliminan, ya no se les "
                       "facturarán, salvo al cliente con honorario propio.\nCliente con honorario propio: K4 (J1)."
                       "\n\n¿Eliminar concepto(s)?", 1},
        {{"R1", "S1"}, "Los conceptos seleccionados están asignados a 1 cliente con honorario propio: si se "
                       "eliminan, se le seguirá facturando sin descripción.\nCliente con honorario propio: "
                       "K6 (R1, S1).\n\n¿Eliminar concepto(s)?", 1},
        // A discount of 100 % leaves nothing to bill; the outlays are billed whatever the discount.
        {{"M1"}, "El concepto M1 está asignado a 3 clientes: si se elimina, ya no se les facturará, salvo a los 2 "
                 "clientes con honorario propio.\nClientes con honorario propio: K2 (M1), K3 (M1).\n\n"
                 "¿Eliminar linea?", 1},
        {{"N1"}, "El concepto N1 está asignado a 1 cliente: si se elimina, ya no se le facturará.\n\n"
                 "¿Eliminar linea?", 1},
        // Five clients named, the rest counted.
        {{"P1"}, "El concepto P1 está asignado a 7 clientes con honorario propio: si se elimina, se les seguirá "
                 "facturando sin descripción.\nClientes con honorario propio: Q1 (P1), Q2 (P1), Q3 (P1), Q4 (P1), "
                 "Q5 (P1) y 2 más.\n\n¿Eliminar linea?", 1},
    };
    Abrir();
    for (const Caso& c : casos) {
        const QString nombre = c.codigos.join(QLatin1Char(','));
        const auto marcar = [&] {
            if (c.codigos.size() == 1) {
                Ir(int(Columna(0).indexOf(c.codigos.first())), 0);
                return;
            }
            QList<int> filas;
            for (const QString& codigo : c.codigos)
                filas << int(Columna(0).indexOf(codigo));
            SeleccionarFilas(filas);
        };
        const QStringList antes = Codigos();
        marcar();
        prompter().expect(QString(), MsgAnswer::No, QStringLiteral("Eliminar"));
        QTest::keyClick(w->Dg, Qt::Key_Delete);
        EXPECT_EQ(prompter().shown().back().request.text.toStdString(), c.pregunta) << nombre.toStdString();
        EXPECT_EQ(prompter().shown().back().request.defaultButton, c.porDefecto) << nombre.toStdString();
        EXPECT_EQ(Codigos(), antes) << nombre.toStdString() << ": No deletes nothing";

        marcar();
        prompter().expect(QString(), MsgAnswer::Yes, QStringLiteral("Eliminar"));
        QTest::keyClick(w->Dg, Qt::Key_Delete);
        QStringList despues = antes;
        for (const QString& codigo : c.codigos)
            despues.removeOne(codigo);
        EXPECT_EQ(Codigos(), despues) << nombre.toStdString() << ": Sí deletes as before";
    }
}

TEST_F(ConceptosGenTest, HeaderClicksSortAndSwitchTheDirection)
{
    Insertar("C1", "Zeta", C("5"));
    Insertar("A1", "ABCDEFGHIJ-2", C("30"));
    Insertar("B1", "ABCDEFGHIJ-1", C("20"));
    Insertar("D1", "Ávila", C("10"));
    Abrir();
    EXPECT_EQ(Columna(0), (QStringList{"A1", "B1", "C1", "D1"}));
    // Descriptions sort by their first ten characters (accents aside); equal ones stay in entry order.
    w->Dg->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(w->Direccion(), QStringLiteral("ASC;"));
    EXPECT_EQ(Columna(0), (QStringList{"A1", "B1", "D1", "C1"}));
    w->Dg->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(w->Direccion(), QStringLiteral("DESC;"));
    EXPECT_EQ(Columna(0), (QStringList{"C1", "D1", "A1", "B1"}));
    // Another column starts ascending.
    w->Dg_HeadClick(2);
    EXPECT_EQ(w->ColumnaOrden(), 2);
    EXPECT_EQ(w->Direccion(), QStringLiteral("ASC;"));
    EXPECT_EQ(Columna(0), (QStringList{"C1", "D1", "B1", "A1"}));
}

TEST_F(ConceptosGenTest, DescriptionEditorChangesTheCellOnlyWithText)
{
    Insertar("A1", "Asesoría fiscal");
    Abrir();
    QString visto;
    prompter().onDialog("Descripciones", [&](QDialog& d) {
        auto& e = static_cast<Descripciones&>(d);
        EXPECT_EQ(e.HelpContextID, 1);
        visto = e.Cmp[0]->toPlainText();
        e.Cmp[0]->setPlainText(QStringLiteral("Asesoría fiscal y laboral\ncon dos líneas"));
        e.Aceptar();
        return 1;
    });
    Ir(0, 3);
    QTest::keyClick(w->Dg, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(visto, QStringLiteral("Asesoría fiscal"));
    EXPECT_EQ(w->Tag, QStringLiteral("Asesoría fiscal y laboral\ncon dos líneas"));
    Ir(1, 0);
    EXPECT_EQ(FilasBd().at(0).descripcion.toString(), QStringLiteral("Asesoría fiscal y laboral\ncon dos líneas"));

    // Salir hands back "": the cell keeps its text and the row is not touched.
    prompter().onDialog("Descripciones", [](QDialog& d) {
        static_cast<Descripciones&>(d).Salir();
        return 0;
    });
    emit w->Dg->doubleClicked(w->Modelo()->index(0, 1));
    EXPECT_EQ(w->Modelo()->FilaPendiente(), -1);
    EXPECT_EQ(FilasBd().at(0).descripcion.toString(), QStringLiteral("Asesoría fiscal y laboral\ncon dos líneas"));
}

TEST_F(ConceptosGenTest, ButtonsPrintUpdateAndLeave)
{
    Insertar("A1", "Asesoría fiscal", C("100"));
    Abrir(true);
    EXPECT_EQ(w->objectName(), QStringLiteral("ConceptosGenCan"));
    prompter().expect(QStringLiteral("La opción no está disponible en esta versión."));
    w->CmOp[2]->click();

    prompter().onDialog("ConceptosGenHon", [this](QDialog& d) {
        auto& h = static_cast<ConceptosGenHon&>(d);
        h.Op[1]->click();
        h.Cmp[0]->setText(QStringLiteral("10,00"));
        prompter().expect(QStringLiteral("Todos los honorarios se incrementarán en un 10,00 %"), MsgAnswer::Yes);
        h.Aceptar();
        return h.result();
    });
    w->CmOp[3]->click();
    EXPECT_EQ(FilasBd().at(0).importe.toCurrency(), C("110"));
    EXPECT_EQ(Celda(0, 3), QStringLiteral("110,00"));  // the grid was reloaded

    // Cancelling the update changes nothing.
    prompter().onDialog("ConceptosGenHon", [](QDialog& d) {
        static_cast<ConceptosGenHon&>(d).Salir();
        return 0;
    });
    w->CmOp[3]->click();
    EXPECT_EQ(FilasBd().at(0).importe.toCurrency(), C("110"));

    // Leaving stores the row being typed.
    Escribir(0, 2, QStringLiteral("3"));
    EXPECT_EQ(w->Modelo()->FilaPendiente(), 0);
    w->CmOp[0]->click();
    EXPECT_EQ(w->result(), QDialog::Rejected);
    Recordset rs = Bd().query(QStringLiteral("SELECT Cantidad FROM [ConceptosGenerales]"));
    rs.moveFirst();
    EXPECT_EQ(rs.field(0).toCurrency(), C("3"));
}

// ---- The main window's option -------------------------------------------------------------------

class OpcionConceptosTest : public AppTest {};

TEST_F(OpcionConceptosTest, QuantityModeOpensTheQuantityVariant)
{
    Tema::AsignaColorAPL(app(), 1);
    principal_fixture::ProgramaAbierto(app(), t->folders.root());
    VentanasPrincipal v;
    v.ConceptosGen = AbrirModal<ConceptosGen>;
    v.ConceptosGenCan = AbrirModal<ConceptosGenCan>;
    Principal p(app(), v);
    p.CierreProgramado = false;
    int columnas = 0;
    const auto abierta = [&](QDialog& d) {
        auto& g = static_cast<ConceptosGen&>(d);
        EXPECT_TRUE(g.Form_Activate());
        columnas = g.Modelo()->columnCount();
        return 0;
    };
    prompter().onDialog("ConceptosGen", abierta);
    prompter().onDialog("ConceptosGenCan", abierta);

    app().MostrarCantidad = QStringLiteral("Sí");
    p.LbOp_Click(2);
    app().MostrarCantidad = QStringLiteral("No");
    p.LbOp_Click(2);
    EXPECT_EQ(prompter().dialogsShown(), (QStringList{"ConceptosGenCan", "ConceptosGen"}));
    EXPECT_EQ(columnas, 7);
}
