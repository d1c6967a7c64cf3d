// The baseline of bench_arranque: a bare Qt Widgets window (QApplication and an empty
// QMainWindow shown), which prints "listo" and the monotonic clock in nanoseconds once it has
// drawn itself, the way the billing program does under FENDRAL_MEDIR_ARRANQUE=1, and ends.

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>
#include <ctime>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    QMainWindow ventana;
    ventana.setWindowTitle(QStringLiteral("Ventana vacía"));
    ventana.resize(860, 590);
    ventana.show();
    // As the program: its start-up runs from a zero timer after the window is shown, and the
    // clock is read in a queued call after it.
    QTimer::singleShot(0, &ventana, [&ventana] {
        QMetaObject::invokeMethod(
            &ventana,
            [&ventana] {
                timespec ahora {};
                clock_gettime(CLOCK_MONOTONIC, &ahora);
                std::printf("listo %lld\n", static_cast<long long>(ahora.tv_sec) * 1000000000LL + ahora.tv_nsec);
                std::fflush(stdout);
                ventana.close();
            },
            Qt::QueuedConnection);
    });
    return qapp.exec();
}
