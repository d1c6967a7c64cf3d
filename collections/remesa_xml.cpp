#include "collections/remesa_xml.h"

#include "collections/remesa_texto.h"
#include "foundation/program_folders.h"
#include "foundation/rutinas_gen_general.h"
#include "platform/core/clock.h"
#include "platform/core/file_utils.h"
#include "platform/core/spanish_format.h"
#include "platform/core/text_codec.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>

namespace Remesa {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString LeerTexto(const QString& ruta)
{
    return TextCodec::decodeUtf8OrWindows1252(RutinasGen::LeerFichero(ruta));
}

// The template's line ends as CR LF, whatever the editor that saved it used: the clean-up of the
// document works on CR LF lines.
QString FinalesCrLf(QString texto)
{
    texto.replace(kCrLf, QStringLiteral("\n"));
    texto.replace(u'\r', u'\n');
    texto.replace(u'\n', kCrLf);
    return texto;
}

QString SinBlancosExteriores(QStringView t)
{
    qsizetype inicio = 0;
    qsizetype fin = t.size();
    while (inicio < fin && t[inicio] == u' ')
        ++inicio;
    while (fin > inicio && t[fin - 1] == u' ')
        --fin;
    return t.mid(inicio, fin - inicio).toString();
}

// The longest texts the message takes: identifiers 35, names 70 (the SEPA rule, under the
// schema's 140), the concept 140. A text is cut to its length, whatever the data gave.
constexpr qsizetype kLargoIdentificador = 35;
constexpr qsizetype kLargoNombre = 70;
constexpr qsizetype kLargoConcepto = 140;
// What an end-to-end identifier holds after the firm's tax number: date, time and sequence.
constexpr qsizetype kLargoFechaHoraSecuencia = 8 + 6 + 5;

// Every value goes into the document in the SEPA character set, cut to its length and escaped, so
// that no text can break the document, pass for a placeholder or be longer than the bank takes.
QString Colocar(QStringView valor, qsizetype maximo = kLargoIdentificador)
{
    QString r;
    AnadirTextoEpcXml(r, valor, maximo);
    return r;
}

void Reemplazar(QString& texto, const char* marcador, const QString& valor,
                qsizetype maximo = kLargoIdentificador)
{
    texto.replace(QLatin1String(marcador), Colocar(valor, maximo));
}

const QString kNoDisponible = QStringLiteral("NOTPROVIDED");

// Every occurrence of the placeholder in the whole document, found from its "#" signs: the
// document holds few of them, so the scan costs little more than reading it.
void ReemplazarEnDocumento(QString& documento, QStringView marcador, const QString& valor)
{
    QString resultado;
    qsizetype copiado = 0;
    const QStringView t(documento);
    const QChar almohadilla(u'#');
    for (qsizetype p = t.indexOf(almohadilla); p >= 0; p = t.indexOf(almohadilla, p + 1)) {
        if (!t.sliced(p).startsWith(marcador))
            continue;
        if (resultado.isNull())
            resultado.reserve(documento.size());
        resultado.append(t.sliced(copiado, p - copiado)).append(valor);
        copiado = p + marcador.size();
        p = copiado - 1;
    }
    if (resultado.isNull())
        return;
    resultado.append(t.sliced(copiado));
    documento = std::move(resultado);
}

QByteArray UnaLineaUtf8(const QString& documento)
{
    QString linea;
    linea.reserve(documento.size() + 2);
    const QStringView t(documento);
    qsizetype copiado = 0;
    const QChar cr(u'\r');
    for (qsizetype p = t.indexOf(cr); p >= 0; p = t.indexOf(cr, p + 1)) {
        if (p + 1 < t.size() && t[p + 1] == u'\n') {
            linea.append(t.sliced(copiado, p - copiado));
            copiado = p + 2;
            ++p;
        }
    }
    linea.append(t.sliced(copiado));
    linea.append(kCrLf);
    return linea.toUtf8();
}

// The debit block cut once at its placeholders, so that each debit is appended piece by piece
// instead of searching the block again for every value. Placeholders are looked for in the order
// the values are given, each in the text the earlier ones left, as a replacement in that order
// would find them (no value holds a "#", so no value can form or hide a placeholder).
class BloqueAdeudo {
public:
    enum Marcador { AT10, AT06, MndtId, BIC2, SINBIC2, CLIENTE, CUENTA, CONCEPTO, kMarcadores };

