#pragma once
// The two helpers of the generation run (invoicing/generacion_run.h) that share work between
// threads, apart from its rules: the bounded queue that carries the computed invoices from the
// thread that reads and computes them to the one that writes, and the reads of the billing
// database shared between the run's connection and a side connection.

#include "platform/db/database.h"

#include <QString>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace RutinasGeneracion {

// Invoices go from the thread that reads the clients and computes the amounts to the one that
// writes, a few batches at a time, so that the memory stays the same whatever the firm's size.
// Tanda is one batch (the run's: a vector of invoices ready to be written).
template <typename Tanda>
class Cola {
public:
    // False once the writer gave up: the producer stops.
    bool Poner(Tanda&& t)
    {
        std::unique_lock<std::mutex> l(m_);
        cv_.wait(l, [&] { return tandas_.size() < kMaxTandas || cancelada_; });
        if (cancelada_)
            return false;
        tandas_.push_back(std::move(t));
        cv_.notify_all();
        return true;
    }
    void Terminar(std::exception_ptr fallo = {})
    {
        std::lock_guard<std::mutex> l(m_);
        fin_ = true;
        fallo_ = std::move(fallo);
        cv_.notify_all();
    }
    // A batch the writer is done with, for the producer to fill again: its memory is freed and
    // reused by the thread that made it.
    void Devolver(Tanda&& t)
    {
        std::lock_guard<std::mutex> l(m_);
        hechas_.push_back(std::move(t));
    }
    Tanda Reciclada()
    {
        std::lock_guard<std::mutex> l(m_);
        if (hechas_.empty())
            return {};
        Tanda t = std::move(hechas_.front());
        hechas_.pop_front();
        return t;
    }
    // False at the end; then Fallo() tells whether the producer failed.
    bool Tomar(Tanda& t)
    {
        std::unique_lock<std::mutex> l(m_);
        cv_.wait(l, [&] { return !tandas_.empty() || fin_; });
        if (tandas_.empty())
            return false;
        t = std::move(tandas_.front());
        tandas_.pop_front();
        cv_.notify_all();
        return true;
    }
    void Cancelar()
    {
        std::lock_guard<std::mutex> l(m_);
        cancelada_ = true;
        cv_.notify_all();
    }
    bool Cancelada()
    {
        std::lock_guard<std::mutex> l(m_);
        return cancelada_;
    }
    std::exception_ptr Fallo()
    {
        std::lock_guard<std::mutex> l(m_);
        return fallo_;
    }

    static constexpr std::size_t kMaxTandas = 4;

private:
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<Tanda> tandas_, hechas_;
    bool fin_ = false;
    bool cancelada_ = false;
    std::exception_ptr fallo_;
};

// Reads of the billing database shared between the run's connection and a side connection on a
// thread of its own, so that the run's preparation reads its tables side by side. The side
// connection is opened as soon as the run starts (opening a keyed file takes a while); the reads
// are given once the run knows what to read, biggest first, and each is taken by whichever
// connection is free first: the side one from the biggest, the run's own from the smallest (a
// fresh connection reads slower, so it is worth its while only on a big read). A read that fails
// on the side connection (a read-only connection cannot recover the file, say) is made again on the
// run's own; each read starts over when made again. Failures are kept for the caller to report in
// its turn.
class LecturasAparte {
public:
    using Lectura = std::function<void(Database&)>;

    LecturasAparte(Database& propia, const QString& clave);
    ~LecturasAparte();
    LecturasAparte(const LecturasAparte&) = delete;
    LecturasAparte& operator=(const LecturasAparte&) = delete;

    void Encargar(std::vector<Lectura> lecturas);
    // Makes here the reads nobody has taken, waits for the side thread and makes again here those
    // that failed there. One failure (or none) per read, in the order given.
    std::vector<std::exception_ptr> Terminar();

private:
    std::optional<std::size_t> Siguiente(bool mayor);
    void Hacer(std::size_t i, Database& bd);
    void Aparte(const QString& ruta, const QString& clave);

    Database& propia_;
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<Lectura> lecturas_;
    std::vector<std::exception_ptr> fallos_;
    std::vector<char> aparte_;  // made on the side connection
    std::size_t primera_ = 0, ultima_ = 0;  // those not taken yet
    bool encargadas_ = false;
    bool cancelada_ = false;
    std::thread hilo_;
};

}  // namespace RutinasGeneracion
