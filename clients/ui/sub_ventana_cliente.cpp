/*
 * Builds the common frame of a client's sub-windows on top of FormularioMnt. The constructor
 * stores the client code, parameter and key, and reads the client's name for the header.
 * CrearControlesComunes lays out the folder tabs, the header label, a row of option buttons on the
 * left and of movement buttons on the right, a hover frame and a hidden browse icon.
 * AbrirRegistros opens the client's rows of a table, ordered by Concepto. The event filter moves
 * the hover frame behind the button under the mouse and turns icon clicks into ImBrw_Click.
 * TituloYCabecera, ColocarImBrw and the filter use what CrearControlesComunes created, though each
 * checks its pointers.
 */
#include "clients/ui/sub_ventana_cliente.h"
#include "clients/campos_mnt_clientes.h"

#include "foundation/app_state.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/imagenes_tema.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/ui/rutinas_mnt.h"
#include "platform/db/database.h"
#include "platform/core/ignorar_errores.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

// Fixed layout in pixels: field rows start at y 86 and are 30 apart, with the button row at y 404.
constexpr int kAnchoVentana = 870;
constexpr int kAltoVentana = 450;
constexpr int kPrimeraFila = 86;
constexpr int kAltoFila = 30;
constexpr int kXEtiqueta = 24;
constexpr int kXCampo = 180;
constexpr int kAltoCampo = 22;
constexpr int kYBotones = 404;

// A null field reads as an empty string.
QString Texto(const DbValue& v) { return v.isNull() ? QString() : v.toString(); }

}  // namespace

SubventanaCliente::SubventanaCliente(AppState& app, const QString& nombre, const QString& titulo,
                                     const QString& codigoCliente, const QString& parametro,
                                     const QString& clave, QWidget* parent)
    : FormularioMnt(app, nombre, parent)
{
    setWindowTitle(titulo);
    setFixedSize(kAnchoVentana, kAltoVentana);
    CodigoCliente = codigoCliente;
    Parametro = parametro;
    Tag = clave;
    TituloCli = LeerTituloCliente(app, codigoCliente);
}

QString SubventanaCliente::LeerTituloCliente(AppState& app, const QString& codigo)
{
    QString apellido1, apellido2, nombre;
    // Any error, or a closed or absent database, leaves the name parts empty, so the header is
    // built from the code alone.
    IgnorarErrores("the header shows the code alone when the client cannot be read", [&] {
        if (app.BDGeneral && app.BDGeneral->isOpen()) {
            Recordset rs = app.BDGeneral->query(
                QStringLiteral("SELECT Apellido1, Apellido2, Nombre FROM [Contribuyentes] WHERE Codigo = ?"),
                {DbValue(codigo)});
            if (rs.hasCurrent()) {
                apellido1 = Texto(rs.field(QStringLiteral("Apellido1")));
                apellido2 = Texto(rs.field(QStringLiteral("Apellido2")));
                nombre = Texto(rs.field(QStringLiteral("Nombre")));
            }
        }
    });
    return RutinasMnt::TituloCliente(codigo, apellido1, apellido2, nombre);
}

void SubventanaCliente::CrearControlesComunes(const QString& ayudaFicha)
{
    // Rectangles of the two folder tabs.
    CrearCarpetas(QRect(12, 8, 150, 32), QRect(166, 8, 150, 32));

    LbCod = new QLabel(this);
    LbCod->setObjectName(QStringLiteral("LbCod"));
    LbCod->setGeometry(12, 48, 640, 24);
    LbCod->setAutoFillBackground(true);

    // LbAyuda must already exist here; it is used without a check.
    LbAyuda->setGeometry(12, 352, 640, 44);

    const QString opciones[] = {QStringLiteral("SALIR"), QStringLiteral("Eliminar"),
                                QStringLiteral("Grabar"), QStringLiteral("Nuevo"),
                                QStringLiteral("Ficha")};
    const QString ayudasOp[] = {QStringLiteral(" S a l i r "), QStringLiteral(" Ctrl+E  Eliminar "),
                                QStringLiteral(" Ctrl+G  Grabar "), QStringLiteral(" Ctrl+N  Nuevo "),
                                ayudaFicha};
    const QString movimientos[] = {QStringLiteral("Primero"), QStringLiteral("Anterior"),
                                   QStringLiteral("Buscar"), QStringLiteral("Siguiente"),
                                   QStringLiteral("Ultimo")};
    const QString ayudasMov[] = {QStringLiteral(" F5  Primero "), QStringLiteral(" F6  Anterior "),
                                 QStringLiteral(" Ctrl+B  Buscar "), QStringLiteral(" F7  Siguiente "),
                                 QStringLiteral(" F8  Ultimo ")};
    const QSize boton = MenuConIconos::TamBotonDebajo;
    auto imagen = [this, boton](const QString& nombre, int x) {
        auto* im = new QLabel(this);
        im->setObjectName(nombre);
        im->setGeometry(x, kYBotones, boton.width(), boton.height());
        return im;
    };
    for (int i = 0; i < 5; ++i) {
        // Left row: with a button 60 wide, the x positions are 12, 75, 138, 201 and 264.
        const int x = 12 + i * (boton.width() + 3);
        ImOp[i] = imagen(QStringLiteral("ImOp%1").arg(i), x);
        // Each option label takes its image's geometry so that it lies over it.
        CrearOpcion(i, opciones[i], ayudasOp[i], ImOp[i]->geometry())->setAlignment(Qt::AlignCenter);
    }
    for (int i = 0; i < 5; ++i) {
        // Right row: for i = 4, x = 870 - 12 - (w + 3) + 3 = 858 - w. The last button therefore
        // ends 12 pixels from the right edge, and each button is 3 apart from the next.
        const int x = kAnchoVentana - 12 - (5 - i) * (boton.width() + 3) + 3;
        ImMov[i] = imagen(QStringLiteral("ImMov%1").arg(i), x);
        CrearMovimiento(i, movimientos[i], ayudasMov[i], ImMov[i]->geometry())->setAlignment(Qt::AlignCenter);
    }

    ShOp = new QFrame(this);
    ShOp->setObjectName(QStringLiteral("ShOp"));
    ShOp->setFrameShape(QFrame::Box);
    // Hidden until the mouse enters a button; the event filter then shows it.
    ShOp->hide();

    ImBrw = new QLabel(this);
    ImBrw->setObjectName(QStringLiteral("ImBrw"));
    ImBrw->setToolTip(QStringLiteral(" Ctrl+L  Lista de Ayuda "));
    ImBrw->setPixmap(MenuConIconos::ImBuscar(App().ColorAPL, QSize(18, 18)));
    ImBrw->resize(20, 20);
    ImBrw->setCursor(Qt::PointingHandCursor);
    // Stays hidden until ColocarImBrw places it beside a field.
    ImBrw->hide();
}

