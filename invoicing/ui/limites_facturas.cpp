/*
 * Builds the range window shared by the invoice deleter and the invoice listing: three option
 * buttons, eight fields in three rows, and four pickers, then reads the firm's series from the
 * billing database. Choosing an option passes the current field texts through AplicarOpcion,
 * writes them back, enables only the fields CamposEnUso marks and focuses the option's first
 * field. A picker shows only while its own field has the focus. Each subclass's Accion hands the
 * chosen option and the field texts to Eliminar or Listar, then focuses whatever field that
 * returns.
 */
#include "invoicing/ui/limites_facturas.h"

#include "foundation/ui/teclado.h"
#include "foundation/app_state.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_mnt_busquedas.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/descriptor_campo.h"
#include "foundation/ui/rutinas_mnt.h"
#include "foundation/ui/selectores.h"
#include "platform/core/cursor.h"
#include "platform/core/legacy_error.h"
#include "platform/db/database.h"
#include "platform/ui/form_builder.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace LimitesFacturas;

namespace {
// The field of each picker.
constexpr int kCampoDePicker[4] = {kCodigoI, kCodigoF, kNumero1, kNumero2};
}  // namespace

RangoFacturas::RangoFacturas(AppState& app, const QString& nombre, const Textos& textos, QWidget* parent)
    : VentanaLimites(app, nombre, textos.titulo, QSize(10560, 2880), textos.accion, parent),
      recortarCanal_(textos.recortarCanal)
{
    FormBuilder f(*this);
    auto etiqueta = [&](const QString& texto, int x, int y, int ancho, bool negrita = false) {
        return f.caption(texto, RectTwips(x, y, ancho, 285), {}, negrita);
    };
    etiqueta(textos.etiqueta, 240, 180, 2400, true);
    const QString opciones[] = {QStringLiteral("Fecha"), QStringLiteral("Canal / Nº factura"),
                                QStringLiteral("Código Cliente")};
    for (int i = 0; i < 3; ++i) {
        Op[i] = new QRadioButton(opciones[i], this);
        Op[i]->setObjectName(QStringLiteral("Op%1").arg(i));
        Op[i]->setGeometry(RectTwips(360, 585 + i * 480, 2400, 300));
        connect(Op[i], &QRadioButton::toggled, this, [this, i](bool elegida) {
            if (elegida)
                Op_Click(i);
        });
    }

    // One row per option: the first limit, then the last.
    etiqueta(textos.fechaInicial, 2880, 615, 1680);
    Campo(kFechaInicial, RectTwips(4620, 600, 700, 300));
    etiqueta(textos.fechaFinal, 6720, 615, 1500);
    Campo(kFechaFinal, RectTwips(8280, 600, 700, 300));
    etiqueta(QStringLiteral("Inicial"), 2880, 1095, 1680);
    Campo(kCanal1, RectTwips(4620, 1080, 450, 300));
    Campo(kNumero1, RectTwips(5130, 1080, 1100, 300));
    etiqueta(QStringLiteral("Final"), 6720, 1095, 1500);
    Campo(kCanal2, RectTwips(8280, 1080, 450, 300));
    Campo(kNumero2, RectTwips(8790, 1080, 1100, 300));
    etiqueta(QStringLiteral("Inicial"), 2880, 1575, 1680);
    Campo(kCodigoI, RectTwips(4620, 1560, 1500, 300));
    etiqueta(QStringLiteral("Final"), 6720, 1575, 1500);
    Campo(kCodigoF, RectTwips(8280, 1560, 1500, 300));

    // Same order as kCampoDePicker: pickers 0 and 1 sit beside the client code fields, pickers 2
    // and 3 beside the two invoice number fields.
    const QRect sitios[4] = {RectTwips(6180, 1590, 240, 240), RectTwips(9840, 1590, 240, 240),
                             RectTwips(6290, 1110, 240, 240), RectTwips(9950, 1110, 240, 240)};
    for (int i = 0; i < 4; ++i)
        Picker(i, sitios[i]);

    Preparar(2);
    for (QRadioButton* o : Op) {
        QPalette p = o->palette();
        p.setColor(QPalette::WindowText, app_.ColorTexto);
        o->setPalette(p);
    }
    // Field i takes the i-th name and the i-th type code, so both arrays must follow the field
    // indexes and hold kNumeroCampos entries.
    const QString sinLista = QStringLiteral("@");
    const char* nombres[] = {"FechaInicial", "FechaFinal", "Canal1", "Numero1", "Canal2", "Numero2", "CodigoI", "CodigoF"};
    const char* tipos[] = {"F05  ", "F05  ", "A02  ", "n09  ", "A02  ", "n09  ", "A09  ", "A09  "};
    for (int i = 0; i < kNumeroCampos; ++i)
        RutinasMnt::DefineCampo(app_, Cmp[i], i, QString::fromLatin1(nombres[i]), QString::fromLatin1(tipos[i]),
                                sinLista);

    // A closed database throws inside the read, so it fails just as a database error would;
    // abierta_ keeps whatever ConReintento returns.
    abierta_ = RutinasGen::ConReintento(app_, nombre, QStringLiteral("AbrirFicheros%()"), QStringLiteral("Asesoria"),
                                        [this] {
                                            if (!app_.BDFacturas || !app_.BDFacturas->isOpen())
                                                throw LegacyError(ErrorNumbers::Generic,
                                                                  QStringLiteral("La base de datos no está abierta."));
                                            canales_ = LeerCanales(*app_.BDFacturas);
                                        });
}

