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

    // Up to `size` bytes from `offset` on, fewer only at the end of the file; -1 for an error.
    qsizetype readAt(char *to, qsizetype size, qint64 offset) const
    {
        qsizetype have = 0;
        while (have < size) {
            const ssize_t got = ::pread(m_fd, to + have, std::size_t(size - have), off_t(offset + have));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return -1;
            if (got == 0)
                break;
            have += qsizetype(got);
        }
        return have;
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
    // The pattern folder holds Windows bitmaps. Naming the format alone does not spare the other
    // image plugins: Qt would still load every one of them to ask whether it reads "bmp"; without
    // detection it takes its own BMP reader. Any bit depth that reader supports is accepted.
    QImageReader reader(&device, QByteArrayLiteral("bmp"));
    reader.setAutoDetectImageFormat(false);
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
    // Real strips are a few kilobytes; every strip within the bounds on strips is kept (the
    // largest, 1 048 576 pixels, takes about 16 MB with its mask).
    static constexpr qint64 MaxEntryBytes = 24 * 1024 * 1024;

    // The length of the bytes kept for `file` (-1 for none) and the file they were read from.
    qsizetype sizeOf(const QString &file, std::shared_ptr<const StripFile> *readFrom = nullptr,
                     StripExtent *extent = nullptr) const
    {
        const auto it = m_entries.constFind(file);
        if (it == m_entries.cend())
            return -1;
        if (readFrom)
            *readFrom = it->readFrom;
        if (extent)
            *extent = it->extent;
        return it->bytes.size();
    }

    // The mask kept for exactly these bytes of `file`; `readFrom`, when given, is the file they
    // now come from.
    std::shared_ptr<const GrainMask> find(const QString &file, const QByteArray &bytes,
                                          std::shared_ptr<const StripFile> readFrom = nullptr,
                                          const StripExtent *extent = nullptr)
    {
        const auto it = m_entries.find(file);
        if (it == m_entries.end() || it->bytes != bytes)
            return nullptr;
        it->lastUse = ++m_uses;
        if (readFrom) {
            it->readFrom = std::move(readFrom);
            it->extent = *extent;
        }
        return it->mask;
    }

    void store(const QString &file, const QByteArray &bytes, std::shared_ptr<const GrainMask> mask,
               std::shared_ptr<const StripFile> readFrom, const StripExtent &extent)
    {
        const std::size_t cost = std::size_t(bytes.size()) + mask->memory();
        if (cost > std::size_t(MaxEntryBytes))
            return;
        if (const auto old = m_entries.find(file); old != m_entries.end()) {
            m_total -= old->cost;
            m_entries.erase(old);
        }
        m_entries.insert(file, Entry{bytes, std::move(mask), std::move(readFrom), extent, cost, ++m_uses});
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
        StripExtent extent;                        // where in the file `bytes` came from
        std::size_t cost;
        std::uint64_t lastUse;
    };
    // Far more grain sizes than any pattern folder holds: a design that uses every strip of
    // a large folder still finds all of them here. Each keeps its file open.
    static constexpr std::size_t MaxEntries = 128;
    static constexpr std::size_t MaxTotalBytes = 64 * 1024 * 1024;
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

namespace {

// What the drawing compares of a strip file: its headers and its pixels, without the bytes a
// reader skips between them or any bytes after them.
QByteArray PaintedBytes(const QByteArray &whole, const StripExtent &extent)
{
    if (extent.headerEnd >= extent.pixelStart)
        return whole.left(extent.end);
    return whole.left(extent.headerEnd) + whole.mid(extent.pixelStart, extent.end - extent.pixelStart);
}

} // namespace

std::shared_ptr<const GrainMask> LoadMask(const QString &file)
{
    // The fill dialog's preview and the window's redraw may read strips at the same time.
    static std::mutex lock;
    const std::lock_guard locked(lock);
    StripCache &cache = TheStripCache();
    QByteArray whole; // the file up to the end of its pixels
    std::shared_ptr<StripFile> opened;
#ifdef Q_OS_UNIX
    // The name as the disk holds it, also one that is not UTF-8.
    const QByteArray name = NativeFileName(file);
    // A strip read before: its kept file, if the name still names it, read again where the
    // kept bytes came from, its headers and its pixels. Changed headers give other bytes, a
    // file cut short reads short: either is read afresh below.
    std::shared_ptr<const StripFile> kept;
    StripExtent known;
    if (cache.sizeOf(file, &kept, &known) > 0 && kept) {
        struct stat status;
        if (::stat(name.constData(), &status) == 0 && kept->isFile(status)) {
            const qint64 headerBytes = std::min(known.headerEnd, known.pixelStart);
            const qint64 pixelBytes = known.end - known.pixelStart;
            QByteArray bytes(qsizetype(headerBytes + pixelBytes), Qt::Uninitialized);
            if (kept->readAt(bytes.data(), headerBytes, 0) == headerBytes
                && kept->readAt(bytes.data() + headerBytes, pixelBytes, known.pixelStart) == pixelBytes) {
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
    // The lead is read whatever size the file claims: some (in /proc) claim none.
    QByteArray lead(qsizetype(StripLeadBytes()), Qt::Uninitialized);
    const qsizetype leadRead = opened->readAt(lead.data(), lead.size(), 0);
    if (leadRead < 0)
        ThrowUnreadableStrip(file, qt_error_string(errno));
    lead.resize(leadRead);
    const qint64 fileSize = std::max(size, qint64(leadRead));
    const StripExtent extent = CheckedStripExtent(lead, fileSize, file);
    whole = lead;
    if (extent.end > lead.size()) {
        whole.resize(qsizetype(extent.end));
        const qsizetype rest =
            opened->readAt(whole.data() + lead.size(), whole.size() - lead.size(), lead.size());
        if (rest < 0)
            ThrowUnreadableStrip(file, qt_error_string(errno));
        whole.resize(lead.size() + rest);
    }
#else
    if (!IsExistingFile(file))
        return nullptr; // only a regular file counts: a folder or a pipe is no pattern
    NativeFile device(file);
    if (!device.open(QIODevice::ReadOnly))
        ThrowUnreadableStrip(file, device);
    const qint64 size = device.size();
    const QByteArray lead = device.peek(std::min(size, StripLeadBytes()));
    if (device.error() != QFileDevice::NoError)
        ThrowUnreadableStrip(file, device);
    const StripExtent extent = CheckedStripExtent(lead, size, file);
    whole = device.read(extent.end);
    if (device.error() != QFileDevice::NoError)
        ThrowUnreadableStrip(file, device);
#endif
    whole.truncate(qsizetype(extent.end));
    const QByteArray painted = PaintedBytes(whole, extent);
    if (auto cached = cache.find(file, painted, opened, &extent))
        return cached;
    // Checked and decoded from the bytes up to the end of the pixels: what follows them plays
    // no part (a file that grew or shrank past them is the same strip).
    QBuffer buffer(&whole);
    buffer.open(QIODevice::ReadOnly);
    auto mask = BuildMask(DecodeStrip(buffer, file), CheckedStripWhite(whole, file), file);
    buffer.close();
    cache.store(file, painted, mask, std::move(opened), extent);
    return mask;
}

} // namespace GrainRender
