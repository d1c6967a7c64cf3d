#pragma once
// Free space and mounted volumes, with 64-bit byte counts. The program uses this class as it is;
// a test replaces it (AppState::setStorage) with one that answers fixed figures.

#include <QList>
#include <QString>
#include <cstdint>

struct StorageVolume {
    QString rootPath;    // where it is mounted ("/", "/media/usb")
    QString name;        // its label, "" when it has none
    QString fileSystem;  // "ext4", "vfat", ...
    std::uint64_t bytesTotal = 0;
    std::uint64_t bytesAvailable = 0;  // what the user may still write
    bool readOnly = false;
};

class Storage {
public:
    virtual ~Storage() = default;

    // The bytes the user may still write on the file system that holds `path`. Throws
    // LegacyError (76 path not found, or the system's error) when it cannot be told.
    virtual std::uint64_t freeBytes(const QString& path) const;

    // The mounted volumes that are ready, in the system's order.
    virtual QList<StorageVolume> volumes() const;
};
