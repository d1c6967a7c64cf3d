/*
 * Reports free space through std::filesystem and the mounted volumes through QStorageInfo. Both
 * methods are virtual, so a replacement can answer in their place.
 */
#include "platform/core/storage.h"

#include "platform/core/file_utils.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <filesystem>
#include <system_error>

std::uint64_t Storage::freeBytes(const QString& path) const
{
    std::error_code ec;
    std::filesystem::space_info info{};
    // An empty or missing path counts as no such file before std::filesystem is asked. Every error
    // goes out through FileUtils::errorFor.
    if (path.isEmpty() || !QFileInfo::exists(path))
        ec = std::make_error_code(std::errc::no_such_file_or_directory);
    else
        info = std::filesystem::space(std::filesystem::path(QFile::encodeName(path).toStdString()), ec);
    if (ec)
        throw FileUtils::errorFor(ec, path);
    return info.available;
}

QList<StorageVolume> Storage::volumes() const
{
    QList<StorageVolume> lista;
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
        if (!s.isValid() || !s.isReady())
            continue;
        StorageVolume v;
        v.rootPath = s.rootPath();
        v.name = s.name();
        v.fileSystem = QString::fromUtf8(s.fileSystemType());
        // Negative counts are clamped to 0 before the unsigned cast, so they never wrap.
        v.bytesTotal = static_cast<std::uint64_t>(qMax<qint64>(0, s.bytesTotal()));
        v.bytesAvailable = static_cast<std::uint64_t>(qMax<qint64>(0, s.bytesAvailable()));
        v.readOnly = s.isReadOnly();
        lista.push_back(v);
    }
    return lista;
}
