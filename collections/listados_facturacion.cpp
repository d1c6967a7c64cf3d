/*
 * Builds and previews three invoicing listings: a journal of invoices (by client or by date), a
 * summary of amounts per client, and a list of incidents. Each listing starts from initial field
 * texts, checks the typed fields, then runs its queries under RutinasGen::ConReintento. It stops
 * when nothing was found, and otherwise shows a report whose amount columns are adjusted and whose
 * header labels are filled in by a `propios` step. The incidents listing first copies the period's
 * incidents, with each client's name, into IncidenciasTMP in the temporary database, and lists
 * from there. Landscape previews go through MostrarApaisado.
 */
#include "collections/listados_facturacion.h"

#include "collections/informes_listados.h"
#include "foundation/app_state.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_tablas.h"
#include "foundation/rutinas_imp_impresora.h"
#include "foundation/rutinas_imp_informes.h"
#include "foundation/rutinas_mnt_busquedas.h"
#include "platform/core/spanish_format.h"
#include "platform/db/database.h"
#include "platform/db/schema.h"
#include "platform/db/transaction.h"

namespace ListadosFacturacion {
namespace {

// These names are passed to RutinasGen::ConReintento together with each listing's step.
const QString kLimitesDiario = QStringLiteral("LimitesDiario");
const QString kLimitesResumen = QStringLiteral("LimitesResumen");
const QString kLimitesIncidencias = QStringLiteral("LimitesIncidencias");
const QString kIncidenciasTMP = QStringLiteral("IncidenciasTMP");

// Apellido1 & ' ' & Apellido2 & ' ' & Nombre, a missing part counting as empty.
const QString kNombre = QStringLiteral(
    "(COALESCE(Apellido1,'') || ' ' || COALESCE(Apellido2,'') || ' ' || COALESCE(Nombre,''))");

// The six parameters are, in order, the series range, the bank range and the date range, matching
// the values FilasDiarioPorFecha binds.
const QString kSqlDiarioFecha = QStringLiteral("SELECT *, ") + kNombre
    + QStringLiteral(" AS vNombre FROM [Cabeceras] WHERE Asesor=0 AND (CanalFactura BETWEEN ? AND ?) "
                     "AND (BancoAsesorRemesa BETWEEN ? AND ?) AND (FechaFactura BETWEEN ? AND ?) "
                     "ORDER BY FechaFactura, CanalFactura, NumeroFactura");

bool EnBlanco(const QString& t) { return t.trimmed().isEmpty(); }

// A sum of amounts as the query returns it (ten-thousandths), as an amount; Null is 0.
DbValue Importe(const DbValue& v)
{
    // A value that is already a currency passes through unchanged.
    if (v.kind() == DbValue::Kind::Currency)
        return v;
    if (v.isNull())
        return DbValue(Currency());
    // Any other value is read as raw ten-thousandths, so a raw sum of 25000 becomes an amount of
    // 2.5.
    return DbValue(Currency::fromRaw(v.toInt64()));
}

TableDef DefinicionIncidenciasTMP()
{
    TableDef t;
    t.name = kIncidenciasTMP;
    t.fields = {FieldDef::ofType(QStringLiteral("FechaIncidencia"), JetType::DateTime),
                FieldDef::text(QStringLiteral("Codigo"), 9),
                FieldDef::counter(QStringLiteral("Contador")),
                FieldDef::text(QStringLiteral("NombreCliente"), 90),
                FieldDef::text(QStringLiteral("DescripcionConcepto"), 50),
                FieldDef::ofType(QStringLiteral("ImporteConcepto"), JetType::Currency),
                FieldDef::ofType(QStringLiteral("ImporteProvision"), JetType::Currency),
                FieldDef::ofType(QStringLiteral("ImporteSuplidos"), JetType::Currency)};
    // FechaIncidencia, Codigo and Contador form the unique primary key. The Contador counter keeps
    // two incidents of the same date and code apart, and FilasIncidencias sorts on it to get back
    // the order the rows were inserted.
    IndexDef principal;
    principal.name = QStringLiteral("Principal");
    principal.fields = {{QStringLiteral("FechaIncidencia"), false},
                        {QStringLiteral("Codigo"), false},
                        {QStringLiteral("Contador"), false}};
    principal.primary = true;
    principal.unique = true;
    t.indexes = {principal};
    return t;
}

// A label of the report, wherever it is.
ReportControl* Etiqueta(Report& r, const QString& seccion, const QString& nombre)
{
    // A missing section or control gives null. Every caller checks for null before setting a
    // caption or colour.
    ReportSection* s = r.section(seccion);
    return s ? s->control(nombre) : nullptr;
}

// A landscape listing's preview: this job in landscape, the next one portrait again.
void MostrarApaisado(AppState& app, Report& informe, const ReportData& filas, RutinasImp::PasosInforme pasos)
{
    // `pasos` is a copy, so setting `ancho` here does not change the caller's steps.
    pasos.ancho = true;
    RutinasImp::ConfigurarImpresora(app, 1, 2);
    RutinasImp::MostrarInforme(app, informe, filas, pasos);
    // This runs after the preview returns, so the next print job starts from the second setting
    // again.
    RutinasImp::ConfigurarImpresora(app, 1, 1);
}

}  // namespace

// ---- Dates --------------------------------------------------------------------------------------

QString FechaFinalInicial(const QDate& hoy)
{
    // The default end is "31-12" when today's year is past the working year, or when today's day
    // and month do not exist in the working year (29-02 in a non-leap year). Otherwise it is
    // today's "dd-mm".
    if (hoy.year() > AppState::Ejercicio || !QDate(AppState::Ejercicio, hoy.month(), hoy.day()).isValid())
        return QStringLiteral("31-12");
    return SpanishFormat::ddmm(hoy);
}

// ---- Journal ------------------------------------------------------------------------------------

TextosDiario ValoresInicialesDiario(const QDate& hoy)
{
    TextosDiario c;
    c[kFechaInicial] = QStringLiteral("01-01");
    c[kFechaFinal] = FechaFinalInicial(hoy);
    // This client code is not blank, so DiarioPorCliente is true and a fresh window starts in
    // by-client mode.
    c[kCodigoD] = QStringLiteral("ZZZZZZZZZ");
    return c;
}

int NumeroBanco(const QString& texto)
{
    const QString t = texto.trimmed();
    bool ok = false;
    const int n = t.toInt(&ok);
    // Only plain ASCII digits count, after trimming. "+7" or "7a" give -1, which ComprobarDiario
    // reports as a remittance that does not exist.
    return ok && SpanishFormat::isAsciiDigits(t) ? n : -1;
}

Comprobacion ComprobarDiario(const TextosDiario& campos, const std::function<bool(int)>& existeBanco)
{
    // The date checks come first. The bank is looked at only when both dates pass.
    Comprobacion c = ComprobarFechas(campos[kFechaInicial], campos[kFechaFinal]);
    if (!c.Correcta())
        return c;
    if (!EnBlanco(campos[kBanco])) {
        const int banco = NumeroBanco(campos[kBanco]);
        // `existeBanco` is called only for a well-formed number. A blank bank field skips this
        // check completely.
        if (banco < 0 || !existeBanco(banco))
            return {QStringLiteral("El número de remesa informado no existe."), kTituloInformacion, kBanco};
    }
    return {};
}

bool ExisteBanco(AppState& app, int codigo)
{
    // Any Bancos row with this code and Asesor=0 counts as existing.
    Recordset rs = DeQox::Abrir(app, DeQox::Conexion::ConQox,
                                QStringLiteral("SELECT 1 FROM [Bancos] WHERE Asesor=0 AND CodigoBanco=?"),
                                {DbValue(codigo)});
    return !rs.eof();
}

bool DiarioPorCliente(const TextosDiario& campos)
{
    // Either client code being filled selects the by-client journal.
    return !EnBlanco(campos[kCodigoF]) || !EnBlanco(campos[kCodigoD]);
}

DeQox::ParametrosCabecerasGrupos ParametrosDiario(const TextosDiario& campos)
{
    DeQox::ParametrosCabecerasGrupos p;
    // A blank series covers the range "" to "ZZ". A typed series covers just that series,
    // untrimmed.
    if (EnBlanco(campos[kCodigoG])) {
        p.CanalDesde = QString();
        p.CanalHasta = QStringLiteral("ZZ");
    } else {
        p.CanalDesde = p.CanalHasta = campos[kCodigoG];
    }
    p.CDesde = campos[kCodigoF].trimmed();
    p.CHasta = campos[kCodigoD].trimmed();
    // An unreadable limit becomes a null QDate. ComprobarDiario is expected to have rejected it
    // before this.
    p.FDesde = FechaLimite(campos[kFechaInicial]).value_or(QDate());
    p.FHasta = FechaLimite(campos[kFechaFinal]).value_or(QDate());
    // A blank bank covers remittances 0 to 99. A typed one covers just its number.
    if (EnBlanco(campos[kBanco])) {
        p.RemesaDesde = 0;
        p.RemesaHasta = 99;
    } else {
        p.RemesaDesde = p.RemesaHasta = NumeroBanco(campos[kBanco]);
    }
    return p;
}

QString TextoRemesa(const TextosDiario& campos)
{
    if (EnBlanco(campos[kBanco]))
        return QStringLiteral("Todas las remesas");
    // The parsed number is shown, so " 05" appears as "5".
    return QStringLiteral("Número de remesa :  ") + QString::number(NumeroBanco(campos[kBanco]));
}

ReportData FilasDiarioPorCliente(AppState& app, const DeQox::ParametrosCabecerasGrupos& p)
{
    // The first three columns come from the group and the rest are read by name from the group's
    // invoices. The loop below starts at index 3 because of this order.
    QStringList columnas{QStringLiteral("Codigo"), QStringLiteral("Nif"), QStringLiteral("NombreEnvio"),
                         QStringLiteral("FechaFactura"), QStringLiteral("CanalFactura"),
                         QStringLiteral("NumeroFactura")};
    columnas += InformesListados::ColumnasImportes();
    ReportData filas(columnas);
    for (DeQox::GrupoCabeceras& g : DeQox::rsCabecerasGrupos(app, p)) {
        // Each group's recordset is rewound before it is read.
        for (g.CabecerasG.moveFirst(); !g.CabecerasG.eof(); g.CabecerasG.moveNext()) {
            DbValues v{g.Codigo, g.Nif, g.NombreEnvio};
            for (int i = 3; i < columnas.size(); ++i)
                v.push_back(g.CabecerasG.field(columnas[i]));
            filas.addRow(std::move(v));
        }
    }
    return filas;
}

ReportData FilasDiarioPorFecha(AppState& app, const DeQox::ParametrosCabecerasGrupos& p)
{
    // This mode is chosen only when both client codes are blank, so the query needs no client
    // filter.
    Recordset rs = DeQox::Abrir(app, DeQox::Conexion::ConQox, kSqlDiarioFecha,
                                {DbValue(p.CanalDesde), DbValue(p.CanalHasta), DbValue(p.RemesaDesde),
                                 DbValue(p.RemesaHasta), DbValue(p.FDesde), DbValue(p.FHasta)});
    return ReportData::fromRecordset(rs);
}

bool ListarDiario(AppState& app, const TextosDiario& campos)
{
    const DeQox::ParametrosCabecerasGrupos p = ParametrosDiario(campos);
    const bool porCliente = DiarioPorCliente(campos);
    ReportData filas;
    // If the step does not succeed, the listing stops and nothing is shown.
    if (!RutinasGen::ConReintento(app, kLimitesDiario, QStringLiteral("GeneraLimitesRes()"), QStringLiteral("Cabeceras"),
                                  [&] {
                                      filas = porCliente ? FilasDiarioPorCliente(app, p)
                                                         : FilasDiarioPorFecha(app, p);
                                  }))
        return false;
    if (!RutinasImp::HayDatosQueListar(app, filas))
        return false;

    std::unique_ptr<Report> rpt = porCliente ? InformesListados::RptLisResDni() : InformesListados::RptLisResFecha();
    InformesListados::AjustarImportes(*rpt, filas);
    RutinasImp::PasosInforme pasos;
    pasos.seccionCabecera = porCliente ? QStringLiteral("GrupoCodigo") : QStringLiteral("Pagina");
    // The header section and the number of header labels differ between the two reports.
    pasos.etiquetasCabecera = porCliente ? 9 : 12;
    const QString remesa = TextoRemesa(campos);
    // The lambda captures the locals by reference. It runs inside the preview call below, while
    // those locals are still alive.
    pasos.propios = [&](Report& r) {
        if (ReportControl* c = Etiqueta(r, pasos.seccionCabecera, QStringLiteral("LbRemesa"))) {
            c->caption = remesa;
            c->setForeColor(app.ColorTexto);
        }
        // Only the by-client report recolours Texto9 to Texto11 of GrupoCodigo.
        if (porCliente)
            for (const QString& n : {QStringLiteral("Texto9"), QStringLiteral("Texto10"), QStringLiteral("Texto11")})
                if (ReportControl* c = Etiqueta(r, QStringLiteral("GrupoCodigo"), n)) {
                    c->setBackColor(app.ColorBorde);
                    c->setForeColor(app.ColorBlanco);
                }
    };
    // The by-client journal is shown in the default orientation, and the by-date journal in
    // landscape.
    if (porCliente)
        RutinasImp::MostrarInforme(app, *rpt, filas, pasos);
    else
        MostrarApaisado(app, *rpt, filas, pasos);
    return true;
}

// ---- Summary by client --------------------------------------------------------------------------

TextosResumen ValoresInicialesResumen(const QDate& hoy)
{
    TextosResumen c;
    // Only the final date is preset. The initial date starts blank.
    c[kResumenFechaFinal] = FechaFinalInicial(hoy);
    return c;
}

Comprobacion ComprobarResumen(const TextosResumen& campos)
{
    return ComprobarFechas(campos[kResumenFechaInicial], campos[kResumenFechaFinal]);
}

ReportData FilasResumen(AppState& app, const QDate& desde, const QDate& hasta, const QString& canal,
                        OrdenResumen orden)
{
    const QStringList importes = InformesListados::ColumnasImportes();
    // Each amount column is summed as "v" plus its name, and these aliases are the column names
    // built below.
    QString sql = QStringLiteral("SELECT Codigo, Nif, ") + kNombre + QStringLiteral(" AS vNombre");
    for (const QString& c : importes)
        sql += QStringLiteral(", SUM(%1) AS v%1").arg(c);
    sql += QStringLiteral(" FROM [Cabeceras] WHERE Asesor=0 AND ");
    DbValues parametros;
    // A blank series adds no filter. A typed one adds its parameter before the two dates, keeping
    // the parameters in the order of the placeholders.
    if (!EnBlanco(canal)) {
        sql += QStringLiteral("CanalFactura=? AND ");
        parametros.push_back(DbValue(canal));
    }
    // Rows are grouped by the name parts, Nif and Codigo, so one code recorded with two different
    // names gives two rows.
    sql += QStringLiteral("(FechaFactura BETWEEN ? AND ?) GROUP BY Apellido1, Apellido2, Nombre, Nif, Codigo ");
    parametros.push_back(DbValue(desde));
    parametros.push_back(DbValue(hasta));
    switch (orden) {
    case OrdenResumen::Nif: sql += QStringLiteral("ORDER BY Nif, Apellido1, Apellido2, Nombre, Codigo"); break;
    case OrdenResumen::Nombre: sql += QStringLiteral("ORDER BY Apellido1, Apellido2, Nombre, Codigo, Nif"); break;
    case OrdenResumen::Codigo: sql += QStringLiteral("ORDER BY Codigo, Apellido1, Apellido2, Nombre, Nif"); break;
    }

    QStringList columnas{QStringLiteral("Codigo"), QStringLiteral("Nif"), QStringLiteral("vNombre")};
    for (const QString& c : importes)
        columnas << QLatin1Char('v') + c;
    ReportData filas(columnas);
    Recordset rs = DeQox::Abrir(app, DeQox::Conexion::ConQox, sql, parametros);
    for (; !rs.eof(); rs.moveNext()) {
        DbValues v{rs.field(0), rs.field(1), rs.field(2)};
        for (int i = 3; i < columnas.size(); ++i)
            v.push_back(Importe(rs.field(i)));
        filas.addRow(std::move(v));
    }
    return filas;
}

bool ListarResumen(AppState& app, const TextosResumen& campos, OrdenResumen orden)
{
    const QDate desde = FechaLimite(campos[kResumenFechaInicial]).value_or(QDate());
    const QDate hasta = FechaLimite(campos[kResumenFechaFinal]).value_or(QDate());
    ReportData filas;
    if (!RutinasGen::ConReintento(app, kLimitesResumen, QStringLiteral("GeneraLimitesResumen()"),
                                  QStringLiteral("Cabeceras"), [&] {
                                      filas = FilasResumen(app, desde, hasta, campos[kResumenCanal], orden);
                                  }))
        return false;
    if (!RutinasImp::HayDatosQueListar(app, filas))
        return false;

    std::unique_ptr<Report> rpt = InformesListados::RptLisResumen();
    InformesListados::AjustarImportes(*rpt, filas);
    RutinasImp::PasosInforme pasos;
    pasos.etiquetasCabecera = 10;
    // The period caption uses the typed texts, trimmed, not the parsed dates.
    const QString periodo = QStringLiteral("Del ") + campos[kResumenFechaInicial].trimmed() + QStringLiteral(" al ")
        + campos[kResumenFechaFinal].trimmed();
    pasos.propios = [&](Report& r) {
        if (ReportControl* c = Etiqueta(r, QStringLiteral("Pagina"), QStringLiteral("LbPeriodo"))) {
            c->caption = periodo;
            c->setForeColor(app.ColorTexto);
        }
    };
    MostrarApaisado(app, *rpt, filas, pasos);
    return true;
}

// ---- Incidents ----------------------------------------------------------------------------------

TextosIncidencias ValoresInicialesIncidencias(const QDate& hoy)
{
    TextosIncidencias c;
    c[kIncFechaFinal] = FechaFinalInicial(hoy);
    return c;
}

Comprobacion ComprobarIncidencias(const TextosIncidencias& campos)
{
    return ComprobarFechas(campos[kIncFechaInicial], campos[kIncFechaFinal]);
}

bool CrearIncidenciasTMP(AppState& app)
{
    // The table is created only when it is missing. An existing one is kept and emptied by
    // CopiarIncidencias.
    return RutinasGen::ConReintento(app, kLimitesIncidencias, QStringLiteral("CrearIncidenciasTMP%()"),
                                    kIncidenciasTMP, [&] {
                                        Database& db = DeQox::BaseDe(app, DeQox::Conexion::ConTmp);
                                        if (!RutinasGen::ExisteTabla(db, kIncidenciasTMP))
                                            db.createTable(DefinicionIncidenciasTMP());
                                    });
}

int CopiarIncidencias(AppState& app, const QDate& desde, const QDate& hasta)
{
    Recordset inc = DeQox::Abrir(app, DeQox::Conexion::ConQox,
                                 QStringLiteral("SELECT * FROM [Incidencias] WHERE Asesor=0 AND "
                                                "(FechaIncidencia BETWEEN ? AND ?) ORDER BY Codigo, FechaIncidencia"),
                                 {DbValue(desde), DbValue(hasta)});
    // With no incidents in the period the result is 0, and the scratch table is not created or
    // touched.
    if (inc.eof())
        return 0;
    // -1 tells ListadoIncidencias that the table could not be made ready.
    if (!CrearIncidenciasTMP(app))
        return -1;

    Database& tmp = DeQox::BaseDe(app, DeQox::Conexion::ConTmp);
    // The emptying of IncidenciasTMP and every insert are committed together by the commit after
    // the loop.
    Transaction t(tmp);
    tmp.execute(QStringLiteral("DELETE FROM [IncidenciasTMP]"));
    int n = 0;
    for (; !inc.eof(); inc.moveNext()) {
        const QString codigo = inc.field(QStringLiteral("Codigo")).toString();
        QString nombre;
        // The client's name is looked up for each incident. A code with no client gets an empty
        // name.
        Recordset cliente = DeQox::rsContribuyentes(app, codigo);
        if (!cliente.eof())
            nombre = RutinasMnt::NombreCompleto(cliente);
        // Contador is left out of the insert, so the counter field numbers each row in the order
        // of the Codigo, FechaIncidencia sort.
        tmp.execute(QStringLiteral("INSERT INTO [IncidenciasTMP] (FechaIncidencia, Codigo, NombreCliente, "
                                   "DescripcionConcepto, ImporteConcepto, ImporteProvision, ImporteSuplidos) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {inc.field(QStringLiteral("FechaIncidencia")), DbValue(codigo), DbValue(nombre),
                     DbValue(inc.field(QStringLiteral("DescripcionConcepto")).toString()),
                     inc.field(QStringLiteral("ImporteConcepto")), inc.field(QStringLiteral("ImporteProvision")),
                     inc.field(QStringLiteral("ImporteSuplidos"))});
        ++n;
    }
    t.commit();
    return n;
}

ReportData FilasIncidencias(AppState& app)
{
    Recordset rs = DeQox::Abrir(app, DeQox::Conexion::ConTmp,
                                QStringLiteral("SELECT * FROM [IncidenciasTMP] ORDER BY Contador"));
    return ReportData::fromRecordset(rs);
}

bool ListadoIncidencias(AppState& app, const TextosIncidencias& campos)
{
    const QDate desde = FechaLimite(campos[kIncFechaInicial]).value_or(QDate());
    const QDate hasta = FechaLimite(campos[kIncFechaFinal]).value_or(QDate());
    int copiadas = 0;
    if (!RutinasGen::ConReintento(app, kLimitesIncidencias, QStringLiteral("ListadoIncidencias()"),
                                  QStringLiteral("Incidencias"),
                                  [&] { copiadas = CopiarIncidencias(app, desde, hasta); }))
        return false;
    // When nothing was copied, the user is told kSinRegistros and no report is shown.
    if (copiadas == 0) {
        app.prompter().info(kSinRegistros);
        return false;
    }
    // When the table could not be prepared, the listing stops without a further message here.
    if (copiadas < 0)
        return false;

    ReportData filas;
    // The rows are read back from IncidenciasTMP in Contador order, under a second retry step
    // named after the scratch table.
    if (!RutinasGen::ConReintento(app, kLimitesIncidencias, QStringLiteral("ListadoIncidencias()"),
                                  kIncidenciasTMP, [&] { filas = FilasIncidencias(app); }))
        return false;
    std::unique_ptr<Report> rpt = InformesListados::RptIncidencias();
    InformesListados::AjustarImportes(*rpt, filas);
    RutinasImp::PasosInforme pasos;
    pasos.etiquetasCabecera = 7;
    MostrarApaisado(app, *rpt, filas, pasos);
    return true;
}

}  // namespace ListadosFacturacion
