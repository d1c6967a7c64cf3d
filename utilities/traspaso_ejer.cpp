#include "utilities/traspaso_ejer.h"

#include "foundation/app_state.h"
#include "foundation/bases_datos.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_tablas.h"
#include "foundation/rutinas_mnt_busquedas.h"
#include "foundation/rutinas_prot.h"
#include "platform/core/cursor.h"
#include "platform/core/file_utils.h"
#include "platform/core/spanish_format.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/db/transaction.h"

#include <QFileInfo>
#include <array>
#include <optional>
#include <vector>

namespace RutinasTraspasoEjer {

namespace {

// This year's billing database on the run's connection, whose main file is this year's general one.
const QString kFacturas = QStringLiteral("Facturas");
const QString kRutinaAbrir = QStringLiteral("AbrirBDTras%()");
const QString kRutinaRun = QStringLiteral("OpTraspaso()");
const QString kRutinaTabla = QStringLiteral("TraspasarFicheros()");
const QString kContribuyentes = QStringLiteral("Contribuyentes");

QString DosDigitos(int anio) { return QStringLiteral("%1").arg(anio % 100, 2, 10, QLatin1Char('0')); }

bool Es(const QString& nombre, const char* otro) { return nombre.compare(QLatin1String(otro), Qt::CaseInsensitive) == 0; }

// What the carry-over does with a table of last year's billing database.
enum class Clase { Nunca, Entera, PorCliente, Otra };

Clase ClaseTabla(const QString& nombre, const Opciones& op)
{
    if (Es(nombre, "CodigosTraspasados") || Es(nombre, "Cabeceras") || Es(nombre, "Lineas")
        || nombre.compare(QStringLiteral("Errores de conversión"), Qt::CaseInsensitive) == 0)
        return Clase::Nunca;
    if (Es(nombre, "Incidencias"))
        return op.incidencias ? Clase::PorCliente : Clase::Nunca;
    if (Es(nombre, "ConceptosCliente"))
        return Clase::PorCliente;
    if (Es(nombre, "Asesoria") || Es(nombre, "Bancos") || Es(nombre, "ConceptosGenerales"))
        return Clase::Entera;
    return Clase::Otra;
}

// A value read from last year's field, as this year's field of another type stores it.
DbValue AlTipo(const FieldDef& campo, const DbValue& v)
{
    switch (campo.type) {
    case JetType::Currency: return DbValue(v.toCurrency());
    case JetType::Byte:
    case JetType::Short:
    case JetType::Long: return DbValue(v.toInt64());
    case JetType::Single:
    case JetType::Double: return DbValue(v.toDouble());
    case JetType::Text:
    case JetType::Memo: return DbValue(v.toString());
    case JetType::DateTime: return v.kind() == DbValue::Kind::Text ? DbValue(v.toDateTime()) : v;
    default: return v;
    }
}

// The copy of rows of one of last year's tables into this year's table of the same name: every
// field by name except Nulls, CONTADOR, counters, fields this year lacks and the excluded ones;
// the rest take the null defaults; BancoIBAN, where the table has the account fields, is computed
// from the account.
class Copia {
public:
    Copia(const TableDef& origen, const TableDef& destino, const QString& destinoSql, const QStringList& excluidos)
    {
        QStringList columnas, marcas;
        for (const FieldDef& f : destino.fields) {
            if (f.isCounter())
                continue;
            Campo c{f, std::nullopt, RutinasGen::ValorNuloCampo(f)};
            const FieldDef* o = origen.field(f.name);
            if (o && !o->isCounter() && !Es(f.name, "CONTADOR")
                && !excluidos.contains(f.name, Qt::CaseInsensitive))
                c.origen = *o;
            columnas << QStringLiteral("[%1]").arg(f.name);
            marcas << QStringLiteral("?");
            campos_.push_back(std::move(c));
        }
        insertar_ = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(destinoSql, columnas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
        const char* cuenta[5] = {"BancoIBAN", "BancoEntidad", "BancoOficina", "BancoDC", "BancoCuenta"};
        for (int i = 0; i < 5; ++i) {
            for (int j = 0; j < int(campos_.size()); ++j)
                if (Es(campos_[j].destino.name, cuenta[i]))
                    iban_[i] = j;
            if (iban_[i] < 0)
                iban_[0] = -1;
        }
    }

    // Inserts every row of the snapshot.
    void Insertar(AppState& app, Database& bd, Recordset& filas) const
    {
        std::vector<int> posicion;
        for (const Campo& c : campos_)
            posicion.push_back(c.origen ? filas.fieldIndex(c.origen->name) : -1);
        DbValues valores(campos_.size());
        for (filas.moveFirst(); !filas.eof(); filas.moveNext()) {
            for (std::size_t i = 0; i < campos_.size(); ++i) {
                const Campo& c = campos_[i];
                DbValue v = posicion[i] >= 0 ? filas.field(posicion[i]) : DbValue();
                if (!v.isNull() && c.origen->type != c.destino.type)
                    v = AlTipo(c.destino, v);
                if (v.isNull() && c.nulo)
                    v = *c.nulo;
                Database::checkFieldValue(c.destino, v);
                valores[i] = std::move(v);
            }
            if (iban_[0] >= 0 && iban_[1] >= 0 && iban_[2] >= 0 && iban_[3] >= 0 && iban_[4] >= 0)
                valores[iban_[0]] = DbValue(RutinasProt::IBANDeCuenta(app, valores[iban_[1]].toString(),
                                                                      valores[iban_[2]].toString(),
                                                                      valores[iban_[3]].toString(),
                                                                      valores[iban_[4]].toString()));
            bd.execute(insertar_, valores);
        }
    }

private:
    struct Campo {
        FieldDef destino;
        std::optional<FieldDef> origen;  // the field of last year's row it copies
        std::optional<DbValue> nulo;     // the null default
    };
    std::vector<Campo> campos_;
    QString insertar_;
    std::array<int, 5> iban_{-1, -1, -1, -1, -1};  // BancoIBAN, then the four account fields
};

// One table of last year's billing database that the run carries.
struct TablaTraspaso {
    QString nombre;
    bool entera = false;
    std::optional<Copia> copia;
};

QString RutaActual(const std::shared_ptr<Database>& bd, const QString& ruta)
{
    return bd && bd->isOpen() ? bd->path() : ruta;
}

Casilla CasillaDe(Database& facturas, const QString& tabla)
{
    const bool vacia = facturas.scalar(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(tabla)).toInt64() == 0;
    return vacia ? Casilla{true, false} : Casilla{false, true};
}

}  // namespace

QString TituloVentana(const AppState& app)
{
    return app.IdAplicacion.left(3) + QStringLiteral(" - Traspaso de Datos del ejercicio ")
           + QString::number(AppState::EjercicioAnterior) + QStringLiteral(" al ") + QString::number(AppState::Ejercicio);
}

QString NombreGeneralAnterior(const AppState&)
{
    return QStringLiteral("GEN%1.MDB").arg(DosDigitos(AppState::EjercicioAnterior));
}

QString NombreFacturasAnterior(const AppState& app)
{
    return QStringLiteral("%1%2.MDB").arg(app.IdAplicacion.left(3).toUpper(), DosDigitos(AppState::EjercicioAnterior));
}

QString TextoDiaHora(const QDateTime& momento)
{
    return SpanishFormat::longDate(momento.date()) + QStringLiteral(" a las ")
           + momento.time().toString(QStringLiteral("HH:mm"));
}

Apertura AbrirBDTras(AppState& app, BasesAnteriores& bases, EstadoInicial* estado)
{
    const QString facturas = FileUtils::findIgnoringCase(app.PathDatos, NombreFacturasAnterior(app));
    if (facturas.isEmpty()) {
        app.prompter().info(QStringLiteral("No es necesario realizar el traspaso de datos."));
        return Apertura::NoNecesario;
    }
    QString general = FileUtils::findIgnoringCase(app.PathDatos, NombreGeneralAnterior(app));
    if (general.isEmpty())
        general = FileUtils::withFinalSlash(app.PathDatos) + NombreGeneralAnterior(app);
    const QString clave = RutinasGen::ClaveBD(app);
    bases = BasesAnteriores{};
    auto abrir = [&](Database& bd, const QString& ruta) {
        return RutinasGen::ConReintento(app, Modulo, kRutinaAbrir, QFileInfo(ruta).fileName(), [&] {
            bd = Database::open(ruta, clave, OpenMode::SharedReadOnly);
        });
    };
    const bool abierta =
        abrir(bases.general, general) && abrir(bases.facturas, facturas)
        && (!estado || RutinasGen::ConReintento(app, Modulo, kRutinaAbrir, QString(), [&] {
               if (!app.BDFacturas)
                   throw LegacyError(ErrorNumbers::Generic, QStringLiteral("La base de datos no está abierta."));
               estado->bancos = CasillaDe(*app.BDFacturas, QStringLiteral("BANCOS"));
               estado->conceptos = CasillaDe(*app.BDFacturas, QStringLiteral("CONCEPTOSGENERALES"));
           }));
    if (!abierta) {
        bases = BasesAnteriores{};
        return Apertura::Error;
    }
    return Apertura::Abierta;
}

Resultado Traspasar(AppState& app, BasesAnteriores& bases, const Opciones& op, const Progreso& progreso)
{
    auto mostrar = [&](const QString& codigo) {
        if (progreso)
            progreso(codigo);
    };
    QString desde = op.desde.trimmed(), hasta = op.hasta.trimmed();
    if (desde.isEmpty() && hasta.isEmpty()) {
        app.prompter().info(QStringLiteral("Se ha de informar algún valor entre los límites."));
        return Resultado::SinLimites;
    }
    RutinasMnt::OrdenarLimites(desde, hasta);
    auto paso = [&](const QString& rutina, const QString& tabla, const std::function<void()>& f) {
        return RutinasGen::ConReintento(app, Modulo, rutina, tabla, f);
    };

    CursorEspera reloj;
    QStringList codigos;
    if (!paso(kRutinaRun, QString(), [&] {
            codigos.clear();
            bases.general.forEachRow(QStringLiteral("SELECT Codigo FROM [Contribuyentes] WHERE Apl3=1 AND Codigo "
                                                    "BETWEEN ? AND ? ORDER BY Codigo"),
                                     {DbValue(desde), DbValue(hasta)}, [&](const Recordset& fila) {
                                         codigos << fila.field(0).toString();
                                         return true;
                                     });
        }))
        return Resultado::Error;
    if (codigos.isEmpty()) {
        Cursor::Normal();
        app.prompter().info(QStringLiteral("No existen códigos entre los límites seleccionados."));
        return Resultado::SinCodigos;
    }

    // The run's own connection: this year's general database with the billing one attached, so
    // that one transaction covers both.
    const QString clave = RutinasGen::ClaveBD(app);
    const QString rutaGeneral = RutaActual(app.BDGeneral, app.PathDatos + app.NombreBDGeneral);
    const QString rutaFacturas = RutaActual(app.BDFacturas, app.PathDatos + app.IdAplicacion + QStringLiteral(".MDB"));
    Database bd;
    if (!paso(kRutinaRun, QString(), [&] {
            bd = Database::open(rutaGeneral, clave);
            bd.attach(rutaFacturas, kFacturas, clave);
        }))
        return Resultado::Error;
    const QString log = kFacturas + QStringLiteral(".[CodigosTraspasados]");

    // The repeat questions, before anything is written and without the write lock.
    if (op.aviso) {
        QStringList elegidos;
        for (const QString& codigo : codigos) {
            std::optional<QString> diaHora;
            if (!paso(kRutinaRun, QString(), [&] {
                    diaHora.reset();
                    Recordset r = bd.query(QStringLiteral("SELECT DiaHora FROM %1 WHERE Codigo = ?").arg(log),
                                           {DbValue(codigo)});
                    if (!r.eof())
                        diaHora = r.field(0).toString();
                }))
                return Resultado::Error;
            if (!diaHora) {
                elegidos << codigo;
                continue;
            }
            Cursor::Normal();
            const MsgAnswer r = app.prompter().ask(
                {QStringLiteral("El código ") + codigo + QStringLiteral(" ya existe.\nEste código se traspasó el ")
                     + *diaHora + QStringLiteral("\n\n¿Desea traspasarlo otra vez?"),
                 MsgButtons::YesNoCancel, MsgIcon::Question, QStringLiteral("Información")});
            Cursor::Espera();
            if (r == MsgAnswer::Cancel)
                return Resultado::Cancelado;
            if (r == MsgAnswer::Yes)
                elegidos << codigo;
        }
        codigos = elegidos;
    }

    if (!codigos.isEmpty()) {
        auto pasoTx = [&](const QString& rutina, const QString& tabla, const std::function<void()>& f) {
            return RutinasGen::ConReintentoEnTransaccion(app, bd, Modulo, rutina, tabla, f);
        };
        std::optional<Transaction> tx;
        if (!paso(kRutinaRun, QString(), [&] { tx.emplace(bd); }))
            return Resultado::Error;

        // The tables to carry, by last year's tables and this year's contents under the write lock.
        std::vector<TablaTraspaso> tablas;
        std::optional<Copia> copiaCliente;
        QString sqlDefectos;
        DbValues nulos;
        const bool preparado = pasoTx(kRutinaRun, QString(), [&] {
            // A ticked box empties this year's table even when last year has none to copy.
            for (const auto& [marcada, tabla] : {std::pair{op.bancos, QStringLiteral("Bancos")},
                                                 std::pair{op.conceptos, QStringLiteral("ConceptosGenerales")}}) {
                if (marcada && bd.tableExists(kFacturas + QLatin1Char('.') + tabla))
                    bd.execute(QStringLiteral("DELETE FROM %1.[%2]").arg(kFacturas, tabla));
            }
            tablas.clear();
            for (const QString& nombre : bases.facturas.tableNames()) {
                const Clase clase = ClaseTabla(nombre, op);
                const QString destino = kFacturas + QLatin1Char('.') + nombre;
                if (clase == Clase::Nunca || clase == Clase::Otra || !bd.tableExists(destino))
                    continue;
                const QString sqlDestino = QStringLiteral("%1.[%2]").arg(kFacturas, nombre);
                if (clase == Clase::Entera) {
                    // A whole table is carried while this year's is empty; the firm's record also
                    // while its name is blank.
                    Recordset actual = bd.query(QStringLiteral("SELECT * FROM %1 LIMIT 1").arg(sqlDestino));
                    bool admitida = actual.eof();
                    if (!admitida && Es(nombre, "Asesoria") && actual.hasField(QStringLiteral("Nombre")))
                        admitida = actual.field(QStringLiteral("Nombre")).toString().trimmed().isEmpty();
                    if (!admitida)
                        continue;
                }
                // The firm's invoice series and their counters start afresh.
                const QStringList excluidos =
                    Es(nombre, "Asesoria") ? QStringList{QStringLiteral("CanalFactura1"), QStringLiteral("NumeroFactura1"),
                                                         QStringLiteral("CanalFactura2"), QStringLiteral("NumeroFactura2")}
                                           : QStringList{};
                TablaTraspaso t;
                t.nombre = nombre;
                t.entera = clase == Clase::Entera;
                t.copia.emplace(bases.facturas.tableDef(nombre), bd.tableDef(destino), sqlDestino, excluidos);
                tablas.push_back(std::move(t));
            }
            const TableDef defCliente = bd.tableDef(kContribuyentes);
            copiaCliente.emplace(bases.general.tableDef(kContribuyentes), defCliente,
                                 QStringLiteral("main.[Contribuyentes]"), QStringList{});
            // An existing client only gets its Null fields defaulted.
            QStringList asignaciones;
            nulos.clear();
            for (const FieldDef& f : defCliente.fields) {
                if (const auto v = RutinasGen::ValorNuloCampo(f)) {
                    asignaciones << QStringLiteral("[%1] = COALESCE([%1], ?)").arg(f.name);
                    nulos.push_back(*v);
                }
            }
            sqlDefectos = QStringLiteral("UPDATE main.[Contribuyentes] SET %1 WHERE Codigo = ?")
                              .arg(asignaciones.join(QStringLiteral(", ")));
        });
        if (!preparado)
            return Resultado::Error;

        // The whole tables, once.
        for (const TablaTraspaso& t : tablas) {
            if (!t.entera)
                continue;
            if (!pasoTx(kRutinaTabla, t.nombre, [&] {
                    bd.execute(QStringLiteral("DELETE FROM %1.[%2]").arg(kFacturas, t.nombre));
                    Recordset filas = bases.facturas.query(QStringLiteral("SELECT * FROM [%1]").arg(t.nombre));
                    t.copia->Insertar(app, bd, filas);
                }))
                return Resultado::Error;
        }

        for (const QString& codigo : codigos) {
            mostrar(codigo);
            for (const TablaTraspaso& t : tablas) {
                if (t.entera)
                    continue;
                if (!pasoTx(kRutinaTabla, t.nombre, [&] {
                        bd.execute(QStringLiteral("DELETE FROM %1.[%2] WHERE Asesor=0 AND Codigo = ?").arg(kFacturas, t.nombre),
                                   {DbValue(codigo)});
                        Recordset filas = bases.facturas.query(
                            QStringLiteral("SELECT * FROM [%1] WHERE Asesor=0 AND Codigo = ?").arg(t.nombre), {DbValue(codigo)});
                        t.copia->Insertar(app, bd, filas);
                    }))
                    return Resultado::Error;
            }
            const bool hecho = pasoTx(kRutinaTabla, kContribuyentes, [&] {
                const bool existe = bd.scalar(QStringLiteral("SELECT COUNT(*) FROM main.[Contribuyentes] WHERE Codigo = ?"),
                                              {DbValue(codigo)}).toInt64() > 0;
                if (existe) {
                    DbValues params = nulos;
                    params.push_back(DbValue(codigo));
                    bd.execute(sqlDefectos, params);
                } else {
                    Recordset fila = bases.general.query(QStringLiteral("SELECT * FROM [Contribuyentes] WHERE Codigo = ?"),
                                                         {DbValue(codigo)});
                    copiaCliente->Insertar(app, bd, fila);
                }
            }) && pasoTx(kRutinaRun, QString(), [&] {
                if (bd.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Codigo = ?").arg(log), {DbValue(codigo)}).toInt64() == 0)
                    bd.execute(QStringLiteral("INSERT INTO %1 (Codigo, DiaHora) VALUES (?, ?)").arg(log),
                               {DbValue(codigo), DbValue(TextoDiaHora(app.clock().now()))});
            });
            if (!hecho)
                return Resultado::Error;
        }
        if (!paso(kRutinaRun, QString(), [&] { tx->commit(); }))
            return Resultado::Error;
    }
    mostrar(QString());
    Cursor::Normal();
    app.prompter().info(QStringLiteral("El traspaso de datos del ejercicio anterior ha finalizado."));
    return Resultado::Finalizado;
}

}  // namespace RutinasTraspasoEjer