    explicit BloqueAdeudo(const QString& bloque)
    {
        static const char* const nombres[kMarcadores] = {
            "#AT-10#", "#AT-06#", "#MndtId#", "#BIC2#", "#SINBIC2#", "#CLIENTE#", "#CUENTA#",
            "#CONCEPTO#"};
        trozos_.push_back({bloque, -1});
        for (int m = 0; m < kMarcadores; ++m) {
            const QString marcador = QString::fromLatin1(nombres[m]);
            texto_[m] = marcador;
            std::vector<Trozo> nuevos;
            for (Trozo& t : trozos_) {
                if (t.marcador >= 0) {
                    nuevos.push_back(std::move(t));
                    continue;
                }
                qsizetype desde = 0;
                for (qsizetype p; (p = t.literal.indexOf(marcador, desde)) >= 0;
                     desde = p + marcador.size()) {
                    nuevos.push_back({t.literal.mid(desde, p - desde), -1});
                    nuevos.push_back({QString(), m});
                }
                nuevos.push_back({t.literal.mid(desde), -1});
            }
            trozos_ = std::move(nuevos);
        }
    }

    // The placeholder's own text: a placeholder given no value stays as it is.
    const QString& Marcador(int m) const { return texto_[m]; }

    void Anadir(QString& documento, const std::array<QString, kMarcadores>& valores) const
    {
        for (const Trozo& t : trozos_)
            documento += t.marcador < 0 ? t.literal : valores[t.marcador];
    }

    // A "#" outside the placeholders (a document placeholder among them).
    bool AlmohadillaFuera() const
    {
        return std::any_of(trozos_.begin(), trozos_.end(), [](const Trozo& t) {
            return t.marcador < 0 && t.literal.contains(u'#');
        });
    }

private:
    struct Trozo {
        QString literal;
        int marcador;
    };
    std::vector<Trozo> trozos_;
    std::array<QString, kMarcadores> texto_;
};

}  // namespace

FicherosXml LeerFicherosXml(const QString& carpeta)
{
    FicherosXml f;
    const QString plantilla = FileUtils::resolveIgnoringCase(carpeta + kPlantillaXml);
    const QString bancos = FileUtils::resolveIgnoringCase(carpeta + kListaBancos);
    for (const QString& ruta : {plantilla, bancos}) {
        if (!RutinasGen::ExisteFichero(ruta)) {
            f.Error = QStringLiteral("Faltan ficheros para la generación del XML. Se recomienda "
                                     "reinstalar la aplicación: \n\n")
                      + ruta;
            return f;
        }
    }
    f.Plantilla = LeerTexto(plantilla);
    f.Bancos = LeerTexto(bancos);
    return f;
}

FicherosXml LeerFicherosXml(const AppState& app)
{
    return LeerFicherosXml(ProgramFolders::CarpetaEjercicio(app));
}

ListaBancos::ListaBancos(const QString& texto)
{
    for (QStringView linea : QStringView(texto).split(u'\n')) {
        if (linea.size() < 5 || !SpanishFormat::isAsciiDigits(linea.left(4)))
            continue;
        const QString bic = linea.mid(4, 12).trimmed().toString();
        const QString entidad = linea.left(4).toString();
        if (!bic.isEmpty() && !bic_.contains(entidad))
            bic_.insert(entidad, bic);
    }
}

QString ListaBancos::Bic(const QString& entidad) const
{
    return bic_.value(CerosIzquierda(entidad, 4));
}

bool BicCorrecto(const QString& bic)
{
    static const QRegularExpression patron(QStringLiteral("^[A-Z]{6}[A-Z2-9][A-NP-Z0-9]([A-Z0-9]{3})?$"));
    return patron.match(bic).hasMatch();
}

Acreedor ComprobarAcreedorXml(const DatosRemesa& remesa, const ListaBancos& lista)
{
    Acreedor a = ComprobarAcreedor(remesa);
    if (!a.Correcto())
        return a;
    const QString entidad = CerosIzquierda(a.Cuenta.BancoEntidad, 4);
    const QString bic = lista.Bic(entidad);
    if (!bic.isEmpty() && !BicCorrecto(bic))
        a.Rechazo = QStringLiteral("No se ha generado el fichero. El BIC ") + bic
                    + QStringLiteral(" que la lista de bancos ") + kListaBancos
                    + QStringLiteral(" da a la entidad ") + entidad
                    + QStringLiteral(" del banco de la asesoría no es correcto. Se recomienda reinstalar la "
                                     "aplicación.");
    return a;
}

QString DocumentoXml::MensajeEntidades() const
{
    QString m;
    if (EntidadAsesoriaDesconocida)
        m = QStringLiteral("No se ha informado el código de entidad bancaria de la Asesoria o esta "
                           "no es correcta. Se recomienda verificar dicha cuenta : ")
            + EntidadAsesoria;
    if (!EntidadesDesconocidas.empty()) {
        if (!m.isEmpty())
            m += QStringLiteral("\n\n");
        m += QStringLiteral("El código de la entidad bancaria no es correcto. Se recomienda "
                            "verificar dicha cuenta : ");
        for (const auto& [codigo, entidad] : EntidadesDesconocidas)
            m += u'\n' + codigo + QStringLiteral(" - Cuenta :") + entidad;
    }
    return m;
}

