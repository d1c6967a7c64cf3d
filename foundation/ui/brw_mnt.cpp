/*
 * Picks a row from a database list in a modal window and hands back a value taken from it. Each
 * kind name maps to a fixed query, title and column set in Tipos. EspecBrwDe turns a kind and a
 * code into an EspecBrw, CargarDatos runs its query and filters by pattern, and BrwMostrar loads
 * the rows, builds a BrwMnt, runs it and returns app.ValorRetorno. In the window, Preparar must
 * come before Form_Activate. A header click sorts the grid, the find box searches the sort column,
 * and Enter or a double click stores the row's value through ValorFila.
 */
#include "foundation/ui/brw_mnt.h"
#include "foundation/importe_tecleado.h"

#include "foundation/app_state.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/ayuda.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/ui/teclado.h"
#include "platform/core/legacy_error.h"
#include "platform/core/spanish_format.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/db/text_collation.h"
#include "platform/core/cursor.h"
#include "platform/ui/recordset_table_model.h"
#include "foundation/ui/selectores.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace {

// These module and routine names go to ConReintento when an EspecBrw brings none of its own.
const QString kModulo = QStringLiteral("Rutinas de Mantenimiento");
const QString kRutina = QStringLiteral("BrwLlamada%()");
const QString kMarca = QString(QChar(0x00D7));  // ×

// ---- The kinds ---------------------------------------------------------------------------------

// How a kind uses the code it is called with.
enum class UsoCodigo {
    // The code is ignored and the query lists everything.
    Ninguno,
    Inicio,              // the list opens on the first client at or above the code
    Parametro,           // the query's parameter
    ParametroSiNoVacio,  // the query's parameter; an empty code lists everything
    Patron,              // the pattern for the first surname
};

// An entry of the kind table. EspecBrwDe copies tipo, base, titulo, sql and columnas as they are,
// and takes sqlSinCodigo only for ParametroSiNoVacio with an empty code.
struct DefTipoBrw {
    QString tipo;
    BaseBrw base;
    QString titulo;
    QString sql;           // with "?" for the code when it is a parameter
    QString sqlSinCodigo;  // ParametroSiNoVacio with an empty code
    UsoCodigo uso;
    QList<ColumnaBrw> columnas;
};

constexpr auto Izq = AlineacionBrw::Izquierda;
constexpr auto Cen = AlineacionBrw::Centro;
constexpr auto Der = AlineacionBrw::Derecha;

// Widths are in twips, which CalcularMedidas and Preparar turn into pixels through Pixeles. The
// strings are read as UTF-8 so the accented titles survive.
ColumnaBrw Col(const char* titulo, const char* campo, int ancho, AlineacionBrw al = Izq,
               const char* formato = "")
{
    return Brw::Columna(QString::fromUtf8(titulo), QString::fromUtf8(campo), ancho, al,
                        QString::fromUtf8(formato));
}

// A flag column: "×" where the client takes part in that program; it sorts but is not searched.
ColumnaBrw ColMarca(const char* titulo, const char* campo)
{
    ColumnaBrw c = Col(titulo, campo, 400, Cen);
    c.marca = true;
    c.buscable = false;
    return c;
}

// Long descriptions sort by their first 15 characters.
ColumnaBrw ColMemo(const char* titulo, const char* campo, int ancho)
{
    ColumnaBrw c = Col(titulo, campo, ancho);
    c.longitudOrden = 15;
    return c;
}

