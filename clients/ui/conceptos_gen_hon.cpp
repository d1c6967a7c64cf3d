/*
 * Raises or lowers every fee in ConceptosGenerales, either by an amount or by a percentage.
 * ConceptosGenHon asks for the kind and the value, confirms with HonorariosGen::Pregunta, and
 * leaves "I;value" or "P;value" in app_.ValorRetorno, which is cleared when the dialog is left any
 * other way. The caller reads that text and gives it to AplicarAjusteHonorarios. That function
 * parses it again with LeerAjuste and rewrites each fee through NuevoHonorario inside one
 * transaction, trying again when the error handler answers retry.
 */
#include "clients/ui/conceptos_gen_hon.h"
#include "foundation/importe_tecleado.h"

#include "foundation/app_state.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/ayuda.h"
#include "foundation/ui/descriptor_campo.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/ui/teclado.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/core/cursor.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <stdexcept>

namespace {

const QString kTabla = QStringLiteral("ConceptosGenerales");
const QString kImporte = QStringLiteral("ImporteConcepto");

}  // namespace

namespace HonorariosGen {

std::optional<Ajuste> LeerAjuste(const QString& ajusteHonorarios)
{
    if (ajusteHonorarios.size() < 3 || ajusteHonorarios.at(1) != QLatin1Char(';'))
        return std::nullopt;
    const QChar tipo = ajusteHonorarios.at(0);
    if (tipo != QLatin1Char('I') && tipo != QLatin1Char('P'))
        return std::nullopt;
    // The value as the box's amount rule reads it: "0.500" is a half, never five hundred.
    const QString texto = ajusteHonorarios.mid(2);
    const std::optional<Currency> valor =
        texto.trimmed().isEmpty() ? std::nullopt : ImporteTecleado::Leer(texto, true).importe;
    if (!valor)
        return std::nullopt;
    if (tipo == QLatin1Char('P'))
        return Ajuste{tipo, valor->dividedBy(Currency::fromUnits(100))};
    return Ajuste{tipo, *valor};
}

Currency NuevoHonorario(Currency honorario, const Ajuste& ajuste, bool* negativo)
{
    const Currency nuevo = ajuste.tipo == QLatin1Char('P') ? honorario + honorario.times(ajuste.valor)
                                                           : honorario + ajuste.valor;
    if (nuevo.isNegative()) {
        if (negativo)
            *negativo = true;
        return Currency();
    }
    return nuevo;
}

QString Pregunta(bool porcentaje, const QString& valor)
{
    // The wording depends on a leading minus sign in the text as typed; the text itself, sign
    // included, goes into the question unchanged.
    const bool menos = valor.startsWith(QLatin1Char('-'));
    QString texto;
    if (porcentaje)
        texto = QStringLiteral("Todos los honorarios se ")
                + (menos ? QStringLiteral("decrementarán") : QStringLiteral("incrementarán"))
                + QStringLiteral(" en un ") + valor + QStringLiteral(" %");
    else
        texto = QStringLiteral("A todos los honorarios se les ")
                + (menos ? QStringLiteral("restará") : QStringLiteral("añadirá"))
                + QStringLiteral(" un importe de ") + valor;
    return texto + QStringLiteral("\n¿Deséa continuar?");
}

bool AplicarAjusteHonorarios(AppState& app, Database& db, const QString& ajusteHonorarios,
                             const QString& modulo)
{
    const std::optional<Ajuste> ajuste = LeerAjuste(ajusteHonorarios);
    if (!ajuste)
        return false;
    bool negativos = false;
    // Each pass is one attempt. A LegacyError that the handler answers with retry starts the whole
    // pass again, any other answer gives up, and a successful commit leaves the loop. negativos is
    // reset on each attempt, so the closing message depends only on the attempt that committed.
    for (;;) {
        negativos = false;
        Cursor::Espera();
        try {
            Transaction transaccion(db);
            TableCursorOptions opciones;
            // No index is used; the rows are visited in NUMREG order.
            opciones.index.clear();
            opciones.orderBy = {QStringLiteral("NUMREG")};
            Recordset rs = db.openTable(kTabla, opciones);
            for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
                const DbValue honorario = rs.field(kImporte);
                // A fee that was never set stays unset.
                if (honorario.isNull())
                    continue;
                rs.edit();
                rs.setField(kImporte, NuevoHonorario(honorario.toCurrency(), *ajuste, &negativos));
                rs.update();
            }
            transaccion.commit();
            break;
        } catch (const LegacyError& e) {
            if (RutinasGen::TratarError(app, e, modulo, QStringLiteral("ActualizarHonorarios()"), kTabla)
                != RutinasGen::RespuestaReintentar) {
                Cursor::Normal();
                return false;
            }
        } catch (const std::overflow_error&) {
            // A new fee past what an amount holds: the transaction goes back whole.
            Cursor::Normal();
            app.prompter().info(QStringLiteral("El importe no cabe: algún honorario pasaría del mayor importe "
                                               "posible.\n\nNo se ha actualizado ningún honorario."));
            return false;
        }
    }
    Cursor::Normal();
    if (negativos)
        app.prompter().info(QStringLiteral("Al actualizarse el valor de los honorarios\nalgunos importes "
                                           "pasan a ser negativos.\n\nEstos importes se dejarán a cero."));
    return true;
}

}  // namespace HonorariosGen

// ---- ConceptosGenHon ---------------------------------------------------------------------------