namespace {

// The number's digits, zero-padded on the left to `ancho`.
void AnadirDigitos(QString& destino, std::uint64_t numero, int ancho)
{
    char16_t cifras[20];
    int n = 0;
    do {
        cifras[n++] = static_cast<char16_t>(u'0' + numero % 10);
        numero /= 10;
    } while (numero > 0);
    destino.resize(destino.size() + qMax(0, ancho - n), u'0');
    while (n > 0)
        destino.append(QChar(cifras[--n]));
}

void AnadirImporteXml(QString& destino, Currency importe, int enteros)
{
    const std::int64_t raw = importe.raw();
    const std::uint64_t absoluto = raw < 0 ? 0 - static_cast<std::uint64_t>(raw) : raw;
    if (raw < 0)
        destino.append(u'-');
    AnadirDigitos(destino, absoluto / 10000, enteros);
    destino.append(u'.');
    AnadirDigitos(destino, absoluto % 10000 / 100, 2);
}

}  // namespace

QString ImporteXml(Currency importe, int enteros)
{
    QString r;
    AnadirImporteXml(r, importe, enteros);
    return r;
}

QString NombreAsesoriaXml(const QString& nombre)
{
    QString t = nombre.toUpper().left(70);
    for (const auto& [de, a] : {std::pair{u'Ó', u'O'}, {u'Í', u'I'}, {u'€', u' '}, {u'Á', u'A'},
                                 {u'É', u'E'}, {u'Ú', u'U'}, {u'(', u' '}, {u'&', u' '},
                                 {u'$', u' '}, {u')', u' '}})
        t.replace(QChar(de), QChar(a));
    return t;
}

QString NombreClienteXml(const QString& nombre)
{
    QString t = nombre.toUpper();
    // One pass: no letter a sign becomes is itself replaced.
    QChar* p = t.data();
    qsizetype n = 0;
    for (qsizetype k = 0; k < t.size(); ++k) {
        char16_t c = p[k].unicode();
        switch (c) {
        case u'Ó': c = u'O'; break;
        case u'Í': c = u'I'; break;
        case u'€': c = u' '; break;
        case u'Á': c = u'A'; break;
        case u'É': c = u'E'; break;
        case u'Ú': c = u'U'; break;
        case u'Ñ': c = u'N'; break;
        case u'Ç': c = u'C'; break;
        case u'&': c = u'Y'; break;
        case u'º': case u'ª': continue;
        default: break;
        }
        p[n++] = QChar(c);
    }
    t.truncate(qMin<qsizetype>(n, 70));
    return t;
}

