#include "render/StripCache.h"

#include "render/BmpHeader.h"
#include "util/NativeFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <vector>

namespace GrainRender {

namespace {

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
// made from, so any change to the file, whatever its size or time stamp, is seen. Drawing
// happens on the user-interface thread only, so the cache takes no lock.
class StripCache
{
public:
    // Real strips are a few kilobytes; a bigger one is decoded on every call.
    static constexpr qint64 MaxEntryBytes = 1024 * 1024;

    std::shared_ptr<const GrainMask> find(const QString &file, const QByteArray &bytes)
    {
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->file == file && it->bytes == bytes) {
                std::rotate(m_entries.begin(), it, it + 1); // most recent first
                return m_entries.front().mask;
            }
        }
        return nullptr;
    }

    void store(const QString &file, const QByteArray &bytes, std::shared_ptr<const GrainMask> mask)
    {
        const std::size_t cost = std::size_t(bytes.size()) + mask->memory();
        if (cost > std::size_t(MaxEntryBytes))
            return;
        std::erase_if(m_entries, [&](const Entry &e) { return e.file == file; });
        m_entries.insert(m_entries.begin(), Entry{file, bytes, std::move(mask), cost});
        std::size_t total = 0;
        for (const Entry &e : m_entries)
            total += e.cost;
        while (m_entries.size() > MaxEntries || total > MaxTotalBytes) {
            total -= m_entries.back().cost;
            m_entries.pop_back();
        }
    }

private:
    struct Entry
    {
        QString file;
        QByteArray bytes;
        std::shared_ptr<const GrainMask> mask;
        std::size_t cost;
    };
    // More than a design has distinct grain sizes in practice.
    static constexpr std::size_t MaxEntries = 32;
    static constexpr std::size_t MaxTotalBytes = 8 * 1024 * 1024;
    std::vector<Entry> m_entries;
};

StripCache &TheStripCache()
{
    static StripCache cache;
    return cache;
}

} // namespace

std::shared_ptr<const GrainMask> LoadMask(const QString &file)
{
    NativeFile device(file);
    if (!device.open(QIODevice::ReadOnly))
        ThrowUnreadableStrip(file, device);
    if (device.size() > StripCache::MaxEntryBytes) {
        const QRgb white = CheckedStripWhite(device, file);
        return BuildMask(DecodeStrip(device, file), white, file);
    }
    const QByteArray bytes = device.readAll();
    if (device.error() != QFileDevice::NoError)
        ThrowUnreadableStrip(file, device);
    device.close();
    if (auto cached = TheStripCache().find(file, bytes))
        return cached;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    auto mask = BuildMask(DecodeStrip(buffer, file), CheckedStripWhite(bytes, file), file);
    TheStripCache().store(file, bytes, mask);
    return mask;
}

} // namespace GrainRender
