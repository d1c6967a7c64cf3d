#include "platform/core/storage.h"

#include "platform/core/file_utils.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QStringList>
#include <filesystem>
#include <system_error>

namespace {

VolumeKind KindOf(const QStorageInfo& s)
{
    const QString fs = QString::fromLatin1(s.fileSystemType()).toLower();
    static const QStringList network = {
        QStringLiteral("nfs"),   QStringLiteral("nfs4"),       QStringLiteral("cifs"), QStringLiteral("smb3"),
        QStringLiteral("smbfs"), QStringLiteral("fuse.sshfs"), QStringLiteral("sshfs"), QStringLiteral("9p"),
        QStringLiteral("davfs"), QStringLiteral("glusterfs"),  QStringLiteral("ceph"), QStringLiteral("afs")};
    if (network.contains(fs))
        return VolumeKind::Network;
    if (fs == QLatin1String("iso9660") || fs == QLatin1String("udf"))
        return VolumeKind::Optical;
    if (fs == QLatin1String("tmpfs") || fs == QLatin1String("ramfs"))
        return VolumeKind::Ram;
    const QString device = QString::fromLocal8Bit(s.device());
    if (!device.startsWith(QLatin1String("/dev/")))
        return VolumeKind::Unknown;
    // The kernel's flag is on the disk, one level above a partition.
    const QString block =
        QFileInfo(QStringLiteral("/sys/class/block/") + QFileInfo(device).fileName()).canonicalFilePath();
    if (!block.isEmpty()) {
        for (const QString& folder : {block, QFileInfo(block).path()}) {
            QFile f(folder + QStringLiteral("/removable"));
            if (f.open(QIODevice::ReadOnly) && f.readAll().trimmed() == "1")
                return VolumeKind::Removable;
        }
    }
    return VolumeKind::Fixed;
}

StorageVolume VolumeFrom(const QStorageInfo& s)
{
    StorageVolume v;
    v.rootPath = s.rootPath();
    v.name = s.name();
    v.fileSystem = QString::fromUtf8(s.fileSystemType());
    v.bytesTotal = static_cast<std::uint64_t>(qMax<qint64>(0, s.bytesTotal()));
    v.bytesAvailable = static_cast<std::uint64_t>(qMax<qint64>(0, s.bytesAvailable()));
    v.readOnly = s.isReadOnly();
    v.kind = KindOf(s);
    return v;
}

}  // namespace

std::uint64_t Storage::freeBytes(const QString& path) const
{
    std::error_code ec;
    std::filesystem::space_info info{};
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
        lista.push_back(VolumeFrom(s));
    }
    return lista;
}

std::optional<StorageVolume> Storage::volumeOf(const QString& path) const
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return std::nullopt;
    const QStorageInfo s(path);
    if (!s.isValid() || !s.isReady())
        return std::nullopt;
    return VolumeFrom(s);
}
