#include "collections/remesa_xml.h"

#include "collections/remesa_texto.h"
#include "foundation/program_folders.h"
#include "foundation/rutinas_gen_general.h"
#include "platform/core/clock.h"
#include "platform/core/file_utils.h"
#include "platform/core/spanish_format.h"
#include "platform/core/text_codec.h"

#include <QDateTime>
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
    Currency total;
    if (auto rechazo = ComprobarRemesa(remesa, adeudos, Currency::fromRaw(1'000'000'000'0000LL),
                                       Currency::fromRaw(std::numeric_limits<std::int64_t>::max()),
                                       total)) {
        static_cast<FicheroRemesa&>(d) = *rechazo;
        return d;
    }

    QString cabecera = texto.left(posicion[0]);
    const qsizetype inicioBloque = posicion[0] + marcas[0].size();
    const QString bloque =
        SinBlancosExteriores(QStringView(texto).mid(inicioBloque, posicion[1] - inicioBloque));
    const qsizetype inicioPie = posicion[1] + marcas[1].size();
    const QString pie =
        SinBlancosExteriores(QStringView(texto).mid(inicioPie, posicion[2] - inicioPie));

    const ListaBancos lista(bancos);
    const QDateTime ahora = reloj.now();
    const QString nif = remesa.Asesoria.Nif.trimmed();
    const QString nif9 = Nif9(remesa.Asesoria.Nif);
    const QString presentacion = SpanishFormat::yyyymmdd(remesa.FechaPresentacion);

    Reemplazar(cabecera, "#MsgId#",
               QStringLiteral("PRE") + presentacion + HoraMinutoSegundo(ahora)
                   + QStringLiteral("00000")
                   + QString::number(remesa.Banco.CodigoBanco).rightJustified(3, u'0').right(3)
                   + nif);
    Reemplazar(cabecera, "#CreDtTm#", ahora.date().toString(QStringLiteral("yyyy-MM-dd")) + u'T'
                                          + ahora.time().toString(QStringLiteral("HH:mm:ss")));
    Reemplazar(cabecera, "#Nm#", NombreAsesoriaXml(remesa.Asesoria.Nombre));
    Reemplazar(cabecera, "#AT-02#", IdentificadorAcreedor(nif9, *Sufijo(remesa.Sufijo)));
    Reemplazar(cabecera, "#PmtInfId#", ahora.toString(QStringLiteral("yyyyMMddHHmmss")) + nif9);
    Reemplazar(cabecera, "#Version#",
               VersionCuaderno(remesa.TipoAdeudo) == QLatin1String("19143")
                   ? QStringLiteral("CORE")
                   : QStringLiteral("COR1"));
    Reemplazar(cabecera, "#ReqdColltnDt#", remesa.FechaCargo.toString(QStringLiteral("yyyy-MM-dd")));
    Reemplazar(cabecera, "#IBAN#", CuentaIBAN(remesa.Banco.Cuenta));
    d.EntidadAsesoria = CerosIzquierda(remesa.Banco.Cuenta.BancoEntidad, 4);
    const QString bic1 = lista.Bic(d.EntidadAsesoria);
    if (bic1.isEmpty()) {
        d.EntidadAsesoriaDesconocida = true;
        Reemplazar(cabecera, "#SINBIC1#", kNoDisponible);
    } else {
        Reemplazar(cabecera, "#BIC1#", bic1);
    }

    QString documento;
    documento.reserve(cabecera.size() + (bloque.size() + 64) * qsizetype(adeudos.size())
                      + pie.size());
    documento += cabecera;

    const QString concepto = remesa.Texto1.toUpper();
    int s = 0;
    for (const Adeudo& a : adeudos) {
        ++s;
        QString b = bloque;
        Reemplazar(b, "#AT-10#",
                   nif + presentacion + HoraMinutoSegundo(reloj.now())
                       + QString::number(s).rightJustified(5, u'0').right(5));
        Reemplazar(b, "#AT-06#", ImporteXml(a.TotalFactura, 3));
        Reemplazar(b, "#MndtId#", u'M' + a.Codigo);
        const QString entidad = CerosIzquierda(a.Cuenta.BancoEntidad, 4);
        const QString bic2 = lista.Bic(entidad);
        if (bic2.isEmpty()) {
            d.EntidadesDesconocidas.emplace_back(a.Codigo, entidad);
            Reemplazar(b, "#SINBIC2#", kNoDisponible);
        } else {
            Reemplazar(b, "#BIC2#", bic2);
        }
        Reemplazar(b, "#CLIENTE#", NombreClienteXml(a.NombreEnvio));
        Reemplazar(b, "#CUENTA#", CuentaIBAN(a.Cuenta));
        Reemplazar(b, "#CONCEPTO#", concepto);
        documento += b;
        ++d.n;
    }
    documento += pie;
    d.T = total;

    Reemplazar(documento, "#NUMREG#", QString::number(d.n));
    Reemplazar(documento, "#TOTREM#", ImporteXml(d.T, 4));
    RutinasGen::DepurarXml(documento);
    documento.remove(kCrLf);
    documento += kCrLf;
    d.Bytes = documento.toUtf8();
    return d;
}

}  // namespace Remesa
