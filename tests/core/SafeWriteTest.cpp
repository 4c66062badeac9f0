// The writers of the program's own files on file systems that fail: a full disk (a small tmpfs
// mounted by the test), a disk that fails writes or syncs (a pass-through file system of the
// tests' own), and folders and names that cannot take the file.
#include "core/DesignFile.h"
#include "core/IniFile.h"
#include "util/SafeWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX

#include <cerrno>
#include <fcntl.h>
#include <csignal>
#include <functional>
#include <random>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file that cannot be opened yields the marker text, so a lost file does not compare equal to
// the bytes a test expects, nor pass for a file that exists but is empty.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QStringList Entries(const QString &folder)
{
    // Hidden entries must be listed because the temporaries of a save have names that begin with a
    // dot; without the flag a leftover would go unseen. The listing is then sorted, so expected
    // lists must be in the same case-sensitive order: dots first, then capitals, then small
    // letters.
    QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    entries.sort();
    return entries;
}

// The rows differ only in the number put after `name`: "old" gives old0, old1 and so on. Designs
// made with "old" and "new" and the same row count thus have the same shape but different
// contents.
DesignRecord Design(int rows, const char *name)
{
    DesignRecord design{3, {}};
    for (int i = 0; i < rows; ++i)
        design.Rows.append(Fill{QString::fromLatin1(name) + QString::number(i),
                                1,
                                {QStringLiteral("12"), QStringLiteral("40"), QStringLiteral("ZRNO 3 STREDNI"),
                                 QStringLiteral("0")}});
    return design;
}

