/*
 * Drives a one-record maintenance window: it copies the recordset's current record into the
 * window's field boxes, validates the boxes and writes them back inside a transaction, and handles
 * new, delete, navigation, search, tab switching and leaving. Each routine takes the FormularioMnt
 * and, for record work, its Recordset. Boxes are read through TagCampo, TextoCampo and
 * DataFieldCampo, and the window's own hooks (Validar, PresentarExtra, GrabarExtra, IniciarNuevo,
 * SituarClave, BrwLlamada) fill in what is specific to it. RegMover, RegNuevoD and CambiarCarpeta
 * each save first and stop when RegGrabar returns false. After a record is shown or saved, the
 * modified mark and the focused field's entry value are brought into step, so only a later edit
 * marks the record. The remaining routines set up the window's look, help line, keys and drop-down
 * value list.
 */
#include "foundation/ui/rutinas_mnt.h"

#include "foundation/campos_mnt.h"
#include "foundation/registros_mnt.h"

#include "foundation/app_state.h"
#include "foundation/digitos_control.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/calculadora.h"
#include "foundation/ui/descriptor_campo.h"
#include "foundation/ui/formulario_mnt.h"
#include "foundation/ui/imagenes_tema.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_general.h"
#include "foundation/rutinas_gen_ini.h"
#include "foundation/rutinas_gen_tablas.h"
#include "foundation/rutinas_mnt_busquedas.h"
#include "foundation/rutinas_prot.h"
#include "foundation/ui/teclado.h"
#include "platform/core/spanish_format.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/core/cursor.h"
#include "foundation/ui/selectores.h"
#include "platform/core/ignorar_errores.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <optional>

namespace {

// The module name that every retry and error report of this file passes to RutinasGen.
const QString kModulo = QStringLiteral("Rutinas de Mantenimiento");
// The highest box index the record and field routines touch; entries of w.Cmp with a negative
// index or one above this are skipped by RegPresentar, CamposARegistro, HabilitarCampos and
// LimpiarCampos.
constexpr int kUltimoIndice = 125;

// A tag starting with 'F' marks a date box: its text is completed before conversion, and an
// invalid one is reported as a wrong date.
bool EsFecha(const QString& tag) { return tag.startsWith(QLatin1Char('F')); }

// What a box gives its record field. A date typed as bare digits is completed first, as leaving
// the box would have done.
ValorRegistro ValorDeCampo(const QWidget* caja)
{
    const QString tag = TagCampo(caja);
    QString texto = TextoCampo(caja);
    if (EsFecha(tag))
        texto = RutinasMnt::FormatearFecha(texto);
    // The tag decides the conversion. The result's estado tells CamposARegistro to write the value
    // (Escribir), to throw (Invalido), or to leave the field alone in any other state.
    return RutinasMnt::ValorDeTexto(tag, texto);
}

// The null check comes first, so a missing label or field counts as not usable instead of being
// dereferenced.
bool EnUso(const QWidget* control) { return control && control->isEnabled() && !control->isHidden(); }

// Empty when the cursor is closed, has no current row or lacks a "Codigo" field, and also when
// reading throws.
QString CodigoDe(const Recordset& rs)
{
    QString codigo;
    IgnorarErrores("a cursor that cannot be read has no code to show", [&] {
        if (rs.isOpen() && rs.hasCurrent() && rs.hasField(QStringLiteral("Codigo")))
            codigo = rs.field(QStringLiteral("Codigo")).toString();
    });
    return codigo;
}

// AspectoMnt turns widget positions in pixels into the twips that PresentarEjercicio takes.
int PixelesATwips(int pixeles) { return pixeles * TwipsPorPixel; }

// The focused field's entry value becomes its text: what the boxes show now is what the record
// holds (shown or just saved), so only a later change marks it.
void EntradaSegunFoco(FormularioMnt& w)
{
    // Only a widget the keyboard handler knows (IndiceDe >= 0) has an entry value. With the focus
    // elsewhere, or nowhere, ValorEntrada stays as it was.
    QWidget* foco = w.focusWidget();
    if (w.Teclado->IndiceDe(foco) >= 0)
        w.Teclado->ValorEntrada = TextoCampo(foco);
}

}  // namespace