// Built on the first call as a function-local static and shared after that. TiposBrw lists the
// kinds in this order, and EspecBrwDe takes the first entry whose name matches exactly.
const std::vector<DefTipoBrw>& Tipos()
{
    static const std::vector<DefTipoBrw> tipos = [] {
        const QString selClientes = QStringLiteral("SELECT Codigo,Nif,Apellido1,Apellido2,Nombre");
        const QList<ColumnaBrw> colClientes = {
            Col("Código", "Codigo", 1400),           Col("DNI", "Nif", 1400),
            Col("Primer apellido", "Apellido1", 2500), Col("Segundo apellido", "Apellido2", 2500),
            Col("Nombre", "Nombre", 2000),
        };
        // The all-clients list adds the per-program flags vA1 to vA4 after the five client
        // columns.
        QList<ColumnaBrw> colClientesT = colClientes;
        colClientesT << ColMarca("Maz", "vA1") << ColMarca("Nev", "vA2") << ColMarca("Qox", "vA3")
                     << ColMarca("Duv", "vA4");

        const QString selFacturas = QStringLiteral(
            "SELECT CanalFactura,NumeroFactura,FechaFactura AS IA,Apellido1,Apellido2,Nombre,"
            "TotalFactura AS IC FROM [Cabeceras] WHERE Asesor=0");
        const QString ordenFacturas = QStringLiteral(" ORDER BY CanalFactura,NumeroFactura");
        // Only day and month are shown, and the column is not searchable, so the find box is
        // disabled while it is the sort column.
        ColumnaBrw colFecha = Col("Fecha", "IA", 800, Cen, "dd-mm");
        colFecha.buscable = false;
        const QList<ColumnaBrw> colFacturas = {
            Col("Canal", "CanalFactura", 700, Cen), Col("Nº Factura", "NumeroFactura", 1100, Cen),
            colFecha,
            Col("1º Apellido", "Apellido1", 2500), Col("2º Apellido", "Apellido2", 2500),
            Col("Nombre", "Nombre", 2000),         Col("Importe", "IC", 1300, Der, "#,##0.00"),
        };

        const QString selConceptos = QStringLiteral(
            "SELECT Concepto,DescripcionConcepto AS vCampoMEMO,ImporteConcepto,ImporteSuplidos,"
            "AplicaRetencion,AplicaIVA,Periodicidad");
        const QString deConceptos =
            QStringLiteral(" FROM [ConceptosGenerales] WHERE Asesor=0 ORDER BY Concepto");
        const QList<ColumnaBrw> colConceptos = {
            Col("Concepto", "Concepto", 1000),
            ColMemo("Descripción", "vCampoMEMO", 4000),
            Col("Importe", "ImporteConcepto", 1300, Der, "#,##0.00"),
            Col("Suplidos", "ImporteSuplidos", 1300, Der, "#,##0.00"),
            Col("Ret", "AplicaRetencion", 500, Cen),
            Col("IVA", "AplicaIVA", 500, Cen),
            Col("Per.", "Periodicidad", 500, Cen),
        };
        // The same columns with Cantidad inserted third, after the description. ValorFila reads
        // Cantidad only for ConceptosGenTCan.
        QList<ColumnaBrw> colConceptosCan = colConceptos;
        colConceptosCan.insert(2, Col("Cantidad", "Cantidad", 1000, Der, "#,##0.00"));

        const QString sqlConceptosCli = QStringLiteral(
            "SELECT ConceptosCliente.Concepto AS vConcepto, "
            "ConceptosGenerales.DescripcionConcepto AS vCampoMEMO2, "
            "ConceptosCliente.ImporteParticularConcepto AS vIPC, "
            "ConceptosCliente.ImporteSuplidos AS vIS, "
            "ConceptosCliente.PorcentajeDescuento AS vPD, ConceptosCliente.Periodicidad AS vPer "
            "FROM ConceptosCliente LEFT JOIN ConceptosGenerales "
            "ON (ConceptosCliente.Concepto = ConceptosGenerales.Concepto) "
            "AND (ConceptosCliente.Asesor = ConceptosGenerales.Asesor) "
            "WHERE ConceptosCliente.Asesor=0 AND ConceptosCliente.Codigo=? "
            "ORDER BY ConceptosCliente.Concepto");
        const QList<ColumnaBrw> colConceptosCli = {
            Col("Concepto", "vConcepto", 1000),
            ColMemo("Descripción", "vCampoMEMO2", 6000),
            Col("Importe    ", "vIPC", 1500, Der, "#,##0.00"),
            Col("Suplidos    ", "vIS", 1500, Der, "#,##0.00"),
            Col("%Des ", "vPD", 700, Der, "#0.00"),
            Col("Per.", "vPer", 700, Cen),
        };

        const QString sqlIncidencias = QStringLiteral(
            "SELECT Contador,Concepto,DescripcionConcepto,FechaIncidencia,ImporteConcepto,"
            "ImporteSuplidos,ImporteProvision,AplicaRetencion,AplicaIVA FROM [Incidencias] "
            "WHERE Asesor=0 AND Codigo=? ORDER BY Concepto");
        const QList<ColumnaBrw> colIncidencias = {
            Col("Concepto", "Concepto", 1000),
            Col("Descripción", "DescripcionConcepto", 4000),
            Col("Fecha Inc.", "FechaIncidencia", 1300, Cen, "dd-mm-yyyy"),
            Col("Importe    ", "ImporteConcepto", 1500, Der, "#,##0.00"),
            Col("Suplidos   ", "ImporteSuplidos", 1500, Der, "#,##0.00"),
            Col("Provisión   ", "ImporteProvision", 1500, Der, "#,##0.00"),
            Col("Ret", "AplicaRetencion", 500, Cen),
            Col("IVA", "AplicaIVA", 500, Cen),
        };

        const QList<ColumnaBrw> colBancos = {
            Col("Código", "CodigoBanco", 1000, Cen),
            Col("NIF", "Nif", 1300),
            Col("Nombre del Banco", "NombreBanco", 6000),
        };

        const QString titClientes = QStringLiteral("Búsqueda de Clientes ");
        const QString titConceptos = QStringLiteral("Búsqueda de Conceptos Generales");
        // ConceptosGen and ConceptosGenT run the same query with the same columns; they differ
        // only in what ValorFila returns.
        return std::vector<DefTipoBrw>{
            {QStringLiteral("EntradaDatos"), BaseBrw::General,
             titClientes + QStringLiteral("(Sólo de la aplicación QOX)"),
             selClientes + QStringLiteral(" FROM [Contribuyentes] WHERE Apl3=1 ORDER BY Codigo"), {},
             UsoCodigo::Inicio, colClientes},
            {QStringLiteral("EntradaDatosT"), BaseBrw::General, titClientes + QStringLiteral("(Todos)"),
             selClientes
                 + QStringLiteral(",Apl1 AS vA1,Apl2 AS vA2,Apl3 AS vA3,Apl4 AS vA4,Apl5 AS vA5 "
                                  "FROM [Contribuyentes] ORDER BY Codigo"),
             {}, UsoCodigo::Inicio, colClientesT},
            {QStringLiteral("EntradaDatosMaz"), BaseBrw::General,
             titClientes + QStringLiteral("(Sólo de la aplicación MAZ)"),
             selClientes + QStringLiteral(" FROM [Contribuyentes] WHERE Apl1=1 ORDER BY Codigo"), {},
             UsoCodigo::Ninguno, colClientes},
            {QStringLiteral("EntradaFacNumero"), BaseBrw::Facturas,
             QStringLiteral("Búsqueda por número de factura"),
             selFacturas + QStringLiteral(" AND CanalFactura=?") + ordenFacturas,
             selFacturas + ordenFacturas, UsoCodigo::ParametroSiNoVacio, colFacturas},
            {QStringLiteral("EntradaFacCodigo"), BaseBrw::Facturas,
             QStringLiteral("Búsqueda por código de cliente"),
             selFacturas + QStringLiteral(" AND Codigo=?") + ordenFacturas, {},
             UsoCodigo::Parametro, colFacturas},
            {QStringLiteral("EntradaFacNombre"), BaseBrw::Facturas,
             QStringLiteral("Búsqueda por 1º Apellido del cliente"), selFacturas + ordenFacturas, {},
             UsoCodigo::Patron, colFacturas},
            {QStringLiteral("ConceptosGen"), BaseBrw::Facturas, titConceptos,
             selConceptos + deConceptos, {}, UsoCodigo::Ninguno, colConceptos},
            {QStringLiteral("ConceptosGenT"), BaseBrw::Facturas, titConceptos,
             selConceptos + deConceptos, {}, UsoCodigo::Ninguno, colConceptos},
            {QStringLiteral("ConceptosGenTCan"), BaseBrw::Facturas, titConceptos,
             selConceptos + QStringLiteral(",Cantidad") + deConceptos, {}, UsoCodigo::Ninguno,
             colConceptosCan},
            {QStringLiteral("ConceptosCli"), BaseBrw::Facturas,
             QStringLiteral("Búsqueda de Conceptos del Cliente"), sqlConceptosCli, {},
             UsoCodigo::Parametro, colConceptosCli},
            {QStringLiteral("Incidencias"), BaseBrw::Facturas, QStringLiteral("Búsqueda de Incidencias"),
             sqlIncidencias, {}, UsoCodigo::Parametro, colIncidencias},
            {QStringLiteral("Bancos"), BaseBrw::Facturas, QStringLiteral("Búsqueda de Bancos"),
             QStringLiteral("SELECT CodigoBanco,Nif,NombreBanco FROM [Bancos] ORDER BY CodigoBanco"), {},
             UsoCodigo::Ninguno, colBancos},
        };
    }();
    return tipos;
}

