/*
 * Checks Storage::freeBytes and Storage::volumes against a fresh temporary folder. Failures
 * surface as legacy error codes that errorOf catches.
 */
#include "platform/core/legacy_error.h"
#include "platform/core/storage.h"
#include "tests/support/legacy_error_of.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Storage, FreeBytesOfAFolderAndAMissingPath)
{
    QTemporaryDir dir;
    const Storage storage;
    EXPECT_GT(storage.freeBytes(dir.path()), 0u);
    // A missing path raises exactly code 76. An empty path raises some nonzero code.
    EXPECT_EQ(errorOf([&] { storage.freeBytes(dir.path() + QStringLiteral("/no/existe")); }), 76);
    EXPECT_NE(errorOf([&] { storage.freeBytes(QString()); }), 0);
}

TEST(Storage, ListsTheVolumeThatHoldsAFolder)
{
    QTemporaryDir dir;
    const QList<StorageVolume> volumes = Storage().volumes();
    ASSERT_FALSE(volumes.isEmpty());
    bool found = false;
    for (const StorageVolume& v : volumes) {
        EXPECT_GE(v.bytesTotal, v.bytesAvailable) << v.rootPath.toStdString();
        // A volume holds the folder when its root path is a prefix of the folder's path.
        found = found || dir.path().startsWith(v.rootPath);
    }
    EXPECT_TRUE(found);
}
