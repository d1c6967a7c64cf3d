#include "platform/db/transaction.h"

#include "platform/db/database.h"

Transaction::Transaction(Database& db) : db_(&db)
{
    db.beginTransaction();
    depth_ = db.transactionDepth();
}

Transaction::~Transaction()
{
    if (!active_)
        return;
    try {
        rollback();
    } catch (...) {
    }
}

void Transaction::commit()
{
    // Levels begun inside this one and left open are committed with it.
    while (db_->transactionDepth() > depth_)
        db_->commit();
    db_->commit();
    active_ = false;
}

void Transaction::rollback()
{
    active_ = false;
    while (db_->isOpen() && db_->transactionDepth() >= depth_ && db_->transactionDepth() > 0)
        db_->rollback();
}

// Named after the object, which is unique among the savepoints alive at the same time.
Savepoint::Savepoint(Database& db)
    : db_(&db), name_(QStringLiteral("fendral_sp%1").arg(reinterpret_cast<quintptr>(this), 0, 16))
{
    db.savepoint(name_);
}

Savepoint::~Savepoint()
{
    if (!active_)
        return;
    try {
        rollback();
    } catch (...) {
    }
}

void Savepoint::release()
{
    db_->releaseSavepoint(name_);
    active_ = false;
}

void Savepoint::rollback()
{
    active_ = false;
    if (!db_->isOpen())
        return;
    db_->rollbackToSavepoint(name_);
    db_->releaseSavepoint(name_);
}