namespace {

const QString kMarcas[3] = {QStringLiteral("<?P1?>"), QStringLiteral("<?P2?>"),
                            QStringLiteral("<?P3?>")};

// The template cut at its markers: the header as it is, the debit block and the trailer without
// their outer blanks; or the refusal that names the first marker missing.
struct PartesPlantilla {
    QString Cabecera;
    QString Bloque;
    QString Pie;
    QString Rechazo;
};

PartesPlantilla Partir(const QString& plantilla)
{
    PartesPlantilla p;
    const QString texto = FinalesCrLf(plantilla);
    qsizetype posicion[3];
    qsizetype desde = 0;
    for (int k = 0; k < 3; ++k) {
        posicion[k] = texto.indexOf(kMarcas[k], desde);
        if (posicion[k] < 0) {
            p.Rechazo = QStringLiteral("No se ha generado el fichero. A la plantilla ") + kPlantillaXml
                        + QStringLiteral(" le falta la marca ") + kMarcas[k]
                        + QStringLiteral(". Se recomienda reinstalar la aplicación.");
            return p;
        }
        desde = posicion[k] + kMarcas[k].size();
    }
    p.Cabecera = texto.left(posicion[0]);
    const qsizetype inicioBloque = posicion[0] + kMarcas[0].size();
    p.Bloque = SinBlancosExteriores(QStringView(texto).mid(inicioBloque, posicion[1] - inicioBloque));
    const qsizetype inicioPie = posicion[1] + kMarcas[1].size();
    p.Pie = SinBlancosExteriores(QStringView(texto).mid(inicioPie, posicion[2] - inicioPie));
    return p;
}

// ---- The usual form of a template.
//
// The clean-up empties the lines that hold "#", takes the tabs out, and then, pass after pass,
// joins a line with the next when the next, from its third character, equals it from its second
// (upper-cased), and empties the lines that hold "></". On lines of the usual form the only
// joins are a start tag without attributes with its own end tag, which leaves "></" and goes;
// so the clean-up removes the elements whose text holds "#" or is empty and then, inside out,
// the elements without attributes left with nothing inside. What it removes in a debit block
// then depends on the block alone (none of the block's elements contains anything outside it)
// and on its values only through which of them are empty or a placeholder left in place.

struct LineaPlantilla {
    enum Tipo { Vacia, Declaracion, Apertura, Cierre, Elemento };
    Tipo tipo = Vacia;
    int tabuladores = 0;
    QStringView contenido;  // the line after its tabs
    QStringView nombre;     // of a tag or an element
    QStringView apertura;   // the start tag of an element
};

bool LetraNombre(QChar c, bool primera)
{
    const char16_t u = c.unicode();
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_')
        return true;
    return !primera && ((u >= '0' && u <= '9') || u == '.' || u == ':' || u == '-');
}

// The length of the name at the start of `t` (0 when there is none).
qsizetype LargoNombre(QStringView t)
{
    qsizetype n = 0;
    while (n < t.size() && LetraNombre(t[n], n == 0))
        ++n;
    return n;
}

bool SinSignos(QStringView t, QStringView signos)
{
    for (QChar c : t)
        if (signos.contains(c))
            return false;
    return true;
}

// A start tag "<name>" or "<name attributes>" at the start of `t`: its length, 0 when there is
// none. Attributes: after a blank, no "<", ">", "#", tab, and no "/" before the ">".
qsizetype LargoApertura(QStringView t, QStringView* nombre)
{
    if (t.size() < 3 || t[0] != u'<')
        return 0;
    const qsizetype n = LargoNombre(t.sliced(1));
    if (n == 0)
        return 0;
    *nombre = t.sliced(1, n);
    const qsizetype cierre = t.indexOf(u'>', 1 + n);
    if (cierre < 0)
        return 0;
    const QStringView atributos = t.sliced(1 + n, cierre - 1 - n);
    if (!atributos.isEmpty()
        && (atributos[0] != u' ' || atributos.back() == u'/' || !SinSignos(atributos, u"<>#\t")))
        return 0;
    return cierre + 1;
}

std::optional<LineaPlantilla> Clasificar(QStringView linea, bool primeraDelDocumento)
{
    LineaPlantilla l;
    while (l.tabuladores < linea.size() && linea[l.tabuladores] == u'\t')
        ++l.tabuladores;
    l.contenido = linea.sliced(l.tabuladores);
    const QStringView c = l.contenido;
    if (c.isEmpty())
        return l.tabuladores == 0 ? std::optional(l) : std::nullopt;
    if (c.contains(u'\t'))
        return std::nullopt;
    if (c.startsWith(u"<?")) {
        if (!primeraDelDocumento || c.size() < 4 || !c.endsWith(u"?>")
            || !SinSignos(c.sliced(2, c.size() - 4), u"<>#"))
            return std::nullopt;
        l.tipo = LineaPlantilla::Declaracion;
        return l;
    }
    if (c.startsWith(u"</")) {
        const qsizetype n = LargoNombre(c.sliced(2));
        if (n == 0 || c.size() != n + 3 || c.back() != u'>')
            return std::nullopt;
        l.tipo = LineaPlantilla::Cierre;
        l.nombre = c.sliced(2, n);
        return l;
    }
    const qsizetype apertura = LargoApertura(c, &l.nombre);
    if (apertura == 0)
        return std::nullopt;
    l.apertura = c.first(apertura);
    if (apertura == c.size()) {
        l.tipo = LineaPlantilla::Apertura;
        return l;
    }
    // An element on one line: its text, then its own end tag.
    const qsizetype fin = c.size() - (l.nombre.size() + 3);
    if (fin < apertura || c.sliced(fin, 2) != u"</" || c.sliced(fin + 2, l.nombre.size()) != l.nombre
        || c.back() != u'>' || !SinSignos(c.sliced(apertura, fin - apertura), u"<>"))
        return std::nullopt;
    l.tipo = LineaPlantilla::Elemento;
    return l;
}

bool IgualesSinMayusculas(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The lines of a part split at CR LF; the piece after the last CR LF only when it is not empty.
bool LineasDe(QStringView parte, bool primeraParte, std::vector<LineaPlantilla>& lineas)
{
    const QList<QStringView> piezas = parte.split(kCrLf);
    for (qsizetype k = 0; k < piezas.size(); ++k) {
        if (k + 1 == piezas.size() && piezas[k].isEmpty())
            break;
        const auto l = Clasificar(piezas[k], primeraParte && k == 0);
        if (!l)
            return false;
        lineas.push_back(*l);
    }
    return true;
}

// The tags open and close in order (`pila` holds the ones still open).
bool Anidadas(const std::vector<LineaPlantilla>& lineas, std::vector<QStringView>& pila)
{
    for (const LineaPlantilla& l : lineas) {
        if (l.tipo == LineaPlantilla::Apertura) {
            pila.push_back(l.nombre);
        } else if (l.tipo == LineaPlantilla::Cierre) {
            if (pila.empty() || pila.back() != l.nombre)
                return false;
            pila.pop_back();
        }
    }
    return true;
}

bool PartesHabituales(const PartesPlantilla& p)
{
    for (const QString* parte : {&p.Cabecera, &p.Bloque, &p.Pie})
        for (QChar c : *parte)
            if (c.unicode() >= 0x80)
                return false;
    if ((!p.Cabecera.isEmpty() && !p.Cabecera.endsWith(kCrLf)) || !p.Bloque.endsWith(kCrLf))
        return false;
    std::vector<LineaPlantilla> cabecera, bloque, pie;
    if (!LineasDe(p.Cabecera, true, cabecera) || !LineasDe(p.Bloque, false, bloque)
        || !LineasDe(p.Pie, false, pie))
        return false;
    std::vector<QStringView> pila;
    if (!Anidadas(cabecera, pila) || !Anidadas(pie, pila) || !pila.empty())
        return false;
    if (!Anidadas(bloque, pila) || !pila.empty())
        return false;
    if (BloqueAdeudo(p.Bloque).AlmohadillaFuera())
        return false;

    // No start tag that, from its third character, equals another from its second: the clean-up
    // would take the two for an element and its end.
    std::vector<QStringView> aperturas;
    for (const auto* lineas : {&cabecera, &bloque, &pie})
        for (const LineaPlantilla& l : *lineas)
            if (l.tipo == LineaPlantilla::Apertura)
                aperturas.push_back(l.contenido);
    for (QStringView a : aperturas)
        for (QStringView b : aperturas)
            if (IgualesSinMayusculas(b.sliced(2), a.sliced(1)))
                return false;

    // Before the tabs go, a line is joined with the next when the next is the same text indented
    // one tab more: no two such lines, whatever the values, in the document's order (a block
    // follows the header, another block and comes before the trailer).
    std::vector<const LineaPlantilla*> orden;
    for (const auto* lineas : {&cabecera, &bloque, &bloque, &pie})
        for (const LineaPlantilla& l : *lineas)
            orden.push_back(&l);
    for (size_t k = 0; k + 1 < orden.size(); ++k) {
        const LineaPlantilla& x = *orden[k];
        const LineaPlantilla& y = *orden[k + 1];
        if (x.tipo == LineaPlantilla::Vacia || y.tipo == LineaPlantilla::Vacia
            || y.tabuladores != x.tabuladores + 1)
            continue;
        const bool elementos = x.tipo == LineaPlantilla::Elemento && y.tipo == LineaPlantilla::Elemento;
        if (elementos && IgualesSinMayusculas(x.apertura, y.apertura))
            return false;
        if (x.tipo != LineaPlantilla::Elemento && y.tipo != LineaPlantilla::Elemento
            && IgualesSinMayusculas(x.contenido, y.contenido))
            return false;
    }
    return true;
}

// ---- What both ways of writing share: the checks, the header and the values of each debit.
class Escritura {
public:
    Escritura(const QString& plantilla, const QString& bancos, const DatosRemesa& remesa,
              const std::vector<Adeudo>& adeudos, const Clock& reloj)
        : remesa_(remesa), adeudos_(adeudos), reloj_(reloj), partes_(Partir(plantilla)),
          lista_(bancos), plantillaBloque_(partes_.Bloque)
    {
        if (!partes_.Rechazo.isEmpty()) {
            d_.Rechazo = partes_.Rechazo;
            return;
        }
        if (auto rechazo = ComprobarRemesa(remesa, adeudos, Currency::fromRaw(1'000'000'000'0000LL),
                                           Currency::fromRaw(std::numeric_limits<std::int64_t>::max()),
                                           acreedor_, total_)) {
            static_cast<FicheroRemesa&>(d_) = *rechazo;
            return;
        }
        acreedor_ = ComprobarAcreedorXml(remesa, lista_);
        if (!acreedor_.Correcto()) {
            d_.Rechazo = acreedor_.Rechazo;
            return;
        }
        LlenarCabecera();
        // The digits after the firm's tax number keep every value of the set as they are; a tax
        // number too long is cut so that they all stay.
        prefijoAT10_ = Colocar(remesa.Asesoria.Nif.trimmed(), kLargoIdentificador - kLargoFechaHoraSecuencia)
                       + SpanishFormat::yyyymmdd(remesa.FechaPresentacion);
        valores_[BloqueAdeudo::CONCEPTO] = Colocar(remesa.Texto1.toUpper(), kLargoConcepto);
        preparada_ = true;
    }

    bool Preparada() const { return preparada_; }
    DocumentoXml& Documento() { return d_; }
    const PartesPlantilla& Partes() const { return partes_; }
    const QString& Cabecera() const { return cabecera_; }
    const BloqueAdeudo& Bloque() const { return plantillaBloque_; }
    const std::vector<Adeudo>& Adeudos() const { return adeudos_; }
    QString NumeroRegistros() const { return Colocar(QString::number(adeudos_.size())); }
    QString TotalRemesa() const { return Colocar(ImporteXml(total_, 4)); }

    // The values of the s-th debit (from 1), the debtor's unknown entity noted. Each is written
    // into the room the debit before left, as the SEPA set and escaped where it comes from the
    // data; the amount, the time and the sequence number are digits and need neither.
    const std::array<QString, BloqueAdeudo::kMarcadores>& Valores(const Adeudo& a, int s)
    {
        auto& v = valores_;
        for (int m : {BloqueAdeudo::AT10, BloqueAdeudo::AT06, BloqueAdeudo::MndtId,
                      BloqueAdeudo::CLIENTE, BloqueAdeudo::CUENTA})
            v[m].resize(0);
        v[BloqueAdeudo::AT10] += prefijoAT10_;
        v[BloqueAdeudo::AT10] += HoraMinutoSegundo(reloj_.now());
        AnadirDigitos(v[BloqueAdeudo::AT10], static_cast<std::uint64_t>(s) % 100000, 5);
        AnadirImporteXml(v[BloqueAdeudo::AT06], ImporteAdeudo(a), 3);
        v[BloqueAdeudo::MndtId] += u'M';
        AnadirTextoEpcXml(v[BloqueAdeudo::MndtId], a.Codigo, kLargoIdentificador - 1);
        const BicEntidad& bic = Bic(a.Cuenta.BancoEntidad);
        if (bic.Colocado.isEmpty()) {
            d_.EntidadesDesconocidas.emplace_back(a.Codigo, bic.Entidad);
            v[BloqueAdeudo::BIC2] = plantillaBloque_.Marcador(BloqueAdeudo::BIC2);
            v[BloqueAdeudo::SINBIC2] = kNoDisponible;
        } else {
            v[BloqueAdeudo::BIC2] = bic.Colocado;
            v[BloqueAdeudo::SINBIC2] = plantillaBloque_.Marcador(BloqueAdeudo::SINBIC2);
        }
        AnadirTextoEpcXml(v[BloqueAdeudo::CLIENTE], NombreClienteXml(a.NombreEnvio), kLargoNombre);
        cuenta_.resize(0);
        AnadirCuentaIBAN(cuenta_, a.Cuenta);
        AnadirTextoEpcXml(v[BloqueAdeudo::CUENTA], cuenta_);
        return v;
    }

    // The debits all written: their number and sum.
    void Terminar()
    {
        d_.n = static_cast<int>(adeudos_.size());
        d_.T = total_;
    }

private:
    // An entity of the debtors, zero-padded to four, with its BIC from the list as the document
    // takes it ("" when the list lacks the entity or gives a malformed BIC, which the document
    // cannot hold).
    struct BicEntidad {
        QString Entidad;
        QString Colocado;
    };

    const BicEntidad& Bic(const QString& bancoEntidad)
    {
        auto it = bics_.find(bancoEntidad);
        if (it == bics_.end()) {
            const QString entidad = CerosIzquierda(bancoEntidad, 4);
            const QString bic = lista_.Bic(entidad);
            it = bics_.insert(bancoEntidad, {entidad, BicCorrecto(bic) ? Colocar(bic) : QString()});
        }
        return *it;
    }

    void LlenarCabecera()
    {
        QString& cabecera = cabecera_;
        cabecera = partes_.Cabecera;
        const QDateTime ahora = reloj_.now();
        Reemplazar(cabecera, "#MsgId#",
                   QStringLiteral("PRE") + SpanishFormat::yyyymmdd(remesa_.FechaPresentacion)
                       + HoraMinutoSegundo(ahora) + QStringLiteral("00000")
                       + QString::number(remesa_.Banco.CodigoBanco).rightJustified(3, u'0').right(3)
                       + remesa_.Asesoria.Nif.trimmed());
        Reemplazar(cabecera, "#CreDtTm#", ahora.date().toString(QStringLiteral("yyyy-MM-dd")) + u'T'
                                              + ahora.time().toString(QStringLiteral("HH:mm:ss")));
        Reemplazar(cabecera, "#Nm#", NombreAsesoriaXml(remesa_.Asesoria.Nombre), kLargoNombre);
        Reemplazar(cabecera, "#AT-02#", acreedor_.Identificador);
        Reemplazar(cabecera, "#PmtInfId#",
                   ahora.toString(QStringLiteral("yyyyMMddHHmmss")) + acreedor_.Nif9);
        Reemplazar(cabecera, "#Version#",
                   VersionCuaderno(remesa_.TipoAdeudo) == QLatin1String("19143")
                       ? QStringLiteral("CORE")
                       : QStringLiteral("COR1"));
        Reemplazar(cabecera, "#ReqdColltnDt#",
                   remesa_.FechaCargo.toString(QStringLiteral("yyyy-MM-dd")));
        Reemplazar(cabecera, "#IBAN#", CuentaIBAN(acreedor_.Cuenta));
        d_.EntidadAsesoria = CerosIzquierda(acreedor_.Cuenta.BancoEntidad, 4);
        const QString bic1 = lista_.Bic(d_.EntidadAsesoria);
        if (bic1.isEmpty()) {
            d_.EntidadAsesoriaDesconocida = true;
            Reemplazar(cabecera, "#SINBIC1#", kNoDisponible);
        } else {
            Reemplazar(cabecera, "#BIC1#", bic1);
        }
    }

    const DatosRemesa& remesa_;
    const std::vector<Adeudo>& adeudos_;
    const Clock& reloj_;
    PartesPlantilla partes_;
    const ListaBancos lista_;
    const BloqueAdeudo plantillaBloque_;
    DocumentoXml d_;
    Acreedor acreedor_;
    Currency total_;
    QString cabecera_;
    QString prefijoAT10_;
    QHash<QString, BicEntidad> bics_;
    QString cuenta_;
    std::array<QString, BloqueAdeudo::kMarcadores> valores_;
    bool preparada_ = false;
};

// ---- The one pass.

// Appends the text as UTF-8 without its CR LF pairs (the document is written as one line).
class SalidaUtf8 {
public:
    explicit SalidaUtf8(QByteArray& destino, qsizetype capacidad) : bytes_(destino)
    {
        bytes_.resize(capacidad);
    }
    ~SalidaUtf8() { bytes_.truncate(n_); }

    void Anadir(QStringView t)
    {
        Espacio(t.size());
        char* o = bytes_.data() + n_;
        for (QChar c : t) {
            if (c.unicode() >= 0x80) {
                AnadirLento(t);
                return;
            }
            *o++ = static_cast<char>(c.unicode());
        }
        n_ += t.size();
    }

    void Anadir(const QByteArray& b)
    {
        Espacio(b.size());
        std::memcpy(bytes_.data() + n_, b.constData(), b.size());
        n_ += b.size();
    }

    void AnadirSinCrLf(QStringView t)
    {
        qsizetype copiado = 0;
        for (qsizetype p = t.indexOf(u'\r'); p >= 0; p = t.indexOf(u'\r', p + 1)) {
            if (p + 1 < t.size() && t[p + 1] == u'\n') {
                Anadir(t.sliced(copiado, p - copiado));
                copiado = p + 2;
                ++p;
            }
        }
        Anadir(t.sliced(copiado));
    }

private:
    void Espacio(qsizetype mas)
    {
        if (n_ + mas > bytes_.size())
            bytes_.resize(qMax(bytes_.size() * 2, n_ + mas));
    }
    void AnadirLento(QStringView t) { Anadir(t.toUtf8()); }

    QByteArray& bytes_;
    qsizetype n_ = 0;
};

// The debit block of one kind cleaned, cut at its values: the kind says of each value whether it
// is written, empty or its placeholder left in place.
class Esqueleto {
public:
    enum Estado { Escrito, SinTexto, Marcador };
    // No value holds a "#": only a placeholder left in place starts with one.
    static int Clave(const std::array<QString, BloqueAdeudo::kMarcadores>& v)
    {
        int clave = 0;
        for (const QString& valor : v)
            clave = clave * 3 + (valor.isEmpty() ? SinTexto : valor.startsWith(u'#') ? Marcador : Escrito);
        return clave;
    }

    // The block with a stand-in for each written value, cleaned on its own.
    Esqueleto(const BloqueAdeudo& bloque, const std::array<QString, BloqueAdeudo::kMarcadores>& v)
        : clave_(Clave(v))
    {
        std::array<QString, BloqueAdeudo::kMarcadores> muestra;
        for (int m = 0; m < BloqueAdeudo::kMarcadores; ++m)
            muestra[m] = v[m].isEmpty() || v[m].startsWith(u'#') ? v[m] : QString(Sustituto(m));
        QString texto;
        bloque.Anadir(texto, muestra);
        RutinasGen::DepurarXml(texto);
        vacio_ = texto.isEmpty();
        QString literal;
        for (qsizetype k = 0; k < texto.size(); ++k) {
            const QChar c = texto[k];
            if (c == u'\r' && k + 1 < texto.size() && texto[k + 1] == u'\n') {
                ++k;
            } else if (c >= Sustituto(0) && c < Sustituto(BloqueAdeudo::kMarcadores)) {
                trozos_.push_back({literal.toUtf8(), c.unicode() - Sustituto(0).unicode()});
                literal.clear();
            } else {
                literal += c;
            }
        }
        trozos_.push_back({literal.toUtf8(), -1});
    }

    int ClaveEsqueleto() const { return clave_; }
    // The block goes whole: nothing is left to write for it.
    bool Vacio() const { return vacio_; }

    void Escribir(SalidaUtf8& salida, const std::array<QString, BloqueAdeudo::kMarcadores>& v) const
    {
        for (const auto& [literal, marcador] : trozos_) {
            salida.Anadir(literal);
            if (marcador >= 0)
                salida.Anadir(v[marcador]);
        }
    }

private:
    // Characters of the private use area: a template of the usual form is ASCII.
    static QChar Sustituto(int m) { return QChar(static_cast<char16_t>(0xE000 + m)); }

    int clave_;
    bool vacio_ = false;
    std::vector<std::pair<QByteArray, int>> trozos_;
};

QString Depurada(QString texto, QStringView numreg, QStringView totrem)
{
    ReemplazarEnDocumento(texto, u"#NUMREG#", numreg.toString());
    ReemplazarEnDocumento(texto, u"#TOTREM#", totrem.toString());
    RutinasGen::DepurarXml(texto);
    return texto;
}

// The document in one pass, straight into its bytes; false when a block of some kind cleans to
// nothing (then the blocks around it could meet, and the document is written whole instead).
bool EscribirEnUnaPasada(Escritura& e)
{
    const QString numreg = e.NumeroRegistros();
    const QString totrem = e.TotalRemesa();
    const QString cabecera = Depurada(e.Cabecera(), numreg, totrem);
    const QString pie = Depurada(e.Partes().Pie, numreg, totrem);

    std::vector<Esqueleto> esqueletos;
    QByteArray bytes;
    {
        // Room for every block as long as the template's with its values; pages never written
        // cost nothing.
        const qsizetype porBloque = e.Partes().Bloque.size() + 256;
        SalidaUtf8 salida(bytes, cabecera.size() + pie.size() + 2
                                     + porBloque * qsizetype(e.Adeudos().size()));
        salida.AnadirSinCrLf(cabecera);
        int s = 0;
        for (const Adeudo& a : e.Adeudos()) {
            const auto& valores = e.Valores(a, ++s);
            const int clave = Esqueleto::Clave(valores);
            auto it = std::find_if(esqueletos.begin(), esqueletos.end(),
                                   [&](const Esqueleto& k) { return k.ClaveEsqueleto() == clave; });
            if (it == esqueletos.end()) {
                esqueletos.emplace_back(e.Bloque(), valores);
                it = esqueletos.end() - 1;
                if (it->Vacio())
                    return false;
            }
            it->Escribir(salida, valores);
        }
        salida.AnadirSinCrLf(pie);
        salida.Anadir(QStringView(kCrLf));
    }
    e.Terminar();
    e.Documento().Bytes = std::move(bytes);
    return true;
}

// The document filled whole, its placeholders replaced in the whole text, cleaned at once.
void EscribirEntero(Escritura& e)
{
    const QString& bloque = e.Partes().Bloque;
    QString documento;
    // Room for the blocks with their values, longer than the placeholders they replace.
    documento.reserve(e.Cabecera().size() + (bloque.size() + 320) * qsizetype(e.Adeudos().size())
                      + e.Partes().Pie.size());
    documento += e.Cabecera();
    int s = 0;
    for (const Adeudo& a : e.Adeudos())
        e.Bloque().Anadir(documento, e.Valores(a, ++s));
    documento += e.Partes().Pie;
    e.Terminar();
    ReemplazarEnDocumento(documento, u"#NUMREG#", e.NumeroRegistros());
    ReemplazarEnDocumento(documento, u"#TOTREM#", e.TotalRemesa());
    RutinasGen::DepurarXml(documento);
    // One line: every CR LF out, one at the end. The values are ASCII after their fold; the
    // template's own text goes out as UTF-8, the encoding its declaration names.
    e.Documento().Bytes = UnaLineaUtf8(documento);
}

}  // namespace

bool FormaHabitual(const QString& plantilla)
{
    const PartesPlantilla p = Partir(plantilla);
    return p.Rechazo.isEmpty() && PartesHabituales(p);
}

DocumentoXml EscribirRemesaXml(const QString& plantilla, const QString& bancos,
                               const DatosRemesa& remesa, const std::vector<Adeudo>& adeudos,
                               const Clock& reloj)
{
    {
        Escritura e(plantilla, bancos, remesa, adeudos, reloj);
        if (!e.Preparada())
            return std::move(e.Documento());
        if (!adeudos.empty() && PartesHabituales(e.Partes()) && EscribirEnUnaPasada(e))
            return std::move(e.Documento());
    }
    return EscribirRemesaXmlEntero(plantilla, bancos, remesa, adeudos, reloj);
}

DocumentoXml EscribirRemesaXmlEntero(const QString& plantilla, const QString& bancos,
                                     const DatosRemesa& remesa, const std::vector<Adeudo>& adeudos,
                                     const Clock& reloj)
{
    Escritura e(plantilla, bancos, remesa, adeudos, reloj);
    if (e.Preparada())
        EscribirEntero(e);
    return std::move(e.Documento());
}

}  // namespace Remesa
