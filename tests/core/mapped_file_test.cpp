#include "core/mapped_file.h"
#include "core/errors.h"

#include "support/error_message.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

// Mapped or read, the content comes whole and at least the padding asked
// for may be read after it, however near its end lies to a page's end.
TEST(MappedFile, ContentFollowedByReadablePaddingAtEveryLength) {
    QTemporaryDir dir;
    const qsizetype page = qsizetype(::sysconf(_SC_PAGESIZE));
    const qsizetype large = (qsizetype(1) << 20) + 3 * page;
    for (qsizetype size : {qsizetype(0), qsizetype(5), large, large - 1, large - 63, large - 64, large + 1}) {
        SCOPED_TRACE(size);
        QByteArray content(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            content[i] = char('a' + i % 23);
        const QString path = dir.filePath(QStringLiteral("f.json"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(content), size);
        f.close();
        const TMappedFile file(path, 64);
        ASSERT_EQ(file.size(), std::size_t(size));
        EXPECT_EQ(file.bytes(), content);
        ASSERT_GE(file.padding(), 64u);
        int sum = 0;
        for (std::size_t i = 0; i < 64; ++i)
            sum += static_cast<volatile const char*>(file.data())[file.size() + i];
        (void)sum;
    }
}

TEST(MappedFile, UnreadableFilesThrowNamingThePath) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    for (const QString& target : {dir.filePath(QStringLiteral("absent.json")), dir.filePath(QStringLiteral("folder"))}) {
        const QString message = errorMessageOf<FileError>([&] { TMappedFile file(target, 64); });
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(target))) << message.toStdString();
    }
}

// Another program may shorten the file while it is being read: the content
// taken stays whole and readable (a mapping of the file would fault on the
// pages the file lost).
TEST(MappedFile, ContentSurvivesTheFileBeingShortened) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.json"));
    const QByteArray content((qsizetype(4) << 20) + 17, 'x');
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(content), content.size());
    f.close();
    const TMappedFile file(path, 64);
    ASSERT_TRUE(QFile::resize(path, 100));
    EXPECT_EQ(file.bytes(), content);
}
