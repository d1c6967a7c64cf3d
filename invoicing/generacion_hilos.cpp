/*
 * Implements LecturasAparte. The constructor starts a thread that opens a read-only side
 * connection and waits. Encargar hands over the reads, and the two connections take them from
 * opposite ends of the list, under one mutex, until they meet. Terminar makes the rest on the
 * run's connection, joins the thread, and then redoes on that connection each read that failed on
 * the side.
 */
#include "invoicing/generacion_hilos.h"

#include <system_error>

namespace RutinasGeneracion {

LecturasAparte::LecturasAparte(Database& propia, const QString& clave) : propia_(propia)
{
    const QString ruta = propia.path();
    try {
        // The path and key are captured by value, because the thread outlives the constructor's
        // arguments. If the thread cannot start, hilo_ stays unjoinable and Terminar makes every
        // read itself.
        hilo_ = std::thread([this, ruta, clave] { Aparte(ruta, clave); });
    } catch (const std::system_error&) {
    }
}

LecturasAparte::~LecturasAparte()
{
    {
        std::lock_guard<std::mutex> l(m_);
        // Wakes a side thread still waiting for Encargar, so that the join below cannot block
        // forever.
        cancelada_ = true;
        cv_.notify_all();
    }
    if (hilo_.joinable())
        hilo_.join();
}

void LecturasAparte::Encargar(std::vector<Lectura> lecturas)
{
    std::lock_guard<std::mutex> l(m_);
    lecturas_ = std::move(lecturas);
    fallos_.assign(lecturas_.size(), nullptr);
    aparte_.assign(lecturas_.size(), false);
    // Taking starts with primera_ at 0 and ultima_ at the count, so the whole list is still
    // untaken.
    ultima_ = lecturas_.size();
    encargadas_ = true;
    cv_.notify_all();
}

std::vector<std::exception_ptr> LecturasAparte::Terminar()
{
    while (const auto i = Siguiente(false))
        Hacer(*i, propia_);
    if (hilo_.joinable())
        hilo_.join();
    // aparte_ is read only after the join, once the side thread has stopped writing it.
    for (std::size_t i = 0; i < lecturas_.size(); ++i) {
        if (aparte_[i] && fallos_[i])
            Hacer(i, propia_);
    }
    return fallos_;
}

std::optional<std::size_t> LecturasAparte::Siguiente(bool mayor)
{
    std::lock_guard<std::mutex> l(m_);
    if (primera_ >= ultima_)
        return std::nullopt;
    // With five reads, the side takes 0 then 1 and the own connection takes 4, 3 and 2. Each read
    // is handed out exactly once.
    return mayor ? primera_++ : --ultima_;
}

void LecturasAparte::Hacer(std::size_t i, Database& bd)
{
    // Clears a failure from the side connection before the read is made again.
    fallos_[i] = nullptr;
    try {
        lecturas_[i](bd);
    } catch (...) {
        fallos_[i] = std::current_exception();
    }
}

void LecturasAparte::Aparte(const QString& ruta, const QString& clave)
{
    std::optional<Database> bd;
    try {
        bd.emplace(Database::open(ruta, clave, OpenMode::SharedReadOnly));
    } catch (...) {
        // If the side connection fails to open, the thread ends and the own connection takes every
        // read.
        return;
    }
    {
        std::unique_lock<std::mutex> l(m_);
        cv_.wait(l, [&] { return encargadas_ || cancelada_; });
        if (cancelada_)
            return;
    }
    while (const auto i = Siguiente(true)) {
        aparte_[*i] = true;
        Hacer(*i, *bd);
    }
}

}  // namespace RutinasGeneracion