QImage Picture(QRgb colour)
{
    // At 4 bytes a pixel this takes 640,000 bytes in memory; the full-disk test counts on the
    // saved picture not fitting into 16 KiB.
    QImage picture(400, 400, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// One of the program's writers, as the program calls it.
struct Writer
{
    // Shown only in failure traces, while the file name below is also searched for in the reason
    // and decides which files count as small.
    const char *what;
    const char *fileName;
    // Both calls save to the path given, return whether the save succeeded and put the explanation
    // of a failure into the string. They must produce different bytes, because the tests tell by
    // the contents which of the two saves the file holds.
    std::function<bool(const QString &, QString *)> writeOld;
    std::function<bool(const QString &, QString *)> writeNew;
    // False for a writer that asks for no sync: its save is expected to succeed on a disk where
    // only syncs fail.
    bool synced = true;
};

// Builds the table that both failing-disk fixtures run through. A writer added here is tested
// against full disks, failed writes and failed syncs, so its two versions must differ and its old
// file must fit on the 2 MiB disk.
QList<Writer> Writers()
{
    auto design = [](int rows, const char *name) {
        // Captured by value, since the returned function runs long after the factory's parameters
        // are gone. The captured `name` pointer stays good because the table passes string
        // literals.
        return [rows, name](const QString &path, QString *reason) {
            return DesignFile::Write(path, Design(rows, name), reason);
        };
    };
    auto settings = [](const char *value) {
        return [value](const QString &path, QString *reason) {
            IniFile ini;
            ini.writeString(QStringLiteral("CUSTOMER"), QStringLiteral("Name"), QString::fromUtf8(value));
            return ini.save(path, reason);
        };
    };
    auto picture = [](QRgb colour, SafeWrite::Durability durability = SafeWrite::Durability::Synced) {
        return [colour, durability](const QString &path, QString *reason) {
            return SafeWrite::WriteBitmap(path, Picture(colour), reason, durability);
        };
    };
    constexpr auto unsynced = SafeWrite::Durability::Unsynced;
    return {
        {"one-row design", "SMALL.KVA", design(1, "old"), design(1, "new")},
        {"3000-row design", "LARGE.KVA", design(3000, "old"), design(3000, "new")},
        {"settings file", "kalvenor-designer.INI", settings("Stará"), settings("Nová")},
        {"design picture", "LARGE.BMP", picture(0xff102030), picture(0xff405060)},
        {"report picture, not synced", "list.bmp", picture(0xff102030, unsynced),
         picture(0xff405060, unsynced), false},
    };
}

// A small tmpfs of its own, mounted for the test and gone after it.
class FullDisk : public ::testing::Test
{
protected:
    // An assertion or a skip returns from here with `mounted` still false. The test framework runs
    // TearDown even then, and the flag keeps it from unmounting what was not mounted.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        root = folder.filePath(QStringLiteral("disk"));
        ASSERT_TRUE(QDir().mkpath(root));
        // Mounting needs privileges that a test run may lack, so a refusal skips the test instead
        // of failing it. The 2 MiB limit keeps the filling short yet leaves room for the largest
        // old file.
        if (::mount("tmpfs", QFile::encodeName(root).constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=2m")
            != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here (" << strerror(errno) << "): full-disk cases not run";
        mounted = true;
    }

    void TearDown() override
    {
        // A lazy unmount detaches the disk even while something on it is still open. It has to
        // come before `folder` is destroyed, because a folder cannot be deleted while it serves as
        // a mount point.
        if (mounted)
            ::umount2(QFile::encodeName(root).constData(), MNT_DETACH);
    }

    // Fills the disk, then gives `freeBytes` back.
    void Fill(off_t freeBytes)
    {
        const QByteArray filler = QFile::encodeName(root + QStringLiteral("/filler"));
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        // Written in small pieces so that the filler reaches the very end of the free space; a
        // short write is counted by what was really taken.
        const QByteArray chunk(4096, 'x');
        off_t size = 0;
        for (;;) {
            const ssize_t written = ::write(fd, chunk.constData(), size_t(chunk.size()));
            if (written <= 0)
                break;
            size += written;
        }
        // Confirms that the loop ended because the disk was full and not through another error. No
        // call may come between the failed write and this check, as it could change errno.
        ASSERT_EQ(errno, ENOSPC);
        // Cutting the filler's tail frees the space: for 16 KiB the file ends 16,384 bytes
        // shorter, for 0 it keeps its size and the disk stays full. The lower bound of 0 covers a
        // request larger than the filler.
        ASSERT_EQ(::ftruncate(fd, std::max<off_t>(0, size - freeBytes)), 0);
        ::close(fd);
    }

    QTemporaryDir folder;
    QString root;
    bool mounted = false;
};

TEST_F(FullDisk, FailedSaveKeepsTheOldFileAndSaysSo)
{
    struct Case
    {
        off_t freeBytes;
        bool smallFit; // the one-row design and the settings file
    };
    // With 0 bytes free no save can succeed. With 16 KiB free the one-row design and the settings
    // file must fit beside their old versions, while the 3000-row design and the pictures must
    // still fail.
    for (const Case &c : {Case{0, false}, Case{16 * 1024, true}}) {
        for (const Writer &writer : Writers()) {
            SCOPED_TRACE(std::string(writer.what) + ", free bytes " + std::to_string(c.freeBytes));
            const QString path = root + QLatin1Char('/') + QLatin1String(writer.fileName);
            QString reason;
            // The old file goes in while there is room; the disk is filled around it afterwards.
            ASSERT_TRUE(writer.writeOld(path, &reason)) << qPrintable(reason);
            const QByteArray old = ReadAll(path);
            // An empty old file would make the later check that it was kept prove very little.
            ASSERT_FALSE(old.isEmpty());

            Fill(c.freeBytes);
            // Cleared so that any text found below comes from the save under test.
            reason.clear();
            const bool small =
                QByteArray(writer.fileName) == "SMALL.KVA" || QByteArray(writer.fileName).endsWith(".INI");
            const bool saved = writer.writeNew(path, &reason);
            // The same two entries are expected whether the save succeeds or fails, hence the
            // check stands before the branches.
            QStringList expected{QStringLiteral("filler"), QLatin1String(writer.fileName)};
            expected.sort();
            EXPECT_EQ(Entries(root), expected) << "a temporary was left behind";
            if (small && c.smallFit) {
                EXPECT_TRUE(saved) << qPrintable(reason);
                EXPECT_NE(ReadAll(path), old);
            } else {
                EXPECT_FALSE(saved);
                // The reason has to name the cause, lack of space, and on the next line the file
                // the user was saving rather than a temporary.
                EXPECT_TRUE(reason.contains(QStringLiteral("není dost místa"))) << qPrintable(reason);
                EXPECT_TRUE(reason.contains(QLatin1String(writer.fileName))) << qPrintable(reason);
                EXPECT_EQ(ReadAll(path), old) << "the previous file changed";
            }

            // With room again the same save succeeds.
            ASSERT_TRUE(QFile::remove(root + QStringLiteral("/filler")));
            reason.clear();
            ASSERT_TRUE(writer.writeNew(path, &reason)) << qPrintable(reason);
            EXPECT_NE(ReadAll(path), old);
            // Each writer starts on an empty disk, so the room left does not depend on the writers
            // before it.
            ASSERT_TRUE(QFile::remove(path));
            EXPECT_EQ(Entries(root), QStringList());
        }
    }
}

TEST(SafeWrite, TargetsThatCannotTakeTheFileFailAndLeaveNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Three obstacles are prepared: a folder that already has the target's name, a plain file used
    // as if it were a folder, and a parent folder that is simply not created.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("F.BMP")));
    ASSERT_TRUE(SafeWrite::WriteBytes(dir.filePath(QStringLiteral("plain")), "old"));
    struct Case
    {
        const char *target;
        const char *reasonPart;
    };
    for (const Case &c : {Case{"F.BMP", "na místě souboru je složka"},
                          Case{"plain/X.BMP", "cesta vede přes soubor, který není složka"},
                          Case{"missing/X.BMP", "složka neexistuje"}}) {
        SCOPED_TRACE(c.target);
        const QString target = dir.filePath(QString::fromUtf8(c.target));
        QString reason;
        EXPECT_FALSE(SafeWrite::WriteBitmap(target, Picture(0xff000000), &reason));
        EXPECT_TRUE(reason.contains(QString::fromUtf8(c.reasonPart))) << qPrintable(reason);
        // The user must see the full target path, written with the system's own separators.
        EXPECT_TRUE(reason.contains(QDir::toNativeSeparators(target))) << qPrintable(reason);
    }
    EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("plain"))), QByteArray("old"));
    // The refused saves must neither create the missing folder nor leave a temporary beside the
    // two entries made above.
    EXPECT_EQ(Entries(dir.path()), (QStringList{QStringLiteral("F.BMP"), QStringLiteral("plain")}));
}