// ---- Values ------------------------------------------------------------------------------------

enum class ClaseCampo { Texto, Numero, Fecha };

// Decides how the find box reads a typed value for a field. A negative index counts as text. Text
// and Memo fields are decided by the first non-Null value in the loaded rows, and a column holding
// only Nulls counts as text.
ClaseCampo ClaseDe(const DatosBrw& datos, int indice)
{
    if (indice < 0)
        return ClaseCampo::Texto;
    const FieldDef& def = datos.definitions[indice];
    switch (def.type) {
    case JetType::Text:
    case JetType::Memo:
        // An expression is reported as Memo; its values tell what it holds.
        break;
    case JetType::DateTime: return ClaseCampo::Fecha;
    case JetType::YesNo:
    case JetType::LongBinary: return ClaseCampo::Texto;
    default: return ClaseCampo::Numero;
    }
    for (const DbValues& fila : datos.rows) {
        const DbValue& v = fila[std::size_t(indice)];
        switch (v.kind()) {
        case DbValue::Kind::Null: continue;
        case DbValue::Kind::Integer:
        case DbValue::Kind::Double:
        case DbValue::Kind::Currency: return ClaseCampo::Numero;
        case DbValue::Kind::Date:
        case DbValue::Kind::DateTime: return ClaseCampo::Fecha;
        default: return ClaseCampo::Texto;
        }
    }
    return ClaseCampo::Texto;
}

bool EsNumero(const DbValue& v)
{
    const auto k = v.kind();
    return k == DbValue::Kind::Integer || k == DbValue::Kind::Double || k == DbValue::Kind::Currency;
}

bool EsFecha(const DbValue& v)
{
    return v.kind() == DbValue::Kind::Date || v.kind() == DbValue::Kind::DateTime;
}

