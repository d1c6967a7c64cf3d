#pragma once
// Update packages made by the tests: a throwaway key pair, a tar.gz written with libarchive
// (plain files, links, any manifest) and the signed header, in the same layout the tools script
// writes; and the small file helpers the update tests share.

#include "utilities/paquete_actualizacion.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QtEndian>
#include <archive.h>
#include <archive_entry.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <sodium.h>
#include <vector>

namespace paquete_prueba {

struct Claves {
    QByteArray publica;
    QByteArray privada;
    static Claves Nuevas()
    {
        if (sodium_init() < 0)
            return {};
        Claves c;
        c.publica.resize(crypto_sign_PUBLICKEYBYTES);
        c.privada.resize(crypto_sign_SECRETKEYBYTES);
        crypto_sign_keypair(reinterpret_cast<unsigned char*>(c.publica.data()),
                            reinterpret_cast<unsigned char*>(c.privada.data()));
        return c;
    }
};

struct Entrada {
    Entrada(QString r, QByteArray c, bool e = false, QString l = {})
        : ruta(std::move(r)), contenido(std::move(c)), ejecutable(e), enlace(std::move(l))
    {
    }
    QString ruta;
    QByteArray contenido;
    bool ejecutable = false;
    QString enlace;  // not empty: the entry is a symbolic link to this target
};

inline QByteArray Sha256Hex(const QByteArray& datos)
{
    return QCryptographicHash::hash(datos, QCryptographicHash::Sha256).toHex();
}

// The manifest of the entries (their paths and digests) for the product, year and version given.
inline QByteArray Manifiesto(const std::vector<Entrada>& entradas, const QString& producto = QStringLiteral("QOX"),
                             int ejercicio = 2023, const QString& version = QStringLiteral("1.01"))
{
    QJsonArray lista;
    for (const Entrada& e : entradas)
        lista.append(QJsonObject{{QStringLiteral("ruta"), e.ruta},
                                 {QStringLiteral("sha256"), QString::fromLatin1(Sha256Hex(e.contenido))}});
    return QJsonDocument(QJsonObject{{QStringLiteral("producto"), producto},
                                     {QStringLiteral("ejercicio"), ejercicio},
                                     {QStringLiteral("version"), version},
                                     {QStringLiteral("ficheros"), lista}})
        .toJson();
}

inline QByteArray TarGz(const std::vector<Entrada>& entradas)
{
    QByteArray salida(4 << 20, '\0');
    size_t usado = 0;
    archive* a = archive_write_new();
    archive_write_add_filter_gzip(a);
    archive_write_set_options(a, "gzip:!timestamp");  // the same entries give the same bytes
    archive_write_set_format_pax_restricted(a);
    archive_write_open_memory(a, salida.data(), size_t(salida.size()), &usado);
    for (const Entrada& e : entradas) {
        archive_entry* en = archive_entry_new();
        const QByteArray ruta = e.ruta.toUtf8();
        archive_entry_set_pathname(en, ruta.constData());
        if (!e.enlace.isEmpty()) {
            const QByteArray destino = e.enlace.toUtf8();
            archive_entry_set_filetype(en, AE_IFLNK);
            archive_entry_set_symlink(en, destino.constData());
            archive_entry_set_perm(en, 0777);
            archive_entry_set_size(en, 0);
            archive_write_header(a, en);
        } else {
            archive_entry_set_filetype(en, AE_IFREG);
            archive_entry_set_perm(en, e.ejecutable ? 0755 : 0644);
            archive_entry_set_size(en, e.contenido.size());
            archive_write_header(a, en);
            archive_write_data(a, e.contenido.constData(), size_t(e.contenido.size()));
        }
        archive_entry_free(en);
    }
    archive_write_close(a);
    archive_write_free(a);
    salida.truncate(qsizetype(usado));
    return salida;
}

// The signed package holding `archivo`.
inline QByteArray Firmar(const QByteArray& archivo, const QByteArray& privada)
{
    using namespace PaqueteActualizacion;
    QByteArray largo(8, '\0');
    qToLittleEndian<quint64>(quint64(archivo.size()), largo.data());
    const QByteArray firmado = QByteArray(kMagia, kLargoMagia) + largo + archivo;
    QByteArray firma(kLargoFirma, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(firma.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(firmado.constData()), size_t(firmado.size()),
                         reinterpret_cast<const unsigned char*>(privada.constData()));
    return QByteArray(kMagia, kLargoMagia) + firma + largo + archivo;
}

// A package of the files with their manifest, signed with the private key.
inline QByteArray Paquete(std::vector<Entrada> ficheros, const Claves& claves,
                          const QString& version = QStringLiteral("1.01"))
{
    std::vector<Entrada> todo{
        {QStringLiteral("manifiesto.json"), Manifiesto(ficheros, QStringLiteral("QOX"), 2023, version)}};
    todo.insert(todo.end(), ficheros.begin(), ficheros.end());
    return Firmar(TarGz(todo), claves.privada);
}

// The ".Vro" form of a package: what the restoration turns back into the package plus CR LF.
inline QByteArray FormaVro(const QByteArray& paquete)
{
    QByteArray invertido = paquete;
    std::reverse(invertido.begin(), invertido.end());
    return invertido + QByteArrayLiteral("\r\n");
}

// Files: the whole content ("" when it cannot be read), a write that makes the folders, and every
// file below a folder with its content (paths relative to the folder).
inline QByteArray Leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void Escribir(const QString& ruta, const QByteArray& datos)
{
    QDir().mkpath(QFileInfo(ruta).path());
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(datos);
}

inline std::map<QString, QByteArray> Contenido(const QString& carpeta)
{
    std::map<QString, QByteArray> r;
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        r[ruta.mid(carpeta.size())] = Leer(ruta);
    }
    return r;
}

}  // namespace paquete_prueba
