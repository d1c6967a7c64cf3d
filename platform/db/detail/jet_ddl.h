#pragma once
// Reads definition statements in the engine's own dialect (CREATE TABLE with the catalogue's type
// names, ADD/DROP COLUMN, CREATE INDEX ... WITH PRIMARY, DROP INDEX ... ON) into definitions.
// Internal.

#include "platform/db/schema.h"

#include <QString>

namespace JetDdl {

enum class Kind { Other, CreateTable, AddColumn, DropColumn, DropTable, CreateIndex, DropIndex };

struct Statement {
    Kind kind = Kind::Other;
    QString table;
    QString column;  // DropColumn
    QString index;   // DropIndex
    QList<FieldDef> fields;
    QList<IndexDef> indexes;
};

// Kind Other for anything this reader does not know (it then runs as SQL); throws LegacyError Generic
// for a known statement that is malformed, 3125 for a type it does not know.
Statement parse(const QString& text);

}  // namespace JetDdl