ConceptosGenHon::ConceptosGenHon(AppState& app, QWidget* parent) : QDialog(parent), app_(app)
{
    setObjectName(QStringLiteral("ConceptosGenHon"));
    setWindowTitle(QStringLiteral("Actualizar Honorarios"));
    // Cleared at once, so a dialog closed without Aceptar hands back nothing.
    app_.ValorRetorno = QString();

    LbActualizar = new QLabel(QStringLiteral("Actualizar por :"), this);
    LbActualizar->setObjectName(QStringLiteral("LbActualizar"));
    Op[0] = new QRadioButton(QStringLiteral("Importe"), this);
    Op[1] = new QRadioButton(QStringLiteral("Porcentaje"), this);
    LbValor = new QLabel(QStringLiteral("Valor"), this);
    LbValor->setObjectName(QStringLiteral("LbValor"));
    Cmp[0] = new QLineEdit(this);
    Cmp[0]->setObjectName(QStringLiteral("Cmp0"));
    Cmp[0]->setAlignment(Qt::AlignRight);
    LbValor->setBuddy(Cmp[0]);
    CmOp[0] = new QPushButton(QStringLiteral("&Salir"), this);
    CmOp[1] = new QPushButton(QStringLiteral("&Aceptar"), this);
    for (int i = 0; i < 2; ++i) {
        Op[i]->setObjectName(QStringLiteral("Op%1").arg(i));
        CmOp[i]->setObjectName(QStringLiteral("CmOp%1").arg(i));
        CmOp[i]->setAutoDefault(false);
        connect(Op[i], &QRadioButton::clicked, this, [this, i] { Op_Click(i); });
    }
    connect(CmOp[0], &QPushButton::clicked, this, &ConceptosGenHon::Salir);
    connect(CmOp[1], &QPushButton::clicked, this, &ConceptosGenHon::Aceptar);

    auto* rejilla = new QGridLayout(this);
    rejilla->addWidget(LbActualizar, 0, 0);
    rejilla->addWidget(Op[0], 0, 1);
    rejilla->addWidget(Op[1], 1, 1);
    rejilla->addWidget(LbValor, 2, 0);
    rejilla->addWidget(Cmp[0], 2, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmOp[1]);
    botones->addWidget(CmOp[0]);
    rejilla->addLayout(botones, 3, 0, 1, 2);
    setTabOrder(Cmp[0], CmOp[1]);

    RutinasMnt::AspectoForm(app_, this);
    RutinasMnt::DefineCampo(app_, Cmp[0], 0, QStringLiteral("Importe"), QStringLiteral("D1102"),
                            QStringLiteral("@"));
    // The value is typed in at most 9 characters, whatever the amount descriptor allows.
    Cmp[0]->setProperty("MaxLength", 9);
    for (QRadioButton* o : Op)
        PonerColorTexto(o, app_.ColorTexto);

    Teclado = new TecladoCampos(app_, this);
    Teclado->Instalar(Cmp[0], 0);
    Teclado->MostrarAyuda = [this] { RutinasGen::MostrarAyuda(app_); };
    Teclado->AlSalir = [this](int) { RutinasMnt::FormatearCampo(Cmp[0], true); };
    // Enter in the value box accepts and Escape leaves, the same as the two buttons; leaving the
    // box reformats its text.
    Teclado->TeclaPropia = [this](int, QKeyEvent* ke) {
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            Aceptar();
            return true;
        }
        if (ke->key() == Qt::Key_Escape) {
            Salir();
            return true;
        }
        return false;
    };
}

// Runs once, whether the caller calls it before exec or showEvent does. It starts on Importe with
// 0,00 and the focus in the value box.
void ConceptosGenHon::Form_Activate()
{
    if (activada_)
        return;
    activada_ = true;
    Op[0]->setChecked(true);
    Cmp[0]->setText(QStringLiteral("0,00"));
    Cmp[0]->setFocus();
}

void ConceptosGenHon::showEvent(QShowEvent* event)
{
    Form_Activate();
    QDialog::showEvent(event);
}

void ConceptosGenHon::Op_Click(int) { Cmp[0]->setFocus(); }

void ConceptosGenHon::Aceptar()
{
    // The box shows the number read before it is asked about and handed back, however the dialog
    // was accepted.
    RutinasMnt::FormatearCampo(Cmp[0], true);
    QString valor = Cmp[0]->text().trimmed();
    // An empty box is taken as 0,00, which the zero check below then refuses.
    if (valor.isEmpty()) {
        valor = QStringLiteral("0,00");
        Cmp[0]->setText(valor);
    }
    const std::optional<Currency> importe = ImporteTecleado::Leer(valor, true).importe;
    if (!importe) {
        app_.prompter().info(QStringLiteral("El valor informado para actualizar no es correcto."));
        Cmp[0]->setFocus();
        return;
    }
    if (importe->isZero()) {
        app_.prompter().info(QStringLiteral("Verificar los siguientes datos:\n\n- Se ha de informar "
                                            "algún valor para actualizar.\n"),
                             QStringLiteral("Validaciones"));
        Cmp[0]->setFocus();
        return;
    }
    const bool porcentaje = Op[1]->isChecked();
    if (!app_.prompter().yesNo(HonorariosGen::Pregunta(porcentaje, valor), MsgIcon::Question,
                               windowTitle() + QStringLiteral(" - ATENCIÓN !!!"))) {
        Cmp[0]->setFocus();
        return;
    }
    // The text handed back is the formatted box text, not the parsed number, so LeerAjuste reads
    // it again the same way.
    app_.ValorRetorno = (porcentaje ? QStringLiteral("P;") : QStringLiteral("I;")) + valor;
    cerrando_ = true;
    accept();
}

void ConceptosGenHon::Salir()
{
    app_.ValorRetorno = QString();
    cerrando_ = true;
    QDialog::reject();
}

// A close from the window or from Escape goes through Salir, so the return value is cleared; once
// closing has started, further calls do nothing.
void ConceptosGenHon::reject()
{
    if (!cerrando_)
        Salir();
}
