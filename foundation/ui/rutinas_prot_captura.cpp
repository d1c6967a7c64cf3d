/*
 * Turns a window into a picture, prints that picture as a report, and exports a table view's
 * visible contents to a spreadsheet. A picture is made by grabbing what the window draws and
 * copying a rectangle of it onto a white canvas. ImprimirPantalla chains CapturarFormulario into
 * ComponerInformePantalla and the program's print service. It checks for a printer name first and
 * calls Cursor::Normal before every return that follows the wait cursor. GridToExcel only gathers
 * header and display texts into a DatosGrid and a progress callback, then hands both to the
 * overload that takes DatosGrid.
 */
#include "foundation/ui/rutinas_prot_captura.h"

#include "foundation/app_state.h"
#include "foundation/rutinas_prot_excel.h"
#include "foundation/rutinas_prot_salida.h"
#include "platform/core/cursor.h"
#include "platform/report/print_service.h"
#include "platform/report/report.h"
#include "platform/report/report_data.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QTableView>
#include <QWidget>

namespace RutinasProt {

QPixmap CapturarFormulario(QWidget* formulario)
{
    if (!formulario)
        return {};
    return CapturarVentana(formulario, 0, 0, formulario->width(), formulario->height());
}

QPixmap CapturarVentana(QWidget* ventana, int izquierda, int arriba, int ancho, int alto)
{
    if (!ventana || ancho <= 0 || alto <= 0)
        return {};
    // grab() gives device pixels and their ratio, so the canvas is sized in device pixels but
    // painted in logical ones: a 100x50 rectangle at ratio 2 becomes a 200x100 pixmap that still
    // draws as 100x50.
    const QPixmap todo = ventana->grab();
    const qreal escala = todo.devicePixelRatio();
    QPixmap parte(QSize(ancho, alto) * escala);
    parte.setDevicePixelRatio(escala);
    parte.fill(Qt::white);
    QPainter p(&parte);
    // Shifting the whole picture by the rectangle's corner puts that corner at the origin;
    // whatever the rectangle covers beyond the window keeps the white fill.
    p.drawPixmap(QPointF(-izquierda, -arriba), todo);
    p.end();
    return parte;
}

QPixmap CrearImagenDeBitmap(const QImage& bitmap) { return QPixmap::fromImage(bitmap); }

bool ImprimirPantalla(AppState& app, QWidget* formulario, QString titulo, const QString& subtitulo,
                      int orientacion)
{
    if (!formulario)
        return false;
    CursorEspera reloj;
    if (titulo.isEmpty())
        titulo = formulario->windowTitle();
    PrintService& impresora = app.impresion();
    // A blank printer name is taken as no printer at all: the user is warned and nothing is sent.
    if (impresora.printerName().trimmed().isEmpty()) {
        Cursor::Normal();
        app.prompter().info(kVerifiqueImpresora);
        return false;
    }
    Report informe;
    ComponerInformePantalla(informe, titulo, subtitulo, orientacion, app.clock().today(),
                            CapturarFormulario(formulario).toImage());
    // The job's orientation is its own: the printer is back in portrait afterwards.
    impresora.setNextJob(informe.orientation, Duplex::Simplex);
    PrintJobOptions opciones;
    opciones.documentNames = {titulo};
    if (!impresora.print(informe, ReportData(), opciones)) {
        Cursor::Normal();
        return false;
    }
    Cursor::Normal();
    app.prompter().info(QStringLiteral("El documento '") + titulo + QStringLiteral("' se ha enviado a\nla impresora '")
                            + impresora.printerName() + QStringLiteral("'."),
                        QStringLiteral("Final del listado"));
    return true;
}

bool GridToExcel(AppState& app, QTableView* grid, const QString& titulo, const QString& hoja, QLabel* progreso)
{
    DatosGrid datos;
    const QAbstractItemModel* modelo = grid ? grid->model() : nullptr;
    if (modelo) {
        const QHeaderView* cabecera = grid->horizontalHeader();
        std::vector<int> columnas;
        // Walking the header in visual order and mapping each position to its logical column
        // exports moved columns as they appear on screen; hidden columns and unmapped positions
        // are left out.
        for (int visual = 0; visual < cabecera->count(); ++visual) {
            const int c = cabecera->logicalIndex(visual);
            if (c < 0 || grid->isColumnHidden(c))
                continue;
            columnas.push_back(c);
            datos.columnas << modelo->headerData(c, Qt::Horizontal).toString();
        }
        // Every row reads the same column list, so each cell lines up under its header text; with
        // no grid or model both lists stay empty and are still handed on.
        for (int f = 0; f < modelo->rowCount(); ++f) {
            QStringList fila;
            for (int c : columnas)
                fila << modelo->index(f, c).data(Qt::DisplayRole).toString();
            datos.filas << fila;
        }
    }
    std::function<void(const QString&)> aviso;
    if (progreso)
        aviso = [progreso](const QString& texto) {
            progreso->setText(texto);
            // repaint draws the new text at once instead of at the next pass of the event loop.
            progreso->repaint();
        };
    return GridToExcel(app, datos, titulo, hoja, aviso);
}

}  // namespace RutinasProt
