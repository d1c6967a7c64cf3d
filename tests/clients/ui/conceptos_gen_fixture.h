/*
 * ConceptosGenTest opens the data folder in SetUp and, in TearDown, releases the window before
 * closing the data. Insertar writes catalogue rows with SQL and bypasses the grid. FilasBd and
 * Codigos read the stored rows back in NUMREG order, so tests can compare the table against what
 * the grid shows. Abrir creates either variant into the single member w, so Abrir must run before
 * Celda, Columna, Ir, Editar, Escribir or SeleccionarFilas.
 */
#pragma once
// The general concepts grid on a fresh data folder: rows written straight into the catalogue, the
// stored rows read back, and the helpers that move over the grid and type into its cells.

#include "clients/ui/conceptos_gen.h"
#include "foundation/ui/colores.h"
#include "platform/db/database.h"
#include "tests/foundation/bd_fixture.h"
#include "tests/support/test_env.h"
#include "tests/support/ui/teclear.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <memory>
#include <vector>

namespace conceptos_gen_fixture {

// The parsed value is dereferenced without a check, so only literals that parse may be passed; for
// example "12.5" gives 12.5.
inline Currency C(const char* texto) { return *Currency::parse(QString::fromLatin1(texto)); }

// One stored catalogue row as FilasBd fills it; clase holds the Periodicidad column.
struct FilaBd {
    qint64 numreg;
    DbValue asesor, concepto, descripcion, importe, suplidos, retencion, iva, clase;
};

class ConceptosGenTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        Tema::AsignaColorAPL(app(), 1);
        bd_fixture::AbrirDatos(app(), t->folders.root(), false);
    }
    void TearDown() override
    {
        // Reverses SetUp's order, so the window is destroyed while its data is still open.
        w.reset();
        bd_fixture::CerrarDatos(app());
        AppTest::TearDown();
    }
    Database& Bd() { return *app().BDFacturas; }
    // Every row gets Asesor 0 and Cantidad 1. The class is written into Periodicidad.
    void Insertar(const char* concepto, const char* descripcion, Currency importe = {}, Currency suplidos = {},
                  const char* retencion = "No", const char* iva = "No", const char* clase = "T")
    {
        Bd().execute(QStringLiteral("INSERT INTO [ConceptosGenerales] (Asesor, Concepto, DescripcionConcepto, "
                                    "ImporteConcepto, ImporteSuplidos, AplicaRetencion, AplicaIva, Periodicidad, "
                                    "Cantidad) VALUES (0, ?, ?, ?, ?, ?, ?, ?, 1)"),
                     {DbValue(concepto), DbValue(descripcion), DbValue(importe), DbValue(suplidos),
                      DbValue(retencion), DbValue(iva), DbValue(clase)});
    }
    std::vector<FilaBd> FilasBd()
    {
        std::vector<FilaBd> r;
        // Ordered by NUMREG, so the vector follows insertion order, not the grid's code order:
        // inserting B1 then A1 puts B1 at index 0.
        Recordset rs = Bd().query(QStringLiteral("SELECT * FROM [ConceptosGenerales] ORDER BY NUMREG"));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            r.push_back({rs.field("NUMREG").toInt64(), rs.field("Asesor"), rs.field("Concepto"),
                         rs.field("DescripcionConcepto"), rs.field("ImporteConcepto"), rs.field("ImporteSuplidos"),
                         rs.field("AplicaRetencion"), rs.field("AplicaIva"), rs.field("Periodicidad")});
        return r;
    }
    QStringList Codigos()
    {
        QStringList r;
        for (const FilaBd& f : FilasBd())
            r << f.concepto.toString();
        return r;
    }
    ConceptosGen& Abrir(bool cantidad = false)
    {
        // Assigning w destroys any window an earlier Abrir made. The quantity variant is held
        // through its ConceptosGen base.
        w = cantidad ? std::make_unique<ConceptosGenCan>(app()) : std::make_unique<ConceptosGen>(app());
        w->show();
        // Form_Activate's result only feeds an expectation; the window is returned either way.
        EXPECT_TRUE(w->Form_Activate());
        return *w;
    }
    // Reads display text, so amounts come back formatted, for example "1.234,50" and not 1234.5.
    QString Celda(int fila, int columna) { return w->Modelo()->index(fila, columna).data().toString(); }
    QStringList Columna(int columna)
    {
        QStringList r;
        // Iterates up to Filas(), not rowCount, so the new-row line at the end is left out: two
        // stored rows give two entries while rowCount is 3.
        for (int f = 0; f < w->Modelo()->Filas(); ++f)
            r << Celda(f, columna);
        return r;
    }
    void Ir(int fila, int columna) { w->Dg->setCurrentIndex(w->Modelo()->index(fila, columna)); }
    // Opens the cell's editor with its text selected, as typing over a cell does.
    QLineEdit* Editar(int fila, int columna)
    {
        Ir(fila, columna);
        w->Dg->edit(w->Dg->currentIndex());
        // The editor is taken to be the current cell's index widget. If it is not a QLineEdit, the
        // expectation fails and null is returned.
        auto* e = qobject_cast<QLineEdit*>(w->Dg->indexWidget(w->Dg->currentIndex()));
        EXPECT_TRUE(e);
        if (e)
            e->selectAll();
        return e;
    }
    // Types into a cell and confirms it with Enter.
    void Escribir(int fila, int columna, const QString& texto)
    {
        QLineEdit* e = Editar(fila, columna);
        // On failure, ASSERT_TRUE returns from this void helper only; the calling test carries on
        // without anything typed.
        ASSERT_TRUE(e);
        Teclear(e, texto);
        QTest::keyClick(e, Qt::Key_Return);
        // Lets the work that follows Enter run before the caller inspects the model or the table.
        QCoreApplication::processEvents();
    }
    void SeleccionarFilas(const QList<int>& filas)
    {
        // Select with Rows keeps the earlier selection and marks whole rows, so the rows add up.
        for (int f : filas)
            w->Dg->selectionModel()->select(w->Modelo()->index(f, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    std::unique_ptr<ConceptosGen> w;
};

}  // namespace conceptos_gen_fixture
