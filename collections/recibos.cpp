/*
 * Lists the receipts or the summary of a remittance, and stamps the charge date on the invoices it
 * charged. LlenarCabecerasTMP copies the chosen invoices from Cabeceras into the scratch table
 * CabecerasTMP, filling nulls and optionally the amount captions. Listar reads that table or the
 * given query and splits the rows into charged and excluded through RutinasRemesa::Repartir. It
 * then builds the report rows with DatosListado, previews them and hands the split back to the
 * caller. EstamparCobradas takes that split, asks before replacing payment dates that differ from
 * the charge date, and Estampar writes the dates in one transaction. Listar therefore comes first,
 * and its Reparto feeds EstamparCobradas.
 */
#include "collections/recibos.h"

#include "collections/cabeceras_tmp.h"
#include "collections/informes_recibos.h"
#include "foundation/app_state.h"
#include "foundation/de_qox.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_imp_informes.h"
#include "platform/core/cursor.h"
#include "platform/core/legacy_error.h"
#include "platform/core/spanish_format.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/db/transaction.h"
#include "platform/report/print_service.h"

#include <QSet>
#include <QStringList>
#include <optional>

namespace RutinasRecibos {

namespace {

const QString kCabecerasTMP = QStringLiteral("CabecerasTMP");

// Each amount of an invoice with the caption the receipts window gives it.
struct RotuloImporte {
    const char* importe;
    const char* rotulo;
    const char* texto;
};
// Pairs each amount column with its caption column and the caption text; LlenarCabecerasTMP goes
// through them in this order.
const RotuloImporte kRotulos[] = {
    {"BaseImponible", "HonorariosTxt", kRotuloHonorarios},
    {"ProvisionFondos", "ProvisionesTxt", kRotuloProvisiones},
    {"Suplidos", "SuplidosTxt", kRotuloSuplidos},
    {"CuotaIVA", "IvaTxt", kRotuloIva},
    {"Retencion", "RetencionTxt", kRotuloRetencion},
    {"ImporteDescuento", "DescuentoTxt", kRotuloDescuento},
};

// Case-insensitive lookup returning -1 when absent, which lets callers skip columns the scratch
// table lacks.
int Indice(const QList<FieldDef>& campos, const char* nombre)
{
    for (int i = 0; i < campos.size(); ++i)
        if (campos[i].name.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// A null value reads as empty text.
QString Texto(const DbValue& v) { return v.isNull() ? QString() : v.toString(); }

// The firm's name, and the name and account of one of its banks.
struct DatosBanco {
    QString Empresa, Nombre, Cuenta;
};
// Only the first row of each query is used; a missing firm or bank leaves those texts empty.
DatosBanco LeerBanco(AppState& app, int banco)
{
    DatosBanco d;
    Recordset a = DeQox::Abrir(app, DeQox::Conexion::ConQox,
                               QStringLiteral("SELECT Nombre FROM [Asesoria] WHERE Asesor=0"));
    if (!a.eof())
        d.Empresa = Texto(a.field(0));
    Recordset b = DeQox::Abrir(app, DeQox::Conexion::ConQox,
                               QStringLiteral("SELECT NombreBanco, BancoEntidad, BancoOficina, BancoDC, BancoCuenta "
                                              "FROM [Bancos] WHERE Asesor=0 AND CodigoBanco=?"),
                               {DbValue(banco)});
    if (!b.eof()) {
        d.Nombre = Texto(b.field(0));
        // The account is entity, office, check digits and number joined by single blanks; a null
        // part leaves an empty piece between two blanks.
        d.Cuenta = QStringList{Texto(b.field(1)), Texto(b.field(2)), Texto(b.field(3)), Texto(b.field(4))}.join(u' ');
    }
    return d;
}

ReportControl* Control(Report& r, const QString& seccion, const QString& nombre)
{
    ReportSection* s = r.section(seccion);
    return s ? s->control(nombre) : nullptr;
}

void PonerEtiqueta(Report& r, const QString& seccion, const QString& nombre, const QString& texto,
                   const std::optional<QColor>& color = std::nullopt)
{
    // A control the report lacks is ignored, and the ink changes only when a colour is given.
    if (ReportControl* c = Control(r, seccion, nombre)) {
        c->caption = texto;
        if (color)
            c->setForeColor(*color);
    }
}

// The receipts: the dates and the text of the window, the firm on each receipt.
void PrepararRecibos(Report& r, const Listado& l, const QString& empresa)
{
    const QString seccion = QStringLiteral("Section1");
    // Receipts show the presentation date as issue date and the charge date as due date.
    PonerEtiqueta(r, seccion, QStringLiteral("LbEmpresa"), empresa);
    PonerEtiqueta(r, seccion, QStringLiteral("LbFExpedicion"), SpanishFormat::ddmmyyyy(l.FechaPresentacion));
    PonerEtiqueta(r, seccion, QStringLiteral("LbFVencimiento"), SpanishFormat::ddmmyyyy(l.FechaCargo));
    PonerEtiqueta(r, seccion, QStringLiteral("LbTexto"), l.Texto);
}

// The summary: the firm, the bank and its account, the theme's colours.
void PrepararResumen(AppState& app, Report& r, const DatosBanco& banco)
{
    const QString pagina = QStringLiteral("Pagina");
    // The firm, bank and account labels take the text colour; the two shapes take the border
    // colour and the footer totals the field-text colour, before the theme colouring runs.
    PonerEtiqueta(r, pagina, QStringLiteral("LbEmpresa"), banco.Empresa, app.ColorTexto);
    PonerEtiqueta(r, pagina, QStringLiteral("LbBanco"), banco.Nombre, app.ColorTexto);
    PonerEtiqueta(r, pagina, QStringLiteral("LbCuenta"), banco.Cuenta, app.ColorTexto);
    for (const QString& n : {QStringLiteral("Etiqueta3"), QStringLiteral("Etiqueta6")})
        if (ReportControl* c = Control(r, pagina, n))
            c->setBackColor(app.ColorBorde);
    for (const QString& n : {QStringLiteral("LbNumero"), QStringLiteral("FuncionRecibo"),
                             QStringLiteral("FuncionRemesa"), QStringLiteral("Función1")})
        if (ReportControl* c = Control(r, InformesRecibos::kPieApartado, n))
            c->setForeColor(app.ColorTextoCampo);
    RutinasImp::ColorearInforme(app, r);
}

// The rows a listing shows, from the rows read (`filas`, the selection as charged in the same
// order): the receipts, those charged; the summary, those charged and then those left out, each
// part under its own captions. A charged row shows the amount charged.
ReportData DatosListado(const ReportData& filas, const RutinasRemesa::Reparto& reparto, bool recibos)
{
    using namespace InformesRecibos;
    // Every column read, plus invoice name, motive, section caption, total caption and count
    // caption, in that order.
    QStringList columnas = filas.columns();
    columnas << kColumnaFactura << kColumnaMotivo << kColumnaApartado << kColumnaRotuloTotal
             << kColumnaRotuloNumero;
    ReportData datos(columnas);
    // Without a TotalFactura column the index is -1 and no value is replaced.
    const int total = filas.columnIndex(QStringLiteral("TotalFactura"));
    const auto anadir = [&](int i) {
        // reparto.Filas is indexed by row number, so it must hold one entry for each row read, in
        // the same order.
        const RutinasRemesa::FacturaRepartida& f = reparto.Filas[i];
        DbValues v;
        for (int c = 0; c < filas.columns().size(); ++c)
            v.push_back(c == total && !f.Motivo ? DbValue(f.Factura.Adeudo.TotalFactura) : filas.value(i, c));
        v.push_back(DbValue(Remesa::NombreFactura(f.Factura.Adeudo)));
        // An excluded row carries its motive, the excluded section caption and the excluded total
        // and count captions. A charged row gets nulls for motive and section plus the remittance
        // captions.
        if (f.Motivo)
            v.insert(v.end(), {DbValue(QStringLiteral("Motivo: ") + Remesa::TextoMotivo(*f.Motivo)),
                               DbValue(kApartadoExcluidas), DbValue(kTotalExcluidas), DbValue(kNumeroExcluidas)});
        else
            v.insert(v.end(), {DbValue(), DbValue(), DbValue(kTotalRemesa), DbValue(kNumeroRecibos)});
        datos.addRow(std::move(v));
    };
    // Charged rows come first, then excluded ones; receipts skip the second pass. Example: A
    // charged, B excluded, C charged gives A, C, B in the summary and A, C on the receipts.
    for (bool excluidas : {false, true}) {
        if (excluidas && recibos)
            break;
        for (int i = 0; i < filas.rowCount(); ++i)
            if (reparto.Filas[i].Motivo.has_value() == excluidas)
                anadir(i);
    }
    return datos;
}

}  // namespace

std::vector<RutinasRemesa::FacturaCobrada> LlenarCabecerasTMP(AppState& app, const SeleccionFacturas& seleccion,
                                                              bool rotulos)
{
    Database& tmp = DeQox::BaseDe(app, DeQox::Conexion::ConTmp);
    Database& fac = DeQox::BaseDe(app, DeQox::Conexion::ConQox);
    // Ensures the scratch table exists before its definition is read.
    RutinasImp::CrearCabecerasTMP(tmp);
    const QList<FieldDef> campos = tmp.tableDef(kCabecerasTMP).fields;
    QStringList origen, destino, marcas;
    // Each scratch field is read from the same Cabeceras column, or as NULL when Cabeceras lacks
    // it. This keeps the read and the insert aligned field by field.
    for (const FieldDef& f : campos) {
        destino << QLatin1Char('[') + f.name + QLatin1Char(']');
        marcas << QStringLiteral("?");
        origen << (fac.fieldExists(QStringLiteral("Cabeceras"), f.name) ? QLatin1Char('[') + f.name + QLatin1Char(']')
                                                                         : QStringLiteral("NULL"));
    }
    // FechaPago is appended after every scratch field, so it is read at index campos.size().
    const QString lectura = QStringLiteral("SELECT ") + origen.join(u',')
                            + QStringLiteral(", FechaPago FROM [Cabeceras] WHERE Asesor=0 AND "
                                             "CanalFactura=? AND NumeroFactura=?");
    const QString alta = QStringLiteral("INSERT INTO [CabecerasTMP] (") + destino.join(u',')
                         + QStringLiteral(") VALUES (") + marcas.join(u',') + QLatin1Char(')');
    // With captions requested, caption columns keep their nulls here, so the step below can tell
    // which are still unset.
    std::vector<bool> esRotulo(campos.size(), false);
    if (rotulos)
        for (const RotuloImporte& ri : kRotulos)
            if (const int i = Indice(campos, ri.rotulo); i >= 0)
                esRotulo[i] = true;

    std::vector<RutinasRemesa::FacturaCobrada> copiadas;
    // One row per invoice: a pick that names an invoice twice (also as "a" and "A ", which find the
    // same row) would list it, and charge it, twice.
    QSet<QPair<QString, qint64>> vistas;
    Transaction t(tmp);
    // The table is emptied inside the same transaction, so it holds only this selection.
    tmp.execute(QStringLiteral("DELETE FROM [CabecerasTMP]"));
    for (const RutinasRemesa::ClaveFactura& clave : seleccion) {
        fac.forEachRow(lectura, {DbValue(clave.Canal), DbValue(clave.Numero)}, [&](const Recordset& r) {
            const QString canal = r.field(QStringLiteral("CanalFactura")).toString();
            const qint64 numero = r.field(QStringLiteral("NumeroFactura")).toInt64();
            // The key is taken from the row found, not from the pick, so two picks that find the
            // same row share one key.
            if (vistas.contains({canal, numero}))
                return false;
            vistas.insert({canal, numero});
            DbValues valores;
            for (int i = 0; i < campos.size(); ++i) {
                DbValue v = r.field(i);
                // In other columns, a null becomes a single blank for text or memo, stays null for
                // dates, and becomes 0 for every other type.
                if (v.isNull() && !esRotulo[i]) {
                    const JetType tipo = campos[i].type;
                    if (tipo == JetType::Text || tipo == JetType::Memo)
                        v = DbValue(QStringLiteral(" "));
                    else if (tipo != JetType::DateTime)
                        v = DbValue(0);
                }
                valores.push_back(v);
            }
            // A caption is filled only when it is still null and its amount is a non-zero number.
            // Example: BaseImponible 100 with HonorariosTxt null gets kRotuloHonorarios; an amount
            // of 0 leaves it null.
            if (rotulos) {
                for (const RotuloImporte& ri : kRotulos) {
                    const int importe = Indice(campos, ri.importe);
                    const int rotulo = Indice(campos, ri.rotulo);
                    if (importe < 0 || rotulo < 0 || !valores[rotulo].isNull())
                        continue;
                    const std::optional<Currency> cantidad = amountOf(valores[importe]);
                    if (cantidad && !cantidad->isZero())
                        valores[rotulo] = DbValue(QString::fromUtf8(ri.texto));
                }
            }
            tmp.execute(alta, valores);
            // A null payment date becomes an invalid QDate; copiadas keeps the invoices in the
            // order first found.
            const DbValue pago = r.field(campos.size());
            copiadas.push_back({{canal, numero}, pago.isNull() ? QDate() : pago.toDate()});
            return false;
        });
    }
    t.commit();
    return copiadas;
}

ConsultaRemesa ConsultaCabecerasTMP()
{
    // The whole scratch table in the listings' order, with no parameters.
    return {QStringLiteral("SELECT * FROM [CabecerasTMP]") + RutinasRemesa::kOrdenListados, {}, true};
}

bool Listar(AppState& app, const Listado& l, RutinasRemesa::Reparto& listadas)
{
    // Cleared first, so a failed, empty or refused run hands back no split for EstamparCobradas to
    // stamp.
    listadas = {};
    bool mostrado = false;
    try {
        const bool recibos = l.Opcion == RutinasRemesa::kListarRecibos;
        ReportData filas;
        DatosBanco banco;
        std::vector<RutinasRemesa::FacturaCobrada> fechas;
        {
            CursorEspera espera;
            // Only a scratch-table listing fills CabecerasTMP, and only it gets payment dates from
            // that copy.
            if (l.Consulta.Temporal)
                fechas = LlenarCabecerasTMP(app, l.Seleccion, l.Rotulos);
            Recordset rs = DeQox::Abrir(app, l.Consulta.Temporal ? DeQox::Conexion::ConTmp : DeQox::Conexion::ConQox,
                                        l.Consulta.Sql, l.Consulta.Parametros);
            filas = ReportData::fromRecordset(rs);
            banco = LeerBanco(app, l.Banco);
        }
        std::vector<RutinasRemesa::FacturaSeleccionada> leidas;
        for (int i = 0; i < filas.rowCount(); ++i)
            leidas.push_back(RutinasRemesa::FacturaDeFila([&](const QString& campo) { return filas.value(i, campo); }));
        if (l.Consulta.Temporal)
            RutinasRemesa::PonerFechasPago(leidas, fechas);
        RutinasRemesa::Reparto reparto = RutinasRemesa::Repartir(std::move(leidas), l.Cobro);
        const ReportData datos = DatosListado(filas, reparto, recibos);
        // Receipts of credits only would be a blank page too: say so, and why they have none.
        if (!RutinasImp::HayDatosQueListar(app, datos)) {
            if (const auto excluidas = reparto.Excluidas(); !excluidas.empty())
                app.prompter().info(Remesa::MensajeExcluidos(excluidas, kSinRecibo));
            return false;
        }
        // A refusal of the invoice dates against the charge date stops the run before anything is
        // shown.
        if (!RutinasRemesa::AceptarFechasFactura(app, reparto.Admitidas(), l.FechaCargo, false))
            return false;

        std::unique_ptr<Report> rpt = recibos ? InformesRecibos::RptRecibo() : InformesRecibos::RptResumenRecibo();
        RutinasImp::AsignarDataMember(*rpt, l.Consulta.Tabla());
        if (recibos)
            PrepararRecibos(*rpt, l, banco.Empresa);
        else
            PrepararResumen(app, *rpt, banco);
        rpt->title = l.Titulo;
        rpt->tag = l.Titulo;
        RutinasImp::AjustarVentanaInforme(*rpt, 0, 0, false);
        RutinasImp::AñadirFormatosExportacion(*rpt);
        // Only the summary colours its six page labels with the accent colour.
        if (!recibos)
            for (int i = 1; i <= 6; ++i)
                if (ReportControl* c = Control(*rpt, QStringLiteral("Pagina"), QStringLiteral("Label%1").arg(i)))
                    c->setForeColor(app.ColorAcento);
        rpt->printDate = app.clock().now();

        app.impresion().preview(*rpt, datos);
        mostrado = true;
        // The split is handed back only after the preview returns. A LegacyError anywhere above
        // leaves it empty and returns false.
        listadas = std::move(reparto);
    } catch (const LegacyError& e) {
        RutinasGen::TratarError(app, e, l.Ventana, l.Rutina, l.Consulta.Tabla());
    }
    return mostrado;
}

void EstamparCobradas(AppState& app, const Listado& l, const RutinasRemesa::Reparto& listadas,
                      const RutinasRemesa::PasoRemesaFn& paso)
{
    Prompter& pr = app.prompter();
    // Excluded invoices are reported first, with the receipts text or the summary text depending
    // on the option.
    if (const auto excluidas = listadas.Excluidas(); !excluidas.empty())
        pr.info(Remesa::MensajeExcluidos(excluidas, l.Opcion == RutinasRemesa::kListarRecibos ? kSinRecibo
                                                                                              : kNoSeMarcan));

    // A payment date of its own is replaced only when the user says so; the charge date itself
    // asks nothing (the summary of the file just written).
    const std::vector<RutinasRemesa::FacturaSeleccionada> admitidas = listadas.Admitidas();
    // True for a valid payment date that differs from the charge date.
    const auto otraFecha = [&](const RutinasRemesa::FacturaSeleccionada& f) {
        return f.FechaPago.isValid() && f.FechaPago != l.FechaCargo;
    };
    std::vector<RutinasRemesa::FacturaCobrada> cobradas;
    for (const RutinasRemesa::FacturaSeleccionada& f : admitidas)
        if (otraFecha(f))
            cobradas.push_back({{f.Adeudo.CanalFactura, f.Adeudo.NumeroFactura}, f.FechaPago});
    // The question is asked only when such invoices exist. A No keeps them out while the rest are
    // still stamped. Example: three admitted, one paid on another date; Yes stamps three, No
    // stamps two.
    const bool sustituir =
        cobradas.empty()
        || pr.yesNo(RutinasRemesa::PreguntaCobradas(cobradas, l.FechaCargo, true), MsgIcon::Question,
                    QStringLiteral("Información"), 1);
    SeleccionFacturas claves;
    for (const RutinasRemesa::FacturaSeleccionada& f : admitidas)
        if (sustituir || !otraFecha(f))
            claves.push_back({f.Adeudo.CanalFactura, f.Adeudo.NumeroFactura});
    // With nothing to stamp, no transaction is opened.
    if (!claves.empty())
        Estampar(app, claves, l.FechaCargo, paso);
}

void Estampar(AppState& app, const SeleccionFacturas& facturas, const QDate& fechaCargo,
              const RutinasRemesa::PasoRemesaFn& paso)
{
    Database& fac = DeQox::BaseDe(app, DeQox::Conexion::ConQox);
    // Commit is reached only when EstamparFacturas returns normally.
    Transaction t(fac);
    RutinasRemesa::EstamparFacturas(fac, facturas, fechaCargo, paso);
    t.commit();
}

}  // namespace RutinasRecibos