template <typename T>
int Signo(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The order of a column sort: Null first, numbers by value, dates by date, texts by
// the databases' text order (on the first `prefijo` characters when it is not 0).
int CompararValores(const DbValue& a, const DbValue& b, int prefijo)
{
    // Null sorts before any value, and two Nulls tie.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    // A Double on either side makes the comparison by double; other pairs of numbers compare by
    // their currency raw value. A number against a text falls through to the text comparison.
    if (EsNumero(a) && EsNumero(b)) {
        if (a.kind() == DbValue::Kind::Double || b.kind() == DbValue::Kind::Double)
            return Signo(a.toDouble(), b.toDouble());
        return Signo(a.toCurrency().raw(), b.toCurrency().raw());
    }
    if (EsFecha(a) && EsFecha(b))
        return Signo(a.toDateTime(), b.toDateTime());
    QString ta = a.toString();
    QString tb = b.toString();
    // Example: with prefijo 15, two descriptions that agree in their first 15 characters compare
    // equal.
    if (prefijo > 0) {
        ta.truncate(prefijo);
        tb.truncate(prefijo);
    }
    return SpanishText::compare(ta, tb);
}

// The text of a value as it goes into a returned value: amounts with a decimal comma and no
// thousands separator, Null as nothing.
QString TextoValor(const DbValue& v)
{
    switch (v.kind()) {
    case DbValue::Kind::Null: return {};
    case DbValue::Kind::Currency: return SpanishFormat::formatNumber(v.toCurrency(), QString());
    case DbValue::Kind::Double: return SpanishFormat::formatNumber(v.toDouble(), QString());
    case DbValue::Kind::Integer: return QString::number(v.toInt64());
    case DbValue::Kind::Date: return SpanishFormat::ddmmyyyy(v.toDate());
    case DbValue::Kind::DateTime:
        return SpanishFormat::formatDateTime(v.toDateTime(), QStringLiteral("dd-mm-yyyy hh:nn:ss"));
    default: return v.toString();
    }
}

Qt::Alignment AlineacionQt(AlineacionBrw a)
{
    switch (a) {
    case AlineacionBrw::Centro: return Qt::AlignCenter;
    case AlineacionBrw::Derecha: return Qt::AlignRight | Qt::AlignVCenter;
    case AlineacionBrw::Izquierda: break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// ---- Patterns ----------------------------------------------------------------------------------

struct PiezaPatron {
    // Literal matches one character by text order, Uno matches any character, Varios matches any
    // run (the empty run included), Digito matches one of 0-9, and Conjunto matches a character
    // inside the ranges, or outside them when negado is set.
    enum Clase { Literal, Uno, Varios, Digito, Conjunto } clase = Literal;
    QChar caracter;
    QList<QPair<QChar, QChar>> rangos;
    bool negado = false;
};

// Single characters are compared in the databases' text order, so characters that order as equal
// there also match.
int CompararCaracter(QChar a, QChar b)
{
    return SpanishText::compare(QStringView(&a, 1), QStringView(&b, 1));
}

QList<PiezaPatron> LeerPatron(const QString& patron)
{
    QList<PiezaPatron> piezas;
    for (qsizetype i = 0; i < patron.size(); ++i) {
        const QChar c = patron[i];
        PiezaPatron p;
        if (c == u'*') {
            p.clase = PiezaPatron::Varios;
        } else if (c == u'?') {
            p.clase = PiezaPatron::Uno;
        } else if (c == u'#') {
            p.clase = PiezaPatron::Digito;
        } else if (c == u'[' && patron.indexOf(u']', i + 1) > i) {
            const qsizetype fin = patron.indexOf(u']', i + 1);
            QString dentro = patron.mid(i + 1, fin - i - 1);
            i = fin;
            if (dentro.isEmpty())
                continue;  // "[]" stands for nothing
            p.clase = PiezaPatron::Conjunto;
            // '!' negates only when something follows it, so "[!]" is a set holding '!' itself.
            if (dentro.size() > 1 && dentro[0] == u'!') {
                p.negado = true;
                dentro.remove(0, 1);
            }
            for (qsizetype k = 0; k < dentro.size(); ++k) {
                // "a-z" is a range, and a '-' at the start or end of the set is an ordinary
                // member. Example: "[!a-cx]" excludes a, b, c and x.
                if (k + 2 < dentro.size() && dentro[k + 1] == u'-') {
                    p.rangos.append({dentro[k], dentro[k + 2]});
                    k += 2;
                } else {
                    p.rangos.append({dentro[k], dentro[k]});
                }
            }
        } else {
            p.caracter = c;
        }
        piezas.append(p);
    }
    return piezas;
}

bool CoincidePieza(const PiezaPatron& p, QChar c)
{
    switch (p.clase) {
    case PiezaPatron::Literal: return CompararCaracter(p.caracter, c) == 0;
    case PiezaPatron::Uno: return true;
    // Only the ASCII digits count.
    case PiezaPatron::Digito: return c >= u'0' && c <= u'9';
    case PiezaPatron::Conjunto: {
        bool dentro = false;
        for (const auto& [desde, hasta] : p.rangos) {
            if (CompararCaracter(desde, c) <= 0 && CompararCaracter(c, hasta) <= 0) {
                dentro = true;
                break;
            }
        }
        return dentro != p.negado;
    }
    // Varios never matches a single character here, because CoincidePatron handles it before
    // calling this.
    case PiezaPatron::Varios: break;
    }
    return false;
}

// Only spaces are removed, and only at the end.
QString SinBlancosFinales(QString s)
{
    while (!s.isEmpty() && s.back() == u' ')
        s.chop(1);
    return s;
}

// ---- The grid's model --------------------------------------------------------------------------

}  // namespace

// ---- Brw ---------------------------------------------------------------------------------------

namespace Brw {

ColumnaBrw Columna(const QString& titulo, const QString& campo, int ancho, AlineacionBrw alineacion,
                   const QString& formato)
{
    ColumnaBrw c;
    c.titulo = titulo;
    c.campo = campo;
    c.ancho = ancho;
    c.alineacion = alineacion;
    c.formato = formato;
    return c;
}

QStringList TiposBrw()
{
    QStringList r;
    for (const DefTipoBrw& d : Tipos())
        r << d.tipo;
    return r;
}

// Example: "EntradaDatos" with "250" makes the list open on the first Codigo at or above "250".
// "EntradaFacNumero" with an empty code swaps in the query without the channel filter and binds
// nothing. A kind not in the table gives nullopt.
std::optional<EspecBrw> EspecBrwDe(const QString& tipo, const QString& codigo)
{
    for (const DefTipoBrw& d : Tipos()) {
        if (d.tipo != tipo)
            continue;
        EspecBrw e;
        e.tipo = d.tipo;
        e.titulo = d.titulo;
        e.base = d.base;
        e.sql = d.sql;
        e.columnas = d.columnas;
        switch (d.uso) {
        case UsoCodigo::Ninguno: break;
        case UsoCodigo::Inicio:
            if (!codigo.isEmpty()) {
                e.campoInicio = QStringLiteral("Codigo");
                e.valorInicio = codigo;
            }
            break;
        // Parametro binds the code even when the code is empty.
        case UsoCodigo::Parametro: e.parametros = {DbValue(codigo)}; break;
        case UsoCodigo::ParametroSiNoVacio:
            if (codigo.isEmpty())
                e.sql = d.sqlSinCodigo;
            else
                e.parametros = {DbValue(codigo)};
            break;
        case UsoCodigo::Patron:
            e.campoPatron = QStringLiteral("Apellido1");
            e.patron = codigo;
            break;
        }
        return e;
    }
    return std::nullopt;
}

// Runs the query, then keeps only the rows whose pattern field is not Null and matches
// espec.patron. With no pattern field set, every row is kept.
DatosBrw CargarDatos(Database& bd, const EspecBrw& espec)
{
    Recordset rs = bd.query(espec.sql, espec.parametros);
    int patron = -1;
    if (!espec.campoPatron.isEmpty()) {
        // The field is found by name, ignoring case. A missing field throws the same error number
        // as a missing collection item.
        for (int i = 0; i < rs.fieldCount() && patron < 0; ++i)
            if (rs.fieldName(i).compare(espec.campoPatron, Qt::CaseInsensitive) == 0)
                patron = i;
        if (patron < 0)
            throw LegacyError(ErrorNumbers::ItemNotFound,
                              QStringLiteral("Elemento no encontrado en esta colección."));
    }
    return RowSet::read(rs, [&](const DbValues& fila) {
        if (patron < 0)
            return true;
        const DbValue& v = fila[std::size_t(patron)];
        return !v.isNull() && CoincidePatron(espec.patron, v.toString());
    });
}

MedidasBrw CalcularMedidas(const QList<ColumnaBrw>& columnas, int filas, int filasMinimas,
                           int filasMaximas, int altoFila)
{
    MedidasBrw m;
    // The row count is clamped to the range: 3 rows with a minimum of 5 and a maximum of 20 show
    // 5. A minimum above the maximum wins.
    m.filasVisibles = std::max(filasMinimas, std::min(filas, filasMaximas));
    int suma = 0;
    for (const ColumnaBrw& c : columnas)
        suma += c.ancho;
    // All values are in twips. Example: the five client columns add up to 9800, so the grid is
    // AnchoRejillaBase + 9950 wide and the window is 100 wider. The height adds one altoFila per
    // visible row, then the navigation bar, the help strip and 30.
    m.anchoRejilla = AnchoRejillaBase + suma + 150;
    m.anchoVentana = m.anchoRejilla + 100;
    m.altoRejilla = AltoRejillaBase + altoFila * m.filasVisibles;
    m.altoVentana = m.altoRejilla + AltoDatos + AltoAyuda + 30;
    return m;
}

// A value joined with the separator splits back into the same number of pieces, because any
// separator inside it has become the substitute.
QString TextoUnible(const QString& texto)
{
    QString r = texto;
    return r.replace(SeparadorValores, SustitutoSeparador);
}

// Builds app.ValorRetorno from one loaded row. fila is an index into datos in load order, not a
// grid row; RetornaValor maps it with sourceRow.
QString ValorFila(const QString& tipo, const DatosBrw& datos, std::size_t fila,
                  const QString& campoPrimeraColumna)
{
    auto texto = [&](const char* campo) { return TextoValor(datos.value(fila, QString::fromUtf8(campo))); };
    auto unible = [&](const char* campo) { return TextoUnible(texto(campo)); };
    const QString sep = SeparadorValores;

    // Client kinds return the field of the first column, trimmed.
    if (tipo == u"EntradaDatos" || tipo == u"EntradaDatosT" || tipo == u"EntradaDatosMaz")
        return TextoValor(datos.value(fila, campoPrimeraColumna)).trimmed();
    if (tipo == u"ConceptosGen")
        return texto("Concepto").trimmed();
    if (tipo == u"ConceptosCli")
        return texto("vConcepto").trimmed();
    if (tipo == u"Bancos")
        return texto("CodigoBanco").trimmed();
    // Invoices return channel, separator, number. The concept kinds join, in this order, the code,
    // the description, the quantity (for ConceptosGenTCan only), the amounts and the flags.
    if (tipo == u"EntradaFacNumero" || tipo == u"EntradaFacCodigo" || tipo == u"EntradaFacNombre")
        return unible("CanalFactura") + sep + unible("NumeroFactura");
    if (tipo == u"ConceptosGenT" || tipo == u"ConceptosGenTCan") {
        QString r = TextoUnible(texto("Concepto").trimmed()) + sep + unible("vCampoMEMO");
        if (tipo == u"ConceptosGenTCan")
            r += sep + unible("Cantidad");
        return r + sep + unible("ImporteConcepto") + sep + unible("ImporteSuplidos") + sep
               + unible("AplicaRetencion") + sep + unible("AplicaIVA");
    }
    if (tipo == u"Movimientos")
        return TextoUnible(texto("Contador").trimmed()) + sep + TextoUnible(texto("Descripcion").trimmed());
    // Any other kind, Incidencias among them, returns its Contador.
    return texto("Contador").trimmed();
}

QString TextoCelda(const ColumnaBrw& columna, const DbValue& valor)
{
    // A flag shows the mark only for a numeric 1. Zero, Null or text show nothing.
    if (columna.marca)
        return !valor.isNull() && EsNumero(valor) && valor.toInt64() == 1 ? kMarca : QString();
    const QString& f = columna.formato;
    switch (valor.kind()) {
    case DbValue::Kind::Null: return {};
    case DbValue::Kind::Date:
        // Dates with no format show as dd-mm-yyyy, and an integer with no format is shown plain.
        return SpanishFormat::formatDate(valor.toDate(), f.isEmpty() ? QStringLiteral("dd-mm-yyyy") : f);
    case DbValue::Kind::DateTime:
        return SpanishFormat::formatDateTime(valor.toDateTime(),
                                             f.isEmpty() ? QStringLiteral("dd-mm-yyyy") : f);
    case DbValue::Kind::Currency: return SpanishFormat::formatNumber(valor.toCurrency(), f);
    case DbValue::Kind::Double: return SpanishFormat::formatNumber(valor.toDouble(), f);
    case DbValue::Kind::Integer:
        return f.isEmpty() ? QString::number(valor.toInt64())
                           : SpanishFormat::formatNumber(qint64(valor.toInt64()), f);
    default: return valor.toString();
    }
}

bool CoincidePatron(const QString& patron, const QString& texto)
{
    const QList<PiezaPatron> p = LeerPatron(SinBlancosFinales(patron));
    const QString t = SinBlancosFinales(texto);
    qsizetype pi = 0, ti = 0;
    qsizetype comodin = -1, desde = 0;
    while (ti < t.size()) {
        if (pi < p.size() && p[pi].clase == PiezaPatron::Varios) {
            comodin = pi++;
            desde = ti;
            continue;
        }
        if (pi < p.size() && CoincidePieza(p[pi], t[ti])) {
            ++pi;
            ++ti;
            continue;
        }
        if (comodin < 0)
            return false;
        pi = comodin + 1;
        ti = ++desde;
    }
    // Stars left at the end of the pattern match the empty rest.
    while (pi < p.size() && p[pi].clase == PiezaPatron::Varios)
        ++pi;
    return pi == p.size();
}

}  // namespace Brw

// ---- The window --------------------------------------------------------------------------------

BrwMnt::BrwMnt(AppState& app, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      app_(app)
{
    setObjectName(QStringLiteral("BrwMnt"));
    // The window's own background is white; AspectoForm and Form_Activate colour the controls on
    // top of it.
    QPalette blanco = palette();
    blanco.setColor(QPalette::Window, Qt::white);
    setPalette(blanco);
    setAutoFillBackground(true);

    // The model holds the rows and the column formatters; Preparar fills it.
    modelo_ = new RecordsetTableModel(this);

    DbGrid = new QTableView(this);
    DbGrid->setObjectName(QStringLiteral("DbGrid"));
    DbGrid->setModel(modelo_);
    DbGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view's own sorting stays off. Header clicks go to OrdenarColumna, which sorts the model.
    DbGrid->setSortingEnabled(false);
    DbGrid->setTabKeyNavigation(false);
    DbGrid->verticalHeader()->hide();
    DbGrid->verticalHeader()->setMinimumSectionSize(1);
    DbGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DbGrid->horizontalHeader()->setSectionsClickable(true);
    DbGrid->horizontalHeader()->setHighlightSections(false);
    DbGrid->horizontalHeader()->setStretchLastSection(true);
    // A header click sorts; it must not select the column as the view would.
    disconnect(DbGrid->horizontalHeader(), SIGNAL(sectionPressed(int)), DbGrid, SLOT(selectColumn(int)));
    // This also drops the selection made by dragging across the headers.
    disconnect(DbGrid->horizontalHeader(), SIGNAL(sectionEntered(int)), DbGrid, nullptr);
    connect(DbGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, &BrwMnt::OrdenarColumna);
    // A double click on a cell returns the row. A click beside the rows gives an invalid index and
    // does nothing.
    connect(DbGrid, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid())
            RetornaValor();
    });

    DtBrw = new QFrame(this);
    DtBrw->setObjectName(QStringLiteral("DtBrw"));
    static_cast<QFrame*>(DtBrw)->setFrameShape(QFrame::Panel);
    static_cast<QFrame*>(DtBrw)->setFrameShadow(QFrame::Raised);
    DtBrwCaption = new QLabel(DtBrw);
    DtBrwCaption->setObjectName(QStringLiteral("DtBrwCaption"));
    DtBrwCaption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The first and last buttons jump to the ends. The middle two step one row through MoverData,
    // which stops at the ends.
    const char* flechas[4] = {"|<", "<", ">", ">|"};
    for (int i = 0; i < 4; ++i) {
        DtBrwBoton[i] = new QToolButton(DtBrw);
        DtBrwBoton[i]->setObjectName(QStringLiteral("DtBrwBoton%1").arg(i));
        DtBrwBoton[i]->setText(QString::fromLatin1(flechas[i]));
        // NoFocus keeps the keyboard on the grid or the find box, where the event filter handles
        // Enter and Escape.
        DtBrwBoton[i]->setFocusPolicy(Qt::NoFocus);
        DtBrwBoton[i]->setAutoRaise(true);
    }
    connect(DtBrwBoton[0], &QToolButton::clicked, this, [this] { MostrarFila(0); });
    connect(DtBrwBoton[1], &QToolButton::clicked, this, [this] { MoverData(QStringLiteral("ANT")); });
    connect(DtBrwBoton[2], &QToolButton::clicked, this, [this] { MoverData(QStringLiteral("SIG")); });
    connect(DtBrwBoton[3], &QToolButton::clicked, this, [this] { MostrarFila(NumeroFilas() - 1); });

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFrame(false);
    Text1->setFont(FuenteWindows(QStringLiteral("Microsoft Sans Serif"), 9.75));
    // textEdited fires only on user typing, not on setText, so text set by the program does not
    // search.
    connect(Text1, &QLineEdit::textEdited, this, &BrwMnt::BuscarTexto);

    Lb[0] = new QLabel(this);
    Lb[0]->setObjectName(QStringLiteral("Lb0"));
    Lb[0]->setAutoFillBackground(true);
    Lb[0]->clear();

    // Both are filtered so that Enter, Escape, Home, End and F1 are handled in eventFilter before
    // the controls see them.
    DbGrid->installEventFilter(this);
    Text1->installEventFilter(this);
    // Both controls hand their wheel to MoverData with whatever direction text EngancharRueda
    // passes.
    auto mover = [this](const QString& d) { MoverData(d); };
    RutinasGen::EngancharRueda(DbGrid, mover);
    RutinasGen::EngancharRueda(Text1, mover);
}

BrwMnt::~BrwMnt()
{
    // Unhooked before the child widgets are destroyed.
    RutinasGen::DesengancharRueda(DbGrid);
    RutinasGen::DesengancharRueda(Text1);
}

// Must run before Form_Activate and before the window shows. It loads columns and rows into the
// model, sizes the grid in twips, lays out the window and picks the starting row.
void BrwMnt::Preparar(const EspecBrw& espec, DatosBrw datos)
{
    espec_ = espec;
    Tag = espec.tipo;
    setWindowTitle(espec.titulo);
    const int filas = int(datos.rows.size());
    QList<TableColumn> columnas;
    for (const ColumnaBrw& c : espec.columnas) {
        TableColumn t;
        t.title = c.titulo;
        t.field = c.campo;
        // Each column's formatter keeps a copy of its ColumnaBrw, so the mark flag and the format
        // stay with that column.
        t.text = [c](const DbValue& v) { return Brw::TextoCelda(c, v); };
        t.alignment = t.headerAlignment = AlineacionQt(c.alineacion);
        columnas << t;
    }
    modelo_->setColumns(columnas);
    // The rows are moved into the model, so filas was counted beforehand.
    modelo_->setRows(std::move(datos));
    for (int i = 0; i < espec.columnas.size(); ++i)
        DbGrid->setColumnWidth(i, Pixeles(espec.columnas[i].ancho));
    DbGrid->verticalHeader()->setDefaultSectionSize(Pixeles(espec.altoFila));
    const QFontMetrics fm(DbGrid->horizontalHeader()->font());
    // Leaves room for two header lines in the header's font.
    DbGrid->horizontalHeader()->setFixedHeight(2 * fm.lineSpacing() + 6);
    DbGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);

    medidas_ = Brw::CalcularMedidas(espec.columnas, filas, espec.filasMinimas, espec.filasMaximas,
                                    espec.altoFila);
    Colocar();

    // The first column counts as the sort column, ascending, so the first click on its header
    // turns the order descending.
    columnaOrden_ = 0;
    descendente_ = false;
    int inicio = 0;
    // Opens on the first row whose start field is not Null and orders, as text, at or above
    // valorInicio. If no row does, or the field is not loaded, it opens on the last row. Example:
    // codes "100", "250", "300" with "200" open on "250".
    if (!espec.campoInicio.isEmpty() && !espec.valorInicio.isEmpty() && filas > 0) {
        const int campo = modelo_->rows().indexOf(espec.campoInicio);
        inicio = filas - 1;
        for (int f = 0; f < filas && campo >= 0; ++f) {
            const DbValue v = modelo_->value(f, campo);
            if (!v.isNull() && SpanishText::compare(v.toString(), espec.valorInicio) >= 0) {
                inicio = f;
                break;
            }
        }
    }
    // -1 leaves an empty grid with no current row.
    MostrarFila(filas > 0 ? inicio : -1);
}

