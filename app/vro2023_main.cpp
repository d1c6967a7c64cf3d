// The suite launcher.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vro2023"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Vro2023"));
    w.setCentralWidget(new QLabel(QStringLiteral("Vro2023")));
    w.resize(640, 480);
    w.show();
    return qapp.exec();
}