TEST(SafeWrite, KeepsPermissionsAndLinks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString real = dir.filePath(QStringLiteral("real.INI"));
    const QString link = dir.filePath(QStringLiteral("link.INI"));
    ASSERT_TRUE(SafeWrite::WriteBytes(real, "old"));
    // Chosen to differ from the 0644 expected of a new file below, so that permissions lost in the
    // save would show.
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(real, link));

    // Saving through the link must replace the file it points to. A rename onto the link's own
    // name would turn the link into a plain file and leave "old" in the real one, which the next
    // two checks would catch.
    ASSERT_TRUE(SafeWrite::WriteBytes(link, "new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadAll(real), QByteArray("new"));
    struct stat status;
    ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &status), 0);
    // The mask drops the file type bits and keeps the permission bits together with setuid, setgid
    // and sticky.
    EXPECT_EQ(status.st_mode & 07777, 0640u);

    // A new file gets the usual permissions.
    const mode_t mask = ::umask(022);
    // Under the mask 022 the usual request of 0666 becomes 0644; fixing the mask makes the result
    // independent of the environment the tests run in.
    ASSERT_TRUE(SafeWrite::WriteBytes(dir.filePath(QStringLiteral("new.INI")), "x"));
    ::umask(mask);
    ASSERT_EQ(::stat(QFile::encodeName(dir.filePath(QStringLiteral("new.INI"))).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
}

// A save killed after its temporary got a name leaves it behind; the next save of the same
// file removes it, but never a temporary another save is still writing, nor a user's file.
TEST(SafeWrite, NextSaveRemovesTheTemporariesKilledSavesLeft)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Four names that differ in one respect each: a leftover of X.KVA, the same kind of name held
    // by a lock, a leftover of Y.KVA, and a visible file that merely begins with the saved name.
    const QString stray = dir.filePath(QStringLiteral(".X.KVA.kvsave-ab12cd34"));
    const QString busy = dir.filePath(QStringLiteral(".X.KVA.kvsave-busy0000"));
    const QString other = dir.filePath(QStringLiteral(".Y.KVA.kvsave-ab12cd34"));
    const QString user = dir.filePath(QStringLiteral("X.KVA.ab12cd"));
    for (const QString &path : {stray, busy, other, user})
        ASSERT_TRUE(SafeWrite::WriteBytes(path, "left"));
    const int busyFd = ::open(QFile::encodeName(busy).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(busyFd, 0);
    // The lock stands for another save still at work. It belongs to the open descriptor, so that
    // must stay open until the save below has finished.
    ASSERT_EQ(::flock(busyFd, LOCK_EX), 0);

    ASSERT_TRUE(SafeWrite::WriteBytes(dir.filePath(QStringLiteral("X.KVA")), "design"));
    ::close(busyFd);
    // Only the unlocked leftover of X.KVA is gone; the new file has joined the other three.
    EXPECT_EQ(Entries(dir.path()),
              (QStringList{QStringLiteral(".X.KVA.kvsave-busy0000"), QStringLiteral(".Y.KVA.kvsave-ab12cd34"),
                           QStringLiteral("X.KVA"), QStringLiteral("X.KVA.ab12cd")}));
}

// A save killed at any moment leaves the file whole, old or new, never cut off; at most the one
// temporary named just before the rename stays, and the next save removes it.
TEST(SafeWrite, KilledSavesLeaveWholeFilesAndTheNextSaveCleansUp)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("X.KVA"));
    constexpr qsizetype Size = 256 * 1024;
    // A fixed seed repeats the same delays in each run, though where in a save the kill lands
    // still depends on scheduling.
    std::mt19937 random(7);
    // The rounds share one folder. Each ends with a 4-byte file, so the wait for the full size in
    // the next round cannot be satisfied by an earlier round's result.
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        QProcess loop;
        loop.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        loop.start(QStringLiteral(KALVENOR_SAVE_LOOP), {path, QString::number(Size)});
        ASSERT_TRUE(loop.waitForStarted(5000));
        // Past the loop's first save, then at a random moment.
        for (int i = 0; i < 2500 && QFileInfo(path).size() != Size; ++i)
            QThread::msleep(2);
        // A delay of 0 to 20 ms spreads the kills over different stages of a save.
        QThread::usleep(std::uniform_int_distribution<unsigned>(0, 20000)(random));
        ::kill(pid_t(loop.processId()), SIGKILL);
        ASSERT_TRUE(loop.waitForFinished(5000));
        // A process ended by a signal reports CrashExit; a normal exit would mean that no save was
        // interrupted.
        ASSERT_EQ(loop.exitStatus(), QProcess::CrashExit) << "the save loop ended by itself";

        const QByteArray bytes = ReadAll(path);
        ASSERT_EQ(bytes.size(), Size);
        // Each file must consist of one repeated byte, so a single differing byte betrays a mix of
        // two saves. The size check before it also guarantees that there is a first byte to read.
        EXPECT_EQ(bytes.count(bytes.front()), Size) << "a file of two saves";
        // Two entries at most: the file itself and one temporary.
        EXPECT_LE(Entries(dir.path()).size(), 2) << Entries(dir.path()).join(u' ').toStdString();

        ASSERT_TRUE(SafeWrite::WriteBytes(path, "next"));
        EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("X.KVA")});
    }
}

