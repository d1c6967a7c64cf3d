/*
 * Builds the client card dialog and holds the listing entry routines. The constructor lays out the
 * code bar, the three section boxes and the cover option in twips, sends both buttons to
 * CmOp_Click by index, and then applies the application look. The code bar reads Tag only when the
 * window is shown, so Tag and Parametro must be set before exec. Printing gathers the ticks into
 * ApartadosFicha for ImprimirFicha, and the destructor releases the card's reports. The entry
 * routines read answers from ValorRetorno or the browse picker, and InstalarListados registers
 * AbrirFicha and ListarSubFicha in Selectores.
 */
#include "collections/ui/ficha.h"

#include "collections/listados_ficha.h"
#include "collections/ui/limites_cod.h"
#include "foundation/app_state.h"
#include "foundation/rutinas_mnt_busquedas.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/selectores.h"
#include "platform/core/cursor.h"
#include "platform/ui/form_builder.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

Ficha::Ficha(AppState& app, QWidget* parent) : QDialog(parent), app_(app)
{
    setObjectName(Nombre);
    setWindowTitle(QStringLiteral("Listado de la Ficha"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Sizes are given in twips and converted to pixels by Pixeles, so the window keeps the same
    // proportions at any screen density.
    setFixedSize(Pixeles(5160), Pixeles(3480));

    LbCod = new QLabel(this);
    LbCod->setObjectName(QStringLiteral("LbCod"));
    LbCod->setGeometry(RectTwips(0, 0, 5160, 360));
    LbCod->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    LbCod->setIndent(Pixeles(120));

    FormBuilder f(*this);
    f.caption(QStringLiteral("Selección de apartados :"), RectTwips(240, 540, 3600, 285), QStringLiteral("Label1"), true);
    const QString apartados[] = {QStringLiteral("Datos del Cliente"), QStringLiteral("Conceptos"),
                                 QStringLiteral("Incidencias")};
    // ChOp[i] pairs with ApartadosFicha::Apartados[i] in CmOp_Click, so the order of the texts
    // here is the order ImprimirFicha receives.
    for (int i = 0; i < 3; ++i) {
        ChOp[i] = new QCheckBox(apartados[i], this);
        ChOp[i]->setObjectName(QStringLiteral("ChOp%1").arg(i));
        ChOp[i]->setGeometry(RectTwips(480, 900 + i * 360, 3600, 300));
        ChOp[i]->setChecked(true);
    }
    OpPortada = new QCheckBox(QStringLiteral("&Portada de Presentación"), this);
    OpPortada->setObjectName(QStringLiteral("OpPortada"));
    OpPortada->setGeometry(RectTwips(480, 2100, 3600, 300));

    // "&Imprimir" is created before "&Salir", so it comes first in Qt's default tab chain, which
    // follows creation order.
    CmOp[1] = new QPushButton(QStringLiteral("&Imprimir"), this);
    CmOp[0] = new QPushButton(QStringLiteral("&Salir"), this);
    for (int i = 0; i < 2; ++i) {
        CmOp[i]->setObjectName(QStringLiteral("CmOp%1").arg(i));
        // With autoDefault off, neither button becomes the dialog's default, so Enter does not
        // press one on its own.
        CmOp[i]->setAutoDefault(false);
        connect(CmOp[i], &QPushButton::clicked, this, [this, i] { CmOp_Click(i); });
    }
    CmOp[1]->setGeometry(RectTwips(1860, 2760, 1500, 450));
    CmOp[0]->setGeometry(RectTwips(3480, 2760, 1500, 450));

    RutinasMnt::AspectoForm(app_, this);
    // The code bar's font and colours are set after AspectoForm, so they are the last ones applied
    // to it.
    LbCod->setFont(FuenteWindows(QStringLiteral("Arial"), 11));
    LbCod->setAutoFillBackground(true);
    PonerColorTexto(LbCod, app_.ColorBlanco);
    PonerColorFondo(LbCod, app_.ColorBorde);
    for (QCheckBox* c : {ChOp[0], ChOp[1], ChOp[2], OpPortada})
        PonerColorTexto(c, app_.ColorTexto);
}

Ficha::~Ficha() { RutinasImp::DescargarInformesFicha(app_); }

void Ficha::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // Tag is read here rather than in the constructor because the caller sets it after
    // construction.
    LbCod->setText(QStringLiteral("Código  ") + Tag + QStringLiteral("  "));
    Cursor::Normal();
}

void Ficha::keyPressEvent(QKeyEvent* evento)
{
    if (evento->key() == Qt::Key_F1) {
        Selectores::PedirAyuda(app_);
        return;
    }
    QDialog::keyPressEvent(evento);  // Esc closes the window as "&Salir"
}

void Ficha::CmOp_Click(int indice)
{
    // Only index 0 closes the window; printing leaves it open so the user can print again with
    // other sections.
    if (indice == 0) {
        reject();
        return;
    }
    RutinasImp::ApartadosFicha que;
    for (int i = 0; i < 3; ++i)
        que.Apartados[static_cast<std::size_t>(i)] = ChOp[i]->isChecked();
    que.Portada = OpPortada->isChecked();
    RutinasImp::ImprimirFicha(app_, Tag, Parametro, que);
    update();
}

// ---- Entry routines ---------------------------------------------------------------------------------

namespace RutinasImp {

void ListadoContribuyentes(AppState& app, QWidget* padre)
{
    // Cleared first so an answer left by an earlier window is not taken for this one;
    // LimitesCodigos also clears it when constructed.
    app.ValorRetorno = QString();
    QString respuesta;
    {
        // The window lives in its own block, so it is destroyed before the listing runs. An empty
        // answer means it was closed through "&Salir", Esc or the close button.
        LimitesCod ventana(app, padre);
        app.prompter().exec(ventana);
        respuesta = app.ValorRetorno.toString();
    }
    if (respuesta.isEmpty())
        return;
    // Cleared again once read so the range does not linger for the next caller.
    app.ValorRetorno = QString();
    ListarContribuyentes(app, respuesta);
}

void AbrirFicha(AppState& app, const QString& codigo, const QString& nombre, QWidget* padre)
{
    Ficha ventana(app, padre);
    ventana.Tag = codigo;
    ventana.Parametro = nombre;
    app.prompter().exec(ventana);
}

void ListarFichasClientes(AppState& app, QWidget* padre)
{
    const QString respuesta = Selectores::PedirBrw(app, QStringLiteral("EntradaDatos"), QString());
    if (respuesta.isEmpty())
        return;
    // Each picked client opens its own modal card in turn, so the next one appears only after the
    // previous one closes.
    for (const auto& [codigo, nombre] : ClientesFicha(app, respuesta))
        AbrirFicha(app, codigo, nombre, padre);
}

void InstalarListados(AppState& app)
{
    Selectores& s = Selectores::De(app);
    // The handlers capture app by reference, so app must outlive every use Selectores makes of
    // them.
    s.FichaCliente = [&app](const QString& codigo, const QString& nombre, QWidget* padre) {
        AbrirFicha(app, codigo, nombre, padre);
    };
    s.ListarSubFicha = [&app](int tipo, const QString& codigo, const QString& texto, bool dialogo, bool vista) {
        ListarSubFicha(app, tipo, codigo, texto, dialogo, vista);
    };
    app.DescargarInformesFicha = [&app] { DescargarInformesFicha(app); };
}

}  // namespace RutinasImp
