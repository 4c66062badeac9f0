#include "render/StripCache.h"

#include "render/BmpHeader.h"
#include "util/FileNames.h"
#include "util/NativeFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>

#include <algorithm>
#include <cstdint>
#include <mutex>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace GrainRender {

namespace {

#ifdef Q_OS_UNIX
// Every redraw reads every strip it draws, so reading is kept to few system calls. A strip
// read before is read again through the file it was read from, kept open: one stat shows that
// its name still names that file, one read from its start gives its bytes. Any other is
// opened, checked with fstat and read. (QFileInfo and QFile take ten or so.)
class StripFile
{
public:
    // Not blocking: a pipe of that name must not wait for a writer; it is no pattern.
    explicit StripFile(const QByteArray &name)
        : m_fd(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK))
    {}
    ~StripFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    StripFile(const StripFile &) = delete;
    StripFile &operator=(const StripFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }

    // Up to `size` bytes; -1 for an error (a folder gives one).
    qsizetype read(char *to, qsizetype size) const
    {
        for (;;) {
            const ssize_t got = ::read(m_fd, to, std::size_t(size));
            if (got >= 0 || errno != EINTR)
                return qsizetype(got);
        }
    }

    // Up to `size` bytes from the start of the file; -1 for an error.
    qsizetype readFromStart(char *to, qsizetype size) const
    {
        for (;;) {
            const ssize_t got = ::pread(m_fd, to, std::size_t(size), 0);
            if (got >= 0 || errno != EINTR)
                return qsizetype(got);
        }
    }

    // The size of a regular file; -1 for anything else (a folder, a pipe, a device).
    qint64 regularFileSize()
    {
        struct stat status;
        if (::fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode))
            return -1;
        m_device = status.st_dev;
        m_inode = status.st_ino;
        return qint64(status.st_size);
    }

    // Whether `status` is that of this file (after regularFileSize).
    bool isFile(const struct stat &status) const
    {
        return S_ISREG(status.st_mode) && status.st_dev == m_device && status.st_ino == m_inode;
    }

    // Reads on to the end of the file after the first `have` bytes of `bytes`; false for an
    // error. A regular file reads short only at its end; one that grows is read on.
    bool readToEnd(QByteArray &bytes, qsizetype have, qint64 size) const
    {
        bytes.resize(std::max(have, qsizetype(size)) + 1);
        for (;;) {
            if (have == bytes.size())
                bytes.resize(bytes.size() * 2);
            const qsizetype got = read(bytes.data() + have, bytes.size() - have);
            if (got < 0)
                return false;
            have += got;
            if (got == 0 || have < bytes.size())
                break;
        }
        bytes.resize(have);
        return true;
    }

private:
    int m_fd;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};
#else
class StripFile
{};
#endif

QImage DecodeStrip(QIODevice &device, const QString &file)
{
    // The pattern folder holds Windows bitmaps; naming the format spares the content sniffing
    // of every other image plugin. Any bit depth the BMP reader supports is accepted.
    QImageReader reader(&device, QByteArrayLiteral("bmp"));
    QImage image;
    if (!reader.read(&image) || image.isNull())
        ThrowUnreadableStrip(file);
    return image;
}

// The fill dialog and the sample picture read the same few strips over and over, and
// decoding a strip and making its mask costs more than reading its bytes. The file is still
// read on every call; its mask is reused only when the bytes are exactly the bytes it was
// made from, so any change to the file, whatever its size or time stamp, is seen. The window's
// picture is drawn on a thread of its own while the fill dialog's preview is drawn on the
// window's: one lock keeps the cache whole (reading a strip takes microseconds).
class StripCache
{
public:
    // Real strips are a few kilobytes; a bigger one is decoded on every call.
    static constexpr qint64 MaxEntryBytes = 1024 * 1024;

    // The length of the bytes kept for `file` (-1 for none) and the file they were read from.
    qsizetype sizeOf(const QString &file, std::shared_ptr<const StripFile> *readFrom = nullptr) const
    {
        const auto it = m_entries.constFind(file);
        if (it == m_entries.cend())
            return -1;
        if (readFrom)
            *readFrom = it->readFrom;
        return it->bytes.size();
    }