// Lays out every control in twips from medidas_, turning each rectangle into pixels.
void BrwMnt::Colocar()
{
    const MedidasBrw& m = medidas_;
    setFixedSize(Pixeles(m.anchoVentana), Pixeles(m.altoVentana));
    DbGrid->setGeometry(RectTwips(0, 0, m.anchoRejilla, m.altoRejilla));
    // The bar starts 15 twips above the grid's bottom, so it overlaps the grid's edge.
    const int arribaDatos = m.altoRejilla - 15;
    DtBrw->setGeometry(RectTwips(0, arribaDatos, m.anchoRejilla, Brw::AltoDatos));
    // Four buttons of 300 twips, two at each end, with the caption filling the width between them.
    const int boton = 300;
    const int ancho = m.anchoRejilla;
    DtBrwBoton[0]->setGeometry(RectTwips(0, 0, boton, Brw::AltoDatos));
    DtBrwBoton[1]->setGeometry(RectTwips(boton, 0, boton, Brw::AltoDatos));
    DtBrwBoton[2]->setGeometry(RectTwips(ancho - 2 * boton, 0, boton, Brw::AltoDatos));
    DtBrwBoton[3]->setGeometry(RectTwips(ancho - boton, 0, boton, Brw::AltoDatos));
    DtBrwCaption->setGeometry(RectTwips(2 * boton, 0, ancho - 4 * boton, Brw::AltoDatos));
    // The find box lies over the bar, right of the sort column's name.
    Text1->setGeometry(RectTwips(600 + 2000, arribaDatos + 30, ancho - 3200, Brw::AltoDatos - 60));
    // Kept above the bar it overlaps. Example: a grid 12000 twips wide gives a box 8800 twips, or
    // 586 pixels, wide.
    Text1->raise();
    // The help strip sits below the bar across the grid's full width.
    Lb[0]->setGeometry(RectTwips(0, m.altoRejilla + Brw::AltoDatos, ancho, Brw::AltoAyuda));
}

