// The billing program.

#include "foundation/app_state.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(AppState::TituloAplicacion);
    AppState app;
    QMainWindow w;
    w.setWindowTitle(AppState::TituloAplicacion);
    w.setCentralWidget(new QLabel(QStringLiteral("Cobrix 2023")));
    w.resize(800, 600);
    w.show();
    return qapp.exec();
}
