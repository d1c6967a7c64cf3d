#pragma once
// Scoped transactions. A Transaction begins at construction and rolls back at destruction unless
// committed, so an exception on the way out leaves the files as they were. Opened while another
// transaction is open on the same connection it becomes a savepoint inside it (a nested
// transaction): its commit keeps its changes for the outer level to commit.
//
// A transaction on a connection with attached files covers every file: the general and the
// billing database commit together or not at all (rollback journal with a master journal).
// Write transactions take the write lock at once (BEGIN IMMEDIATE): a busy file is waited for
// 2 seconds and then reported as 3260.

#include <QString>

class Database;

class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();  // rolls back when still active; never throws
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();
    bool isActive() const { return active_; }

private:
    Database* db_;
    int depth_;  // the connection's depth this transaction opened
    bool active_ = true;
};

// A named savepoint inside (or outside) a transaction, for one item of a long run that may fail
// alone: rollback() undoes the item and keeps the run's transaction.
class Savepoint {
public:
    explicit Savepoint(Database& db);
    ~Savepoint();  // rolls back to the savepoint and releases it when still active
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    void release();   // keeps the changes
    void rollback();  // undoes the changes and releases
    bool isActive() const { return active_; }

private:
    Database* db_;
    QString name_;
    bool active_ = true;
};
