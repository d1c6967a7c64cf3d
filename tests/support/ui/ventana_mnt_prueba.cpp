#include "tests/support/ui/ventana_mnt_prueba.h"

#include "foundation/app_state.h"
#include "foundation/campos_mnt.h"
#include "foundation/ui/rutinas_mnt.h"
#include "platform/db/database.h"

#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int kAlto = 24;

}  // namespace

VentanaMntPrueba::VentanaMntPrueba(AppState& app, const QString& nombre, const QString& codigoCliente)
    : FormularioMnt(app, nombre)
{
    setWindowTitle(nombre);
    resize(640, 60 + 40 * kAlto);
    CodigoCliente = codigoCliente;
    Parametro = Tipo() == VentanaMnt::Incidencias ? QStringLiteral("1") : QStringLiteral("0");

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
    for (const CampoMnt& c : CamposMnt::Tabla(Tipo()))
        CrearCampo(c.indice, QRect(150, 60 + fila++ * kAlto, 300, kAlto - 4));
    LbAyuda->setGeometry(10, 60 + fila * kAlto + 20, 460, 40);

    Database* db = BaseDatos();
    if (db) {
        TableCursorOptions op;
        switch (Tipo()) {
        case VentanaMnt::Incidencias:
        case VentanaMnt::ConceptosCli:
            op.index.clear();
            op.orderBy = {QStringLiteral("Concepto")};
            op.filter = QStringLiteral("Asesor=0 AND Codigo=?");
            op.filterParams = {DbValue(codigoCliente)};
            break;
        default: break;
        }
        Registros = db->openTable(CamposMnt::Tabla(nombre), op);
    }

    RutinasMnt::AspectoMnt(*this);
    RutinasMnt::DefineCamposMnt(app, *this);
    LbCod->setText(codigoCliente + QStringLiteral("  "));
}

QLineEdit* VentanaMntPrueba::Linea(int indice) const { return qobject_cast<QLineEdit*>(Campo(indice)); }

void VentanaMntPrueba::LbOp_Click(int opcion)
{
    Opciones.push_back(opcion);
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
    FormularioMnt::GrabarExtra(rs);
    if (AlGrabar)
        AlGrabar(rs);
}

QString VentanaMntPrueba::BrwLlamada(const QString& tipo, const QString&, const QString&)
{
    Busquedas << tipo;
    return ClaveBrw;
}