// A folder seen through the tests' pass-through file system, which fails on demand.
class FailingDisk : public ::testing::Test
{
protected:
    void SetUp() override
    {
#ifndef KALVENOR_FAILING_FS
        GTEST_SKIP() << "built without libfuse3: failing-disk cases not run";
#else
        ASSERT_TRUE(folder.isValid());
        // Files really lie in `backing` and are reached through `root`. The control file stays
        // outside the mount, so switching the failures does not pass through the failing file
        // system itself.
        backing = folder.filePath(QStringLiteral("backing"));
        root = folder.filePath(QStringLiteral("disk"));
        control = folder.filePath(QStringLiteral("control"));
        ASSERT_TRUE(QDir().mkpath(backing));
        ASSERT_TRUE(QDir().mkpath(root));
        if (!QFileInfo::exists(QStringLiteral("/dev/fuse")))
            GTEST_SKIP() << "no /dev/fuse: failing-disk cases not run";
        struct stat before;
        // Taken before the start, as the device number is what later tells the mounted folder from
        // the plain one. A started process alone does not mean that the mount is ready.
        ASSERT_EQ(::stat(QFile::encodeName(root).constData(), &before), 0);
        fs.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The option -f keeps the file system in the foreground, so that it remains the child
        // which TearDown can stop; -s serves requests on one thread.
        fs.start(QStringLiteral(KALVENOR_FAILING_FS),
                 {backing, root, control, QStringLiteral("-f"), QStringLiteral("-s")});
        if (!fs.waitForStarted(5000))
            GTEST_SKIP() << "the pass-through file system does not start: failing-disk cases not run";
        // Mounted when the folder's device changes.
        for (int i = 0; i < 500; ++i) {
            struct stat now;
            if (::stat(QFile::encodeName(root).constData(), &now) == 0 && now.st_dev != before.st_dev) {
                mounted = true;
                return;
            }
            if (fs.state() == QProcess::NotRunning)
                break;
            QThread::msleep(10);
        }
        GTEST_SKIP() << "cannot mount the pass-through file system here: failing-disk cases not run";
#endif
    }

