/*
 * Builds the engine's test maintenance window on FormularioMnt. The constructor places the tab
 * labels, five option labels, five move labels, two code labels and one field per entry of the
 * definition, then opens the recordset. After that, RutinasMnt styles the window and defines its
 * fields. The overrides give the engine the definition's table, fields and database, record every
 * click before passing it on, and answer browse calls with ClaveBrw.
 */
#include "tests/support/ui/ventana_mnt_prueba.h"

#include "foundation/app_state.h"
#include "foundation/ui/rutinas_mnt.h"
#include "platform/db/database.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// The row height in pixels shared by the option, move and field columns.
constexpr int kAlto = 24;

}  // namespace

VentanaMntPrueba::VentanaMntPrueba(AppState& app, const QString& nombre,
                                   const DefinicionMntPrueba& definicion, const QString& codigoCliente)
    : FormularioMnt(app, nombre), definicion_(definicion)
{
    setWindowTitle(nombre);
    // Room for 40 rows of kAlto below a 60 px top strip: 640 x 1020.
    resize(640, 60 + 40 * kAlto);
    CodigoCliente = codigoCliente;
    Parametro = definicion_.parametro;

    CrearCarpetas(QRect(10, 4, 120, 26), QRect(140, 4, 120, 26));
    const QString opciones[] = {QStringLiteral("SALIR"), QStringLiteral("Eliminar"),
                                QStringLiteral("Grabar"), QStringLiteral("Nuevo"),
                                QStringLiteral("Ficha")};
    for (int i = 0; i < 5; ++i)
        CrearOpcion(i, opciones[i], QString(), QRect(500, 40 + i * kAlto, 120, kAlto - 2));
    const QString movimientos[] = {QStringLiteral("Primero"), QStringLiteral("Anterior"),
                                   QStringLiteral("Buscar"), QStringLiteral("Siguiente"),
                                   QStringLiteral("Ultimo")};
    for (int i = 0; i < 5; ++i)
        CrearMovimiento(i, movimientos[i], QString(), QRect(500, 200 + i * kAlto, 120, kAlto - 2));
    LbCod = new QLabel(this);
    LbCod->setObjectName(QStringLiteral("LbCod"));
    LbCod->setGeometry(280, 4, 200, 24);
    LbCodigo = new QLabel(this);
    LbCodigo->setObjectName(QStringLiteral("LbCodigo"));
    LbCodigo->setGeometry(10, 36, 100, 20);

    int fila = 0;
    // Fields go one per row, in definition order, each 4 px shorter than its row. The help label
    // sits 20 px below the last row, so three fields put it at y = 60 + 72 + 20 = 152.
    for (const CampoMnt& c : definicion_.campos)
        CrearCampo(c.indice, QRect(150, 60 + fila++ * kAlto, 300, kAlto - 4));
    LbAyuda->setGeometry(10, 60 + fila * kAlto + 20, 460, 40);

    // When BaseDatos gives no database, this constructor opens no recordset.
    if (Database* db = BaseDatos()) {
        TableCursorOptions op;
        // A client's sub-window drops the index order. It reads only the rows with Asesor=0 for
        // this client, with the client code bound as a parameter, ordered by Concepto.
        if (definicion_.deCliente) {
            op.index.clear();
            op.orderBy = {QStringLiteral("Concepto")};
            op.filter = QStringLiteral("Asesor=0 AND Codigo=?");
            op.filterParams = {DbValue(codigoCliente)};
        }
        Registros = db->openTable(definicion_.tabla, op);
    }

    // Styling and field definition run last, once every label and field and the recordset exist.
    RutinasMnt::AspectoMnt(*this);
    RutinasMnt::DefineCamposMnt(app, *this);
    LbCod->setText(codigoCliente + QStringLiteral("  "));
}

QLineEdit* VentanaMntPrueba::Linea(int indice) const { return qobject_cast<QLineEdit*>(Campo(indice)); }

const QList<CampoMnt>& VentanaMntPrueba::TablaCampos() const { return definicion_.campos; }

QString VentanaMntPrueba::TablaDatos() const { return definicion_.tabla; }

Database* VentanaMntPrueba::BaseDatos()
{
    return definicion_.general ? App().BDGeneral.get() : FormularioMnt::BaseDatos();
}

void VentanaMntPrueba::PrimeraActivacion()
{
    // Only a client's sub-window acts on first activation. When RegInicial returns false, the
    // window closes itself, and MostrarVentana does not wait for a window that does so.
    if (!definicion_.deCliente)
        return;
    setWindowTitle(windowTitle() + QStringLiteral(" - Registros"));
    if (!RutinasMnt::RegInicial(*this, Registros))
        Cerrar();
}

void VentanaMntPrueba::LbOp_Click(int opcion)
{
    Opciones.push_back(opcion);
    // The request is recorded even when SoloRegistrar keeps the base class from carrying it out.
    if (!SoloRegistrar)
        FormularioMnt::LbOp_Click(opcion);
}

void VentanaMntPrueba::LbMov_Click(int movimiento)
{
    Movimientos.push_back(movimiento);
    if (!SoloRegistrar)
        FormularioMnt::LbMov_Click(movimiento);
}

void VentanaMntPrueba::GrabarExtra(Recordset& rs)
{
    // The base class writes first, so the hook sees the record with its fields already written.
    FormularioMnt::GrabarExtra(rs);
    if (AlGrabar)
        AlGrabar(rs);
}

// Each call records its kind and returns ClaveBrw; the code and the other argument are ignored.
QString VentanaMntPrueba::BrwLlamada(const QString& tipo, const QString&, const QString&)
{
    Busquedas << tipo;
    return ClaveBrw;
}
