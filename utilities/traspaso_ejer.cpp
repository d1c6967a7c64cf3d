#include "utilities/traspaso_ejer.h"

#include "clients/contador_serie.h"
#include "clients/registro_traspasos.h"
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
#include "platform/db/text_collation.h"
#include "platform/db/transaction.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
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
// the rest take the null defaults. In the billing tables (the banks) BancoIBAN, where the table has
// the account fields, is computed from the account.
class Copia {
public:
    Copia(const TableDef& origen, const TableDef& destino, const QString& destinoSql, const QStringList& excluidos,
          bool calcularIBAN)
    {
        QStringList columnas, marcas;
        for (const FieldDef& f : destino.fields) {
            if (f.isCounter())
                continue;
            Campo c{f, std::nullopt, RutinasGen::ValorNuloCampo(f)};
            const FieldDef* o = origen.field(f.name);
            if (o && !o->isCounter() && !Es(f.name, "CONTADOR")
                && !excluidos.contains(f.name, Qt::CaseInsensitive)) {
                c.origen = *o;
                c.comprobar = o->type != f.type || f.type == JetType::Text || f.required;
            }
            columnas << QStringLiteral("[%1]").arg(f.name);
            marcas << QStringLiteral("?");
            campos_.push_back(std::move(c));
        }
        insertar_ = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(destinoSql, columnas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
        for (int j = 0; j < int(campos_.size()); ++j)
            if (Es(campos_[j].destino.name, "Codigo"))
                codigo_ = j;
        const char* cuenta[5] = {"BancoIBAN", "BancoEntidad", "BancoOficina", "BancoDC", "BancoCuenta"};
        for (int i = 0; calcularIBAN && i < 5; ++i)
            for (int j = 0; j < int(campos_.size()); ++j)
                if (Es(campos_[j].destino.name, cuenta[i]))
                    iban_[i] = j;
    }

    // Copies the rows of a query on last year's database; with `codigos`, only the rows whose
    // Codigo (folded) is one of its keys, each under the code it maps to (empty: last year's).
    void Copiar(AppState& app, Database& origen, const QString& sql, const DbValues& params, Database& bd,
                const QHash<QString, QString>* codigos = nullptr) const
    {
        std::vector<int> posicion;
        int posCodigo = -1;
        QString ultimoCodigo;
        bool ultimoAdmitido = false;
        QString ultimoDestino;
        DbValues valores(campos_.size());
        const bool iban = std::all_of(iban_.begin(), iban_.end(), [](int i) { return i >= 0; });
        origen.forEachRow(sql, params, [&](const Recordset& fila) {
            if (posicion.empty()) {
                for (const Campo& c : campos_)
                    posicion.push_back(c.origen ? fila.fieldIndex(c.origen->name) : -1);
                posCodigo = fila.fieldIndex(QStringLiteral("Codigo"));
            }
            if (codigos) {
                // A client's rows come together: its code is folded once.
                const QString codigo = posCodigo < 0 ? QString() : fila.field(posCodigo).toString();
                if (codigo != ultimoCodigo) {
                    ultimoCodigo = codigo;
                    const auto it = posCodigo >= 0 ? codigos->constFind(SpanishText::fold(codigo)) : codigos->constEnd();
                    ultimoAdmitido = it != codigos->constEnd();
                    ultimoDestino = ultimoAdmitido ? *it : QString();
                }
                if (!ultimoAdmitido)
                    return true;
            }
            for (std::size_t i = 0; i < campos_.size(); ++i) {
                const Campo& c = campos_[i];
                DbValue v = posicion[i] >= 0 ? fila.field(posicion[i]) : DbValue();
                if (!v.isNull() && c.origen->type != c.destino.type)
                    v = AlTipo(c.destino, v);
                if (v.isNull()) {
                    if (c.nulo)
                        v = *c.nulo;
                } else if (c.comprobar) {
                    Database::checkFieldValue(c.destino, v);
                }
                valores[i] = std::move(v);
            }
            if (!ultimoDestino.isEmpty() && codigo_ >= 0)
                valores[codigo_] = DbValue(ultimoDestino);
            if (iban)
                valores[iban_[0]] = DbValue(RutinasProt::IBANDeCuenta(app, valores[iban_[1]].toString(),
                                                                      valores[iban_[2]].toString(),
                                                                      valores[iban_[3]].toString(),
                                                                      valores[iban_[4]].toString(),
                                                                      valores[iban_[0]].toString()));
            bd.execute(insertar_, valores);
            return true;
        });
    }

private:
    struct Campo {
        FieldDef destino;
        std::optional<FieldDef> origen;  // the field of last year's row it copies
        std::optional<DbValue> nulo;     // the null default
        bool comprobar = false;          // a value of last year may not fit this year's field
    };
    std::vector<Campo> campos_;
    QString insertar_;
    std::array<int, 5> iban_{-1, -1, -1, -1, -1};  // BancoIBAN, then the four account fields
    int codigo_ = -1;                              // Codigo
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

// A client of last year that the run carries: its code then, and the code it has now.
struct Cliente {
    QString anterior;
    QString actual;
    bool cambiado = false;  // a change of code this year gave it `actual`

    // The code its rows are written under: empty for last year's own.
    QString Destino() const { return cambiado ? actual : QString(); }
};

// This year's series and counter of the firm's record, which the record carried from last year
// keeps.
struct SeriesFirma {
    std::int64_t asesor = 0;
    std::array<QString, 2> canal;
    std::array<std::int64_t, 2> numero{0, 0};
};

std::vector<SeriesFirma> LeerSeries(Database& bd)
{
    std::vector<SeriesFirma> series;
    bd.forEachRow(QStringLiteral("SELECT Asesor, CanalFactura1, NumeroFactura1, CanalFactura2, NumeroFactura2 FROM "
                                 "%1.[Asesoria]")
                      .arg(kFacturas),
                  {}, [&](const Recordset& r) {
                      SeriesFirma s;
                      s.asesor = r.field(0).toInt64();
                      for (int i = 0; i < 2; ++i) {
                          // Null as the null defaults give it.
                          s.canal[i] = r.field(1 + 2 * i).isNull() ? QStringLiteral(" ") : r.field(1 + 2 * i).toString();
                          s.numero[i] = r.field(2 + 2 * i).toInt64();
                      }
                      series.push_back(s);
                      return true;
                  });
    return series;
}

// The counters by the counter rule: never below the number after the series' highest invoice.
void ConservarSeries(Database& bd, const std::vector<SeriesFirma>& series)
{
    const QString sql = QStringLiteral("UPDATE %1.[Asesoria] SET CanalFactura1 = ?, NumeroFactura1 = ?, CanalFactura2 = ?, "
                                       "NumeroFactura2 = ? WHERE Asesor = ?")
                            .arg(kFacturas);
    for (const SeriesFirma& s : series) {
        DbValues params;
        for (int i = 0; i < 2; ++i) {
            params.push_back(DbValue(s.canal[i]));
            params.push_back(DbValue(ContadorSerie::ContadorValido(bd, s.asesor, s.canal[i], s.numero[i])));
        }
        params.push_back(DbValue(s.asesor));
        bd.execute(sql, params);
    }
}

Casilla CasillaDe(Database& actual, const QString& tabla)
{
    const bool vacia =
        actual.scalar(QStringLiteral("SELECT COUNT(*) FROM %1.[%2]").arg(kFacturas, tabla)).toInt64() == 0;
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

MsgRequest PreguntaRepetir(const QString& codigo, const RegistroTraspasos::Entrada& entrada, bool incidencias)
{
    QString texto = QStringLiteral("El código ") + codigo
                    + (entrada.Cambiado() ? QStringLiteral(" se cambió a ") + entrada.Actual()
                                                + QStringLiteral(" en este ejercicio.")
                                          : QStringLiteral(" ya existe."));
    if (entrada.Traspasado())
        texto += QStringLiteral("\nEste código se traspasó el ") + entrada.diaHora;
    const QString datos = incidencias ? QStringLiteral("conceptos e incidencias") : QStringLiteral("conceptos");
    texto += QStringLiteral("\n\nSi lo traspasa otra vez, ")
             + (entrada.Cambiado() ? QStringLiteral("los %1 de %2").arg(datos, entrada.Actual())
                                   : QStringLiteral("sus ") + datos)
             + QStringLiteral(" de este ejercicio se sustituirán por los del ejercicio anterior.\n\n"
                              "¿Desea traspasarlo otra vez?");
    // Enter keeps this year's work.
    return {texto, MsgButtons::YesNoCancel, MsgIcon::Question, QStringLiteral("Información"), 1};
}

Apertura AbrirBDTras(AppState& app, BasesTraspaso& bases, EstadoInicial* estado)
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
    bases = BasesTraspaso{};
    auto abrir = [&](Database& bd, const QString& ruta) {
        return RutinasGen::ConReintento(app, Modulo, kRutinaAbrir, QFileInfo(ruta).fileName(), [&] {
            bd = Database::open(ruta, clave, OpenMode::SharedReadOnly);
        });
    };
    // This year's general database with the billing one attached: one transaction covers both.
    const QString rutaGeneral = RutaActual(app.BDGeneral, app.PathDatos + app.NombreBDGeneral);
    const QString rutaFacturas = RutaActual(app.BDFacturas, app.PathDatos + app.IdAplicacion + QStringLiteral(".MDB"));
    const bool abierta =
        abrir(bases.general, general) && abrir(bases.facturas, facturas)
        && RutinasGen::ConReintento(app, Modulo, kRutinaAbrir, QFileInfo(rutaFacturas).fileName(), [&] {
               bases.actual = Database();
               bases.actual = Database::open(rutaGeneral, clave);
               bases.actual.attach(rutaFacturas, kFacturas, clave);
               if (estado) {
                   estado->bancos = CasillaDe(bases.actual, QStringLiteral("BANCOS"));
                   estado->conceptos = CasillaDe(bases.actual, QStringLiteral("CONCEPTOSGENERALES"));
               }
           });
    if (!abierta) {
        bases = BasesTraspaso{};
        return Apertura::Error;
    }
    return Apertura::Abierta;
}

Resultado Traspasar(AppState& app, BasesTraspaso& bases, const Opciones& op, const Progreso& progreso)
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

    Database& bd = bases.actual;
    if (!bd.isOpen() || !bases.general.isOpen() || !bases.facturas.isOpen())
        return Resultado::Error;
    const QString log = kFacturas + QStringLiteral(".[CodigosTraspasados]");

    // The log, before anything is written and without the write lock: a logged code is asked about
    // again, and one changed this year is carried as the code its client has now.
    QHash<QString, RegistroTraspasos::Entrada> registro;
    if (!paso(kRutinaRun, QString(), [&] { registro = RegistroTraspasos::Leer(bd, kFacturas); }))
        return Resultado::Error;
    std::vector<Cliente> clientes;
    for (const QString& codigo : codigos) {
        const auto it = registro.constFind(SpanishText::fold(codigo));
        if (it == registro.constEnd()) {
            clientes.push_back({codigo, codigo, false});
            continue;
        }
        if (op.aviso) {
            Cursor::Normal();
            const MsgAnswer r = app.prompter().ask(PreguntaRepetir(codigo, *it, op.incidencias));
            Cursor::Espera();
            if (r == MsgAnswer::Cancel)
                return Resultado::Cancelado;
            if (r != MsgAnswer::Yes)
                continue;
        }
        clientes.push_back({codigo, it->Actual(), it->Cambiado()});
    }

    if (!clientes.empty()) {
        auto pasoTx = [&](const QString& rutina, const QString& tabla, const std::function<void()>& f) {
            return RutinasGen::ConReintentoEnTransaccion(app, bd, Modulo, rutina, tabla, f);
        };
        // Last year's files are read in one read transaction each: one consistent picture, and no
        // lock taken and dropped for every query.
        std::optional<Transaction> lecturaGeneral, lecturaFacturas, tx;
        if (!paso(kRutinaRun, QString(), [&] {
                lecturaGeneral.emplace(bases.general);
                lecturaFacturas.emplace(bases.facturas);
                tx.emplace(bd);
            }))
            return Resultado::Error;

        // The tables to carry, by last year's tables and this year's contents under the write lock.
        std::vector<TablaTraspaso> tablas;
        std::optional<Copia> copiaCliente;
        QString sqlDefectos, sqlConNulos, sqlConNulosDe;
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
                // The firm's invoice series and their counters are this year's (SeriesFirma).
                const QStringList excluidos =
                    Es(nombre, "Asesoria") ? QStringList{QStringLiteral("CanalFactura1"), QStringLiteral("NumeroFactura1"),
                                                         QStringLiteral("CanalFactura2"), QStringLiteral("NumeroFactura2")}
                                           : QStringList{};
                TablaTraspaso t;
                t.nombre = nombre;
                t.entera = clase == Clase::Entera;
                t.copia.emplace(bases.facturas.tableDef(nombre), bd.tableDef(destino), sqlDestino, excluidos, true);
                tablas.push_back(std::move(t));
            }
            const TableDef defCliente = bd.tableDef(kContribuyentes);
            copiaCliente.emplace(bases.general.tableDef(kContribuyentes), defCliente,
                                 QStringLiteral("main.[Contribuyentes]"), QStringList{}, false);
            // An existing client only gets its Null fields defaulted; a row without Nulls is not written.
            QStringList asignaciones, nulas;
            nulos.clear();
            for (const FieldDef& f : defCliente.fields) {
                if (const auto v = RutinasGen::ValorNuloCampo(f)) {
                    asignaciones << QStringLiteral("[%1] = COALESCE([%1], ?)").arg(f.name);
                    nulas << QStringLiteral("[%1] IS NULL").arg(f.name);
                    nulos.push_back(*v);
                }
            }
            if (asignaciones.isEmpty()) {
                asignaciones << QStringLiteral("[Codigo] = [Codigo]");
                nulas << QStringLiteral("0");
            }
            sqlDefectos = QStringLiteral("UPDATE main.[Contribuyentes] SET %1 WHERE Codigo = ?")
                              .arg(asignaciones.join(QStringLiteral(", ")));
            // This year's clients in the range, or of one code, each with whether it has a Null to default.
            const QString conNulos = QStringLiteral("SELECT Codigo, (%1) FROM main.[Contribuyentes] WHERE ")
                                         .arg(nulas.join(QStringLiteral(" OR ")));
            sqlConNulos = conNulos + QStringLiteral("Codigo BETWEEN ? AND ?");
            sqlConNulosDe = conNulos + QStringLiteral("Codigo = ?");
        });
        if (!preparado)
            return Resultado::Error;

        // The whole tables, once.
        for (const TablaTraspaso& t : tablas) {
            if (!t.entera)
                continue;
            if (!pasoTx(kRutinaTabla, t.nombre, [&] {
                    const bool firma = Es(t.nombre, "Asesoria");
                    const std::vector<SeriesFirma> series = firma ? LeerSeries(bd) : std::vector<SeriesFirma>{};
                    bd.execute(QStringLiteral("DELETE FROM %1.[%2]").arg(kFacturas, t.nombre));
                    t.copia->Copiar(app, bases.facturas, QStringLiteral("SELECT * FROM [%1]").arg(t.nombre), {}, bd);
                    if (firma)
                        ConservarSeries(bd, series);
                }))
                return Resultado::Error;
        }

        // The clients' own rows: this year's removed code by code, last year's read in one pass and
        // written under the code each client has now.
        QHash<QString, QString> seleccion;  // folded last year's code -> the code it has now, when changed
        for (const Cliente& c : clientes)
            seleccion.insert(SpanishText::fold(c.anterior), c.Destino());
        const DbValues limites{DbValue(desde), DbValue(hasta)};
        for (const TablaTraspaso& t : tablas) {
            if (t.entera)
                continue;
            if (!pasoTx(kRutinaTabla, t.nombre, [&] {
                    const QString borrar =
                        QStringLiteral("DELETE FROM %1.[%2] WHERE Asesor=0 AND Codigo = ?").arg(kFacturas, t.nombre);
                    for (const Cliente& c : clientes)
                        bd.execute(borrar, {DbValue(c.actual)});
                    t.copia->Copiar(app, bases.facturas,
                                    QStringLiteral("SELECT * FROM [%1] WHERE Asesor=0 AND Codigo BETWEEN ? AND ?").arg(t.nombre),
                                    limites, bd, &seleccion);
                }))
                return Resultado::Error;
        }

        // The clients: an existing one gets its Null fields defaulted, a missing one comes from
        // last year; then each code's log row, which keeps the moment of the first carry.
        const bool hecho = pasoTx(kRutinaTabla, kContribuyentes, [&] {
            QHash<QString, bool> existentes;  // folded code -> has a Null field
            const auto existente = [&](const Recordset& r) {
                existentes.insert(SpanishText::fold(r.field(0).toString()), r.field(1).toInt64() != 0);
                return true;
            };
            bd.forEachRow(sqlConNulos, limites, existente);
            for (const Cliente& c : clientes) {
                if (c.cambiado)
                    bd.forEachRow(sqlConNulosDe, {DbValue(c.actual)}, existente);
            }
            QHash<QString, QString> nuevos;  // as `seleccion`
            for (const Cliente& c : clientes) {
                mostrar(c.anterior);
                const auto it = existentes.constFind(SpanishText::fold(c.actual));
                if (it == existentes.constEnd()) {
                    nuevos.insert(SpanishText::fold(c.anterior), c.Destino());
                } else if (*it) {
                    DbValues params = nulos;
                    params.push_back(DbValue(c.actual));
                    bd.execute(sqlDefectos, params);
                }
            }
            if (!nuevos.isEmpty())
                copiaCliente->Copiar(app, bases.general,
                                     QStringLiteral("SELECT * FROM [Contribuyentes] WHERE Codigo BETWEEN ? AND ?"), limites,
                                     bd, &nuevos);
        }) && pasoTx(kRutinaRun, QString(), [&] {
            // A code already carried keeps the moment of its first carry; one only changed this
            // year is carried now.
            const QHash<QString, RegistroTraspasos::Entrada> registrados = RegistroTraspasos::Leer(bd, kFacturas);
            // Every code of the run is carried at the moment the run commits.
            const DbValue momento(TextoDiaHora(app.clock().now()));
            const QString insertar = QStringLiteral("INSERT INTO %1 (Codigo, DiaHora) VALUES (?, ?)").arg(log);
            const QString fechar = QStringLiteral("UPDATE %1 SET DiaHora = ? WHERE Codigo = ?").arg(log);
            for (const Cliente& c : clientes) {
                const auto it = registrados.constFind(SpanishText::fold(c.anterior));
                if (it == registrados.constEnd())
                    bd.execute(insertar, {DbValue(c.anterior), momento});
                else if (!it->Traspasado())
                    bd.execute(fechar, {momento, DbValue(c.anterior)});
            }
        });
        if (!hecho)
            return Resultado::Error;
        if (!paso(kRutinaRun, QString(), [&] { tx->commit(); }))
            return Resultado::Error;
        // The firm's record may now be last year's: what the program shows of it follows at once.
        paso(kRutinaRun, QStringLiteral("Asesoria"), [&] {
            RutinasGen::LeerMostrarCantidad(app);
            RutinasGen::LeerNombreEmpresa(app);
        });
    }
    mostrar(QString());
    Cursor::Normal();
    app.prompter().info(QStringLiteral("El traspaso de datos del ejercicio anterior ha finalizado."));
    return Resultado::Finalizado;
}

}  // namespace RutinasTraspasoEjer
