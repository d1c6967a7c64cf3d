/*
 * Holds the clients windows' data work as free functions: code filtering and validation, shipping
 * data built from the address and cut to the clients window's field lengths, remittance-bank
 * parsing, field formatting, the texts of delete questions and series warnings, and the defaults
 * of new records. EliminarCliente carries the only sequence of calls. It attaches the billing
 * database to the general connection under kFacturas, then runs every delete and the commit as
 * retried steps in one Transaction on that connection, and detaches at the end. The functions
 * given a Database run their own queries on it.
 */
#include "clients/rutinas_clientes.h"

#include "foundation/app_state.h"
#include "foundation/bases_datos.h"
#include "clients/campos_mnt_clientes.h"
#include "clients/contador_serie.h"
#include "clients/registro_traspasos.h"
#include "foundation/descriptor_campo.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_general.h"
#include "foundation/rutinas_mnt_busquedas.h"
#include "platform/core/spanish_format.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/core/ignorar_errores.h"

#include <optional>

namespace {

// The alias under which the billing database joins the general database's connection.
const QString kFacturas = QStringLiteral("Facturas");

// Joins with the separator even when `a` is empty, so a blank street line followed by Escalera
// starts with a blank; ComponerDatosEnvio trims the whole address afterward.
QString Unir(QString a, const QString& separador, const QString& b) { return a + separador + b; }

}  // namespace

namespace RutinasClientes {

bool CaracterCodigoValido(QChar c)
{
    const char16_t u = c.unicode();
    // Compares UTF-16 units directly, so accented vowels and any letter outside the listed ranges
    // are refused; the only extras are Ñ, ñ, Ç, ç and the hyphen.
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')
           || u == u'Ñ' || u == u'ñ' || u == u'Ç' || u == u'ç' || u == u'-';
}

QString FiltrarCodigo(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto)
        if (CaracterCodigoValido(c))
            r += c;
    return r;
}

QString NormalizarCodigo(const QString& texto)
{
    // Example: "ab-ç 12345678" filters to "ab-ç12345678" and is cut to "ab-ç12345".
    return FiltrarCodigo(texto).trimmed().left(LongitudCodigo);
}

// Rebuilds the text from its valid characters and moves the cursor back by the dropped ones that
// stood before it. Example: "a bc" with the cursor at 3 becomes "abc" with the cursor at 2, still
// after the "b".
QValidator::State ValidadorCodigo::validate(QString& texto, int& posicion) const
{
    QString r;
    int nuevaPosicion = 0;
    for (int i = 0; i < texto.size(); ++i) {
        if (!CaracterCodigoValido(texto[i]))
            continue;
        // Valid characters after the ninth are lost, so a character typed in the middle of a full
        // code pushes out its last one.
        if (r.size() >= LongitudCodigo)
            break;
        r += texto[i];
        if (i < posicion)
            ++nuevaPosicion;
    }
    texto = r;
    posicion = nuevaPosicion;
    // The text has already been rewritten to fit, so the edit is never refused.
    return Acceptable;
}

int LongitudCampo(int indice)
{
    const auto campo = CamposMnt::Buscar(CamposClientes::EntradaDatos().campos, indice);
    // A field not found in the descriptor list gives 0, which the shipping cut reads as no limit.
    return campo ? DescriptorCampo::Leer(campo->Tipo()).Longitud : 0;
}

