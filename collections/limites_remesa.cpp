/*
 * Turns the texts of the remittance window's fields into checks, dates, numbers and run
 * parameters, and builds the lines of the invoice picker. ComprobarBoton runs the checks in a
 * fixed order and returns the first one that fails, with the field that takes the focus.
 * ParametrosDeCampos is meant for fields that already passed those checks, so it reads bad dates
 * and numbers as defaults instead of reporting them. Date fields go through CompletarFecha on
 * Enter and LeerFecha when read, and both need a "-" or "/". The picker lines of LineasFacturas
 * have fixed widths, so ClaveDeLinea can read the series and number back out by position.
 */
#include "collections/limites_remesa.h"

#include "foundation/app_state.h"
#include "foundation/rutinas_gen_ini.h"
#include "invoicing/limites_facturas.h"
#include "invoicing/ver_factura.h"
#include "platform/core/spanish_format.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStringList>

namespace RutinasLimitesRemesa {

namespace {
// A date text counts only when it has one of these separators. LeerFecha and ComprobarFechasYRango
// both rely on this.
bool TieneSeparador(const QString& t) { return t.contains(u'-') || t.contains(u'/'); }
}  // namespace

QString ValorTipoAdeudo(const QString& texto)
{
    const QString t = texto.trimmed();
    // The last word after a space is taken as the number: "Estándar 19143" gives "19143". A text
    // with no space gives itself twice around the "-". The trim above keeps a trailing space from
    // making that last word empty.
    const QString numero = t.section(u' ', -1);
    return numero + u'-' + t;
}

QString NormalizarCarpeta(const QString& carpeta)
{
    QString c = QDir::fromNativeSeparators(carpeta.trimmed());
    // An empty text stays empty instead of becoming "/".
    if (!c.isEmpty() && !c.endsWith(u'/'))
        c += u'/';
    return c;
}

QString CarpetaInicial(const AppState& app)
{
    const QString ini =
        RutinasGen::LeerIni(app, app.FicheroIni, QStringLiteral("General"), QStringLiteral("PathRemesa"));
    // A blank or missing ini value falls back to the documents folder.
    if (!ini.trimmed().isEmpty())
        return NormalizarCarpeta(ini);
    return NormalizarCarpeta(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

FechaTecleada CompletarFecha(const QString& texto)
{
    QString t = texto.trimmed();
    if (t.isEmpty())
        return {};
    // Eight characters with no separator are split as dd, mm and the rest: "12345678" becomes
    // "12-34-5678", which LeerFecha then rejects. Any other text without a separator goes on
    // unchanged and is rejected.
    if (t.size() == 8 && !TieneSeparador(t))
        t = t.left(2) + u'-' + t.mid(2, 2) + u'-' + t.mid(4);
    const std::optional<QDate> d = LeerFecha(t);
    // The completed text is still returned, so the field shows what was tried.
    if (!d)
        return {t, false};
    // A readable date is written back in the one "dd-mm-yyyy" form, whatever separator was typed.
    return {SpanishFormat::ddmmyyyy(*d), true};
}

std::optional<QDate> LeerFecha(const QString& texto)
{
    const QString t = texto.trimmed();
    if (!TieneSeparador(t))
        return std::nullopt;
    return SpanishFormat::parseDate(t, AppState::Ejercicio);
}

bool CaracterDeFichero(QChar c)
{
    const char16_t u = c.unicode();
    // Accepts ASCII digits and letters, "-", and the four letters Ç, Ñ, ç and ñ. Spaces, dots and
    // other accented letters are refused.
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '-' || u == u'Ç'
           || u == u'Ñ' || u == u'ç' || u == u'ñ';
}

QString FiltrarSufijo(const QString& texto)
{
    QString r;
    for (QChar c : texto) {
        // Only ASCII a-z is upper-cased, so "ñ" is dropped rather than kept as "Ñ".
        const QChar m = (c >= u'a' && c <= u'z') ? c.toUpper() : c;
        if ((m >= u'0' && m <= u'9') || (m >= u'A' && m <= u'Z'))
            r += m;
    }
    return r;
}

qint64 NumeroDeCampo(const QString& texto)
{
    bool ok = false;
    // The leading "0" makes an empty text read as 0 instead of failing. A sign breaks the number:
    // "-5" becomes "0-5", which does not convert and gives 0, so no negative value comes out.
    const qint64 n = (QStringLiteral("0") + texto.trimmed()).toLongLong(&ok);
    return ok ? n : 0;
}

Comprobacion ComprobarBoton(const TextosCampos& c, int opcion, bool codigoACodigo, bool bancoExiste,
                            bool carpetaExiste)
{
    // The bank check comes before every other check, so a bad bank is reported before any date.
    if (!bancoExiste)
        return {QStringLiteral("El código del banco informado no existe."), kBanco};
    if (Comprobacion f = ComprobarFechasYRango(c[kFechaPresentacion], c[kFechaCargo], {c[kCanal1], c[kCanal2]},
                                               {c[kNumero1], c[kNumero2]}, codigoACodigo);
        !f.Correcta())
        return f;
    // The file name and folder are checked only for options that write a file.
    if (RutinasRemesa::EsOpcionFichero(opcion)) {
        if (c[kFichero].trimmed().isEmpty())
            return {QStringLiteral("El nombre del fichero debe estar informado."), kFichero};
        if (!RutinasRemesa::NombreFicheroCorrecto(c[kFichero].trimmed()))
            return {QStringLiteral("El nombre del fichero no es correcto."), kFichero};
        if (c[kParti].trimmed().isEmpty())
            return {QStringLiteral("El directorio debe estar informado."), kParti};
        // There is no message but PreguntarCarpeta is set, so Correcta() is false and the window
        // asks whether to create the folder. The suffix is checked only after this point.
        if (!carpetaExiste)
            return {QString(), kParti, true};
    }
    if (!Remesa::SufijoCorrecto(c[kSufijo].trimmed()))
        return {QStringLiteral("El sufijo no es correcto."), kSufijo};
    return {};
}

Comprobacion ComprobarFechasYRango(const QString& presentacion, const QString& cargo,
                                   const std::array<QString, 2>& canales, const std::array<QString, 2>& numeros,
                                   bool codigoACodigo)
{
    const QString cargoMal = QStringLiteral("La fecha de cargo no es correcta.");
    // A charge date with no separator is reported before the presentation date is looked at.
    if (!TieneSeparador(cargo))
        return {cargoMal, kFechaCargo};
    if (!LeerFecha(presentacion))
        return {QStringLiteral("La fecha de presentación no es correcta."), kFechaPresentacion};
    if (!LeerFecha(cargo))
        return {cargoMal, kFechaCargo};
    // In code-to-code mode the series and numbers are not checked at all.
    if (codigoACodigo)
        return {};
    // The run takes the first series only: a last invoice picked of another series would show one
    // range and list and stamp another. A second series never set is the first one.
    if (!canales[1].trimmed().isEmpty() && !IntercambioFactura::MismaSerie(canales[0], canales[1]))
        return {LimitesFacturas::kCanalesDistintos, kCanal1};
    // Both numbers go through NumeroDeCampo, so a blank one reads as 0. For example, a first
    // number "10" with a blank last number gives 0 < 10, which is an error.
    if (NumeroDeCampo(numeros[1]) < NumeroDeCampo(numeros[0]))
        return {QStringLiteral("El número de factura inicial es mayor que el final."), kNumero1};
    return {};
}

RutinasRemesa::ParametrosRemesa ParametrosDeCampos(const TextosCampos& c, bool codigoACodigo)
{
    RutinasRemesa::ParametrosRemesa p;
    p.Banco = static_cast<int>(NumeroDeCampo(c[kBanco]));
    // A suffix that Remesa::Sufijo does not accept becomes empty.
    p.Sufijo = Remesa::Sufijo(c[kSufijo].trimmed()).value_or(QString());
    // An unreadable date becomes a null QDate here, not an error.
    p.FechaPresentacion = LeerFecha(c[kFechaPresentacion]).value_or(QDate());
    p.FechaCargo = LeerFecha(c[kFechaCargo]).value_or(QDate());
    p.CodigoACodigo = codigoACodigo;
    // The first series is taken as typed, untrimmed. The second series is not carried into the
    // run.
    p.Canal1 = c[kCanal1];
    p.Numero1 = NumeroDeCampo(c[kNumero1]);
    p.Numero2 = NumeroDeCampo(c[kNumero2]);
    p.Fichero = c[kFichero].trimmed();
    p.Texto1 = c[kTexto1];
    p.TipoAdeudo = ValorTipoAdeudo(c[kTipoAdeudo]);
    return p;
}

bool ComprobarUnidad(AppState& app, const QString& carpeta)
{
    Prompter& pr = app.prompter();
    // The test file "XXX" is opened for writing, so a file of that name already in the folder is
    // overwritten and then removed.
    const QString ruta = NormalizarCarpeta(carpeta) + QStringLiteral("XXX");
    QFile prueba(ruta);
    if (!prueba.open(QIODevice::WriteOnly)) {
        // A permissions error gets its own message. Any other open failure is reported as the
        // drive not being ready.
        if (prueba.error() == QFileDevice::PermissionsError)
            pr.info(QStringLiteral("Permiso denegado para acceder a la unidad ") + carpeta);
        else
            pr.info(QStringLiteral("La unidad ") + carpeta + QStringLiteral(" no está preparada."));
        return false;
    }
    prueba.close();
    // A file that can be made but not removed counts as permission denied.
    if (!QFile::remove(ruta)) {
        pr.info(QStringLiteral("Permiso denegado para acceder a la unidad ") + carpeta);
        return false;
    }
    const QStorageInfo disco(carpeta);
    // Exactly 1,000,000 free bytes still fails: the folder needs strictly more.
    if (disco.bytesAvailable() <= 1000000) {
        pr.info(QStringLiteral("El espacio libre en la unidad  ") + carpeta + QStringLiteral("  debe tener como mínimo 1 MB"));
        return false;
    }
    return true;
}

QString LineaFactura(const QString& canal, qint64 numero, const QString& codigo, const QString& nombre,
                     const QDate& fecha)
{
    // Each value is padded or cut to exactly its width, so the positions ClaveDeLinea reads never
    // shift.
    auto ancho = [](const QString& t, int n) { return t.leftJustified(n, u' ', true); };
    // With a date the line is 2+1+9+1+9+1+26+1+5 = 55 characters. Without a date it ends after the
    // name's blank, at 50.
    return ancho(canal, 2) + u' ' + ancho(QString::number(numero), 9) + u' ' + ancho(codigo, 9) + u' '
           + ancho(nombre, 26) + u' ' + (fecha.isValid() ? SpanishFormat::ddmm(fecha) : QString());
}

RutinasRemesa::ClaveFactura ClaveDeLinea(const QString& linea)
{
    // The series keeps its padding: a one-letter series "A" gives the key series "A ". The
    // number's trailing spaces are trimmed away by NumeroDeCampo.
    return {linea.left(2), NumeroDeCampo(linea.mid(3, 9))};
}

QStringList LineasFacturas(Database& facturas, const QString& banco)
{
    QString sql = QStringLiteral(
        "SELECT CanalFactura, NumeroFactura, Codigo, FechaFactura, "
        "trim(trim(Apellido1) || ' ' || trim(Apellido2) || ' ' || trim(Nombre)) AS vNom "
        "FROM [Cabeceras] WHERE Asesor=0");
    DbValues parametros;
    // A blank bank lists every Asesor=0 invoice. Otherwise the text is read with NumeroDeCampo, so
    // non-numeric text filters on bank 0.
    if (!banco.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND BancoAsesorRemesa=?");
        parametros.push_back(DbValue(NumeroDeCampo(banco)));
    }
    QStringList lineas;
    facturas.forEachRow(sql, parametros, [&](const Recordset& r) {
        // Null text columns become empty strings.
        auto texto = [&](int i) { return r.field(i).isNull() ? QString() : r.field(i).toString(); };
        // The indexes follow the SELECT order: 0 series, 1 number, 2 code, 3 date, 4 name.
        lineas << LineaFactura(texto(0), r.field(1).toInt64(), texto(2), texto(4),
                               r.field(3).isNull() ? QDate() : r.field(3).toDate());
        return true;
    });
    return lineas;
}

}  // namespace RutinasLimitesRemesa
