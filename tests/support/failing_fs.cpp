// A pass-through file system for tests: it mirrors a folder and fails on demand the way a
// broken disk or network share does.
//
//   failing_fs BACKING MOUNTPOINT CONTROL [fuse options]
//
// CONTROL is a file outside the mount, read at every write and sync: "write" makes every write
// of a file fail with EIO, "fsync" lets writes through but fails every sync with EIO (the
// error shows only when the data reach the disk); anything else, or no file, passes all.
#define FUSE_USE_VERSION 31

#include <fuse.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

std::string g_backing;
std::string g_control;

std::string Backing(const char *path)
{
    return g_backing + path;
}

std::string Mode()
{
    std::string mode;
    if (FILE *control = std::fopen(g_control.c_str(), "r")) {
        char buffer[16] = {};
        const size_t got = std::fread(buffer, 1, sizeof buffer - 1, control);
        std::fclose(control);
        mode.assign(buffer, got);
        while (!mode.empty() && (mode.back() == '\n' || mode.back() == ' '))
            mode.pop_back();
    }
    return mode;
}

int Result(int value)
{
    return value < 0 ? -errno : value;
}

int GetAttr(const char *path, struct stat *status, fuse_file_info *)
{
    return Result(::lstat(Backing(path).c_str(), status));
}

int ReadDir(const char *path, void *buffer, fuse_fill_dir_t fill, off_t, fuse_file_info *, fuse_readdir_flags)
{
    DIR *folder = ::opendir(Backing(path).c_str());
    if (!folder)
        return -errno;
    while (const dirent *entry = ::readdir(folder))
        fill(buffer, entry->d_name, nullptr, 0, fuse_fill_dir_flags{});
    ::closedir(folder);
    return 0;
}

int Open(const char *path, fuse_file_info *info)
{
    const int fd = ::open(Backing(path).c_str(), info->flags);
    if (fd < 0)
        return -errno;
    info->fh = uint64_t(fd);
    return 0;
}

int Create(const char *path, mode_t mode, fuse_file_info *info)
{
    const int fd = ::open(Backing(path).c_str(), info->flags, mode);
    if (fd < 0)
        return -errno;
    info->fh = uint64_t(fd);
    return 0;
}

int Read(const char *, char *buffer, size_t size, off_t offset, fuse_file_info *info)
{
    return int(Result(int(::pread(int(info->fh), buffer, size, offset))));
}

int Write(const char *, const char *buffer, size_t size, off_t offset, fuse_file_info *info)
{
    if (Mode() == "write")
        return -EIO;
    return int(Result(int(::pwrite(int(info->fh), buffer, size, offset))));
}

int Fsync(const char *, int, fuse_file_info *info)
{
    if (Mode() == "fsync")
        return -EIO;
    return Result(::fsync(int(info->fh)));
}

int Release(const char *, fuse_file_info *info)
{
    ::close(int(info->fh));
    return 0;
}

int Rename(const char *from, const char *to, unsigned int flags)
{
    if (flags != 0)
        return -EINVAL;
    return Result(::rename(Backing(from).c_str(), Backing(to).c_str()));
}

int Unlink(const char *path)
{
    return Result(::unlink(Backing(path).c_str()));
}

int MkDir(const char *path, mode_t mode)
{
    return Result(::mkdir(Backing(path).c_str(), mode));
}

int RmDir(const char *path)
{
    return Result(::rmdir(Backing(path).c_str()));
}

int ChMod(const char *path, mode_t mode, fuse_file_info *)
{
    return Result(::chmod(Backing(path).c_str(), mode));
}

int Truncate(const char *path, off_t size, fuse_file_info *)
{
    return Result(::truncate(Backing(path).c_str(), size));
}

int UTimeNs(const char *path, const timespec times[2], fuse_file_info *)
{
    return Result(::utimensat(AT_FDCWD, Backing(path).c_str(), times, AT_SYMLINK_NOFOLLOW));
}

int StatFs(const char *path, struct statvfs *status)
{
    return Result(::statvfs(Backing(path).c_str(), status));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s BACKING MOUNTPOINT CONTROL [fuse options]\n", argv[0]);
        return 2;
    }
    g_backing = argv[1];
    g_control = argv[3];
    fuse_operations operations{};
    operations.getattr = GetAttr;
    operations.readdir = ReadDir;
    operations.open = Open;
    operations.create = Create;
    operations.read = Read;
    operations.write = Write;
    operations.fsync = Fsync;
    operations.release = Release;
    operations.rename = Rename;
    operations.unlink = Unlink;
    operations.mkdir = MkDir;
    operations.rmdir = RmDir;
    operations.chmod = ChMod;
    operations.truncate = Truncate;
    operations.utimens = UTimeNs;
    operations.statfs = StatFs;

    // fuse_main takes the program name, the mount point and the options.
    std::string program = argv[0];
    std::string mountPoint = argv[2];
    char *arguments[64];
    int count = 0;
    arguments[count++] = program.data();
    arguments[count++] = mountPoint.data();
    for (int i = 4; i < argc && count < 63; ++i)
        arguments[count++] = argv[i];
    arguments[count] = nullptr;
    return fuse_main(count, arguments, &operations, nullptr);
}
