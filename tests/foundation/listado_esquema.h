#pragma once
// The tables of a database file as a listing (each field with its type name and size, each index
// with its fields and flags), and the hand-written golden listings it is compared with.

#include "platform/db/database.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <gtest/gtest.h>
#include <map>

namespace listado_esquema {

inline QStringList ListadoDe(const QString& ruta, const QString& clave)
{
    Database db = Database::open(ruta, clave);
    QStringList lineas;
    for (const QString& tabla : db.tableNames()) {
        lineas << tabla;
        const TableDef def = db.tableDef(tabla);
        for (const FieldDef& f : def.fields)
            lineas << QStringLiteral("  %1 %2 %3")
                          .arg(f.name, JetTypeSqlName(static_cast<int>(f.type), f.attributes))
                          .arg(f.size);
        for (const IndexDef& i : def.indexes) {
            QStringList campos;
            for (const IndexField& c : i.fields)
                campos << (c.descending ? QStringLiteral("-") : QString()) + c.name;
            QString linea = QStringLiteral("  INDEX %1 (%2)").arg(i.name, campos.join(QLatin1Char(';')));
            if (i.primary)
                linea += QStringLiteral(" PRIMARY");
            if (i.unique)
                linea += QStringLiteral(" UNIQUE");
            lineas << linea;
        }
    }
    return lineas;
}

// The golden listing split by "[FILE]" headings, comments left out.
inline std::map<QString, QStringList> ListadoEsperado(const QString& ruta)
{
    QFile f(ruta);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << qPrintable(f.fileName());
    std::map<QString, QStringList> secciones;
    QString actual;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString linea = in.readLine();
        if (linea.startsWith(QLatin1Char('#')) || linea.trimmed().isEmpty())
            continue;
        if (linea.startsWith(QLatin1Char('[')) && linea.endsWith(QLatin1Char(']'))) {
            actual = linea.mid(1, linea.size() - 2);
            continue;
        }
        secciones[actual] << linea;
    }
    return secciones;
}

// A listing split into table blocks: the tables may come in any order, their fields and indexes
// in their own order.
inline std::map<QString, QStringList> PorTabla(const QStringList& lineas)
{
    std::map<QString, QStringList> tablas;
    QString actual;
    for (const QString& l : lineas) {
        if (!l.startsWith(QLatin1Char(' ')))
            actual = l;
        tablas[actual] << l;
    }
    return tablas;
}

// The same tables, each with the same fields and indexes in the same order.
inline void CompararListados(const QStringList& obtenidas, const QStringList& esperadas, const QString& fichero)
{
    const auto obtenido = PorTabla(obtenidas);
    const auto tablas = PorTabla(esperadas);
    QStringList nombresObtenidos, nombresEsperados;
    for (const auto& [n, b] : obtenido)
        nombresObtenidos << n;
    for (const auto& [n, b] : tablas)
        nombresEsperados << n;
    EXPECT_EQ(nombresObtenidos.join(QLatin1Char(' ')).toStdString(),
              nombresEsperados.join(QLatin1Char(' ')).toStdString())
        << "in " << qPrintable(fichero);
    for (const auto& [n, bloque] : tablas) {
        const auto it = obtenido.find(n);
        if (it == obtenido.end())
            continue;
        EXPECT_EQ(it->second.join(QLatin1Char('\n')).toStdString(), bloque.join(QLatin1Char('\n')).toStdString())
            << "in " << qPrintable(fichero);
    }
}

}  // namespace listado_esquema
