/*
 * Builds the three listing range windows on the shared range window. Each constructor places its
 * captions and fields in twips, calls Preparar(2), and then defines the field descriptors, with
 * the two dates first through DefinirFechas. Listar, reached through Accion, runs the window's
 * Comprobar and calls Ejecutar only once the check is accepted. The journal window also tests the
 * invoice database when it is built, checks the bank code through ExisteBanco with retries, and
 * shows a list picture beside the client and bank fields while they have the focus. The summary
 * window reads its order from three options.
 */
#include "collections/ui/limites_listados.h"

#include "foundation/app_state.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_ini.h"
#include "foundation/rutinas_mnt_busquedas.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/ayuda.h"
#include "foundation/ui/descriptor_campo.h"
#include "foundation/ui/rutinas_mnt.h"
#include "foundation/ui/selectores.h"
#include "foundation/ui/teclado.h"
#include "platform/core/cursor.h"
#include "platform/core/legacy_error.h"
#include "platform/db/database.h"
#include "platform/ui/form_builder.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace ListadosFacturacion;

using TeclasLimites::EsCtrlL;

namespace {
// The list argument given to every field this file defines.
const QString kSinLista = QStringLiteral("@");
}  // namespace

// ---- The shared window --------------------------------------------------------------------------

LimitesListado::LimitesListado(AppState& app, const QString& nombre, const QString& titulo, QSize twips,
                               QWidget* parent)
    : VentanaLimites(app, nombre, titulo, twips, QStringLiteral("&Listar"), parent)
{
}

void LimitesListado::DefinirFechas()
{
    // Field indexes 0 and 1 are the two dates in all three windows, so one loop serves them all.
    const char* nombres[] = {"FechaInicial", "FechaFinal"};
    for (int i = 0; i < 2; ++i) {
        RutinasMnt::DefineCampo(app_, Cmp[i], i, QString::fromLatin1(nombres[i]), QStringLiteral("F05  "), kSinLista);
        // The limit is 10 rather than 5 so the date still fits while it is typed with its year.
        PonerLongitudMaximaCampo(Cmp[i], 10);  // "dd-mm-yyyy"
    }
}

void LimitesListado::Listar()
{
    // This is cleared before the checks, so a refused check returns with it left empty.
    app_.ValorRetorno = QString();
    // Ejecutar runs only when Aceptada accepts what Comprobar returned.
    if (!Aceptada(Comprobar()))
        return;
    Ejecutar();
    update();
    // The window stays open, and the focus goes back to the first date for another listing.
    Enfocar(0);
}

// ---- Journal ------------------------------------------------------------------------------------

LimitesDiario::LimitesDiario(AppState& app, QWidget* parent)
    : LimitesListado(app, Nombre, QStringLiteral("Listado Diario de Cobrix"), QSize(6840, 4620), parent)
{
    FormBuilder f(*this);
    // Every caption is 285 twips high; only the text, the position and the width change.
    auto etiqueta = [&](const QString& texto, int x, int y, int ancho, bool negrita = false) {
        return f.caption(texto, RectTwips(x, y, ancho, 285), {}, negrita);
    };
    etiqueta(QStringLiteral("Inicio"), 2400, 240, 1500);
    etiqueta(QStringLiteral("Final"), 4320, 240, 1500);
    etiqueta(QStringLiteral("FACTURA (día-mes)"), 240, 555, 2100, true);
    Campo(kFechaInicial, RectTwips(2400, 540, 900, 300));
    Campo(kFechaFinal, RectTwips(4320, 540, 900, 300));
    etiqueta(QStringLiteral("Desde"), 2400, 960, 1500);
    etiqueta(QStringLiteral("Hasta"), 4320, 960, 1500);
    // The marks ¹ and ² point to notes (1) and (2), which LbNotas shows below the fields.
    etiqueta(QStringLiteral("CLIENTE ¹"), 240, 1275, 2100, true);
    Campo(kCodigoF, RectTwips(2400, 1260, 1500, 300));
    Campo(kCodigoD, RectTwips(4320, 1260, 1500, 300));
    etiqueta(QStringLiteral("Canal factura ¹"), 240, 1755, 2100);
    Campo(kCodigoG, RectTwips(2400, 1740, 450, 300));
    etiqueta(QStringLiteral("Número de remesa ²"), 240, 2175, 2100);
    Campo(kBanco, RectTwips(2400, 2160, 450, 300));

    // Pictures 0, 1 and 2 sit just right of kCodigoF, kCodigoD and kBanco. For example, kCodigoF
    // ends at 2400 + 1500 = 3900, and its picture starts at 3960. This matches the index mapping
    // in ImBrw_Click and AlEntrarEnCampo.
    const QRect sitios[] = {RectTwips(3960, 1290, 240, 240), RectTwips(5880, 1290, 240, 240),
                            RectTwips(2910, 2190, 240, 240)};
    for (int i = 0; i < 3; ++i)
        Picker(i, sitios[i]);

    LbNotas = new QLabel(this);
    LbNotas->setObjectName(QStringLiteral("LbNotas"));
    LbNotas->setWordWrap(true);
    LbNotas->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LbNotas->setGeometry(RectTwips(240, 2640, 6360, 1200));
    LbNotas->setText(QStringLiteral("NOTAS :\n(1) Si no se informa el canal o los límites de Cliente, se presentarán "
                                    "todas las facturas entre las fechas seleccionadas.\n(2) Si no se informa "
                                    "número de remesa se listarán todas."));
    // Button 1 sits left of button 0, on the same row.
    CmOp[1]->setGeometry(RectTwips(3360, 3960, 1500, 450));
    CmOp[0]->setGeometry(RectTwips(5040, 3960, 1500, 450));

    Preparar(2);
    DefinirFechas();
    // The arrays are indexed by field number. Entries 0 and 1 stay empty because the loop starts
    // at kCodigoF, so the dates keep the descriptors that DefinirFechas gave them.
    const char* nombres[] = {"", "", "CodigoF", "CodigoD", "CodigoG", "Banco"};
    const char* tipos[] = {"", "", "A09  ", "A09  ", "A02  ", "A02  "};
    for (int i = kCodigoF; i < kCamposDiario; ++i)
        RutinasMnt::DefineCampo(app_, Cmp[i], i, QString::fromLatin1(nombres[i]), QString::fromLatin1(tipos[i]),
                                kSinLista);

    // abierta_ keeps what ConReintento reports for a check that throws LegacyError when BDFacturas
    // is null or not open.
    abierta_ = RutinasGen::ConReintento(app_, Nombre, QStringLiteral("AbrirFicheros%()"), QStringLiteral("Bancos"), [this] {
        if (!app_.BDFacturas || !app_.BDFacturas->isOpen())
            throw LegacyError(ErrorNumbers::Generic, QStringLiteral("La base de datos no está abierta."));
    });
}

