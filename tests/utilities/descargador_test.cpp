// The HTTPS downloader against a local server on 127.0.0.1 whose test certificate it is told to
// trust: a good answer, an error status, a redirect away from https, plain http and an unknown
// certificate. No test reaches the network.

#include "tests/support/test_env.h"
#include "utilities/descargador.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <gtest/gtest.h>

namespace {

// Returns an empty array when the file can't be opened.
QByteArray Leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Answers GET requests by path: the package, a missing file, a redirect to plain http.
class ServidorPrueba {
public:
    // The TLS server uses the test certificate and its EC key from the source tree. It listens on
    // a free local port. Every accepted socket has its reads sent to Responder and is deleted once
    // it disconnects.
    ServidorPrueba()
    {
        const QString datos = SourceDir() + QStringLiteral("tests/utilities/datos/");
        certificado = QSslCertificate(Leer(datos + "servidor_prueba.crt"));
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setLocalCertificate(certificado);
        ssl.setPrivateKey(QSslKey(Leer(datos + "servidor_prueba.key"), QSsl::Ec));
        servidor.setSslConfiguration(ssl);
        QObject::connect(&servidor, &QTcpServer::pendingConnectionAvailable, [this] {
            while (QTcpSocket* s = servidor.nextPendingConnection()) {
                QObject::connect(s, &QIODevice::readyRead, s, [this, s] { Responder(s); });
                QObject::connect(s, &QAbstractSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        servidor.listen(QHostAddress::LocalHost);
    }
    // The URL uses the port the server was given when it started listening.
    QString base() const { return QStringLiteral("https://127.0.0.1:%1").arg(servidor.serverPort()); }

    QSslServer servidor;
    QSslCertificate certificado;
    // The package is 200,000 bytes, so a good answer cannot arrive in one small read.
    QByteArray paquete = QByteArray(200000, 'p');

private:
    // The request is gathered until the blank line that ends its headers. The path is the second
    // space-separated token of the request line. The buffer is emptied before answering so the
    // next request on the socket starts fresh.
    void Responder(QTcpSocket* s)
    {
        pedido_ += s->readAll();
        if (!pedido_.contains("\r\n\r\n"))
            return;
        const QByteArray ruta = pedido_.split(' ').value(1);
        pedido_.clear();
        QByteArray r;
        if (ruta == "/version/2023/vroqox.upd")
            r = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(paquete.size()) + "\r\n\r\n" + paquete;
        else if (ruta == "/a-http")
            r = "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:" + QByteArray::number(servidor.serverPort())
                + "/version/2023/vroqox.upd\r\nContent-Length: 0\r\n\r\n";
        else
            r = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
        s->write(r);
        s->flush();
    }
    // One buffer is shared by all connections, which only works while requests arrive one at a
    // time.
    QByteArray pedido_;
};

class DescargadorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test skips when the Qt build has no TLS backend, since nothing can be served then.
        if (!QSslSocket::supportsSsl())
            GTEST_SKIP() << "sin TLS";
        ASSERT_TRUE(servidor.servidor.isListening());
        // Trusting the test certificate lets the downloader accept the self-signed local server.
        // The 10-second limit keeps a stalled test from hanging.
        descargador.setCertificadosAdicionales({servidor.certificado});
        descargador.setEsperaMaxima(10000);
        destino = carpetas.root() + QStringLiteral("vroqox.upd");
    }
    TempFolders carpetas;
    ServidorPrueba servidor;
    DescargadorHttps descargador;
    QString destino;
};

}  // namespace

TEST_F(DescargadorTest, AGoodAnswerIsWrittenWhole)
{
    // A return value of 0 means success, and the file holds the whole package byte for byte.
    EXPECT_EQ(descargador.Descargar(QUrl(servidor.base() + "/version/2023/vroqox.upd"), destino), 0);
    EXPECT_EQ(Leer(destino), servidor.paquete);
}

TEST_F(DescargadorTest, FailuresGiveTheirCodeAndLeaveNoFile)
{
    // An HTTP error returns its status code. A redirect from https to http gives Qt's
    // insecure-redirect error, and a plain http URL gives ErrorNoHttps() before any request is
    // sent.
    struct {
        QString url;
        int codigo;
    } casos[] = {
        {servidor.base() + "/no-existe", 404},
        {servidor.base() + "/a-http", int(QNetworkReply::InsecureRedirectError)},
        {QStringLiteral("http://127.0.0.1:%1/version/2023/vroqox.upd").arg(servidor.servidor.serverPort()),
         ErrorNoHttps()},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(descargador.Descargar(QUrl(c.url), destino), c.codigo) << qPrintable(c.url);
        // No case may leave a partial or empty file at the destination.
        EXPECT_FALSE(QFileInfo::exists(destino));
    }
}

TEST_F(DescargadorTest, AServerWhoseCertificateIsNotTrustedIsAFailure)
{
    // This downloader has no extra certificates, so it fails the handshake and returns Qt's
    // handshake error code.
    DescargadorHttps desconfiado;
    desconfiado.setEsperaMaxima(10000);
    const int codigo = desconfiado.Descargar(QUrl(servidor.base() + "/version/2023/vroqox.upd"), destino);
    EXPECT_EQ(codigo, int(QNetworkReply::SslHandshakeFailedError));
    EXPECT_FALSE(QFileInfo::exists(destino));
}
