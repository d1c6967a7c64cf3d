/*
 * Holds the engine hooks that the clients, client concepts, incidents, firm and bank windows
 * share. Validation helpers add a message line with the index of the box to focus, and they read
 * boxes by index through FormularioMnt. The NIF check stores the text the user last answered in a
 * dynamic property on the box. That lets a later leave or save skip asking again, until
 * NifPresentado clears it for a new record. Seek helpers place a Recordset on a key, and the card
 * helpers wrap RutinasMnt::ImprimirFicha with the printer to call.
 */
#include "clients/ui/mnt_clientes.h"
#include "foundation/importe_tecleado.h"

#include "foundation/app_state.h"
#include "foundation/descriptor_campo.h"
#include "foundation/rutinas_mnt_busquedas.h"
#include "foundation/rutinas_gen_digitos.h"
#include "foundation/rutinas_prot.h"
#include "foundation/ui/descriptor_campo.h"
#include "foundation/ui/formulario_mnt.h"
#include "foundation/ui/rutinas_mnt.h"
#include "foundation/ui/selectores.h"
#include "platform/core/ignorar_errores.h"
#include "platform/core/legacy_error.h"
#include "platform/core/spanish_format.h"
#include "platform/db/recordset.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <optional>

namespace {

const QString kNif = QStringLiteral("=> Se ha de informar el Nif.");
// The NIF box's text the user last answered the letter question for (or that needed none).
const char kNifRespondido[] = "nifRespondido";

// Text made only of spaces counts as blank.
bool Blanco(const FormularioMnt& w, int i) { return w.TextoCmp(i).trimmed().isEmpty(); }

// A NIF shown as stored in another form (before the box kept it in its one form) is saved in it.
void NifEnSuForma(FormularioMnt& w, int indice)
{
    // The box is rewritten only when normalizing changes the text, so a NIF already in its form
    // leaves the box untouched.
    const QString nif = RutinasGen::NormalizarNif(w.TextoCmp(indice));
    if (nif != w.TextoCmp(indice))
        w.PonerTextoCmp(indice, nif);
}

// A line naming the first part of the account in boxes `entidad`, `oficina` and `cuenta` that is
// not whole, with the focus on it; false when the three are whole.
bool CuentaIncompleta(FormularioMnt& w, ValidacionMnt& v, int entidad, int oficina, int cuenta)
{
    const auto parte = RutinasProt::ParteIncompleta(w.TextoCmp(entidad), w.TextoCmp(oficina), w.TextoCmp(cuenta));
    if (!parte)
        return false;
    // The entity part focuses the entity box and the office part the office box; any other part
    // focuses the account box.
    const int caja = *parte == RutinasProt::ParteCuenta::Entidad   ? entidad
                     : *parte == RutinasProt::ParteCuenta::Oficina ? oficina
                                                                   : cuenta;
    v.Anadir(RutinasProt::LineaParteIncompleta(*parte), caja);
    return true;
}

// A discount (a client's, a client concept's) is a percentage: 0 to 100, a blank box being 0. A
// negative one would be a surcharge on every invoice.
void DescuentoEnRango(FormularioMnt& w, ValidacionMnt& v, int indice)
{
    const QString texto = w.TextoCmp(indice).trimmed();
    // A blank box counts as 0. A text that cannot be read as an amount gives no value and fails
    // the check, as do "-3" and "105".
    const std::optional<Currency> descuento =
        texto.isEmpty() ? std::optional<Currency>(Currency()) : ImporteTecleado::Leer(texto, true).importe;
    if (descuento && *descuento >= Currency() && *descuento <= Currency::fromUnits(100))
        return;
    const QWidget* caja = w.Campo(indice);
    // The message names the box's data field, or "PorcentajeDescuento" when the box is missing or
    // unbound.
    const QString campo = caja && !DataFieldCampo(caja).isEmpty() ? DataFieldCampo(caja)
                                                                   : QStringLiteral("PorcentajeDescuento");
    v.Anadir(QStringLiteral("=> ") + RutinasMnt::MsgRangoPorcentaje(campo), indice);
}

bool ExisteConcepto(AppState& app, const QString& concepto)
{
    // A LegacyError during the lookup counts as a concept that does not exist, so a read failure
    // shows up as "El concepto no existe.".
    try {
        return RutinasMnt::ExisteConceptoGen(app, app.AsesorActual, concepto);
    } catch (const LegacyError&) {
        return false;
    }
}

}  // namespace