std::vector<QString> LimitesDiario::ValoresIniciales() const
{
    // The defaults are worked out from today's date on the app clock and then copied into a vector
    // in field order.
    const TextosDiario v = ValoresInicialesDiario(app_.clock().today());
    return {v.begin(), v.end()};
}

TextosDiario LimitesDiario::Campos() const
{
    TextosDiario t;
    // Every field from 0 to kCamposDiario - 1 is read in index order.
    for (int i = 0; i < kCamposDiario; ++i)
        t[i] = Cmp[i]->text();
    return t;
}

Comprobacion LimitesDiario::Comprobar()
{
    // The bank check is handed to ComprobarDiario as a callback. The lookup runs inside
    // ConReintento, so existe stays false unless ExisteBanco completes and finds the bank.
    return ComprobarDiario(Campos(), [this](int banco) {
        bool existe = false;
        RutinasGen::ConReintento(app_, Nombre, QStringLiteral("GeneraLimitesRes()"), QStringLiteral("Bancos"),
                                 [&] { existe = ExisteBanco(app_, banco); });
        return existe;
    });
}

void LimitesDiario::Ejecutar() { ListarDiario(app_, Campos()); }

bool LimitesDiario::TeclaPropia(int indice, QKeyEvent* ke)
{
    const bool codigo = indice == kCodigoF || indice == kCodigoD;
    // Ctrl+L opens list 0 in kCodigoF, list 1 in kCodigoD and list 2 in kBanco, and the key is
    // then taken.
    if (EsCtrlL(ke) && (codigo || indice == kBanco)) {
        ImBrw_Click(indice == kCodigoF ? 0 : indice == kCodigoD ? 1 : 2);
        return true;
    }
    // Other keys are filtered only in the two client fields. Every other field leaves the key to
    // the common handling.
    return codigo && TeclasLimites::FiltrarCodigo(Cmp[indice], ke);
}

void LimitesDiario::AlEntrarEnCampo(int indice)
{
    // Only the picture beside the focused field is shown. Entering a date field hides all three.
    ImBrw[0]->setVisible(indice == kCodigoF);
    ImBrw[1]->setVisible(indice == kCodigoD);
    ImBrw[2]->setVisible(indice == kBanco);
}

void LimitesDiario::ImBrw_Click(int indice)
{
    // Any index outside 0 to 2 does nothing.
    if (indice < 0 || indice > 2)
        return;
    QLineEdit* campo = Cmp[indice == 0 ? kCodigoF : indice == 1 ? kCodigoD : kBanco];
    // The client lists are skipped when HayContribuyentes is false, and the focus is not moved
    // then. The bank list is always offered.
    if (indice < 2 && !RutinasMnt::HayContribuyentes(app_))
        return;
    const QString tipo = indice == 2 ? QStringLiteral("Bancos") : QStringLiteral("EntradaDatos");
    // The list opens at the field's trimmed text. An empty answer leaves the field as it was, and
    // the focus returns to the field either way.
    const QString codigo = Selectores::PedirBrw(app_, tipo, campo->text().trimmed());
    if (!codigo.isEmpty())
        campo->setText(codigo);
    RutinasGen::DevolverFoco(campo);
}

// ---- Summary ------------------------------------------------------------------------------------