DatosEnvio ComponerDatosEnvio(const DireccionCliente& d)
{
    auto cortar = [](const QString& texto, int indice) {
        const int n = LongitudCampo(indice);
        // With n 6, "Calle Mayor" is cut to "Calle " and trimmed to "Calle"; n 0 keeps the text
        // whole.
        return n > 0 && texto.size() > n ? texto.left(n).trimmed() : texto;
    };
    auto blanco = [](const QString& t) { return t.trimmed().isEmpty(); };

    DatosEnvio e;
    QStringList partes;
    // Blank parts are skipped, so a missing surname leaves no double blank in the name.
    for (const QString& p : {d.Nombre.trimmed(), d.Apellido1.trimmed(), d.Apellido2.trimmed()})
        if (!p.isEmpty())
            partes << p;
    e.NombreEntero = partes.join(QLatin1Char(' '));
    // Indices 31 to 35 are the window's fields whose lengths bound the five shipping texts; the
    // name is cut at a whole word and NombreCortado is set through the pointer.
    e.NombreEnvio = RutinasGen::CortarEnPalabra(e.NombreEntero, LongitudCampo(31), &e.NombreCortado);
    QString direccion = RutinasGen::LineaCalle(d.Siglas, d.Domicilio, d.Numero);
    if (!blanco(d.Escalera))
        direccion = Unir(direccion, QStringLiteral(" "), d.Escalera);
    if (!blanco(d.Piso))
        direccion = Unir(direccion, QStringLiteral(" "), d.Piso);
    // Puerta joins with a hyphen, so Piso "3" and Puerta "B" read "3-B".
    if (!blanco(d.Puerta))
        direccion = Unir(direccion, QStringLiteral("-"), d.Puerta);
    e.DireccionEnvio = cortar(direccion.trimmed(), 32);
    e.CodigoPostalEnvio = cortar(d.CodigoPostal, 33);
    e.PoblacionEnvio = cortar(d.Poblacion, 34);
    e.ProvinciaEnvio = cortar(d.Provincia, 35);
    return e;
}

QString AvisoNombreCortado(const QString& entero, int longitud, const QString& copiado)
{
    return QStringLiteral("El nombre «%1» no cabe en los %2 caracteres del nombre de envío: se ha copiado hasta la "
                          "última palabra que cabe, «%3».\r\rRevíselo antes de grabar.")
        .arg(entero)
        .arg(longitud)
        .arg(copiado);
}