namespace MntClientes {

void PrepararNif(FormularioMnt& w, int indice)
{
    // The validator is created with the box as parent. Boxes that are not QLineEdit get none.
    if (auto* caja = qobject_cast<QLineEdit*>(w.Campo(indice)))
        caja->setValidator(new RutinasGen::ValidadorNif(caja));
}

void ComprobarNif(FormularioMnt& w, int indice)
{
    QString nif = w.TextoCmp(indice);
    // LetraDni works on the local copy, which is then written back whether or not it changed. The
    // text is then recorded as answered.
    RutinasGen::LetraDni(w.App(), nif);
    w.PonerTextoCmp(indice, nif);
    if (QWidget* caja = w.Campo(indice))
        caja->setProperty(kNifRespondido, nif);
}

void ComprobarNifPendiente(FormularioMnt& w, int indice)
{
    QWidget* caja = w.Campo(indice);
    const QString antes = w.TextoCmp(indice);
    if (!caja || antes.trimmed().isEmpty())
        return;
    const QVariant respondido = caja->property(kNifRespondido);
    // Example: the user answered for "12345678Z" and leaves or saves with that same text, so the
    // question is not asked twice; any edit makes the texts differ and asks again.
    if (respondido.isValid() && respondido.toString() == antes)
        return;
    ComprobarNif(w, indice);
    // Only a text changed by the check marks the record modified.
    if (w.TextoCmp(indice) != antes)
        w.MarcarModificado();
}

void NifPresentado(FormularioMnt& w, int indice)
{
    // An invalid QVariant never equals a text, so the next leave or save asks about the NIF again.
    if (QWidget* caja = w.Campo(indice))
        caja->setProperty(kNifRespondido, QVariant());
}

void PresentarCodigo(FormularioMnt& w)
{
    if (w.LbCodigo)
        w.LbCodigo->setText(w.TextoCmp(0));
}

void PresentarCliente(FormularioMnt& w, Recordset& rs)
{
    PresentarCodigo(w);
    NifPresentado(w, 1);
    // Boxes 1 to 5 match fields Apl1 to Apl5. A missing check box is skipped, and so is a field
    // the record lacks.
    for (int i = 1; i <= 5; ++i) {
        const QString apl = QStringLiteral("Apl%1").arg(i);
        if (!w.ChInterviene[i])
            continue;
        IgnorarErrores("a program mark that cannot be read leaves its box as it is", [&] {
            if (rs.hasField(apl))
                w.ChInterviene[i]->setChecked(rs.field(apl).toInt() == 1);
        });
    }
}

void ValidarCliente(FormularioMnt& w, ValidacionMnt& v)
{
    // Normalizing first means the letter check, and the answer it records, see the NIF in its
    // stored form.
    NifEnSuForma(w, 1);
    ComprobarNifPendiente(w, 1);
    if (Blanco(w, 1))
        v.Anadir(kNif, 1);
    if (Blanco(w, 2))
        v.Anadir(QStringLiteral("=> Se ha de informar el primer apellido."), 2);
    DescuentoEnRango(w, v, 20);
    const QString iban = w.TextoCmp(37).trimmed();
    // An IBAN of at least two characters that does not start with "ES" skips every account check
    // and completion; a blank or one-letter IBAN goes on.
    if (iban.size() >= 2 && !iban.startsWith(QLatin1String("ES")))
        return;
    // A client may have no account at all; one begun must be whole before its digits are computed.
    const bool sinCuenta = Blanco(w, 21) && Blanco(w, 22) && Blanco(w, 23) && Blanco(w, 24);
    if (sinCuenta || !CuentaIncompleta(w, v, 21, 22, 24))
        RutinasMnt::CompletarCuenta(w, 21, 22, 23, 24, 37);
}

void GrabarProgramas(FormularioMnt& w, Recordset& rs)
{
    for (int i = 1; i <= 5; ++i) {
        const QString campo = QStringLiteral("Apl%1").arg(i);
        // A box or field that is missing is left unwritten; a present one is stored as 1 when
        // checked and 0 otherwise.
        if (w.ChInterviene[i] && rs.hasField(campo))
            rs.setField(campo, DbValue(w.ChInterviene[i]->isChecked() ? 1 : 0));
    }
}

bool SituarCliente(Recordset& rs, const QString& clave)
{
    return rs.seek(QStringLiteral("="), DbValue(clave));
}

void PresentarConceptoCli(FormularioMnt& w, Recordset& rs)
{
    PresentarCodigo(w);
    QString concepto;
    IgnorarErrores("without the concept the firm's concept data are not shown", [&] {
        // When the field cannot be read, the concept stays empty and PresentarConGen gets "".
        concepto = rs.field(QStringLiteral("Concepto")).toString();
    });
    w.PresentarConGen(concepto);
}

void ValidarConceptoCli(FormularioMnt& w, ValidacionMnt& v)
{
    if (Blanco(w, 0))
        v.Anadir(QStringLiteral("=> Se ha de informar un Concepto."), 0);
    DescuentoEnRango(w, v, 2);
    // The existence check runs even after the blank-concept line has been added.
    if (!ExisteConcepto(w.App(), w.TextoCmp(0).trimmed()))
        v.Anadir(QStringLiteral("=> El concepto no existe."), 0);
}

bool SituarConceptoCli(Recordset& rs, const QString& codigoCliente, const QString& concepto)
{
    // Only rows with Asesor 0 of this client and concept are searched.
    return rs.findFirst(QStringLiteral("Asesor=0 AND Codigo=? AND Concepto=?"),
                        {DbValue(codigoCliente), DbValue(concepto)});
}

void ValidarIncidencia(FormularioMnt& w, ValidacionMnt& v)
{
    const QString fecha = w.TextoCmp(1).trimmed();
    // A blank date is accepted; a typed one is formatted and must parse within
    // AppState::Ejercicio.
    if (!fecha.isEmpty() && !SpanishFormat::parseDate(RutinasMnt::FormatearFecha(fecha), AppState::Ejercicio))
        v.Anadir(QStringLiteral("=> La fecha es incorrecta."), 1);
    if (Blanco(w, 2))
        v.Anadir(QStringLiteral("=> Se ha de informar una descripción."), 2);
}

void IniciarIncidencia(Recordset& rs, const QString& codigoCliente)
{
    rs.setField(QStringLiteral("Codigo"), DbValue(codigoCliente));
    rs.setField(QStringLiteral("Asesor"), DbValue(0));
    rs.setField(QStringLiteral("AplicaRetencion"), DbValue(QStringLiteral("No")));
    rs.setField(QStringLiteral("AplicaIVA"), DbValue(QStringLiteral("No")));
}

bool SituarIncidencia(Recordset& rs, const QString& codigoCliente, const QString& contador)
{
    // An unreadable counter seeks Contador 0. A readable one is the amount's raw value divided by
    // 10000.
    const auto n = SpanishFormat::parseAmount(contador.trimmed());
    return rs.findFirst(QStringLiteral("Asesor=0 AND Codigo=? AND Contador=?"),
                        {DbValue(codigoCliente),
                         DbValue(static_cast<std::int64_t>(n.value_or(Currency()).raw() / 10000))});
}

void ValidarAsesoria(FormularioMnt& w, ValidacionMnt& v)
{
    // In the firm's window the NIF is box 0 and the name box 1.
    NifEnSuForma(w, 0);
    ComprobarNifPendiente(w, 0);
    if (Blanco(w, 0))
        v.Anadir(kNif, 0);
    if (Blanco(w, 1))
        v.Anadir(QStringLiteral("=> Se ha de informar el Nombre."), 1);
}

void ValidarBanco(FormularioMnt& w, ValidacionMnt& v)
{
    NifEnSuForma(w, 1);
    ComprobarNifPendiente(w, 1);
    if (Blanco(w, 1))
        v.Anadir(kNif, 1);
    if (Blanco(w, 2))
        v.Anadir(QStringLiteral("=> Se ha de informar el Nombre."), 2);
    // A blank part is asked for; a part typed but not whole is named, and no digits are made up.
    const bool enBlanco = Blanco(w, 17) || Blanco(w, 18) || Blanco(w, 20);
    if (!enBlanco && CuentaIncompleta(w, v, 17, 18, 20))
        return;
    RutinasMnt::CompletarCuenta(w, 17, 18, 19, 20, 21);
    // Box 19 is also required after completion.
    if (Blanco(w, 17) || Blanco(w, 18) || Blanco(w, 19) || Blanco(w, 20))
        v.Anadir(QStringLiteral("=> Se ha de informar el nº cuenta corriente."), 17);
}

bool SituarBanco(Recordset& rs, const QString& clave)
{
    // The key is firm 0 and the bank code; an unreadable code seeks code 0.
    const auto n = SpanishFormat::parseInteger(clave.trimmed());
    return rs.seek(QStringLiteral("="), DbValues{DbValue(0), DbValue(n.value_or(0))});
}

// ---- Cards -------------------------------------------------------------------------------------

void PrevisualizarFicha(FormularioMnt& w, int tipo, const QString& codigo, const QString& texto)
{
    RutinasMnt::ImprimirFicha(w, codigo, [&](const QString& c) {
        Selectores::PedirListarSubFicha(w.App(), tipo, c, texto, false, true);
    });
}

void FichaCliente(FormularioMnt& w, const QString& codigo)
{
    // The card's name is built from boxes 2, 3 and 4.
    const QString nombre = RutinasMnt::NombreApellidos(w.TextoCmp(2), w.TextoCmp(3), w.TextoCmp(4));
    // The window is passed as the card window's parent.
    RutinasMnt::ImprimirFicha(w, codigo, [&](const QString& c) { Selectores::PedirFichaCliente(w.App(), c, nombre, &w); });
}

}  // namespace MntClientes
