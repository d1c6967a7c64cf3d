/*
 * Builds the invoice report and lays a layout file over it. RptFac creates five sections holding
 * fixed sets of hidden controls. LeerDiseñoFac reads the layout INI into raw texts, and
 * ColocarDiseñoFac parses those texts element by element: it positions, styles and shows each
 * control an element names, resolves label captions from the invoice header and firm rows, and
 * then sizes each section. RptCargarDiseñoFac runs this for one invoice. A LoteFacturas, when
 * given, caches the firm row, the layouts and the maker line across a batch and collects layout
 * failures instead of prompting.
 */
#include "invoicing/rpt_fac.h"

#include "foundation/app_state.h"
#include "foundation/bases_datos.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_general.h"
#include "foundation/rutinas_gen_ini.h"
#include "invoicing/ver_factura.h"
#include "platform/core/currency.h"
#include "platform/core/ini_file.h"
#include "platform/core/legacy_error.h"
#include "platform/core/spanish_format.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/report/report_render.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStandardPaths>
#include <limits>

namespace RutinasImp {

namespace {

// Module and routine names that RptCargarDiseñoFac hands to RutinasGen::TratarError when it
// reports an error.
const QString kModulo = QStringLiteral("Rutinas Impreso");
const QString kRutina = QStringLiteral("RptCargarDiseñoFac%()");

// The most entries a layout may count in [Secciones] or [Elementos]: far more than the report has
// sections and controls, so a bigger count is a file that cannot be read.
constexpr int kMaxEntradas = 9999;
// The buffers of LeerIni and LeerIniLargo.
constexpr int kBufferIni = 250;
constexpr int kBufferIniLargo = 10000;

// A layout file read once: each value as LeerIni or LeerIniLargo would give it (section and key
// names without regard to case, the first of a name counting), cut as a buffer of `buffer` cuts it.
class FicheroDiseño {
public:
    // Reads the whole file once. A section whose case-folded name was already seen is skipped
    // entirely, not merged, so with [Listado] followed later by [LISTADO] only the first counts.
    // Inside a section the first occurrence of each key wins.
    explicit FicheroDiseño(const QString& ruta)
    {
        for (const auto& [seccion, claves] : IniFile(ruta).readAll()) {
            const QString nombre = seccion.toCaseFolded();
            if (secciones_.contains(nombre))
                continue;
            QHash<QString, QString>& valores = secciones_[nombre];
            for (const auto& [clave, valor] : claves)
                if (!valores.contains(clave.toCaseFolded()))
                    valores.insert(clave.toCaseFolded(), valor);
        }
    }
    // A missing section or key yields an empty string, and clip then cuts the value to the buffer
    // size.
    QString valor(const char* seccion, const QString& clave, int buffer) const
    {
        const auto s = secciones_.constFind(QString::fromLatin1(seccion).toCaseFolded());
        if (s == secciones_.cend())
            return {};
        return IniFile::clip(s->value(clave.toCaseFolded()), buffer);
    }

private:
    QHash<QString, QHash<QString, QString>> secciones_;
};

// A count of [Secciones] or [Elementos] as a number of entries: nullopt for a text that is not a
// whole number, -1 for one beyond what any layout holds (below 0 or above kMaxEntradas).
std::optional<int> Entradas(const QString& texto)
{
    // A sign is allowed before the digits, so "+3" gives 3 and "-1" gives -1 (out of range). "12a"
    // gives nullopt, and so do an empty text and a bare sign, because no digits remain. A run of
    // digits too long for toLongLong gives -1.
    const QString t = texto.trimmed();
    const QString cifras = t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')) ? t.mid(1) : t;
    if (!SpanishFormat::isAsciiDigits(cifras) || cifras.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    return ok && n >= 0 && n <= kMaxEntradas ? int(n) : -1;
}

// The count, checked: a text that is not a number is an error; false for a count that is too big.
bool CuentaLegible(const QString& texto, const char* clave, const char* seccion)
{
    // Used only by ColocarDiseñoFac, so a bad count shows up when the layout is placed, not when
    // it is read. A non-number throws error 13, and an out-of-range count makes the placement
    // return ErrorDiseño.
    const std::optional<int> n = Entradas(texto);
    if (!n)
        throw LegacyError(13, QStringLiteral("%1 de [%2] («%3») no es un número.")
                                  .arg(QLatin1String(clave), QLatin1String(seccion), texto));
    return *n >= 0;
}

// One group of controls of a single kind: the name prefix, the control kind and how many to
// create.
struct Capacidad {
    const char* nombre;
    ControlKind tipo;
    int cuantos;
};

// Each control is named prefix + section suffix + index, so {"Lb", L, 19} in CabRpt gives
// LbCabRpt1 to LbCabRpt19. Every control starts hidden with an empty rectangle until a layout
// element places it, and groups are added in the order given.
void AñadirControles(ReportSection& s, const QString& sufijo, std::initializer_list<Capacidad> grupos)
{
    for (const Capacidad& g : grupos)
        for (int i = 1; i <= g.cuantos; ++i) {
            ReportControl& c = s.add(g.tipo, QLatin1String(g.nombre) + sufijo + QString::number(i), QRect());
            c.visible = false;
        }
}

// The Windows colour value: red in the low byte. A negative value names a system colour, of which
// the usual ones are mapped to their common look.
QColor ColorWindows(qint64 valor)
{
    // Only the low byte of a negative value selects the colour. For example, -2147483633 has low
    // byte 15 and takes the surface grey, while any unlisted low byte falls back to black.
    if (valor < 0) {
        switch (valor & 0xFF) {
        case 5: case 15: case 16: case 20: case 22: return QColor(0xF0, 0xF0, 0xF0);  // surfaces
        case 13: return QColor(0x00, 0x78, 0xD7);                                       // highlight
        default: return Qt::black;
        }
    }
    // A positive value is laid out 0x00BBGGRR: 255 gives pure red and 0xFF0000 gives pure blue.
    return QColor(int(valor & 0xFF), int((valor >> 8) & 0xFF), int((valor >> 16) & 0xFF));
}

// One '|'-separated layout entry together with its element number. Every accessor that meets a
// missing or malformed item throws LegacyError, and the message names that element.
class Elemento {
public:
    Elemento(int numero, const QStringList& items) : numero_(numero), items_(items) {}

    // An index past the end of the entry throws error 9, so a short entry fails at the first item
    // it lacks.
    QString item(int i) const
    {
        if (i >= items_.size())
            fallo(9, QStringLiteral("falta el dato %1").arg(i));
        return items_[i];
    }
    // Accepts only values from -32768 to 32767; anything outside throws error 6.
    int numero16(int i) const
    {
        const qint64 v = entero(i);
        if (v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max())
            fallo(6, QStringLiteral("el dato %1 (%2) pasa de 32767").arg(i).arg(v));
        return int(v);
    }
    // Accepts both the signed and the unsigned 32-bit forms. A value above the signed maximum is
    // reinterpreted, so 2147483663 becomes -2147483633 and is treated as a system colour.
    QColor color(int i) const
    {
        const qint64 v = entero(i);
        if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<quint32>::max())
            fallo(6, QStringLiteral("el color del dato %1 (%2) no es válido").arg(i).arg(v));
        return ColorWindows(v > std::numeric_limits<qint32>::max() ? qint64(qint32(quint32(v))) : v);
    }
    // A decimal comma is accepted, so "8,25" gives 8.25. Zero, a negative value, a value above
    // 32767 or unparsable text throws error 13.
    double decimal(int i) const
    {
        QString t = item(i).trimmed();
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (!ok || v <= 0 || v > 32767)
            fallo(13, QStringLiteral("el dato %1 («%2») no es un tamaño").arg(i).arg(item(i)));
        return v;
    }
    // A property code from 0 to `maximo`; a number outside takes the property's default.
    int codigo(int i, int maximo, int defecto) const
    {
        // A code outside the property's range falls back to the default, so "5" with maximo 2
        // gives the default. A value outside 16 bits still throws through numero16.
        const int v = numero16(i);
        return v < 0 || v > maximo ? defecto : v;
    }
    [[noreturn]] void fallo(int numero, const QString& que) const
    {
        throw LegacyError(numero, QStringLiteral("Elemento %1 del diseño: %2.").arg(numero_).arg(que));
    }

private:
    // Leading and trailing blanks are ignored; text that does not parse throws error 13 and quotes
    // the raw item.
    qint64 entero(int i) const
    {
        bool ok = false;
        const qint64 v = item(i).trimmed().toLongLong(&ok);
        if (!ok)
            fallo(13, QStringLiteral("el dato %1 («%2») no es un número").arg(i).arg(item(i)));
        return v;
    }
    int numero_;
    QStringList items_;
};

// Reads four consecutive items starting at primero, in the order left, top, width, height.
QRect Rect(const Elemento& e, int primero)
{
    return QRect(e.numero16(primero), e.numero16(primero + 1), e.numero16(primero + 2), e.numero16(primero + 3));
}

// Only the first row is read. A missing column, or a set with no rows at all, throws error 3265.
DbValue Campo(const RowSet& filas, const QString& campo, const char* tabla)
{
    const int i = filas.indexOf(campo);
    if (i < 0 || filas.rows.empty())
        throw LegacyError(3265, QStringLiteral("No existe el campo «%1» en %2.").arg(campo, QLatin1String(tabla)));
    return filas.rows.front()[std::size_t(i)];
}

// A value as text the way a caption shows it: amounts with a decimal comma and no trailing zeros,
// dates as dd-mm-yyyy.
QString TextoValor(const DbValue& v)
{
    // Amounts lose trailing decimal zeros only when they have a point, so "12.50" becomes "12,5"
    // and "3.00" becomes "3", while "100" keeps its zeros. Doubles print with up to 15 significant
    // digits.
    switch (v.kind()) {
    case DbValue::Kind::Null: return {};
    case DbValue::Kind::Currency: {
        QString t = v.toCurrency().toString();
        if (t.contains(QLatin1Char('.'))) {
            while (t.endsWith(QLatin1Char('0'))) t.chop(1);
            if (t.endsWith(QLatin1Char('.'))) t.chop(1);
        }
        return t.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    case DbValue::Kind::Double: return QString::number(v.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    case DbValue::Kind::Date:
    case DbValue::Kind::DateTime: return SpanishFormat::ddmmyyyy(v.toDate());
    default: return v.toString();
    }
}

QString Texto(const RowSet& filas, const char* campo, const char* tabla)
{
    return TextoValor(Campo(filas, QLatin1String(campo), tabla)).trimmed();
}

// The street line comes first, then the stair, then the floor joined to the door by '-' (floor
// "2", door "B" gives "2-B"). Empty parts are dropped before joining with spaces.
QString LineaDireccion(const RowSet& f, const char* tabla)
{
    QStringList partes{
        RutinasGen::LineaCalle(Texto(f, "Siglas", tabla), Texto(f, "Domicilio", tabla), Texto(f, "Numero", tabla)),
        Texto(f, "Escalera", tabla)};
    QString piso = Texto(f, "Piso", tabla);
    const QString puerta = Texto(f, "Puerta", tabla);
    if (!puerta.isEmpty()) piso += QLatin1Char('-') + puerta;
    partes << piso;
    partes.removeAll(QString());
    return partes.join(QLatin1Char(' '));
}

// Prints as postal code, town and then the province in brackets when one is present. The final
// trim removes the space left when the postal code is empty.
QString LineaPoblacion(const RowSet& f, const char* tabla, const char* cp, const char* pob, const char* prov)
{
    QString t = Texto(f, cp, tabla) + QLatin1Char(' ') + Texto(f, pob, tabla);
    const QString provincia = Texto(f, prov, tabla);
    if (!provincia.isEmpty()) t += QStringLiteral(" (") + provincia + QLatin1Char(')');
    return t.trimmed();
}

// Keywords are matched without regard to case. An unknown keyword comes back as the keyword
// followed by " ¿?", so the printed layout shows what failed to resolve instead of aborting.
QString Palabra(const QString& campo, const FuenteDiseñoFac& f)
{
    const QString clave = campo.toUpper();
    if (clave == QLatin1String("NUMEROFACTURA"))
        return (Texto(f.Cabecera, "CanalFactura", "Cabeceras") + Texto(f.Cabecera, "NumeroFactura", "Cabeceras")).trimmed();
    if (clave == QLatin1String("DIRASE")) return LineaDireccion(f.Asesoria, "Asesoria");
    if (clave == QLatin1String("DIRCLI")) return LineaDireccion(f.Cabecera, "Cabeceras");
    if (clave == QLatin1String("NOMCLI"))
        return (Texto(f.Cabecera, "Nombre", "Cabeceras") + QLatin1Char(' ') + Texto(f.Cabecera, "Apellido1", "Cabeceras")
                + QLatin1Char(' ') + Texto(f.Cabecera, "Apellido2", "Cabeceras")).trimmed();
    if (clave == QLatin1String("POBCLI"))
        return LineaPoblacion(f.Cabecera, "Cabeceras", "CodigoPostal", "Poblacion", "Provincia");
    if (clave == QLatin1String("POBENVIO"))
        return LineaPoblacion(f.Cabecera, "Cabeceras", "CodigoPostalEnvio", "PoblacionEnvio", "ProvinciaEnvio");
    if (clave == QLatin1String("POBASE"))
        return LineaPoblacion(f.Asesoria, "Asesoria", "CodigoPostal", "Poblacion", "Provincia");
    if (clave == QLatin1String("VRO")) return f.Fabricante.trimmed();
    return campo + QStringLiteral(" ¿?");
}

// A number read from a value: amounts and numbers as they are, a text when it is a number.
std::optional<Currency> Numero(const DbValue& v, const QString& texto)
{
    // Integers go through their decimal text, so the exact value reaches Currency. For any other
    // kind the caption text is parsed with its comma read as the decimal point.
    switch (v.kind()) {
    case DbValue::Kind::Currency: return v.toCurrency();
    case DbValue::Kind::Integer: return Currency::parse(QString::number(v.toInt64()));
    case DbValue::Kind::Double: return Currency::fromDouble(v.toDouble());
    default: {
        QString t = texto.trimmed();
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        return Currency::parse(t);
    }
    }
}

// "D" formats with the pattern #,##0.00, "N" with #,##0 and "n" with #. "F" prints a date as
// dd-mm-yyyy, and "%" appends a percent sign. Any other format returns the text unchanged, and so
// does a number format whose value is not numeric.
QString Formatear(const QString& formato, const DbValue& valor, const QString& texto)
{
    const auto num = [&](const char* f) {
        const auto n = Numero(valor, texto);
        return n ? SpanishFormat::formatNumber(*n, QLatin1String(f)) : texto;
    };
    if (formato == QLatin1String("D")) return num("#,##0.00");
    if (formato == QLatin1String("N")) return num("#,##0");
    if (formato == QLatin1String("n")) return num("#");
    if (formato == QLatin1String("F")) {
        QDate d;
        // A date column is used as it stands. Otherwise the text must be in ISO form, and text
        // that is not a valid date is returned unchanged.
        if (valor.kind() == DbValue::Kind::Date || valor.kind() == DbValue::Kind::DateTime)
            d = valor.toDate();
        else
            d = QDate::fromString(texto, Qt::ISODate);
        return d.isValid() ? SpanishFormat::ddmmyyyy(d) : texto;
    }
    if (formato == QLatin1String("%")) return texto + QLatin1Char('%');
    return texto;
}

}  // namespace

// Only the exact text "0" is false, so an empty text, " 0" and "False" all read as true.
bool TextoABooleano(const QString& texto)
{
    return texto != QLatin1String("0");
}

// Shapes, lines and pictures come first in each section, so that they are drawn beneath the texts.
std::unique_ptr<Report> RptFac()
{
    // Sections are added in this order: report header, page header, detail, page footer and report
    // footer. Layout section numbers are looked up through informe.section, while controls are
    // looked up by name, for example TxDetPag7.
    auto r = std::make_unique<Report>();
    const auto L = ControlKind::Label;
    const auto T = ControlKind::TextBox;
    const auto N = ControlKind::Line;
    const auto S = ControlKind::Shape;
    const auto I = ControlKind::Image;
    AñadirControles(r->addSection(SectionKind::ReportHeader, QStringLiteral("CabRpt"), 0), QStringLiteral("CabRpt"),
                    {{"Sh", S, 9}, {"Ln", N, 11}, {"Im", I, 3}, {"Lb", L, 19}});
    AñadirControles(r->addSection(SectionKind::PageHeader, QStringLiteral("CabPag"), 0), QStringLiteral("CabPag"),
                    {{"Sh", S, 9}, {"Ln", N, 11}, {"Im", I, 3}, {"Lb", L, 40}});
    ReportSection& det = r->addSection(SectionKind::Detail, QStringLiteral("DetPag"), 0);
    AñadirControles(det, QStringLiteral("DetPag"), {{"Sh", S, 9}, {"Ln", N, 11}, {"Tx", T, 19}});
    AñadirControles(r->addSection(SectionKind::PageFooter, QStringLiteral("PiePag"), 0), QStringLiteral("PiePag"),
                    {{"Sh", S, 9}, {"Ln", N, 11}, {"Lb", L, 40}});
    AñadirControles(r->addSection(SectionKind::ReportFooter, QStringLiteral("PieRpt"), 0), QStringLiteral("PieRpt"),
                    {{"Sh", S, 9}, {"Ln", N, 11}, {"Lb", L, 19}});
    r->dataMember = QStringLiteral("Lineas");
    // A text box the layout does not place still has a valid binding.
    for (int i = 1; i <= 19; ++i) {
        // The control always exists, because the detail group above created TxDetPag1 to
        // TxDetPag19.
        ReportControl* c = det.control(QStringLiteral("TxDetPag%1").arg(i));
        c->dataMember = r->dataMember;
        c->dataField = QStringLiteral("Asesor");
    }
    return r;
}

// Counts that are not numbers, or are out of range, read zero entries here. The error is raised
// only later, by CuentaLegible during placement. Elements use the long buffer, and an empty entry
// is stored as an empty list that placement skips.
DiseñoFac LeerDiseñoFac(const AppState& app, const QString& fichero)
{
    const FicheroDiseño f(app.locations.resolve(fichero));
    DiseñoFac d;
    d.Valores = f.valor("Listado", QStringLiteral("Valores"), kBufferIni);
    d.NumSec = f.valor("Secciones", QStringLiteral("NumSec"), kBufferIni);
    for (int i = 1; i <= Entradas(d.NumSec).value_or(0); ++i)
        d.Secciones.push_back(f.valor("Secciones", QString::number(i), kBufferIni));
    d.NumElem = f.valor("Elementos", QStringLiteral("NumElem"), kBufferIni);
    for (int i = 1; i <= Entradas(d.NumElem).value_or(0); ++i) {
        const QString entrada = f.valor("Elementos", QString::number(i), kBufferIniLargo);
        d.Elementos.push_back(entrada.isEmpty() ? QStringList() : entrada.split(QLatin1Char('|')));
    }
    return d;
}

// "@=A,D,Importe" formats the firm's Importe column with "D", and "@=E,,NOMCLI" resolves a keyword
// through Palabra. An unknown origin such as "@=X,hola" prints "X,hola". Everything after the
// second comma is the field, and fewer than three parts throws error 9.
QString TextoCaption(const QString& caption, const FuenteDiseñoFac& fuente)
{
    if (!caption.startsWith(QLatin1String("@=")))
        return caption;
    const QString resto = caption.mid(2);
    const QStringList partes = resto.split(QLatin1Char(','));
    const QString origen = partes.value(0);
    if (origen != QLatin1String("A") && origen != QLatin1String("C") && origen != QLatin1String("E"))
        return resto;
    if (partes.size() < 3)
        throw LegacyError(9, QStringLiteral("El texto «%1» no tiene origen, formato y campo.").arg(caption));
    const QString formato = partes[1];
    const QString campo = partes.mid(2).join(QLatin1Char(','));
    DbValue valor;
    QString texto;
    // For keywords the value is the text itself, so the number formats parse that text.
    if (origen == QLatin1String("E")) {
        texto = Palabra(campo, fuente);
        valor = texto;
    } else {
        valor = Campo(origen == QLatin1String("A") ? fuente.Asesoria : fuente.Cabecera, campo,
                      origen == QLatin1String("A") ? "Asesoria" : "Cabeceras");
        texto = TextoValor(valor).trimmed();
    }
    return Formatear(formato, valor, texto);
}

// Returns ErrorDiseño without throwing for an empty Valores line or an out-of-range count;
// malformed items throw LegacyError. In Valores, item 0 is the data member, item 3 the width,
// items 4 to 7 the preview rectangle and items 8 to 11 the margins.
ResultadoDiseño ColocarDiseñoFac(Report& informe, const DiseñoFac& diseño, const FuenteDiseñoFac& fuente)
{
    if (diseño.Valores.isEmpty())
        return ResultadoDiseño::ErrorDiseño;
    const QString canal = Texto(fuente.Cabecera, "CanalFactura", "Cabeceras");
    const QString numero = Texto(fuente.Cabecera, "NumeroFactura", "Cabeceras");
    {
        const Elemento v(0, diseño.Valores.split(QLatin1Char('|')));
        informe.dataMember = v.item(0).trimmed();
        // Series "A" with number "15" gives "Listado Factura A15".
        informe.tag = QStringLiteral("Listado Factura ") + (canal + numero).trimmed();
        informe.caption = informe.tag;
        informe.title = informe.tag;
        informe.width = v.numero16(3);
        informe.previewGeometry = Rect(v, 4);
        informe.leftMargin = v.numero16(8);
        informe.rightMargin = v.numero16(9);
        informe.topMargin = v.numero16(10);
        informe.bottomMargin = v.numero16(11);
        // Every detail control is rebound to the data member named by the layout, including the
        // fallback bindings that RptFac set.
        for (int i = 1; i <= informe.sectionCount(); ++i)
            if (informe.section(i)->kind() == SectionKind::Detail)
                for (int c = 1; c <= informe.section(i)->controlCount(); ++c)
                    informe.section(i)->control(c)->setDataMember(informe.dataMember);
    }

    // The counts are checked only now, yet the section and element lists were already read by
    // LeerDiseñoFac. Entry i becomes section i + 1.
    if (diseño.NumSec.isEmpty() || !CuentaLegible(diseño.NumSec, "NumSec", "Secciones"))
        return ResultadoDiseño::ErrorDiseño;
    for (std::size_t i = 0; i < diseño.Secciones.size(); ++i) {
        if (diseño.Secciones[i].isEmpty())
            continue;
        const Elemento s(int(i + 1), diseño.Secciones[i].split(QLatin1Char('|')));
        ReportSection* seccion = informe.section(int(i + 1));
        if (!seccion)
            s.fallo(9, QStringLiteral("el informe no tiene la sección %1").arg(i + 1));
        // Bit 1 starts a new page before the section and bit 2 after it, so 3 sets both. Item 1 is
        // read only so that an out-of-range value still throws.
        const int salto = s.codigo(0, 3, 0);
        s.codigo(1, 1, 0);  // bands are never split, so every section is kept together
        seccion->newPageBefore = salto & 1;
        seccion->newPageAfter = salto & 2;
    }

    if (diseño.NumElem.isEmpty() || !CuentaLegible(diseño.NumElem, "NumElem", "Elementos"))
        return ResultadoDiseño::ErrorDiseño;
    for (std::size_t i = 0; i < diseño.Elementos.size(); ++i) {
        const QStringList& items = diseño.Elementos[i];
        if (items.isEmpty())
            continue;
        const Elemento e(int(i + 1), items);
        // Elements whose control name does not start with one of these prefixes are skipped
        // without error.
        const QString tipo = items.value(1).left(2);
        static const QStringList tipos{QStringLiteral("lb"), QStringLiteral("tx"), QStringLiteral("im"),
                                       QStringLiteral("ln"), QStringLiteral("sh")};
        if (!tipos.contains(tipo))
            continue;
        // Item 0 is the section number and item 1 the control name. A missing section throws error
        // 9 and a missing control throws error 730.
        ReportSection* seccion = informe.section(e.numero16(0));
        if (!seccion)
            e.fallo(9, QStringLiteral("no existe la sección %1").arg(e.item(0)));
        ReportControl* c = seccion->control(e.item(1));
        if (!c)
            e.fallo(730, QStringLiteral("la sección %1 no tiene el control «%2»").arg(e.item(0), e.item(1)));

        // For labels and text boxes, items 2 to 5 are the rectangle and items 6 to 17 the style.
        // Item 18 is the caption or data field, and item 19 is the condition or data format.
        if (tipo == QLatin1String("lb") || tipo == QLatin1String("tx")) {
            c->geometry = Rect(e, 2);
            c->alignment = Alignment(e.codigo(6, 2, 0));
            c->backColor = e.color(7);
            c->backStyle = BackStyle(e.codigo(8, 1, 0));
            c->borderColor = e.color(9);
            c->borderStyle = BorderStyle(e.codigo(10, 3, 0));
            c->canGrow = TextoABooleano(e.item(11));
            c->foreColor = e.color(12);
            c->font = ReportFont{};
            c->font.family = e.item(13);
            c->font.pointSize = e.decimal(14);
            c->font.bold = TextoABooleano(e.item(15));
            c->font.italic = TextoABooleano(e.item(16));
            c->font.underline = TextoABooleano(e.item(17));
            if (tipo == QLatin1String("lb")) {
                bool imprime = true;
                // An error raised while resolving a caption is rethrown with this element's
                // number, keeping its error number and description.
                try {
                    c->caption = TextoCaption(e.item(18), fuente);
                    // The optional condition: the label prints only when that caption is not blank
                    // (an amount beside its caption).
                    const QString condicion = items.value(19);
                    if (!condicion.trimmed().isEmpty())
                        imprime = !TextoCaption(condicion, fuente).trimmed().isEmpty();
                } catch (const LegacyError& err) {
                    e.fallo(err.number(), err.description());
                }
                // Skipping the visible flag leaves the label hidden from RptFac, so it neither
                // prints nor counts toward its section's height.
                if (!imprime)
                    continue;
            } else {
                c->dataField = e.item(18);
                c->dataFormat = e.item(19);
            }
        } else if (tipo == QLatin1String("im")) {
            // Image items are: 2 file name, 3 to 6 rectangle, then border, alignment and size
            // mode. The path is taken relative to PathAplicacion. A blank name or a file that does
            // not exist gives an empty picture without any error.
            const QString fichero = e.item(2);
            c->geometry = Rect(e, 3);
            c->borderColor = e.color(7);
            c->borderStyle = BorderStyle(e.codigo(8, 3, 0));
            c->pictureAlignment = e.codigo(9, 8, 0);
            c->sizeMode = SizeMode(e.codigo(10, 2, 0));
            const QString ruta = fuente.PathAplicacion + fichero;
            c->picture = (!fichero.trimmed().isEmpty() && QFileInfo(ruta).isFile()) ? QImage(ruta) : QImage();
        } else if (tipo == QLatin1String("ln")) {
            c->geometry = Rect(e, 2);
            c->borderColor = e.color(6);
            c->borderStyle = BorderStyle(e.codigo(7, 3, 1));  // a line is drawn
            c->lineSlant = LineSlant(e.codigo(8, 1, 0));
        } else {
            c->geometry = Rect(e, 2);
            c->backColor = e.color(6);
            c->backStyle = BackStyle(e.codigo(7, 1, 0));
            c->borderColor = e.color(8);
            c->borderStyle = BorderStyle(e.codigo(9, 3, 1));  // a shape is outlined
            c->shape = ShapeKind(e.codigo(10, 5, 0));
        }
        c->visible = true;
    }

    // A section is as high as the lowest edge of what is placed in it.
    for (int i = 1; i <= informe.sectionCount(); ++i) {
        ReportSection* s = informe.section(i);
        int alto = 0;
        for (int c = 1; c <= s->controlCount(); ++c)
            if (s->control(c)->visible)
                alto = std::max(alto, s->control(c)->geometry.y() + std::max(0, s->control(c)->geometry.height()));
        s->height = alto;
    }
    return ResultadoDiseño::Correcto;
}

// Collects every visible control that cannot grow and holds an amount, and gives each one its own
// group for shrinkToFit. Amount text boxes are those whose format starts with #,##0; amount labels
// are those whose caption matches the pattern below, which "1234,56" does not because it lacks the
// thousands dot.
void AjustarImportesFactura(Report& informe, const ReportData& lineas)
{
    // "1.234,56", "-7,50", "21,00": a caption that is a number as the totals print it.
    static const QRegularExpression numero(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*(,\\d+)?$"));
    std::vector<std::vector<ReportControl*>> grupos;
    for (int i = 1; i <= informe.sectionCount(); ++i) {
        ReportSection& s = *informe.section(i);
        for (int k = 1; k <= s.controlCount(); ++k) {
            ReportControl& c = *s.control(k);
            if (!c.visible || c.canGrow)
                continue;
            const bool importe = c.kind() == ControlKind::TextBox
                                     ? c.dataFormat.startsWith(QLatin1String("#,##0"))
                                     : c.kind() == ControlKind::Label && numero.match(c.caption.trimmed()).hasMatch();
            if (importe)
                grupos.push_back({&c});
        }
    }
    if (!grupos.empty())
        shrinkToFit(informe, lineas, grupos, 5);
}

// Joins the non-empty [Fabricante] values with " - ", keeping the order name, phone, web, email.
// If none are set, the result is empty.
QString LineaFabricante(const AppState& app)
{
    QStringList piezas;
    for (const char* clave : {"Nombre", "Telefono", "Web", "Email"}) {
        const QString v = RutinasGen::LeerIni(app, app.FicheroIni, QStringLiteral("Fabricante"), QLatin1String(clave)).trimmed();
        if (!v.isEmpty())
            piezas << v;
    }
    return piezas.join(QStringLiteral(" - "));
}

namespace {

// Reads the firm record of Asesor 0, which is also the source for LoteFacturas::Asesoria.
RowSet LeerAsesoria(AppState& app)
{
    Recordset rs = app.BDFacturas->query(QStringLiteral("SELECT * FROM Asesoria WHERE Asesor = 0"));
    return RowSet::read(rs);
}

}  // namespace

const RowSet& LoteFacturas::Asesoria(AppState& app)
{
    // Read once per batch; every later invoice reuses this cached row.
    if (!asesoria_)
        asesoria_ = LeerAsesoria(app);
    return *asesoria_;
}

const DiseñoFac& LoteFacturas::Diseño(const AppState& app, const QString& fichero)
{
    const QString ruta = app.locations.resolve(fichero);
    // Keyed by the resolved path, so each layout file is read only once per batch.
    auto d = diseños_.find(ruta);
    if (d == diseños_.end())
        d = diseños_.emplace(ruta, LeerDiseñoFac(app, ruta)).first;
    return d->second;
}

const QString& LoteFacturas::Fabricante(const AppState& app)
{
    if (!fabricante_)
        fabricante_ = LineaFabricante(app);
    return *fabricante_;
}

// Returns true once the layout is placed. It returns false when the invoice header of the current
// firm is missing, the firm row is missing or the layout fails. On its own it reports failures to
// the user; in a batch, layout failures go to lote instead.
bool RptCargarDiseñoFac(AppState& app, const QString& canal, std::int64_t numero, Report& informe,
                        DatosFactura& datos, LoteFacturas* lote)
{
    QString fichero;
    try {
        FuenteDiseñoFac fuente;
        {
            Recordset rs = app.BDFacturas->query(
                QStringLiteral("SELECT * FROM Cabeceras WHERE Asesor = ? AND CanalFactura = ? AND NumeroFactura = ?"),
                {app.AsesorActual, IntercambioFactura::SinBlancosFinales(canal), numero});
            fuente.Cabecera = RowSet::read(rs);
        }
        if (fuente.Cabecera.rows.empty())
            return false;
        fuente.Asesoria = lote ? lote->Asesoria(app) : LeerAsesoria(app);
        if (fuente.Asesoria.rows.empty())
            return false;
        fuente.PathAplicacion = app.PathAplicacion;
        // A trailing '/' is added so that file names can be appended directly, turning "/opt/app"
        // into "/opt/app/".
        if (!fuente.PathAplicacion.isEmpty() && !fuente.PathAplicacion.endsWith(QLatin1Char('/')))
            fuente.PathAplicacion += QLatin1Char('/');
        fuente.Fabricante = lote ? lote->Fabricante(app) : LineaFabricante(app);

        // The firm's quantity mode chooses the layout: "Sí" selects QOXMOD2.INI, and any other
        // mode selects QOXMOD.INI.
        const bool cantidad =
            RutinasGen::LeerModoCantidad(Texto(fuente.Asesoria, "MostrarCantidad", "Asesoria")) == QStringLiteral("Sí");
        fichero = fuente.PathAplicacion + (cantidad ? QStringLiteral("QOXMOD2.INI") : QStringLiteral("QOXMOD.INI"));

        // The invoice data fields are: 0 the firm name, 1 the client's email, 2 the number of
        // copies and 3 the mail folder. A copy count of zero or less is stored as 1.
        datos = {};
        datos[0] = Texto(fuente.Asesoria, "Nombre", "Asesoria");
        datos[1] = Texto(fuente.Cabecera, "Email", "Cabeceras");
        const int copias = Campo(fuente.Asesoria, QStringLiteral("NumeroCopias"), "Asesoria").toInt();
        datos[2] = QString::number(copias <= 0 ? 1 : copias);
        datos[3] = Texto(fuente.Asesoria, "ParticionEMail", "Asesoria");
        if (datos[3].isEmpty())
            // The temp folder is private and hidden here: the user's documents folder instead.
            datos[3] = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);

        std::optional<DiseñoFac> propio;
        ResultadoDiseño colocado = ResultadoDiseño::ErrorDiseño;
        QString detalle;
        try {
            // Without a batch, the layout is held in propio so that the reference stays valid
            // until placement ends.
            const DiseñoFac& diseño = lote ? lote->Diseño(app, fichero) : propio.emplace(LeerDiseñoFac(app, fichero));
            colocado = ColocarDiseñoFac(informe, diseño, fuente);
        } catch (const LegacyError& e) {
            // On its own, a layout error reaches the outer handler, which reports it through
            // TratarError naming the layout file.
            if (!lote)
                throw;
            detalle = e.description();
        }
        if (colocado == ResultadoDiseño::Correcto)
            return true;
        // The detail is empty when placement returned ErrorDiseño without throwing.
        if (lote)
            lote->AnotarFallo({fichero, detalle});
        else
            app.prompter().info(QStringLiteral("Error en el diseño del listado:\r\r") + fichero);
        return false;
    } catch (const LegacyError& e) {
        RutinasGen::TratarError(app, e, kModulo, kRutina, fichero);
        return false;
    }
}

}  // namespace RutinasImp