int NumeroBanco(const QString& texto)
{
    // Blanks are skipped wherever they stand, and the first other non-digit ends the number.
    // Example: " 12 3x4" gives 123.
    int n = 0;
    for (QChar c : texto) {
        if (c == QLatin1Char(' '))
            continue;
        if (c.unicode() < u'0' || c.unicode() > u'9')
            break;
        if (n > 100000)  // far beyond any bank number; stops the overflow
            break;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

bool ExisteBancoRemesa(Recordset& bancos, int asesor, int numero)
{
    // Bank 0 is accepted without a seek; when the cursor is closed, every other number reads as
    // absent.
    if (numero == 0)
        return true;
    return bancos.isOpen() && bancos.seek(QStringLiteral("="), DbValues{DbValue(asesor), DbValue(numero)});
}

QString TextoCampo(const Recordset& rs, const char* campo)
{
    const DbValue v = rs.field(QLatin1String(campo));
    return v.isNull() ? QString() : v.toString();
}

QString ImporteCampo(const Recordset& rs, const char* campo)
{
    static const QString formato = QStringLiteral("#,##0.00;-#,##0.00;0.00;0.00");
    return SpanishFormat::formatNumber(rs.field(QLatin1String(campo)).toCurrency(), formato);
}

bool EliminarCliente(AppState& app, const QString& codigo, const QString& modulo)
{
    const QString rutina = QStringLiteral("RegEliminarM%()");
    auto paso = [&](const std::function<void()>& f) {
        return RutinasGen::ConReintento(app, modulo, rutina, QString(), f);
    };

    Database* general = app.BDGeneral.get();
    bool unida = false;
    // Attaching happens before the transaction starts. AsegurarCampos runs first because
    // BorrarCliente's statement filters on CodigoActual, and unida records the attach so that a
    // detach is tried only after one succeeded.
    if (!paso([&] {
            if (!general || !app.BDFacturas)
                throw LegacyError(ErrorNumbers::Generic, QStringLiteral("La base de datos no está abierta."));
            RegistroTraspasos::AsegurarCampos(*app.BDFacturas);
            general->attach(app.BDFacturas->path(), kFacturas, RutinasGen::ClaveBD(app));
            unida = true;
        }))
        return false;

    bool correcto = false;
    {
        std::optional<Transaction> tx;
        // Only the code is bound; the table name is formatted into the SQL. Every call below
        // passes conAsesor true, limiting the delete to the firm's rows (Asesor 0).
        auto borrar = [&](const QString& tabla, bool conAsesor) {
            return paso([&] {
                QString sql = QStringLiteral("DELETE FROM %1.[%2] WHERE ").arg(kFacturas, tabla);
                if (conAsesor)
                    sql += QStringLiteral("Asesor=0 AND ");
                general->execute(sql + QStringLiteral("Codigo = ?;"), {DbValue(codigo)});
            });
        };
        // The transaction begins inside a step, so a failure to begin is retried like the deletes.
        // The && chain stops at the first step the handler gives up on, and commit comes last, so
        // nothing is kept unless every earlier step succeeded.
        correcto = paso([&] { tx.emplace(*general); })
                   && borrar(QStringLiteral("ConceptosCliente"), true)
                   && borrar(QStringLiteral("Incidencias"), true)
                   && borrar(QStringLiteral("Cabeceras"), true)
                   && borrar(QStringLiteral("Lineas"), true)
                   && paso([&] { RegistroTraspasos::BorrarCliente(*general, kFacturas, codigo); })
                   && paso([&] {
                          // main is the general database: the client's own record is deleted after
                          // its dependent rows in the attached billing database.
                          general->execute(QStringLiteral("DELETE FROM main.[Contribuyentes] WHERE Codigo = ?;"),
                                           {DbValue(codigo)});
                      })
                   && paso([&] { tx->commit(); });
        // Leaving the block rolls back whatever did not commit.
    }
    if (unida) {
        // Runs after the block, so the transaction is committed or rolled back before the detach.
        IgnorarErrores("the deletion's outcome is settled; the billing database left attached changes nothing",
                       [&] {
            general->detach(kFacturas);
        });
    }
    return correcto;
}

FacturasDeCliente FacturasCliente(Database& facturas, const QString& codigo)
{
    // Asesor 0 limits the list to the firm's own invoices, ordered by series and then by number as
    // the question shows them.
    Recordset rs = facturas.query(QStringLiteral("SELECT CanalFactura, NumeroFactura, FechaPago FROM [Cabeceras] "
                                                 "WHERE Asesor=0 AND Codigo = ? ORDER BY CanalFactura, NumeroFactura"),
                                  {DbValue(codigo)});
    FacturasDeCliente r;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const DbValue canal = rs.field(0);
        QString serie = canal.isNull() ? QString() : canal.toString();
        // Only trailing blanks go: a series stored as two blanks becomes empty, and its entry
        // reads " 10".
        while (serie.endsWith(QLatin1Char(' ')))
            serie.chop(1);
        r.facturas << serie + QLatin1Char(' ') + QString::number(rs.field(1).toInt64());
        // Any non-null FechaPago counts the invoice as paid.
        if (!rs.field(2).isNull())
            ++r.pagadas;
    }
    return r;
}

QString PreguntaEliminarCliente(const FacturasDeCliente& f, bool otraApl)
{
    QString texto;
    if (otraApl)
        texto = QStringLiteral("Este código se utiliza en otras aplicaciones de Vro.\n"
                               "Si se elimina el resto de aplicaciones ya no podrá utilizarlo.\n\n");
    const auto n = f.facturas.size();
    if (n > 0) {
        // NombrarAlgunos names at most five invoices and counts the rest.
        const QString lista = NombrarAlgunos(f.facturas);
        // The paid note follows: one invoice that is paid gets the singular text; 3 invoices with
        // 3 paid get "Todas..."; with 1 paid, "1 de ellas..."; with none paid, no note is added.
        texto += n == 1 ? QStringLiteral("Este cliente tiene 1 factura emitida (%1) que también se eliminará.").arg(lista)
                        : QStringLiteral("Este cliente tiene %1 facturas emitidas (%2) que también se eliminarán.")
                              .arg(n)
                              .arg(lista);
        // A charged or remitted invoice deleted is money the books no longer show.
        if (f.pagadas > 0 && n == 1)
            texto += QStringLiteral(" Ya tiene fecha de pago: está cobrada o remesada al banco.");
        else if (f.pagadas == n)
            texto += QStringLiteral(" Todas tienen ya fecha de pago: están cobradas o remesadas al banco.");
        else if (f.pagadas == 1)
            texto += QStringLiteral(" 1 de ellas ya tiene fecha de pago: está cobrada o remesada al banco.");
        else if (f.pagadas > 1)
            texto += QStringLiteral(" %1 de ellas ya tienen fecha de pago: están cobradas o remesadas al banco.")
                         .arg(f.pagadas);
        texto += QStringLiteral("\n\n");
    }
    return texto + QStringLiteral("¿Eliminar el registro?");
}

QStringList ClientesDeBanco(Database& general, int banco)
{
    QStringList clientes;
    general.forEachRow(QStringLiteral("SELECT Codigo FROM [Contribuyentes] WHERE BancoAsesorRemesa = ? ORDER BY Codigo"),
                       {DbValue(banco)}, [&](const Recordset& fila) {
                           // Codes are trimmed so the list reads without the field's padding.
                           clientes << fila.field(0).toString().trimmed();
                           return true;
                       });
    return clientes;
}

QString PreguntaEliminarBanco(int banco, const QStringList& clientes)
{
    const QString pregunta = QStringLiteral("¿Eliminar el registro?");
    if (clientes.isEmpty())
        return pregunta;
    // Seven clients give "7 clientes (A, B, C, D, E y 2 más)" with the plural verb.
    const bool uno = clientes.size() == 1;
    return QStringLiteral("El banco %1 es el banco de remesa de %2 (%3): si se elimina, %4 con un banco de remesa que "
                          "no existe.\n\n")
               .arg(QString::number(banco),
                    uno ? QStringLiteral("1 cliente") : QStringLiteral("%1 clientes").arg(clientes.size()),
                    NombrarAlgunos(clientes), uno ? QStringLiteral("se quedará") : QStringLiteral("se quedarán"))
           + pregunta;
}

QString NombrarAlgunos(const QStringList& nombres)
{
    constexpr int kNombrados = 5;
    // mid copes with fewer than five names; an empty list gives an empty text.
    QString lista = nombres.mid(0, kNombrados).join(QStringLiteral(", "));
    if (nombres.size() > kNombrados)
        lista += QStringLiteral(" y %1 más").arg(nombres.size() - kNombrados);
    return lista;
}

// ---- The firm's series ---------------------------------------------------------------------

std::int64_t ContadorSerieCambiada(Database& facturas, std::int64_t asesor, const QString& anterior,
                                   const QString& canal, std::int64_t contador, bool paraCanal)
{
    // The comparison follows the databases' text order, so "a" and "A " count as one series and
    // keep the typed counter.
    if (ContadorSerie::MismaSerie(anterior, canal))
        return contador;
    // The old series' counter means nothing to the new one: it would leave numbers unused or
    // point at invoices already issued.
    return paraCanal ? ContadorSerie::ContadorValido(facturas, asesor, canal, contador)
                     : ContadorSerie::SiguienteLibre(facturas, asesor, canal);
}

QString AvisoContadorSerie(Database& facturas, std::int64_t asesor, const QString& canal, std::int64_t contador)
{
    // Named as the invoices keep it: a leading blank is part of the series.
    QString serie = QStringLiteral("La serie ") + canal;
    while (serie.endsWith(QLatin1Char(' ')))
        serie.chop(1);
    // A blank series would read only "La serie", so it is named "en blanco" instead.
    if (canal.trimmed().isEmpty())
        serie = QStringLiteral("La serie en blanco");
    // The highest number is read here so that the message shows it beside the counter being
    // written.
    if (const std::optional<std::int64_t> mayor = ContadorSerie::MayorNumero(facturas, asesor, canal))
        return QStringLiteral("%1 tiene facturas hasta la %2: su número de factura sigue en el %3.")
            .arg(serie, QString::number(*mayor), QString::number(contador));
    return QStringLiteral("%1 no tiene facturas: su número de factura empieza en el %2.")
        .arg(serie, QString::number(contador));
}

// ---- New records ----------------------------------------------------------------------------

bool ExisteCodigo(AppState& app, const QString& codigo)
{
    // The open client cursor is searched when there is one; otherwise the code is counted with a
    // bound query.
    if (app.TablaContribuyentes)
        return RutinasMnt::ExisteContribuyente(app, codigo);
    return app.BDGeneral
               ->scalar(QStringLiteral("SELECT COUNT(*) FROM [Contribuyentes] WHERE Codigo = ?"),
                        {DbValue(codigo)})
               .toInt()
           > 0;
}

void ValoresNuevoCliente(Recordset& rs, const QString& codigo)
{
    rs.setField(QStringLiteral("Codigo"), DbValue(codigo));
    rs.setField(QStringLiteral("Siglas"), DbValue(QStringLiteral("CL")));
    for (int i = 1; i <= 5; ++i)
        rs.setField(QStringLiteral("CodigoSeleccion%1").arg(i), DbValue(QStringLiteral("No")));
    rs.setField(QStringLiteral("Apl3"), DbValue(1));
}

void ValoresNuevoConceptoCliente(Recordset& rs, int asesor, const QString& codigo,
                                 const QString& concepto, const QString& clase)
{
    rs.setField(QStringLiteral("Asesor"), DbValue(asesor));
    rs.setField(QStringLiteral("Codigo"), DbValue(codigo));
    rs.setField(QStringLiteral("Concepto"), DbValue(concepto));
    // An empty class leaves Periodicidad as the recordset holds it instead of writing an empty
    // text.
    if (!clase.isEmpty())
        rs.setField(QStringLiteral("Periodicidad"), DbValue(clase));
}

void ValoresNuevaAsesoria(Recordset& rs)
{
    rs.setField(QStringLiteral("Asesor"), DbValue(0));
    rs.setField(QStringLiteral("Siglas"), DbValue(QStringLiteral("CL")));
    rs.setField(QStringLiteral("NumeroCopias"), DbValue(1));
    rs.setField(QStringLiteral("ParticionEMail"), DbValue(QStringLiteral(" ")));
    rs.setField(QStringLiteral("MostrarCantidad"), DbValue(QStringLiteral("No")));
}

std::optional<std::array<QString, 5>> LeerCriterios(AppState& app)
{
    Recordset rs = app.BDFacturas->query(
        QStringLiteral("SELECT Seleccion1, Seleccion2, Seleccion3, Seleccion4, Seleccion5 "
                       "FROM [Asesoria] WHERE Asesor = ?"),
        {DbValue(0)});
    // No current row means the firm's record (Asesor 0) is missing from Asesoria.
    if (!rs.hasCurrent())
        return std::nullopt;
    std::array<QString, 5> nombres;
    for (int i = 0; i < 5; ++i) {
        const DbValue v = rs.field(i);
        // A null criterion name becomes an empty text, so each of the five slots always holds a
        // string.
        nombres[i] = v.isNull() ? QString() : v.toString();
    }
    return nombres;
}

}  // namespace RutinasClientes