LimitesResumen::LimitesResumen(AppState& app, QWidget* parent)
    : LimitesListado(app, Nombre, QStringLiteral("Listado Resumen Facturas"), QSize(6240, 3180), parent)
{
    FormBuilder f(*this);
    auto etiqueta = [&](const QString& texto, int x, int y, int ancho, bool negrita = false) {
        return f.caption(texto, RectTwips(x, y, ancho, 285), {}, negrita);
    };
    etiqueta(QStringLiteral("Factura :"), 240, 240, 2000, true);
    etiqueta(QStringLiteral("Día/Mes inicio"), 360, 615, 1800);
    Campo(kResumenFechaInicial, RectTwips(2220, 600, 900, 300));
    etiqueta(QStringLiteral("Día/Mes final"), 360, 1035, 1800);
    Campo(kResumenFechaFinal, RectTwips(2220, 1020, 900, 300));
    etiqueta(QStringLiteral("Canal"), 360, 1455, 1800);
    Campo(kResumenCanal, RectTwips(2220, 1440, 450, 300));

    etiqueta(QStringLiteral("Clasificado por :"), 3600, 240, 2400, true);
    // The options are stacked 420 twips apart, at 600, 1020 and 1440, which are the rows of the
    // three fields on the left.
    const QString textos[] = {QStringLiteral("N.I.F."), QStringLiteral("Apellidos y nombre"), QStringLiteral("Código")};
    for (int i = 0; i < 3; ++i) {
        Op[i] = new QRadioButton(textos[i], this);
        Op[i]->setObjectName(QStringLiteral("Op%1").arg(i));
        Op[i]->setGeometry(RectTwips(3720, 600 + i * 420, 2400, 300));
    }
    Op[1]->setChecked(true);

    Preparar(2);
    // Each option's text takes app_.ColorTexto.
    for (QRadioButton* o : Op) {
        QPalette p = o->palette();
        p.setColor(QPalette::WindowText, app_.ColorTexto);
        o->setPalette(p);
    }
    DefinirFechas();
    // Field 2 is the channel, defined under the descriptor name CodigoF with type "A02  ".
    RutinasMnt::DefineCampo(app_, Cmp[2], 2, QStringLiteral("CodigoF"), QStringLiteral("A02  "), kSinLista);
}

std::vector<QString> LimitesResumen::ValoresIniciales() const
{
    const TextosResumen v = ValoresInicialesResumen(app_.clock().today());
    return {v.begin(), v.end()};
}

Comprobacion LimitesResumen::Comprobar()
{
    // Only the first three texts, the two dates and the channel, go to the check.
    const std::vector<QString> t = Textos();
    return ComprobarResumen({t[0], t[1], t[2]});
}

void LimitesResumen::Ejecutar()
{
    const std::vector<QString> t = Textos();
    // The order defaults to Nombre, which is Op[1], the option checked at first. It is also the
    // order when neither Op[0] nor Op[2] is checked.
    OrdenResumen orden = OrdenResumen::Nombre;
    if (Op[0]->isChecked())
        orden = OrdenResumen::Nif;
    else if (Op[2]->isChecked())
        orden = OrdenResumen::Codigo;
    ListarResumen(app_, {t[0], t[1], t[2]}, orden);
}

bool LimitesResumen::TeclaPropia(int indice, QKeyEvent* ke)
{
    // Only the channel field has keys of its own here.
    if (indice != kResumenCanal)
        return false;
    // A channel has no list: Ctrl+L does nothing here.
    if (EsCtrlL(ke))
        return true;
    return TeclasLimites::FiltrarCodigo(Cmp[indice], ke);
}

// ---- Incidents ----------------------------------------------------------------------------------

LimitesIncidencias::LimitesIncidencias(AppState& app, QWidget* parent)
    : LimitesListado(app, Nombre, QStringLiteral("Listado Incidencias"), QSize(5040, 2220), parent)
{
    FormBuilder f(*this);
    // The captions are placed straight through FormBuilder, 285 twips high, as in the other two
    // windows.
    f.caption(QStringLiteral("Día/Mes Inicio"), RectTwips(360, 375, 1800, 285));
    Campo(kIncFechaInicial, RectTwips(2220, 360, 900, 300));
    f.caption(QStringLiteral("Día/Mes Final"), RectTwips(360, 795, 1800, 285));
    Campo(kIncFechaFinal, RectTwips(2220, 780, 900, 300));
    Preparar(2);
    DefinirFechas();
}

std::vector<QString> LimitesIncidencias::ValoresIniciales() const
{
    const TextosIncidencias v = ValoresInicialesIncidencias(app_.clock().today());
    return {v.begin(), v.end()};
}

Comprobacion LimitesIncidencias::Comprobar()
{
    const std::vector<QString> t = Textos();
    // Incidents check and list only the two dates.
    return ComprobarIncidencias({t[0], t[1]});
}

void LimitesIncidencias::Ejecutar()
{
    const std::vector<QString> t = Textos();
    ListadoIncidencias(app_, {t[0], t[1]});
}
