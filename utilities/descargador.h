#pragma once
// Downloads of update packages: over HTTPS only, into a file that appears complete or not at all.
// Tests put a fake in its place, or point the real one at a local server whose certificate they
// trust.

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

class Descargador {
public:
    virtual ~Descargador() = default;
    // Downloads `url` into the file `destino`: 0 on success, else the HTTP status of the answer,
    // else the network error's number. Any address that is not https, or a redirect away from
    // https, is a failure.
    virtual int Descargar(const QUrl& url, const QString& destino) = 0;
};

// The number a download that is not over HTTPS fails with (the network layer's "unknown
// protocol").
int ErrorNoHttps();

class DescargadorHttps : public Descargador {
public:
    int Descargar(const QUrl& url, const QString& destino) override;

    // Certificates trusted besides the system's (a test server's).
    void setCertificadosAdicionales(const QList<QSslCertificate>& certificados) { adicionales_ = certificados; }
    // No byte for this many milliseconds ends the download.
    void setEsperaMaxima(int milisegundos) { espera_ = milisegundos; }

private:
    QList<QSslCertificate> adicionales_;
    int espera_ = 60000;
};
