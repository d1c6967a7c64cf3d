/*
 * Checks that Locations takes its folders from the environment that TempFolders sets, joins a bare
 * file name to the windows folder and leaves an absolute path as it is. It also checks that
 * ensureExist refuses a temp folder that others can read and enter.
 */
#include "platform/core/legacy_error.h"
#include "platform/core/locations.h"
#include "tests/support/test_env.h"

#include <QFileInfo>

TEST(Locations, FollowTheEnvironmentAndResolveBareNames)
{
    TempFolders f;
    Locations l = Locations::fromEnvironment();
    EXPECT_EQ(l.windowsDir, f.windowsDir());
    EXPECT_EQ(l.systemDir, f.systemDir());
    EXPECT_EQ(l.tempDir, f.tempDir());
    EXPECT_EQ(l.resolve("VRO.INI"), f.windowsDir() + "VRO.INI");
    EXPECT_EQ(l.resolve("/x/VRO.INI"), "/x/VRO.INI");
    EXPECT_NO_THROW(l.ensureExist());
}

TEST(Locations, TempFolderOpenToOthersIsRefused)
{
    TempFolders f;
    // Read and execute rights for others make ensureExist throw LegacyError.
    QFile::setPermissions(f.tempDir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                           | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                           | QFileDevice::ExeOther);
    EXPECT_THROW(Locations::fromEnvironment().ensureExist(), LegacyError);
}