namespace RutinasMnt {

// The five ints are box indices. The IBAN step works on the control digits returned by
// ValidarDCBanco, not on what the dc box held before.
void CompletarCuenta(FormularioMnt& w, int entidad, int oficina, int dc, int cuenta, int iban)
{
    const QString digitos =
        w.ValidarDCBanco(w.TextoCmp(entidad), w.TextoCmp(oficina), w.TextoCmp(dc), w.TextoCmp(cuenta));
    w.PonerTextoCmp(dc, digitos);
    // The account is the four trimmed parts joined in order, with the checked control digits in
    // third place.
    const QString veinte = w.TextoCmp(entidad).trimmed() + w.TextoCmp(oficina).trimmed()
                           + digitos.trimmed() + w.TextoCmp(cuenta).trimmed();
    // Control digits the user kept wrong give no IBAN (one computed before is taken away), so that
    // the user may type the bank's own.
    const RutinasProt::PrefijoCuenta prefijo = RutinasProt::PrefijoDeCuenta(w.App(), veinte, w.TextoCmp(iban));
    // Written even when empty, so a prefix left from an earlier account does not survive a change
    // of account.
    w.PonerTextoCmp(iban, prefijo.Iban);
    if (prefijo.SinIBAN) {
        // The pointer is set back to normal before each message box in this file, so a wait cursor
        // does not show over the question.
        Cursor::Normal();
        w.App().prompter().info(RutinasProt::AvisoSinIBAN(digitos));
    }
}

// ---- Records ---------------------------------------------------------------------------------

void RegPresentar(FormularioMnt& w, Recordset& rs)
{
    // A check that throws leaves hay false. Nothing is shown and PresentarExtra is skipped, but
    // the entry-value step below still runs.
    bool hay = false;
    IgnorarErrores("a cursor that cannot be read shows as empty", [&] {
        hay = rs.isOpen() && rs.hasCurrent();
    });
    if (hay) {
        // Boxes with no data field, or whose field the recordset lacks, keep the text they had.
        for (const auto& [i, caja] : w.Cmp) {
            if (!caja || i < 0 || i > kUltimoIndice)
                continue;
            // The box by value: clang 14 does not let a lambda capture a structured binding.
            IgnorarErrores("a field that cannot be read leaves its box as it is", [&, caja = caja] {
                const QString campo = DataFieldCampo(caja);
                if (!campo.isEmpty() && rs.hasField(campo))
                    CampoATexto(caja, rs.field(campo));
            });
        }
        w.PresentarExtra(rs);
    }
    // The focused field's entry value follows the record now shown, so that leaving it does not
    // take the new record for a changed one.
    if (!w.Modificado())
        EntradaSegunFoco(w);
}

bool RegValidar(FormularioMnt& w)
{
    // The window's own checks run first. Their messages fill v.Campos, and the loop below skips
    // any index already reported there, so a box gets at most one message.
    ValidacionMnt v;
    w.Validar(v);
    // A number or date box whose text cannot be stored is a problem of its own.
    for (const auto& [i, caja] : w.Cmp) {
        if (!caja || v.Campos.count(i))
            continue;
        // Only an Invalido conversion is a problem here; blank or skipped values pass.
        if (ValorDeCampo(caja).estado != ValorRegistro::Estado::Invalido)
            continue;
        if (EsFecha(TagCampo(caja)))
            v.Anadir(QStringLiteral("=> La fecha es incorrecta."), i);
        else
            v.Anadir(QStringLiteral("=> El campo ") + DataFieldCampo(caja)
                         + QStringLiteral(" no tiene un valor numérico válido."),
                     i);
    }
    // Nothing added by the window or by the loop means the record is valid.
    if (v.Correcto())
        return true;
    Cursor::Normal();
    QString texto = QStringLiteral("Verificar los siguientes datos:\n\n");
    for (const QString& linea : v.Lineas)
        texto += linea + QLatin1Char('\n');
    w.App().prompter().info(texto, QStringLiteral("Validaciones"));
    // Counts each rejected validation on the window.
    ++w.Rechazos;
    // v.Foco is the field ValidacionMnt chose; the user lands on it to correct the value.
    w.EnfocarCampo(v.Foco);
    return false;
}

// Stops at the first invalid box by throwing. Values set before it stay in the edit buffer;
// RegGrabar's fallo then discards them.
void CamposARegistro(FormularioMnt& w, Recordset& rs)
{
    for (const auto& [i, caja] : w.Cmp) {
        if (!caja || i < 0 || i > kUltimoIndice)
            continue;
        const QString campo = DataFieldCampo(caja);
        if (campo.isEmpty() || !rs.hasField(campo))
            continue;
        const ValorRegistro valor = ValorDeCampo(caja);
        if (valor.estado == ValorRegistro::Estado::Escribir)
            rs.setField(campo, valor.valor);
        else if (valor.estado == ValorRegistro::Estado::Invalido)
            throw LegacyError(ErrorNumbers::Generic, QStringLiteral("El campo ") + campo
                                                         + QStringLiteral(" no tiene un valor válido."));
    }
}

// The steps run in a fixed order: transaction, edit, boxes, window extras, IniCamposRegistro,
// update, commit. Each step goes through ConReintento, and the first one that ends false goes to
// fallo, so later steps never run on a half-built record.
bool RegGrabar(FormularioMnt& w, Recordset& rs)
{
    // With no records there is nothing to save. The true lets RegMover, RegNuevoD and
    // CambiarCarpeta go on.
    if (Registros(rs) == 0)
        return true;
    // Validation comes before any transaction, so a rejected record leaves the database and the
    // recordset untouched.
    if (!RegValidar(w))
        return false;

    // Keeps the wait cursor for the whole save, including retries.
    CursorEspera reloj;
    AppState& app = w.App();
    const QString tabla = TablaForm(w);
    // Empty until the first step succeeds, so fallo only rolls back a transaction that was
    // actually opened.
    std::optional<Transaction> tx;
    auto paso = [&](const std::function<void()>& f) {
        return RutinasGen::ConReintento(app, kModulo, QStringLiteral("RegGrabar%()"), tabla, f);
    };
    // Nothing of a failed save stays in the database; the boxes and the mark stay as they were.
    auto fallo = [&] {
        // The edit is discarded before the rollback, so the recordset does not keep the rejected
        // values either way.
        DescartarEdicion(rs);
        IgnorarErrores("the save already failed and was reported; the rollback only tidies up", [&] {
            if (tx && tx->isActive())
                tx->rollback();
        });
        return false;
    };

    if (!paso([&] {
            Database* db = w.BaseDatos();
            if (!db)
                throw LegacyError(ErrorNumbers::Generic, QStringLiteral("La base de datos no está abierta."));
            tx.emplace(*db);
        }))
        return fallo();
    // edit() must come before CamposARegistro, whose setField calls need a record in edit.
    if (!paso([&] { rs.edit(); }))
        return fallo();
    if (!paso([&] { CamposARegistro(w, rs); }))
        return fallo();
    if (!paso([&] { w.GrabarExtra(rs); }))
        return fallo();
    // Runs after both the boxes and GrabarExtra have written, just before update.
    if (!paso([&] { RutinasGen::IniCamposRegistro(rs); }))
        return fallo();
    if (!paso([&] { rs.update(); }))
        return fallo();
    // tx is set here, because this step is reached only after the first step emplaced it.
    if (!paso([&] { tx->commit(); }))
        return fallo();

    // The mark is cleared only after the commit. The entry value is then taken from the boxes, so
    // leaving the focused field does not mark the saved record again.
    w.QuitarMarcaModificado();
    EntradaSegunFoco(w);
    w.EnfocarCampo(w.UltimoCampo());
    return true;
}

// A closed recordset gives false. An existing record is saved first, and a failed save stops the
// add, so the typed values are not lost behind a new row.
bool RegNuevoD(FormularioMnt& w, const QString& codigoCliente, Recordset& rs)
{
    CursorEspera reloj;
    if (!rs.isOpen())
        return false;
    if (Registros(rs) > 0 && !RegGrabar(w, rs))
        return false;
    // IniciarNuevo fills the fresh row, for example with codigoCliente, inside AnadirRegistro's
    // retry.
    if (!AnadirRegistro(w.App(), rs, {kModulo, QStringLiteral("RegNuevoD"), TablaForm(w)},
                        [&](Recordset& nuevo) { w.IniciarNuevo(nuevo, codigoCliente); }))
        return false;

    PresentarNumRegistros(w, rs);
    RegPresentar(w, rs);
    HabilitarCampos(w, true);
    HabilitarOpciones(w, true);
    // The mark makes leaving ask to save. MarcarNuevoSinGrabar lets GrabarAntesDeSalir delete the
    // row when the user declines.
    w.MarcarModificado();
    w.MarcarNuevoSinGrabar();
    w.EnfocarCampo(0);
    return true;
}

bool RegEliminar(FormularioMnt& w, Recordset& rs, const QString& pregunta, int porDefecto)
{
    AppState& app = w.App();
    Cursor::Normal();
    // Answering No is not a failure: the window stays on the same record and true is returned.
    if (!app.prompter().yesNo(pregunta, MsgIcon::Question, QStringLiteral("Eliminar"), porDefecto)) {
        w.EnfocarCampo(w.UltimoCampo());
        return true;
    }
    auto paso = [&](const std::function<void()>& f) {
        return RutinasGen::ConReintento(app, kModulo, QStringLiteral("RegEliminar%()"), QString(), f);
    };
    // A failed delete returns false with the mark and the boxes as they were.
    if (!paso([&] { rs.deleteRecord(); }))
        return false;
    // The mark belonged to the record just deleted.
    w.QuitarMarcaModificado();
    PresentarNumRegistros(w, rs);
    // After deleting the only record, the boxes are cleared, the user is told, and false reaches
    // the caller.
    if (Registros(rs) == 0) {
        LimpiarCampos(w);
        Cursor::Normal();
        app.prompter().info(QStringLiteral("Se han eliminado todos los registros."));
        return false;
    }
    // Moves to the following record, or to the new last one past the end. For example, deleting
    // the 5th of 5 hits eof and lands on the 4th.
    if (!paso([&] {
            rs.moveNext();
            if (rs.eof())
                rs.moveLast();
        }))
        return false;
    RegPresentar(w, rs);
    // The focus moves only when field 0 exists, is enabled and is shown.
    if (QWidget* c = w.Campo(0); EnUso(c))
        c->setFocus(Qt::OtherFocusReason);
    return true;
}

Inicio SituarInicio(FormularioMnt& w, Recordset& rs)
{
    // With no records the user's answer decides: Crear for yes, SinRegistros for no.
    if (Registros(rs) == 0)
        return PreguntarCrearRegistro(w) ? Inicio::Crear : Inicio::SinRegistros;
    // A blank Tag, or a key SituarClave does not find, puts the cursor on the first record. A
    // throw inside the lambda leaves it where it was.
    IgnorarErrores("a key that cannot be sought leaves the cursor where it is", [&] {
        bool encontrado = false;
        if (!w.Tag.trimmed().isEmpty())
            encontrado = w.SituarClave(rs, w.Tag.trimmed());
        if (!encontrado)
            rs.moveFirst();
    });
    return Inicio::HayRegistro;
}

bool RegInicial(FormularioMnt& w, Recordset& rs)
{
    // The caption count is set before positioning, so it is right even when the window then closes
    // for lack of records.
    PresentarNumRegistros(w, rs);
    switch (SituarInicio(w, rs)) {
    case Inicio::SinRegistros: return false;
    case Inicio::Crear:
        // Acts as a click on option 3 (new), then runs field 0's focus handler, so the new record
        // starts as if the user had chosen it.
        w.LbOp_Click(3);
        w.Cmp_GotFocus(0);
        return true;
    case Inicio::HayRegistro: break;
    }
    RegPresentar(w, rs);
    w.EnfocarCampo(0);
    return true;
}

bool PreguntarCrearRegistro(FormularioMnt& w)
{
    Cursor::Normal();
    return w.App().prompter().yesNo(QStringLiteral("No existen registros. ¿Crear un registro ahora?"),
                                    MsgIcon::Question, QStringLiteral("Nuevo"));
}

// ActualizarMarca runs first, so the decision uses the mark as the boxes stand now. With no
// records or no change the window just leaves (false).
bool GrabarAntesDeSalir(FormularioMnt& w, Recordset& rs)
{
    Cursor::Normal();
    w.ActualizarMarca();
    if (Registros(rs) == 0 || !w.Modificado())
        return false;
    const MsgAnswer r = w.App().prompter().ask({QStringLiteral("¿ Grabar antes de Salir ?"),
                                                MsgButtons::YesNoCancel, MsgIcon::Question,
                                                QStringLiteral("Salir")});
    switch (r) {
    // Yes: the window stays only when the save failed. For example, a rejected validation returns
    // true, and the user sees the message.
    case MsgAnswer::Yes: return !RegGrabar(w, rs);
    case MsgAnswer::No:
        // A record just added and declined is not left behind as an empty row.
        if (w.NuevoSinGrabar() && w.DescartarNuevoAlSalir()) {
            // The mark is cleared only when the delete succeeded; otherwise it keeps the unsaved
            // new row marked.
            if (RutinasGen::ConReintento(w.App(), kModulo, QStringLiteral("GrabarAntesDeSalir%()"), TablaForm(w),
                                         [&] { rs.deleteRecord(); }))
                w.QuitarMarcaModificado();
        }
        return false;
    // Cancel, or closing the question without an answer, keeps the window open.
    default: return true;
    }
}

void OpcionMnt(FormularioMnt& w, int opcion, Recordset& rs)
{
    // An index outside LbOp, or a label that is missing, disabled or hidden, does nothing, so a
    // key shortcut cannot reach an option the window does not offer.
    if (opcion < 0 || opcion >= static_cast<int>(w.LbOp.size()) || !EnUso(w.LbOp[opcion]))
        return;
    switch (opcion) {
    case 0: w.OpcionSalir(); break;
    case 1: w.OpcionEliminar(); break;
    case 2:
        if (RegGrabar(w, rs))
            MensajeActualizando(w);
        break;
    case 3: w.OpcionNuevo(); break;
    case 4: w.OpcionFicha(); break;
    default: w.OpcionPropia(opcion); break;
    }
}

void RegSituar(FormularioMnt& w, int movimiento, Recordset& rs)
{
    // Only LegacyError is caught and reported; any other exception reaches the caller.
    try {
        switch (movimiento) {
        case 0: rs.moveFirst(); break;
        case 1:
            rs.movePrevious();
            // Previous at the start goes back to the first record, and next at the end goes to the
            // last, so the cursor never stays outside the records while there are any.
            if (rs.bof() && rs.recordCount() > 0)
                rs.moveFirst();
            break;
        // Search uses the window's name as the browse type.
        case 2: RegBuscar(w, rs, w.Nombre()); break;
        case 3:
            rs.moveNext();
            if (rs.eof() && rs.recordCount() > 0)
                rs.moveLast();
            break;
        case 4: rs.moveLast(); break;
        default: break;
        }
    } catch (const LegacyError& e) {
        RutinasGen::TratarError(w.App(), e, kModulo, QStringLiteral("RegSituar()"));
    }
}

void RegMover(FormularioMnt& w, int movimiento, Recordset& rs)
{
    // The navigation label must exist and be enabled; otherwise the move is ignored.
    if (movimiento < 0 || movimiento >= static_cast<int>(w.LbMov.size()) || !w.LbMov[movimiento]
        || !w.LbMov[movimiento]->isEnabled())
        return;
    CursorEspera reloj;
    // A failed save keeps the current record shown, with its typed values.
    if (!RegGrabar(w, rs))
        return;
    RegSituar(w, movimiento, rs);
    RegPresentar(w, rs);
    w.EnfocarCampo(w.UltimoCampo());
}

void RegBuscar(FormularioMnt& w, Recordset& rs, const QString& tipo)
{
    // With no records the browse window is not opened.
    if (Registros(rs) == 0) {
        w.App().prompter().info(QStringLiteral("No existen registros para seleccionar."));
        return;
    }
    // Records without a client code (banks) browse without one.
    const QString codigo = CodigoDe(rs);
    QString clave;
    {
        CursorEspera reloj;
        clave = w.BrwLlamada(tipo, codigo, QString());
    }
    // An empty key means the browse was cancelled; the cursor stays put.
    if (clave.isEmpty())
        return;
    // A bookmark is taken only when there is a current row. The invalid one otherwise means there
    // is nothing to restore.
    const Bookmark antes = rs.hasCurrent() ? rs.bookmark() : Bookmark();
    bool encontrado = false;
    IgnorarErrores("a key that cannot be sought counts as not found", [&] {
        encontrado = w.SituarClave(rs, clave);
    });
    // A key that is not found, or a search that throws, returns the cursor to the record shown
    // before.
    if (!encontrado && antes.isValid())
        rs.setBookmark(antes);
}

// ---- Window state ----------------------------------------------------------------------------

void HabilitarCampos(FormularioMnt& w, bool activar)
{
    // Disabling hides the value list, so it cannot stay open over locked fields.
    if (!activar && w.LsCmp && !w.LsCmp->isHidden())
        w.LsCmp->hide();
    for (const auto& [i, caja] : w.Cmp)
        if (caja && i >= 0 && i <= kUltimoIndice && caja->isEnabled() != activar)
            caja->setEnabled(activar);
    // Only ChInterviene 1 to 5 are switched. Disabling also unchecks them, so locked boxes never
    // show a checked state.
    for (int i = 1; i <= 5; ++i) {
        QCheckBox* ch = w.ChInterviene[i];
        if (!ch)
            continue;
        ch->setEnabled(activar);
        if (!activar)
            ch->setChecked(false);
    }
}

void HabilitarOpciones(FormularioMnt& w, bool activar)
{
    auto poner = [activar](QWidget* c) {
        if (c && c->isEnabled() != activar)
            c->setEnabled(activar);
    };
    for (QLabel* l : w.LbMnt)
        poner(l);
    for (QLabel* l : w.LbMov)
        poner(l);
    // Option 0 (exit) is never switched, so the window can always be left.
    for (int i : {1, 2, 4, 6, 5})
        poner(w.LbOp[i]);
    // A new record can always be created.
    if (w.LbOp[3] && !w.LbOp[3]->isEnabled())
        w.LbOp[3]->setEnabled(true);
}

void LimpiarCampos(FormularioMnt& w)
{
    // Only boxes with visible text are rewritten; blank ones are left alone.
    for (const auto& [i, caja] : w.Cmp)
        if (caja && i >= 0 && i <= kUltimoIndice && !TextoCampo(caja).trimmed().isEmpty())
            PonerTextoCampo(caja, QString());
    if (w.LsCmp)
        w.LsCmp->hide();
    if (w.LbCodigo)
        w.LbCodigo->clear();
    w.update();
}

// Everything from the first '(' on is replaced. For example, "Clientes (12)" with 13 gives
// "Clientes (13)", and "Clientes" with 0 gives "Clientes (0)".
QString TituloConRegistros(const QString& titulo, qint64 registros)
{
    const qsizetype p = titulo.indexOf(QLatin1Char('('));
    const QString n = QString::number(registros);
    if (p < 0)
        return titulo + QStringLiteral(" (") + n + QLatin1Char(')');
    return titulo.left(p) + QLatin1Char('(') + n + QLatin1Char(')');
}

void PresentarNumRegistros(FormularioMnt& w, const Recordset& rs)
{
    w.setWindowTitle(TituloConRegistros(w.windowTitle(), Registros(rs)));
}

QString TablaForm(FormularioMnt& w)
{
    const QString tabla = w.TablaDatos();
    // The message is shown, but the empty name is still returned; callers pass it on to their
    // retry reports.
    if (tabla.isEmpty())
        w.App().prompter().info(QStringLiteral("Form.Name no encontardo"));
    return tabla;
}

void MensajeActualizando(FormularioMnt& w)
{
    QLabel* aviso = w.LbActualizando;
    if (!aviso)
        return;
    // Placed by the save option's image, or by its label when the window has no image. The top is
    // clamped at 0 near the top edge.
    const QWidget* ancla = w.ImOp[2] ? static_cast<QWidget*>(w.ImOp[2]) : w.LbOp[2];
    if (ancla)
        aviso->move(ancla->x() + Pixeles(30), qMax(0, ancla->y() - Pixeles(300)));
    PonerColorTexto(aviso, w.App().ColorTexto);
    aviso->adjustSize();
    aviso->show();
    aviso->raise();
    // The notice hides after 400 ms. With the label as the timer's context, the call is dropped if
    // the label is destroyed first.
    QTimer::singleShot(400, aviso, [aviso] { aviso->hide(); });
}

void ImprimirFicha(FormularioMnt& w, const QString& codigo, const std::function<void(const QString&)>& listar)
{
    const QString c = codigo.trimmed();
    if (c.isEmpty())
        return;
    // Without a listing function the card is not printed, but the reports are still released and
    // the focus is restored.
    if (listar)
        listar(c);
    if (w.App().DescargarInformesFicha) {
        // A failure while releasing the reports is ignored, so the focus and the cursor are always
        // restored.
        try {
            w.App().DescargarInformesFicha();
        } catch (...) {
        }
    }
    w.EnfocarCampo(w.UltimoCampo());
    Cursor::Normal();
}

// ---- Tabs ------------------------------------------------------------------------------------

void CambiarCarpeta(FormularioMnt& w, int carpeta, Recordset& rs, Qt::MouseButton boton)
{
    // The tab must exist and be enabled.
    if (carpeta < 0 || carpeta >= static_cast<int>(w.LbMnt.size()) || !w.LbMnt[carpeta]
        || !w.LbMnt[carpeta]->isEnabled())
        return;
    // The window's own tab (an empty number reads as 0).
    if (SpanishFormat::parseInteger(w.Parametro.trimmed()).value_or(0) == carpeta)
        return;
    QString clave;
    // Right button: a record of that tab is picked first, using the current record's code or else
    // the window's CodigoCliente. Cancelling stops the switch. A left click goes on with an empty
    // key, and other buttons do nothing.
    if (boton == Qt::RightButton) {
        QString codigo = CodigoDe(rs);
        if (codigo.isEmpty())
            codigo = w.CodigoCliente;
        clave = BrwSubMnt(w, carpeta, codigo);
        if (clave.isEmpty())
            return;
        w.repaint();
    } else if (boton != Qt::LeftButton) {
        return;
    }
    // The record is saved before leaving. A failed save keeps the window open, with no request
    // left in Peticion.
    if (!RegGrabar(w, rs))
        return;
    w.Peticion = {carpeta, clave};
    w.Cerrar();
}

QString BrwSubMnt(FormularioMnt& w, int carpeta, const QString& codigoCliente)
{
    const QString tipo = w.TipoBrwCarpeta(carpeta);
    // A tab without a browse type returns "" without opening anything.
    return tipo.isEmpty() ? QString() : w.BrwLlamada(tipo, codigoCliente, QString());
}

// ---- Look and help line ----------------------------------------------------------------------

void AspectoMnt(FormularioMnt& w)
{
    AppState& app = w.App();
    AspectoForm(app, &w, 0, 0, true, true);
    IniAyuda(w);

    // Each of the two tab labels fills its frame below an 80-twip strip, and is raised above the
    // frame it sits on.
    for (int i = 0; i < 2; ++i) {
        QLabel* tab = w.LbMnt[i];
        QFrame* forma = w.Carpeta[i];
        if (!tab || !forma)
            continue;
        const QRect r = forma->geometry();
        tab->setGeometry(r.x(), r.y() + Pixeles(80), r.width(), r.height() - Pixeles(80));
        tab->setToolTip(QString());
        tab->setCursor(Qt::WhatsThisCursor);
        PonerColorTexto(tab, app.ColorBlanco);
        PonerColorFondo(forma, app.ColorBorde);
        tab->raise();
    }

    for (int i = 0; i < 9; ++i) {
        QLabel* op = i < static_cast<int>(w.LbOp.size()) ? w.LbOp[i] : nullptr;
        QLabel* mov = i < static_cast<int>(w.LbMov.size()) ? w.LbMov[i] : nullptr;
        // The images are drawn as buttons beneath the option and move labels, and take the label's
        // tooltip.
        for (auto [imagen, etiqueta] : {std::pair{w.ImOp[i], op}, std::pair{w.ImMov[i], mov}}) {
            if (!imagen)
                continue;
            imagen->setCursor(Qt::WhatsThisCursor);
            if (etiqueta)
                imagen->setToolTip(etiqueta->toolTip());
            imagen->setPixmap(MenuConIconos::BotonDebajo(app.ColorAPL, imagen->size()));
            imagen->raise();
        }
        // The labels are raised after their images, so the text stays on top of the drawn button.
        for (QLabel* etiqueta : {mov, op}) {
            if (!etiqueta)
                continue;
            etiqueta->raise();
            etiqueta->setCursor(Qt::WhatsThisCursor);
            PonerColorTexto(etiqueta, app.ColorTextoCampo);
        }
    }

    // The year label is placed beside the title (left 10300) or by the first tab (left 10000). Its
    // top is the anchor's y in twips plus 90 or 120: a title at 300 twips puts it at 390.
    if (w.LbVRO) {
        w.LbVRO->hide();
        if (w.EjercicioEnTitulo) {
            const int arriba = w.LbTitulo ? PixelesATwips(w.LbTitulo->y()) + 90 : 90;
            PresentarEjercicio(app, w.LbVRO, 10300, arriba);
        } else {
            const int arriba = w.LbMnt[0] ? PixelesATwips(w.LbMnt[0]->y()) + 120 : 120;
            PresentarEjercicio(app, w.LbVRO, 10000, arriba);
        }
    }
    if (w.LbCod) {
        w.LbCod->setFont(FuenteWindows(QStringLiteral("Arial"), 11));
        PonerColorTexto(w.LbCod, app.ColorBlanco);
        PonerColorFondo(w.LbCod, app.ColorAcento);
        w.LbCod->clear();
    }
    if (w.LbCodigo) {
        PonerColorFondo(w.LbCodigo, app.ColorBorde);
        PonerColorTexto(w.LbCodigo, app.ColorBlanco);
    }
    if (w.LbMnt[0])
        w.LbMnt[0]->setText(QStringLiteral("CONCEPTOS"));
    if (w.LbMnt[1])
        w.LbMnt[1]->setText(QStringLiteral("INCIDENCIAS"));
    if (w.ImVistaGen)
        w.ImVistaGen->hide();
}

void IniAyuda(FormularioMnt& w)
{
    const AppState& app = w.App();
    if (w.LbAyuda) {
        w.LbAyuda->clear();
        w.LbAyuda->setFont(FuenteWindows(QStringLiteral("Microsoft Sans Serif"), 9));
        PonerColorTexto(w.LbAyuda, app.ColorTextoCampo);
        PonerColorFondo(w.LbAyuda, app.ColorFondo);
    }
    // The info icon starts hidden; LeerAyudaCampo shows it only when a field has help. It sits 50
    // twips above the help line, clamped at 0.
    if (w.ImInfo) {
        w.ImInfo->hide();
        w.ImInfo->setPixmap(MenuConIconos::ImInfo(app.ColorAPL));
        w.ImInfo->adjustSize();
        if (w.LbAyuda)
            w.ImInfo->move(w.LbAyuda->x(), qMax(0, w.LbAyuda->y() - Pixeles(50)));
    }
}

QString LeerAyudaCampo(FormularioMnt& w, int indice)
{
    const AppState& app = w.App();
    QString texto;
    // Without a help file the text stays empty, so the icon is hidden and "" returned.
    if (!app.FicheroIniAyuda.isEmpty())
        texto = RutinasGen::LeerIni(app, app.FicheroIniAyuda, w.Nombre(), QString::number(indice));
    if (texto.isEmpty()) {
        if (w.ImInfo)
            w.ImInfo->hide();
        return {};
    }
    texto.replace(QLatin1Char('|'), QLatin1Char('\n'));
    if (w.ImInfo) {
        w.ImInfo->show();
        w.ImInfo->raise();
    }
    return QString(7, QLatin1Char(' ')) + texto;
}

void PresentarEjercicio(const AppState& app, QLabel* etiqueta, int izquierda, int arriba)
{
    if (!etiqueta)
        return;
    // The year is the static AppState::Ejercicio, the same for every window.
    etiqueta->setText(QStringLiteral("EJERCICIO ") + QString::number(AppState::Ejercicio));
    PonerColorTexto(etiqueta, app.ColorBorde);
    etiqueta->setFont(FuenteWindows(QStringLiteral("Arial"), 10));
    etiqueta->adjustSize();
    etiqueta->move(Pixeles(izquierda), Pixeles(arriba));
    etiqueta->show();
}

QString TituloCliente(const QString& codigo, const QString& apellido1, const QString& apellido2,
                      const QString& nombre)
{
    const QString nombreCompleto = NombreApellidos(apellido1, apellido2, nombre);
    // With no name parts the result is just the trimmed code and two blanks, with no " - ".
    if (nombreCompleto.isEmpty())
        return codigo.trimmed() + QStringLiteral("  ");
    return codigo.trimmed() + QStringLiteral(" - ") + nombreCompleto + QStringLiteral("  ");
}

QString TituloCliente(const FormularioMnt& entradaDatos)
{
    // Fields 0, 2, 3 and 4 are code, first surname, second surname and name, in that order.
    return TituloCliente(entradaDatos.TextoCmp(0), entradaDatos.TextoCmp(2), entradaDatos.TextoCmp(3),
                         entradaDatos.TextoCmp(4));
}

// ---- Keys, value list, municipality, calculator ---------------------------------------------

bool TeclasMnt(FormularioMnt& w, int tecla, Qt::KeyboardModifiers estado)
{
    switch (tecla) {
    // F5 to F8 act whatever modifiers are held.
    case Qt::Key_F5: w.LbMov_Click(0); return true;
    case Qt::Key_F6: w.LbMov_Click(1); return true;
    case Qt::Key_F7: w.LbMov_Click(3); return true;
    case Qt::Key_F8: w.LbMov_Click(4); return true;
    default: break;
    }
    // Control must be the only modifier, apart from the keypad flag. For example, Ctrl+Shift+G
    // returns false.
    if ((estado & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return false;
    switch (tecla) {
    case Qt::Key_A: w.LbOp_Click(5); return true;
    case Qt::Key_E: w.LbOp_Click(1); return true;
    case Qt::Key_F: w.LbOp_Click(4); return true;
    case Qt::Key_G: w.LbOp_Click(2); return true;
    case Qt::Key_N: w.LbOp_Click(3); return true;
    case Qt::Key_R: w.LbOp_Click(6); return true;
    case Qt::Key_B: w.LbMov_Click(2); return true;
    default: return false;
    }
}

void PonerAyudaCampo(const AppState& app, const QString& ventana, int indice, QWidget* campo)
{
    if (app.FicheroIniAyuda.isEmpty() || !campo)
        return;
    const QString texto = RutinasGen::LeerIni(app, app.FicheroIniAyuda, ventana, QString::number(indice));
    if (!texto.isEmpty())
        campo->setToolTip(QString(texto).replace(QLatin1Char('|'), QLatin1Char('\n')));
}

void PresentarLista(QListWidget* lista, QWidget* campo, int indice)
{
    if (!lista)
        return;
    // The list is hidden first, so a field without a list never leaves another field's list open.
    if (!lista->isHidden())
        lista->hide();
    if (!campo)
        return;
    const QString tag = TagCampo(campo);
    // From character 5 on, the tag describes the list. Blank or "@" means the field has none.
    const QString parte = tag.mid(5);
    if (parte.trimmed().isEmpty() || parte.trimmed() == QLatin1String("@"))
        return;
    const DescriptorCampo d = DescriptorCampo::Leer(tag);
    lista->clear();

    // The values start 6 characters further on, split on "|". Only items at even positions are
    // listed: "A|Alta|B|Baja" lists A and B.
    const QStringList items = parte.mid(6).split(QLatin1Char('|'));
    for (qsizetype i = 0; i < items.size(); i += 2)
        lista->addItem(items[i]);

    QWidget* ventana = lista->parentWidget();
    QRect r = campo->geometry();
    // The field's position is mapped into the list's parent when the two have different parents,
    // so the list opens under the field.
    if (ventana && campo->parentWidget() != ventana)
        r = QRect(ventana->mapFromGlobal(campo->mapToGlobal(QPoint(0, 0))), campo->size());
    int x = r.x();
    int y = r.y() + r.height() + Pixeles(15);
    // 195 twips a row, or the list's own row height when its font needs more: every row the
    // descriptor asks for is shown whole, so that a mouse reaches each value.
    const int altoFila = lista->count() > 0 ? std::max(Pixeles(195), lista->sizeHintForRow(0)) : Pixeles(195);
    // Rows times row height plus both frames. Five rows of 16 px with a 1 px frame give 82.
    const int alto = d.FilasLista * altoFila + 2 * lista->frameWidth();
    int ancho = 0;
    // A list part starting with '*' is as wide as the field plus 15 twips. Otherwise the
    // descriptor's width is used, shifted left to end 15 twips past the field's right edge when it
    // would reach the window's edge.
    if (parte.startsWith(QLatin1Char('*'))) {
        ancho = r.width() + Pixeles(15);
    } else {
        ancho = Pixeles(d.AnchoLista);
        if (ventana && x + ancho >= ventana->width())
            x = r.x() + r.width() + Pixeles(15) - ancho;
    }
    // A list that would run past the window's bottom edge opens above its field.
    if (ventana && y + alto > ventana->height() && r.y() - Pixeles(15) - alto >= 0)
        y = r.y() - Pixeles(15) - alto;
    lista->setGeometry(x, y, ancho, alto);
    const int fila = BuscarEnLista(lista, TextoCampo(campo));
    // The row matching the field's text is selected, or the first row when nothing matches. An
    // empty list selects none.
    if (lista->count() > 0)
        lista->setCurrentRow(fila < 0 ? 0 : fila);
    // The field index is stored on the list; AceptarLista and TeclaLista read it back.
    lista->setProperty("Tag", indice);
    lista->show();
    lista->raise();
}

int BuscarEnLista(const QListWidget* lista, const QString& texto)
{
    if (!lista)
        return -1;
    // An exact, case-sensitive match; the first equal item wins.
    for (int i = 0; i < lista->count(); ++i)
        if (lista->item(i)->text() == texto)
            return i;
    return -1;
}

void AceptarLista(FormularioMnt& w)
{
    QListWidget* lista = w.LsCmp;
    if (!lista)
        return;
    const int indice = lista->property("Tag").toInt();
    QWidget* campo = w.Campo(indice);
    if (!campo)
        return;
    // The record is marked even when no item is selected and the text does not change.
    w.MarcarModificado();
    if (const QListWidgetItem* item = lista->currentItem())
        PonerTextoCampo(campo, item->text());
    campo->setFocus(Qt::OtherFocusReason);
    // A synthetic Tab sent to the window moves the focus on, as if the user had pressed it.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &tab);
    // The next list field shows its own list; any other control (a button, the notes) would leave
    // this one open over the window.
    if (lista->property("Tag").toInt() == indice && !campo->hasFocus())
        lista->hide();
}

bool TeclaLista(FormularioMnt& w, int tecla, Qt::KeyboardModifiers)
{
    switch (tecla) {
    case Qt::Key_Return:
    case Qt::Key_Enter: AceptarLista(w); return true;
    case Qt::Key_Escape: {
        // Back to the field, with the list closed.
        if (w.LsCmp) {
            // The field gets the focus before the list hides, so the focus does not fall to
            // another control.
            w.EnfocarCampo(w.LsCmp->property("Tag").toInt());
            w.LsCmp->hide();
        }
        return true;
    }
    default: return false;
    }
}

bool AsignarCampos(FormularioMnt& w, const std::vector<std::pair<int, QString>>& valores)
{
    bool cambio = false;
    for (const auto& [i, valor] : valores) {
        if (!w.Campo(i))
            continue;
        // Exact comparison: only a real difference writes the field and counts as a change.
        if (w.TextoCmp(i) != valor) {
            w.PonerTextoCmp(i, valor);
            cambio = true;
        }
    }
    if (cambio)
        w.MarcarModificado();
    return cambio;
}

void MostrarCalculadora(FormularioMnt& w)
{
    // The calculator is parented to the window, with an empty starting value.
    Selectores::PedirCalculadora(w.App(), QString(), &w);
}


bool DefineCamposMnt(AppState& app, FormularioMnt& ventana)
{
    // Key preview is turned on before the boxes are defined and again after.
    ventana.ActivarVistaPreviaTeclas();
    ventana.setUpdatesEnabled(true);
    const QList<CampoMnt>& tabla = ventana.TablaCampos();
    if (tabla.isEmpty()) {
        app.prompter().info(QStringLiteral("CASE No informado"));
        return false;
    }
    // Entries whose box the window lacks are skipped. Only one-line edits get the maintenance key
    // and focus routines from InstalarCampo.
    for (const CampoMnt& c : tabla) {
        QWidget* caja = ventana.Campo(c.indice);
        if (!caja)
            continue;
        DefineCampo(app, caja, c.ayuda, c.Campo(), c.Tipo(), CamposMnt::ParteLista(app, c));
        if (auto* linea = qobject_cast<QLineEdit*>(caja))
            ventana.InstalarCampo(linea, c.indice);
    }
    ventana.ActivarVistaPreviaTeclas();
    return true;
}

}  // namespace RutinasMnt