// Runs once per window. BrwMostrar calls it before exec and showEvent calls it again, and
// activada_ makes the second call do nothing.
void BrwMnt::Form_Activate()
{
    if (activada_)
        return;
    activada_ = true;
    Cursor::Normal();
    // Cleared first, so a window closed without a choice leaves nothing to return.
    app_.ValorRetorno = QString();
    Lb[0]->setText(TextoAyuda);
    Colocar();
    columnaOrden_ = 0;
    AsignaNomCol(0);
    PonerPista();
    // The help strip, find box and grid are coloured after the common look so that their own
    // colours take over from it.
    RutinasMnt::AspectoForm(app_, this, 0, 0, true, true);
    PonerColorTexto(Lb[0], app_.ColorBlanco);
    PonerColorFondo(Lb[0], app_.ColorTexto);
    PonerColorTexto(Text1, app_.ColorTextoCampo);
    PonerColorFondo(Text1, app_.ColorCampo);
    PonerColorFondo(DbGrid, app_.ColorFondo);
    PonerColorTexto(DbGrid, app_.ColorTextoCampo);
    DbGrid->setFocus();
}

void BrwMnt::showEvent(QShowEvent* event)
{
    Form_Activate();
    QDialog::showEvent(event);
}

void BrwMnt::PonerPista()
{
    // The hint is not a search: the row the list opened on stays.
    const QSignalBlocker bloqueo(Text1);
    Text1->setText(Pista);
}