void RangoFacturas::PrimeraActivacion()
{
    Cursor::Normal();
    // The date option starts unchecked, so this call checks it and the toggled signal calls
    // Op_Click again to apply it.
    Op_Click(0);
}

Opcion RangoFacturas::OpcionElegida() const
{
    if (Op[1]->isChecked())
        return Opcion::Canal;
    if (Op[2]->isChecked())
        return Opcion::Codigo;
    return Opcion::Fecha;
}

TextosCampos RangoFacturas::Campos() const
{
    TextosCampos t;
    for (int i = 0; i < kNumeroCampos; ++i)
        t[i] = Cmp[i]->text();
    return t;
}

void RangoFacturas::Op_Click(int indice)
{
    if (indice < 0 || indice > 2)
        return;
    if (!Op[indice]->isChecked()) {
        Op[indice]->setChecked(true);  // comes back here through toggled
        return;
    }
    // Only the call made with the button already checked gets this far, so each choice is applied
    // once.
    const Opcion opcion = static_cast<Opcion>(indice);
    TextosCampos t = Campos();
    AplicarOpcion(opcion, t);
    const std::array<bool, kNumeroCampos> enUso = CamposEnUso(opcion);
    for (int i = 0; i < kNumeroCampos; ++i) {
        Cmp[i]->setText(t[i]);
        Cmp[i]->setEnabled(enUso[i]);
    }
    // Pickers of fields in use are left as they were; AlEntrarEnCampo shows the right one when a
    // field takes the focus.
    for (int i = 0; i < 4; ++i)
        if (!enUso[kCampoDePicker[i]])
            ImBrw[i]->hide();
    Enfocar(PrimerCampo(opcion));
}

void RangoFacturas::AlEntrarEnCampo(int indice)
{
    for (int i = 0; i < 4; ++i)
        ImBrw[i]->setVisible(indice == kCampoDePicker[i]);
}

bool RangoFacturas::TeclaPropia(int indice, QKeyEvent* ke)
{
    // Ctrl+L in client code field 6 opens picker 0, in field 7 picker 1; the key goes no further.
    if (TeclasLimites::EsCtrlL(ke) && (indice == kCodigoI || indice == kCodigoF)) {
        ImBrw_Click(indice == kCodigoI ? 0 : 1);
        return true;
    }
    // In the first series field, the filter's result says whether it handled the key itself.
    if (indice == kCanal1)
        return TeclasLimites::FiltrarCodigo(Cmp[indice], ke);
    return false;
}

void RangoFacturas::ImBrw_Click(int indice)
{
    if (indice < 0 || indice > 3)
        return;
    if (indice < 2) {
        QLineEdit* campo = Cmp[kCampoDePicker[indice]];
        // Without any client nothing opens and the focus is not moved.
        if (!RutinasMnt::HayContribuyentes(app_))
            return;
        // The picker starts from the field's trimmed text; an empty answer leaves the field as it
        // was.
        const QString codigo = Selectores::PedirBrw(app_, QStringLiteral("EntradaDatos"), campo->text().trimmed());
        if (!codigo.isEmpty())
            campo->setText(codigo);
        RutinasGen::DevolverFoco(campo);
        return;
    }
    const int canal = indice == 2 ? kCanal1 : kCanal2;
    const int numero = indice == 2 ? kNumero1 : kNumero2;
    // Both invoice pickers start from the text of the first series field.
    const QString clave = Selectores::PedirBrw(app_, QStringLiteral("EntradaFacNumero"), Cmp[kCanal1]->text());
    // When the chosen key cannot be split into series and number, both fields keep their text; the
    // focus still goes to the number field.
    if (const auto partes = CanalNumeroDeClave(clave, recortarCanal_)) {
        Cmp[canal]->setText(partes->first);
        Cmp[numero]->setText(partes->second);
    }
    RutinasGen::DevolverFoco(Cmp[numero]);
}

// ---- The two windows ----------------------------------------------------------------------------

EliminaFac::EliminaFac(AppState& app, QWidget* parent)
    : RangoFacturas(app, Nombre,
                    {QStringLiteral("Eliminador de Facturas"), QStringLiteral("Eliminar por :"),
                     QStringLiteral("&Eliminar"), QStringLiteral("Día / Mes Inicial"),
                     QStringLiteral("Día / Mes Final"), true},
                    parent)
{
}

void EliminaFac::Accion()
{
    // The focus goes to the field Eliminar returns, and the window stays open for another range.
    Enfocar(Eliminar(app_, OpcionElegida(), Campos(), Canales()));
}

LimitesLisFactura::LimitesLisFactura(AppState& app, QWidget* parent)
    : RangoFacturas(app, Nombre,
                    {QStringLiteral("Listado de Facturas"), QStringLiteral("Listar por :"), QStringLiteral("&Listar"),
                     QStringLiteral("Día/Mes Inicial"), QStringLiteral("Día/Mes Final"), false},
                    parent)
{
}

void LimitesLisFactura::Accion()
{
    Enfocar(Listar(app_, OpcionElegida(), Campos()));
    // Repaints the window once the listing run has finished.
    update();
}