QRect SubventanaCliente::RectFila(int fila, int ancho) const
{
    // Row 2 with width 100 gives (180, 146, 100, 22).
    return {kXCampo, kPrimeraFila + fila * kAltoFila, ancho, kAltoCampo};
}

QLineEdit* SubventanaCliente::CrearCampoFila(int indice, const QString& caption, int fila, int ancho)
{
    // Sets the shared caption gap on every call before the field is created.
    MetricasRotulos.captionGap = 8;
    return CrearCampo(indice, RectFila(fila, ancho), caption, kXEtiqueta);
}

bool SubventanaCliente::AbrirRegistros(const QString& tabla)
{
    const bool ok = RutinasGen::ConReintento(App(), Nombre(), QStringLiteral("AbrirFicheros%()"), tabla, [&] {
        Database* bd = BaseDatos();
        if (!bd || !bd->isOpen())
            throw LegacyError(ErrorNumbers::Generic, QStringLiteral("La base de datos no está abierta."));
        TableCursorOptions op;
        // No index is used. Rows come in Concepto order, limited to Asesor=0 and this client's
        // code.
        op.index.clear();
        op.orderBy = {QStringLiteral("Concepto")};
        op.filter = QStringLiteral("Asesor=0 AND Codigo=?");
        op.filterParams = {DbValue(CodigoCliente)};
        Registros = bd->openTable(tabla, op);
        if (Registros.recordCount() > 0) {
            // The cursor ends on the first record.
            Registros.moveLast();
            Registros.moveFirst();
        }
    });
    // On failure the cursor is closed and aperturaFallida_ records that the opening failed.
    if (!ok) {
        Registros.close();
        aperturaFallida_ = true;
    }
    return ok;
}

void SubventanaCliente::ColocarImBrw(QWidget* campo)
{
    if (!ImBrw || !campo)
        return;
    // Placed Pixeles(45) right of the field's right edge and Pixeles(15) above its top; raise
    // keeps it over the other widgets.
    ImBrw->move(campo->x() + campo->width() + Pixeles(45), campo->y() - Pixeles(15));
    ImBrw->show();
    ImBrw->raise();
}

void SubventanaCliente::OcultarImBrw()
{
    if (ImBrw)
        ImBrw->hide();
}

void SubventanaCliente::TituloYCabecera()
{
    // Each call appends " - Registros" to the current title again.
    setWindowTitle(windowTitle() + QStringLiteral(" - Registros"));
    if (LbCod)
        LbCod->setText(TituloCli);
}

bool SubventanaCliente::MostrarCantidad() const
{
    return App().ModoCantidad();
}

bool SubventanaCliente::eventFilter(QObject* objeto, QEvent* evento)
{
    switch (evento->type()) {
    case QEvent::MouseButtonRelease:
        if (objeto == ImBrw) {
            auto* me = static_cast<QMouseEvent*>(evento);
            // The release counts only inside the icon while it is visible and enabled. Any release
            // on the icon is consumed either way.
            if (me->button() == Qt::LeftButton && ImBrw->rect().contains(me->position().toPoint())
                && ImBrw->isVisible() && ImBrw->isEnabled())
                ImBrw_Click();
            return true;
        }
        break;
    case QEvent::Enter:
        if (ShOp) {
            // Entering the help label hides the hover frame.
            if (objeto == LbAyuda) {
                ShOp->hide();
                break;
            }
            for (int i = 0; i < 5; ++i) {
                QWidget* imagen = nullptr;
                if (objeto == ImOp[i] || objeto == LbOp[i])
                    imagen = ImOp[i];
                else if (objeto == ImMov[i] || objeto == LbMov[i])
                    imagen = ImMov[i];
                if (imagen) {
                    // The frame is one pixel larger on each side and lowered behind the image, so
                    // it shows as a border around it.
                    ShOp->setGeometry(imagen->geometry().adjusted(-1, -1, 1, 1));
                    ShOp->show();
                    ShOp->lower();
                    break;
                }
            }
        }
        break;
    default: break;
    }
    // Enter events are always passed on to FormularioMnt after the hover handling.
    return FormularioMnt::eventFilter(objeto, evento);
}

void SubventanaCliente::LbVRO_Click() { RutinasMnt::MostrarCalculadora(*this); }

QString SubventanaCliente::TipoBrwCarpeta(int carpeta) const { return CamposClientes::TipoBrwCarpeta(carpeta); }