    // The mask kept for exactly these bytes of `file`; `readFrom`, when given, is the file they
    // now come from.
    std::shared_ptr<const GrainMask> find(const QString &file, const QByteArray &bytes,
                                          std::shared_ptr<const StripFile> readFrom = nullptr)
    {
        const auto it = m_entries.find(file);
        if (it == m_entries.end() || it->bytes != bytes)
            return nullptr;
        it->lastUse = ++m_uses;
        if (readFrom)
            it->readFrom = std::move(readFrom);
        return it->mask;
    }

    void store(const QString &file, const QByteArray &bytes, std::shared_ptr<const GrainMask> mask,
               std::shared_ptr<const StripFile> readFrom)
    {
        const std::size_t cost = std::size_t(bytes.size()) + mask->memory();
        if (cost > std::size_t(MaxEntryBytes))
            return;
        if (const auto old = m_entries.find(file); old != m_entries.end()) {
            m_total -= old->cost;
            m_entries.erase(old);
        }
        m_entries.insert(file, Entry{bytes, std::move(mask), std::move(readFrom), cost, ++m_uses});
        m_total += cost;
        while (std::size_t(m_entries.size()) > MaxEntries || m_total > MaxTotalBytes) {
            const auto oldest =
                std::min_element(m_entries.begin(), m_entries.end(),
                                 [](const Entry &a, const Entry &b) { return a.lastUse < b.lastUse; });
            m_total -= oldest->cost;
            m_entries.erase(oldest);
        }
    }

private:
    struct Entry
    {
        QByteArray bytes;
        std::shared_ptr<const GrainMask> mask;
        std::shared_ptr<const StripFile> readFrom; // kept open; none where the system has no StripFile
        std::size_t cost;
        std::uint64_t lastUse;
    };
    // Far more grain sizes than any pattern folder holds: a design that uses every strip of
    // a large folder still finds all of them here. Each keeps its file open.
    static constexpr std::size_t MaxEntries = 128;
    static constexpr std::size_t MaxTotalBytes = 32 * 1024 * 1024;
    QHash<QString, Entry> m_entries;
    std::size_t m_total = 0;
    std::uint64_t m_uses = 0;
};

StripCache &TheStripCache()
{
    static StripCache cache;
    return cache;
}

} // namespace

std::shared_ptr<const GrainMask> LoadMask(const QString &file)
{
    static std::mutex lock;
    const std::lock_guard locked(lock);
    StripCache &cache = TheStripCache();
    QByteArray bytes;
    std::shared_ptr<StripFile> opened;
#ifdef Q_OS_UNIX
    // The name as the disk holds it, also one that is not UTF-8.
    const QByteArray name = NativeFileName(file);
    // A strip read before: its kept file, if the name still names it, read again from its start
    // with one byte more than the kept bytes, which shows whether it is still that long.
    std::shared_ptr<const StripFile> kept;
    if (const qsizetype known = cache.sizeOf(file, &kept); known > 0 && kept) {
        struct stat status;
        if (::stat(name.constData(), &status) == 0 && kept->isFile(status)) {
            bytes.resize(known + 1);
            if (kept->readFromStart(bytes.data(), bytes.size()) == known) {
                bytes.resize(known);
                if (auto cached = cache.find(file, bytes))
                    return cached;
            }
        }
    }
    opened = std::make_shared<StripFile>(name);
    if (!opened->isOpen()) {
        const int error = errno;
        if (IsExistingFile(file))
            ThrowUnreadableStrip(file, qt_error_string(error));
        return nullptr;
    }
    const qint64 size = opened->regularFileSize();
    if (size < 0)
        return nullptr; // only a regular file counts: a folder or a pipe is no pattern
    if (!opened->readToEnd(bytes, 0, size))
        ThrowUnreadableStrip(file, qt_error_string(errno));
#else
    if (!IsExistingFile(file))
        return nullptr; // only a regular file counts: a folder or a pipe is no pattern
    NativeFile device(file);
    if (!device.open(QIODevice::ReadOnly))
        ThrowUnreadableStrip(file, device);
    bytes = device.readAll();
    if (device.error() != QFileDevice::NoError)
        ThrowUnreadableStrip(file, device);
#endif
    // From here on `bytes` is the whole file, not yet decoded.
    if (auto cached = cache.find(file, bytes, opened))
        return cached;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    auto mask = BuildMask(DecodeStrip(buffer, file), CheckedStripWhite(bytes, file), file);
    buffer.close();
    cache.store(file, bytes, mask, std::move(opened));
    return mask;
}

} // namespace GrainRender
