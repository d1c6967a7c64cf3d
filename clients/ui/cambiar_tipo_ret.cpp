/*
 * Runs the one-off conversion of the withholding rate from 19 to 15 on the clients of the general
 * database, inside a small dialog that does its work as soon as it is first shown. The
 * CambioRetencion functions keep the INI key, build the question and run the UPDATE, and
 * CambiarTipoIVA only orders them. The showEvent defers IniProceso, which asks the user, records
 * the acceptance in the INI file, converts, reports, and always ends by closing the dialog.
 */
#include "clients/ui/cambiar_tipo_ret.h"

#include "foundation/app_state.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_ini.h"
#include "platform/core/currency.h"
#include "platform/db/database.h"
#include "platform/core/cursor.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

const QString kTitulo = QStringLiteral("Cambio tipo Retención");
const QString kSi = QStringLiteral("Sí");

}  // namespace

namespace CambioRetencion {

// The key is the first three characters of IdAplicacion; for example "ABCDE" gives "ABC".
QString ClaveIni(const AppState& app) { return app.IdAplicacion.left(3); }

bool YaConvertido(const AppState& app)
{
    return RutinasGen::LeerIni(app, app.FicheroIni, SeccionIni, ClaveIni(app)) == kSi;
}

QString Pregunta(bool deNuevo)
{
    return QStringLiteral("El tipo de retención de los profesionales autónomos a cambiado a partir de "
                          "Julio del 2015. \n\n¿Desea realizar")
           + (deNuevo ? QStringLiteral(" de nuevo ") : QString())
           + QStringLiteral(" la conversión del tipo retención 19% al 15% para TODOS los clientes?");
}

// Only rows whose rate equals 19 change, so a second run leaves rates already at 15 or at any
// other value alone.
std::int64_t Convertir(Database& general)
{
    return general.execute(
        QStringLiteral("UPDATE [Contribuyentes] SET PorcentajeRetencion = ? WHERE PorcentajeRetencion = ?"),
        {DbValue(Currency::fromUnits(15)), DbValue(Currency::fromUnits(19))});
}

}  // namespace CambioRetencion

CambiarTipoIVA::CambiarTipoIVA(AppState& app, QWidget* parent) : QDialog(parent), app_(app)
{
    setObjectName(QStringLiteral("CambiarTipoIVA"));
    setWindowTitle(QStringLiteral("Cambio tipo retención"));
    setFixedSize(420, 120);

    Label1 = new QLabel(QStringLiteral("%"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(12, 12, 80, 80);
    Label1->setFont(FuenteWindows(QStringLiteral("Arial"), 48, true));
    Label1->setAlignment(Qt::AlignCenter);

    cLbOper = new QLabel(this);
    cLbOper->setObjectName(QStringLiteral("cLbOper"));
    cLbOper->setGeometry(104, 36, 300, 24);

    cCmOp[0] = new QPushButton(QStringLiteral("&Salir"), this);
    cCmOp[0]->setObjectName(QStringLiteral("cCmOp0"));
    cCmOp[0]->setGeometry(300, 80, 100, 28);
    cCmOp[0]->hide();
    connect(cCmOp[0], &QPushButton::clicked, this, &QDialog::reject);

    RutinasMnt::AspectoForm(app_, this);
    Cursor::Normal();
    cLbOper->setText(QStringLiteral("Proceso para cambiar los tipos de IVA ..."));
    PonerColorTexto(cLbOper, app_.ColorTexto);
    PonerColorTexto(Label1, app_.ColorBorde);
}

void CambiarTipoIVA::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // The flag keeps a second show of the same dialog from running the process again.
    if (!activado_) {
        activado_ = true;
        // A zero-delay timer lets the show finish first, so the question appears over a visible
        // dialog.
        QTimer::singleShot(0, this, [this] { IniProceso(); });
    }
}

void CambiarTipoIVA::IniProceso()
{
    const bool deNuevo = CambioRetencion::YaConvertido(app_);
    if (app_.prompter().yesNo(CambioRetencion::Pregunta(deNuevo), MsgIcon::Question, kTitulo)) {
        // The acceptance is written before the update runs, so the next run asks "de nuevo"
        // whatever the update's outcome.
        RutinasGen::EscribirIni(app_, app_.FicheroIni, CambioRetencion::SeccionIni,
                                CambioRetencion::ClaveIni(app_), kSi);
        try {
            Cursor::Espera();
            cCmOp[0]->setEnabled(false);
            // A missing or closed general database is turned into a LegacyError so that it reaches
            // the same handler as a failed UPDATE.
            if (!app_.BDGeneral || !app_.BDGeneral->isOpen())
                throw LegacyError(ErrorNumbers::Generic, QStringLiteral("La base de datos no está abierta."));
            CambioRetencion::Convertir(*app_.BDGeneral);
            Cursor::Normal();
            app_.prompter().info(QStringLiteral("La conversión del tipo de retención ha finalizado."), kTitulo);
        } catch (const LegacyError& e) {
            Cursor::Normal();
            RutinasGen::TratarError(app_, e, objectName(), QStringLiteral("IniProceso()"));
        }
        // Reached after success and after a handled error alike; the button is enabled again in
        // both cases.
        cLbOper->hide();
        cCmOp[0]->setEnabled(true);
    }
    // Both answers end here, so the dialog always closes by itself.
    reject();
}
