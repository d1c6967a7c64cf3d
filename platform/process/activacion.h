#pragma once
// Bringing a running program of the suite to the front by its window title. Each of our programs
// listens on a local socket named after its title, in a folder private to the user; a program
// that wants another one in front asks through that socket, and starts it only when none answers.
// Foreign programs do not listen, so they are always started anew.

#include <QObject>
#include <QString>

class QLocalServer;

namespace Activacion {

// The folder of the sockets inside the private temp folder.
QString CarpetaSockets(const QString& carpetaTemporal);

// The socket of a title in `carpeta`. Titles are kept in the file name, so that a search by the
// beginning of a title can list them; a title too long for a socket name gets a fixed-length
// name that only an exact search finds.
QString RutaSocket(const QString& carpeta, const QString& titulo);

// Asks the program whose window has this title (ignoring case), or else one whose title begins
// with it, to come to the front. True when one was reached. An empty title reaches nobody.
bool Activar(const QString& carpeta, const QString& titulo);

// The listening side: emits activacionPedida() when another program asks for this window.
class Servidor : public QObject {
    Q_OBJECT
public:
    explicit Servidor(QObject* parent = nullptr);
    ~Servidor() override;

    // Starts listening under the title. False when a running copy already listens under it (that
    // copy keeps the name) or the socket cannot be made.
    bool escuchar(const QString& carpeta, const QString& titulo);
    bool escuchando() const;
    // Stops listening and removes the socket.
    void cerrar();

signals:
    void activacionPedida();

private:
    void atender();
    QLocalServer* servidor_ = nullptr;
};

}  // namespace Activacion
