/*
 * Downloads one URL into a file over HTTPS with Qt's network stack, blocking in a local event loop
 * until the reply finishes. Bytes are written into a QSaveFile as they arrive, and the final
 * status decides whether that file is committed or discarded, so the destination is replaced only
 * by a complete download. A non-https address, a redirect off https, an HTTP error or a write
 * failure each end in a non-zero code.
 */
#include "utilities/descargador.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSslConfiguration>

int ErrorNoHttps() { return QNetworkReply::ProtocolUnknownError; }

int DescargadorHttps::Descargar(const QUrl& url, const QString& destino)
{
    // A non-https address is refused before the destination file is opened.
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return ErrorNoHttps();

    QNetworkAccessManager red;
    QNetworkRequest peticion(url);
    // A redirect may change the host but never leave https.
    peticion.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // The timeout measures a pause between received bytes, not the whole transfer.
    peticion.setTransferTimeout(espera_);
    if (!adicionales_.isEmpty()) {
        // The extra certificates are added to the default configuration, so the system's
        // authorities stay trusted.
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(adicionales_);
        peticion.setSslConfiguration(ssl);
    }

    QSaveFile salida(destino);
    if (!salida.open(QIODevice::WriteOnly))
        return QNetworkReply::UnknownContentError;
    QNetworkReply* respuesta = red.get(peticion);
    bool escrito = true;
    // A short write only sets a flag; the download continues and the flag is checked after it
    // finishes.
    QObject::connect(respuesta, &QNetworkReply::readyRead, respuesta, [&] {
        const QByteArray trozo = respuesta->readAll();
        if (salida.write(trozo) != trozo.size())
            escrito = false;
    });
    // A redirect to any non-https scheme aborts the reply, on top of the redirect policy.
    QObject::connect(respuesta, &QNetworkReply::redirected, respuesta, [&](const QUrl& a) {
        if (a.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
            respuesta->abort();
    });
    QEventLoop espera;
    QObject::connect(respuesta, &QNetworkReply::finished, &espera, &QEventLoop::quit);
    // The reply may already be finished, and then the event loop is not entered.
    if (!respuesta->isFinished())
        espera.exec();

    const int estado = respuesta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    int codigo = 0;
    // For example, a 404 answer gives 404, while a refused connection with no HTTP status gives
    // the network error's number. A final URL off https or any status other than 200 also fails.
    if (respuesta->error() != QNetworkReply::NoError)
        codigo = estado >= 400 ? estado : int(respuesta->error());
    else if (respuesta->url().scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        codigo = ErrorNoHttps();
    else if (estado != 200)
        codigo = estado ? estado : int(QNetworkReply::UnknownContentError);
    else if (!escrito)
        codigo = QNetworkReply::UnknownContentError;
    if (codigo == 0) {
        // Bytes still buffered after the last readyRead are written before the commit.
        const QByteArray resto = respuesta->readAll();
        if (salida.write(resto) != resto.size() || !salida.commit())
            codigo = QNetworkReply::UnknownContentError;
    } else {
        // Cancelling leaves any file already at the destination unchanged.
        salida.cancelWriting();
    }
    respuesta->deleteLater();
    return codigo;
}
