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
#include <array>
#include <limits>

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

// Every value goes into the document in the SEPA character set and escaped, so that no text can
// break the document or pass for a placeholder.
QString Colocar(const QString& valor) { return EscaparXml(TextoEpc(valor)); }

void Reemplazar(QString& texto, const char* marcador, const QString& valor)
{
    texto.replace(QLatin1String(marcador), Colocar(valor));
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

QString ImporteXml(Currency importe, int enteros)
{
    const std::int64_t raw = importe.raw();
    const std::uint64_t absoluto = raw < 0 ? 0 - static_cast<std::uint64_t>(raw) : raw;
    const QString unidades = QString::number(absoluto / 10000).rightJustified(enteros, u'0');
    const QString centimos = QString::number(absoluto % 10000 / 100).rightJustified(2, u'0');
    return (raw < 0 ? QStringLiteral("-") : QString()) + unidades + u'.' + centimos;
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
    for (const auto& [de, a] : {std::pair{u'Ó', u'O'}, {u'Í', u'I'}, {u'€', u' '}, {u'Á', u'A'},
                                 {u'É', u'E'}, {u'Ú', u'U'}, {u'Ñ', u'N'}, {u'Ç', u'C'},
                                 {u'&', u'Y'}})
        t.replace(QChar(de), QChar(a));
    t.remove(u'º');
    t.remove(u'ª');
    return t.left(70);
}

DocumentoXml EscribirRemesaXml(const QString& plantilla, const QString& bancos,
                               const DatosRemesa& remesa, const std::vector<Adeudo>& adeudos,
                               const Clock& reloj)
{
    DocumentoXml d;
    const QString texto = FinalesCrLf(plantilla);
    const QString marcas[3] = {QStringLiteral("<?P1?>"), QStringLiteral("<?P2?>"),
                               QStringLiteral("<?P3?>")};
    qsizetype posicion[3];
    qsizetype desde = 0;
    for (int k = 0; k < 3; ++k) {
        posicion[k] = texto.indexOf(marcas[k], desde);
        if (posicion[k] < 0) {
            d.Rechazo = QStringLiteral("No se ha generado el fichero. A la plantilla ")
                        + kPlantillaXml + QStringLiteral(" le falta la marca ") + marcas[k]
                        + QStringLiteral(". Se recomienda reinstalar la aplicación.");
            return d;
        }
        desde = posicion[k] + marcas[k].size();
    }
    Acreedor acreedor;
    Currency total;
    if (auto rechazo = ComprobarRemesa(remesa, adeudos, Currency::fromRaw(1'000'000'000'0000LL),
                                       Currency::fromRaw(std::numeric_limits<std::int64_t>::max()),
                                       acreedor, total)) {
        static_cast<FicheroRemesa&>(d) = *rechazo;
        return d;
    }
    const ListaBancos lista(bancos);
    acreedor = ComprobarAcreedorXml(remesa, lista);
    if (!acreedor.Correcto()) {
        d.Rechazo = acreedor.Rechazo;
        return d;
    }

    QString cabecera = texto.left(posicion[0]);
    const qsizetype inicioBloque = posicion[0] + marcas[0].size();
    const QString bloque =
        SinBlancosExteriores(QStringView(texto).mid(inicioBloque, posicion[1] - inicioBloque));
    const qsizetype inicioPie = posicion[1] + marcas[1].size();
    const QString pie =
        SinBlancosExteriores(QStringView(texto).mid(inicioPie, posicion[2] - inicioPie));

    const QDateTime ahora = reloj.now();
    const QString nif = remesa.Asesoria.Nif.trimmed();
    const QString nif9 = acreedor.Nif9;
    const QString presentacion = SpanishFormat::yyyymmdd(remesa.FechaPresentacion);

    Reemplazar(cabecera, "#MsgId#",
               QStringLiteral("PRE") + presentacion + HoraMinutoSegundo(ahora)
                   + QStringLiteral("00000")
                   + QString::number(remesa.Banco.CodigoBanco).rightJustified(3, u'0').right(3)
                   + nif);
    Reemplazar(cabecera, "#CreDtTm#", ahora.date().toString(QStringLiteral("yyyy-MM-dd")) + u'T'
                                          + ahora.time().toString(QStringLiteral("HH:mm:ss")));
    Reemplazar(cabecera, "#Nm#", NombreAsesoriaXml(remesa.Asesoria.Nombre));
    Reemplazar(cabecera, "#AT-02#", acreedor.Identificador);
    Reemplazar(cabecera, "#PmtInfId#", ahora.toString(QStringLiteral("yyyyMMddHHmmss")) + nif9);
    Reemplazar(cabecera, "#Version#",
               VersionCuaderno(remesa.TipoAdeudo) == QLatin1String("19143")
                   ? QStringLiteral("CORE")
                   : QStringLiteral("COR1"));
    Reemplazar(cabecera, "#ReqdColltnDt#", remesa.FechaCargo.toString(QStringLiteral("yyyy-MM-dd")));
    Reemplazar(cabecera, "#IBAN#", CuentaIBAN(acreedor.Cuenta));
    d.EntidadAsesoria = CerosIzquierda(acreedor.Cuenta.BancoEntidad, 4);
    const QString bic1 = lista.Bic(d.EntidadAsesoria);
    if (bic1.isEmpty()) {
        d.EntidadAsesoriaDesconocida = true;
        Reemplazar(cabecera, "#SINBIC1#", kNoDisponible);
    } else {
        Reemplazar(cabecera, "#BIC1#", bic1);
    }

    QString documento;
    // Room for the blocks with their values, longer than the placeholders they replace.
    documento.reserve(cabecera.size() + (bloque.size() + 320) * qsizetype(adeudos.size())
                      + pie.size());
    documento += cabecera;

    const BloqueAdeudo plantillaBloque(bloque);
    std::array<QString, BloqueAdeudo::kMarcadores> valores;
    valores[BloqueAdeudo::CONCEPTO] = Colocar(remesa.Texto1.toUpper());
    int s = 0;
    for (const Adeudo& a : adeudos) {
        ++s;
        valores[BloqueAdeudo::AT10] =
            Colocar(nif + presentacion + HoraMinutoSegundo(reloj.now())
                    + QString::number(s).rightJustified(5, u'0').right(5));
        valores[BloqueAdeudo::AT06] = Colocar(ImporteXml(ImporteAdeudo(a), 3));
        valores[BloqueAdeudo::MndtId] = Colocar(u'M' + a.Codigo);
        const QString entidad = CerosIzquierda(a.Cuenta.BancoEntidad, 4);
        const QString bic2 = lista.Bic(entidad);
        if (bic2.isEmpty()) {
            d.EntidadesDesconocidas.emplace_back(a.Codigo, entidad);
            valores[BloqueAdeudo::BIC2] = plantillaBloque.Marcador(BloqueAdeudo::BIC2);
            valores[BloqueAdeudo::SINBIC2] = kNoDisponible;
        } else {
            valores[BloqueAdeudo::BIC2] = Colocar(bic2);
            valores[BloqueAdeudo::SINBIC2] = plantillaBloque.Marcador(BloqueAdeudo::SINBIC2);
        }
        valores[BloqueAdeudo::CLIENTE] = Colocar(NombreClienteXml(a.NombreEnvio));
        valores[BloqueAdeudo::CUENTA] = Colocar(CuentaIBAN(a.Cuenta));
        plantillaBloque.Anadir(documento, valores);
        ++d.n;
    }
    documento += pie;
    d.T = total;

    ReemplazarEnDocumento(documento, u"#NUMREG#", Colocar(QString::number(d.n)));
    ReemplazarEnDocumento(documento, u"#TOTREM#", Colocar(ImporteXml(d.T, 4)));
    RutinasGen::DepurarXml(documento);
    // One line: every CR LF out, one at the end. The values are ASCII after their fold; the
    // template's own text goes out as UTF-8, the encoding its declaration names.
    d.Bytes = UnaLineaUtf8(documento);
    return d;
}

}  // namespace Remesa