void BrwMnt::AsignaNomCol(int columna)
{
    // A column out of range leaves the caption and tooltip as they were.
    if (columna < 0 || columna >= espec_.columnas.size())
        return;
    const QString titulo = espec_.columnas[columna].titulo;
    DtBrwCaption->setText(titulo + QLatin1Char(' ') + QString(100, QLatin1Char(' ')));
    Text1->setToolTip(QStringLiteral(" Buscar un valor por ") + titulo + QLatin1Char(' '));
}

QString BrwMnt::TextoDatos() const { return DtBrwCaption->text(); }

int BrwMnt::NumeroFilas() const { return modelo_->rowCount(); }

// -1 when no cell is current.
int BrwMnt::FilaActual() const
{
    const QModelIndex i = DbGrid->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// The cell as shown, through the column's formatter.
QString BrwMnt::Texto(int fila, int columna) const
{
    return modelo_->data(modelo_->index(fila, columna), Qt::DisplayRole).toString();
}

DbValue BrwMnt::Valor(int fila, const QString& campo) const
{
    return modelo_->value(fila, modelo_->rows().indexOf(campo));
}

// An empty grid or a negative row does nothing, and a row past the end goes to the last one. The
// current cell stays in the sort column while the whole row is selected and scrolled into view.
void BrwMnt::MostrarFila(int fila)
{
    const int n = NumeroFilas();
    if (n == 0 || fila < 0)
        return;
    fila = std::min(fila, n - 1);
    const int columna = std::clamp(columnaOrden_, 0, std::max(0, modelo_->columnCount() - 1));
    const QModelIndex i = modelo_->index(fila, columna);
    DbGrid->selectionModel()->setCurrentIndex(
        i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    DbGrid->scrollTo(i);
}

void BrwMnt::IrAFila(int fila) { MostrarFila(fila); }

// "SIG" steps down and "ANT" steps up, stopping at the ends. Any other text, or no current row,
// does nothing.
void BrwMnt::MoverData(const QString& direccion)
{
    const int n = NumeroFilas();
    const int actual = FilaActual();
    if (n == 0 || actual < 0)
        return;
    if (direccion == u"SIG" && actual < n - 1)
        MostrarFila(actual + 1);
    else if (direccion == u"ANT" && actual > 0)
        MostrarFila(actual - 1);
}

// A click on the sort column flips the direction; a click on another column sorts it in the
// current direction. The find box is enabled only for searchable columns, and the list returns to
// its first row.
void BrwMnt::OrdenarColumna(int columna)
{
    if (columna < 0 || columna >= espec_.columnas.size())
        return;
    if (columna == columnaOrden_)
        descendente_ = !descendente_;
    else
        columnaOrden_ = columna;
    Text1->setEnabled(espec_.columnas[columna].buscable);
    // From the query's own order, so that equal values keep it.
    const int campo = modelo_->fieldIndex(columna);
    // fieldIndex maps the grid column to its loaded field. A column with no field gets a
    // comparator that finds every pair equal.
    if (campo >= 0) {
        const int prefijo = espec_.columnas[columna].longitudOrden;
        const bool descendente = descendente_;
        modelo_->sortRows([campo, prefijo, descendente](const DbValues& a, const DbValues& b) {
            const int r = CompararValores(a[std::size_t(campo)], b[std::size_t(campo)], prefijo);
            // Descending tests r > 0 instead of negating the ascending test, so equal rows still
            // compare as equal.
            return descendente ? r > 0 : r < 0;
        });
    } else {
        modelo_->sortRows([](const DbValues&, const DbValues&) { return false; });
    }
    MostrarFila(0);
    AsignaNomCol(columna);
}

// Moves to the nearest row whose sort-column value is at or above the typed one, reading the text
// by the field's kind.
void BrwMnt::BuscarTexto(const QString& valor)
{
    const int n = NumeroFilas();
    if (n == 0 || columnaOrden_ < 0 || columnaOrden_ >= espec_.columnas.size())
        return;
    const int campo = modelo_->fieldIndex(columnaOrden_);
    if (campo < 0)
        return;
    const ClaseCampo clase = ClaseDe(modelo_->rows(), campo);

    // The criterion "field >= value", by the field's kind; a value of the wrong kind seeks nothing.
    std::function<bool(const DbValue&)> criterio;
    if (clase == ClaseCampo::Fecha) {
        // For a date column the text is read as a date first, with today's year passed to the
        // parser. Text that does not read as a date leaves the row where it is.
        const auto fecha = SpanishFormat::parseDate(valor, app_.clock().today().year());
        if (!fecha)
            return;
        criterio = [d = *fecha](const DbValue& v) { return EsFecha(v) && v.toDate() >= d; };
    }
    // An empty box goes back to the first row.
    if (valor.isEmpty()) {
        MostrarFila(0);
        return;
    }
    if (clase == ClaseCampo::Numero) {
        // A number column reads the text as a typed amount; doubles then compare as doubles and
        // other numbers as currency.
        const auto numero = ImporteTecleado::Leer(valor, true).importe;
        if (!numero)
            return;
        criterio = [c = *numero](const DbValue& v) {
            if (!EsNumero(v))
                return false;
            if (v.kind() == DbValue::Kind::Double)
                return v.toDouble() >= c.toDouble();
            return v.toCurrency() >= c;
        };
    } else if (clase == ClaseCampo::Texto) {
        criterio = [valor](const DbValue& v) {
            return !v.isNull() && SpanishText::compare(v.toString(), valor) >= 0;
        };
    }

    // In a descending list the rows at or above the value come first: the nearest is the last.
    int encontrada = -1;
    // Example: ascending 10, 25, 40 with "30" stops on 40. Descending 40, 25, 10 with "20" goes on
    // past 40 and ends on 25. With no match, the current row is shown again.
    for (int f = 0; f < n; ++f) {
        if (criterio(modelo_->value(f, campo))) {
            encontrada = f;
            if (!descendente_)
                break;
        }
    }
    if (encontrada >= 0)
        MostrarFila(encontrada);
    else if (FilaActual() >= 0)
        MostrarFila(FilaActual());
}

// Puts the text into the find box as if typed, without firing textEdited, then searches. Ignored
// while the sort column is not searchable.
void BrwMnt::Escribir(const QString& texto)
{
    if (!Text1->isEnabled())
        return;
    {
        const QSignalBlocker bloqueo(Text1);
        Text1->setText(texto);
    }
    BuscarTexto(texto);
}

// No current row cancels. Sorting reorders only the grid, so the grid row is mapped back to the
// loaded row before ValorFila reads it. accept then ends exec with the value in app.ValorRetorno.
void BrwMnt::RetornaValor()
{
    const int fila = FilaActual();
    if (fila < 0) {
        Cancelar();
        return;
    }
    const QString primera = espec_.columnas.isEmpty() ? QString() : espec_.columnas[0].campo;
    app_.ValorRetorno = Brw::ValorFila(Tag, modelo_->rows(), modelo_->sourceRow(fila), primera);
    accept();
}

// reject ends exec with ValorRetorno left empty, as Form_Activate set it.
void BrwMnt::Cancelar() { reject(); }

bool BrwMnt::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == DbGrid || watched == Text1)) {
        auto* ke = static_cast<QKeyEvent*>(event);
        // Ctrl and Alt combinations go on to the control untouched.
        if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return QDialog::eventFilter(watched, event);
        switch (ke->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: RetornaValor(); return true;
        case Qt::Key_Escape: Cancelar(); return true;
        default: break;
        }
        // Home, End and F1 are taken only in the grid; in the find box they reach the line edit.
        if (watched == DbGrid) {
            switch (ke->key()) {
            case Qt::Key_Home: MostrarFila(0); return true;
            case Qt::Key_End: MostrarFila(NumeroFilas() - 1); return true;
            case Qt::Key_F1:
                Selectores::PedirAyuda(app_);
                return true;
            default: break;
            }
        }
    } else if (event->type() == QEvent::FocusIn && watched == Text1) {
        // A text starting with '(' is taken as the hint and cleared without searching.
        if (Text1->text().startsWith(QLatin1Char('('))) {
            const QSignalBlocker bloqueo(Text1);
            Text1->clear();
        }
        // Selecting all waits for the event loop so that it runs after the line edit's own focus
        // handling, which could otherwise reset the selection.
        QTimer::singleShot(0, Text1, [t = Text1] { t->selectAll(); });
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Entry points ------------------------------------------------------------------------------

namespace RutinasMnt {

// The fourth argument is not read. An unknown kind is told to the user and gives an empty text.
QString BrwLlamada(AppState& app, const QString& tipo, const QString& codigo, const QString&)
{
    const std::optional<EspecBrw> espec = Brw::EspecBrwDe(tipo, codigo);
    if (!espec) {
        app.prompter().ask({tipo + QStringLiteral(" no tiene definido el Brw"), MsgButtons::Ok,
                            MsgIcon::None, QString()});
        return {};
    }
    // General kinds read BDGeneral; all others read BDFacturas.
    const auto& bd = espec->base == BaseBrw::General ? app.BDGeneral : app.BDFacturas;
    return BrwMostrar(app, *espec, bd.get());
}

// Loads the rows under a wait cursor, shows the window modally and returns app.ValorRetorno. The
// result is empty on cancel, on a failed read and when there are no rows.
QString BrwMostrar(AppState& app, const EspecBrw& espec, Database* bd)
{
    Cursor::Espera();
    DatosBrw datos;
    // ConReintento reports failures under the spec's module and routine names, or under the
    // defaults; false means the rows were not read.
    const bool leido = RutinasGen::ConReintento(app, espec.moduloError.isEmpty() ? kModulo : espec.moduloError,
                                                espec.rutinaError.isEmpty() ? kRutina : espec.rutinaError, QString(),
                                                [&] {
        // A missing or closed database throws inside the retried call, so it is reported like any
        // other read error.
        if (!bd || !bd->isOpen())
            throw LegacyError(ErrorNumbers::Generic, QStringLiteral("La base de datos no está abierta."));
        datos = Brw::CargarDatos(*bd, espec);
    });
    if (!leido) {
        Cursor::Normal();
        return {};
    }
    // An empty result is told to the user under the title "Buscar" and gives an empty text.
    if (datos.rows.empty()) {
        Cursor::Normal();
        app.prompter().ask({QStringLiteral("No existe información a presentar."), MsgButtons::Ok,
                            MsgIcon::Information, QStringLiteral("Buscar")});
        return {};
    }

    QString resultado;
    {
        // The window lives only in this block, so it is destroyed before the cursor is restored.
        BrwMnt ventana(app, QApplication::activeWindow());
        ventana.Preparar(espec, std::move(datos));
        ventana.Form_Activate();
        app.prompter().exec(ventana);
        resultado = app.ValorRetorno.toString();
        // Cleared after reading, so the value does not carry over into a later call.
        app.ValorRetorno = QString();
    }
    Cursor::Normal();
    return resultado;
}

}  // namespace RutinasMnt
