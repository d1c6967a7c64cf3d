// The registry file: keys as sections, typed values, keys never created by a write.

#include "platform/core/registry_store.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(RegistryStore, ValuesKeepTheirTypeAndText)
{
    QTemporaryDir dir;
    RegistryStore r(dir.filePath(QStringLiteral("registry.ini")));
    using H = RegistryStore::Hive;
    const QString k = QStringLiteral("Software\\Prueba");
    RegistryStore::Value v;
    // Writing to a key that has not been created returns NotFound and does not even create the
    // store's file.
    EXPECT_EQ(r.setValue(H::CurrentUser, k, QStringLiteral("a"), RegistryStore::Value::ofText(QStringLiteral("x"))),
              RegistryStore::NotFound);
    EXPECT_FALSE(QFile::exists(r.path()));
    EXPECT_EQ(r.queryValue(H::CurrentUser, k, QStringLiteral("a"), v), RegistryStore::NotFound);

    ASSERT_EQ(r.createKey(H::CurrentUser, k), 0);
    // Key paths compare without regard to case and outer backslashes, and each hive keeps its own
    // keys, as the next two checks show.
    ASSERT_EQ(r.createKey(H::CurrentUser, QStringLiteral("\\software\\prueba\\")), 0);  // the same key
    EXPECT_TRUE(r.keyExists(H::CurrentUser, QStringLiteral("SOFTWARE\\Prueba")));
    EXPECT_FALSE(r.keyExists(H::LocalMachine, k));

    // The texts cover outer blanks, quotes, "=" and ";", non-ASCII letters and an empty string.
    // Each comes back unchanged as a String, and the query matches the value name without regard
    // to case.
    const QString texts[] = {QStringLiteral("  blancos  "), QStringLiteral("\"entre comillas\""),
                             QStringLiteral("a=b;c"), QStringLiteral("Cañón €"), QString()};
    for (const QString& t : texts) {
        ASSERT_EQ(r.setValue(H::CurrentUser, k, QStringLiteral("Texto"), RegistryStore::Value::ofText(t)), 0);
        ASSERT_EQ(r.queryValue(H::CurrentUser, k, QStringLiteral("texto"), v), 0);
        EXPECT_EQ(v.type, RegistryStore::String);
        EXPECT_EQ(v.text, t);
    }
    // A number set with ofNumber comes back typed as DWord, with the same unsigned value.
    ASSERT_EQ(r.setValue(H::CurrentUser, k, QStringLiteral("N"), RegistryStore::Value::ofNumber(0xDEADBEEF)), 0);
    ASSERT_EQ(r.queryValue(H::CurrentUser, k, QStringLiteral("N"), v), 0);
    EXPECT_EQ(v.type, RegistryStore::DWord);
    EXPECT_EQ(v.number, 0xDEADBEEFu);
    // A text holding a line break is not stored, and the call returns InvalidParameter.
    EXPECT_EQ(r.setValue(H::CurrentUser, k, QStringLiteral("L"), RegistryStore::Value::ofText(QStringLiteral("a\nb"))),
              RegistryStore::InvalidParameter);

    // A second key and a hand-written value without a type.
    ASSERT_EQ(r.createKey(H::LocalMachine, k), 0);
    // The line appended by hand falls under the LocalMachine key just created, which is the last
    // section in the file. With no type given, it reads back as text.
    QFile f(r.path());
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("InstallDir=/opt/pdf\r\n");
    f.close();
    ASSERT_EQ(r.queryValue(H::LocalMachine, k, QStringLiteral("InstallDir"), v), 0);
    EXPECT_EQ(v.text, QStringLiteral("/opt/pdf"));
    // The CurrentUser number is still read correctly after the hand edit.
    ASSERT_EQ(r.queryValue(H::CurrentUser, k, QStringLiteral("N"), v), 0);
    EXPECT_EQ(v.number, 0xDEADBEEFu);
}
