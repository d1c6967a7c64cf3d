#include "invoicing/generacion_hilos.h"

#include "foundation/bases_datos.h"
#include "tests/foundation/bd_fixture.h"
#include "tests/support/test_env.h"

#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

using RutinasGeneracion::Cola;
using RutinasGeneracion::LecturasAparte;

namespace {

using Tanda = std::vector<int>;

// The writer gives up (the lock was refused, say): a producer waiting on a full queue is let go and
// told to stop, and so is every later batch it offers.
TEST(ColaGeneracion, CancelLetsAWaitingProducerGoAndStopsIt)
{
    Cola<Tanda> cola;
    for (std::size_t i = 0; i < Cola<Tanda>::kMaxTandas; ++i)
        ASSERT_TRUE(cola.Poner(Tanda{int(i)}));
    auto productor = std::async(std::launch::async, [&] { return cola.Poner(Tanda{99}); });
    EXPECT_EQ(productor.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout)
        << "the queue holds at most kMaxTandas batches";

    cola.Cancelar();

    ASSERT_EQ(productor.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_FALSE(productor.get());
    EXPECT_TRUE(cola.Cancelada());
    EXPECT_FALSE(cola.Poner(Tanda{100}));
}

// The producer fails after two batches: the writer takes both, in order, then the end, and finds
// the failure to report; a batch handed back is given to the producer to fill again.
TEST(ColaGeneracion, AProducersFailureReachesTheWriterAfterItsBatches)
{
    Cola<Tanda> cola;
    std::thread productor([&] {
        cola.Poner(Tanda{1, 2});
        cola.Poner(Tanda{3});
        cola.Terminar(std::make_exception_ptr(std::runtime_error("clientes ilegibles")));
    });
    std::vector<Tanda> tomadas;
    Tanda t;
    while (cola.Tomar(t)) {
        tomadas.push_back(t);
        cola.Devolver(std::move(t));
        t = {};
    }
    productor.join();

    EXPECT_EQ(tomadas, (std::vector<Tanda>{{1, 2}, {3}}));
    const std::exception_ptr fallo = cola.Fallo();
    ASSERT_TRUE(fallo);
    try {
        std::rethrow_exception(fallo);
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "clientes ilegibles");
    }
    EXPECT_EQ(cola.Reciclada(), (Tanda{1, 2}));
    EXPECT_EQ(cola.Reciclada(), (Tanda{3}));
    EXPECT_TRUE(cola.Reciclada().empty());

    Cola<Tanda> bien;
    bien.Terminar();
    EXPECT_FALSE(bien.Tomar(t));
    EXPECT_FALSE(bien.Fallo());
}

class LecturasAparteTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        bd_fixture::CrearDatos(app(), t->folders.root() + QStringLiteral("datos/"));
    }
    QString Ruta() { return app().PathDatos + QStringLiteral("QOX23.MDB"); }
};

// The file is open for the run alone, so the side connection is refused: every read is made on
// the run's own connection, in its place, and a read's failure is given back in its place.
TEST_F(LecturasAparteTest, RefusedSideConnectionLeavesEveryReadToTheRunsOwn)
{
    Database propia = Database::open(Ruta(), RutinasGen::ClaveBD(app()), OpenMode::Exclusive);
    std::vector<const Database*> usadas(3, nullptr);
    std::vector<std::exception_ptr> fallos;
    {
        LecturasAparte aparte(propia, RutinasGen::ClaveBD(app()));
        std::vector<LecturasAparte::Lectura> lecturas;
        for (std::size_t i = 0; i < 3; ++i)
            lecturas.push_back([&, i](Database& bd) {
                bd.scalar(QStringLiteral("SELECT count(*) FROM Cabeceras"));
                usadas[i] = &bd;
                if (i == 1)
                    throw std::runtime_error("lectura fallida");
            });
        aparte.Encargar(std::move(lecturas));
        fallos = aparte.Terminar();
    }
    EXPECT_EQ(usadas, (std::vector<const Database*>(3, &propia)));
    ASSERT_EQ(fallos.size(), 3u);
    EXPECT_FALSE(fallos[0]);
    EXPECT_TRUE(fallos[1]);
    EXPECT_FALSE(fallos[2]);
}

// A read that fails on the side connection (read-only, say) is made again on the run's own, and
// its failure there is forgotten.
TEST_F(LecturasAparteTest, AReadThatFailsOnTheSideConnectionIsMadeAgainOnTheRunsOwn)
{
    Database propia = Database::open(Ruta(), RutinasGen::ClaveBD(app()));
    std::vector<std::vector<bool>> hechas(2);  // per read, each time: made on the run's own connection
    std::vector<std::exception_ptr> fallos;
    {
        LecturasAparte aparte(propia, RutinasGen::ClaveBD(app()));
        std::promise<void> aparteFallo;
        std::future<void> aparteFalloF = aparteFallo.get_future();
        std::vector<LecturasAparte::Lectura> lecturas;
        // The first (the biggest) is the side connection's; the run's own takes the last one and,
        // in it, waits for the side connection to fail the first.
        lecturas.push_back([&](Database& bd) {
            hechas[0].push_back(&bd == &propia);
            if (&bd != &propia) {
                aparteFallo.set_value();
                throw std::runtime_error("solo lectura");
            }
        });
        lecturas.push_back([&](Database& bd) {
            hechas[1].push_back(&bd == &propia);
            aparteFalloF.wait_for(std::chrono::seconds(20));
        });
        aparte.Encargar(std::move(lecturas));
        fallos = aparte.Terminar();
    }
    EXPECT_EQ(hechas[0], (std::vector<bool>{false, true}));
    EXPECT_EQ(hechas[1], (std::vector<bool>{true}));
    EXPECT_EQ(fallos, (std::vector<std::exception_ptr>(2, nullptr)));
}

}  // namespace