    // Unmounts first, since a file system process that dies while mounted leaves a dead mount
    // point which would hinder deleting the folder. The process then gets 5 seconds to end before
    // it is killed. This also runs after a skip, when the process may be up without a mount.
    void TearDown() override
    {
        if (mounted)
            ::umount2(QFile::encodeName(root).constData(), MNT_DETACH);
        if (fs.state() != QProcess::NotRunning) {
            fs.terminate();
            if (!fs.waitForFinished(5000))
                fs.kill();
            fs.waitForFinished(5000);
        }
    }

    void Fail(const QByteArray &mode)
    {
        // Truncation replaces the earlier mode, and an empty one turns the failures off. The file
        // is closed on return, which flushes the mode before the next save starts.
        QFile file(control);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(mode);
    }

    QTemporaryDir folder;
    QString backing, root, control;
    QProcess fs;
    bool mounted = false;
};

TEST_F(FailingDisk, FailedWriteOrSyncKeepsTheOldFileAndSaysSo)
{
    for (const QByteArray &mode : {QByteArray("write"), QByteArray("fsync")}) {
        for (const Writer &writer : Writers()) {
            SCOPED_TRACE(std::string(writer.what) + ", failing " + mode.toStdString());
            const QString path = root + QLatin1Char('/') + QLatin1String(writer.fileName);
            Fail("");
            QString reason;
            ASSERT_TRUE(writer.writeOld(path, &reason)) << qPrintable(reason);
            const QByteArray old = ReadAll(path);
            ASSERT_FALSE(old.isEmpty());

            Fail(mode);
            reason.clear();
            const bool saved = writer.writeNew(path, &reason);
            // The failures end before the checks, so reading, listing and removing the files work
            // on a sound disk.
            Fail("");
            // Applies to list.bmp alone; with failing writes that picture must fail like the rest.
            if (mode == "fsync" && !writer.synced) {
                // Never synced, so the failing sync is not met.
                EXPECT_TRUE(saved) << qPrintable(reason);
                EXPECT_NE(ReadAll(path), old);
            } else {
                EXPECT_FALSE(saved);
                EXPECT_TRUE(reason.contains(QStringLiteral("chyba vstupu a výstupu"))) << qPrintable(reason);
                EXPECT_EQ(ReadAll(path), old) << "the previous file changed";
            }
            // Lists the folder behind the mount, which shows what is really stored.
            EXPECT_EQ(Entries(backing), QStringList{QLatin1String(writer.fileName)})
                << "a temporary was left behind";
            ASSERT_TRUE(QFile::remove(path));
        }
    }
}

} // namespace

#endif
