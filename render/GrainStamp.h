#pragma once

// Inside the renderer: stamping one sprite of a mask onto 32-bit pixels. Inline, because the
// scatter calls it once per grain.

#include <QImage>
#include <QRgb>

// Grains are stamped with AVX-512 masked stores where the processor has them, with AVX2
// blends where it has only those (both picked at run time, see StampPath.h); everywhere else
// with a portable select the compiler vectorises.
#if !defined(KALVENOR_PORTABLE_STAMP) && (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#define KALVENOR_STAMP_AVX512 1
#define KALVENOR_STAMP_AVX2 1
#include <immintrin.h>
#endif

namespace GrainRender {

inline bool IsDirect32Bit(QImage::Format format)
{
    // Formats whose pixel is a QRgb word; an opaque colour has the same word in all three.
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
           || format == QImage::Format_ARGB32_Premultiplied;
}

inline bool IsIndexed(QImage::Format format)
{
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB
           || format == QImage::Format_Indexed8;
}

// Stamps `rows` rows of `columns` pixels of one sprite: a grain pixel takes the colour, a
// background pixel keeps its own. Clipping to the target's edges is done once per grain by
// the caller; for an unclipped grain the counts are the same every time, so the loops cost
// no mispredicted branch, and the select vectorises.
inline void StampPortable(QRgb *__restrict to, qsizetype strideWords, const quint32 *__restrict mask,
                          int size, int rows, int columns, QRgb color)
{
    for (int j = 0; j < rows; ++j, to += strideWords, mask += size)
        for (int i = 0; i < columns; ++i)
            to[i] = (to[i] & ~mask[i]) | (color & mask[i]);
}

#ifdef KALVENOR_STAMP_AVX512
// The same with one masked store per 16 pixels of a row: columns past `columns` are masked
// off, so nothing right of the target's edge is touched.
__attribute__((target("avx512f"))) inline void StampAvx512(QRgb *to, qsizetype strideWords,
                                                           const quint16 *bits, int chunks, int rows,
                                                           int columns, QRgb color)
{
    const __m512i value = _mm512_set1_epi32(int(color));
    for (int j = 0; j < rows; ++j, to += strideWords, bits += chunks) {
        int left = columns;
        for (int q = 0; left > 0; ++q, left -= 16) {
            const unsigned clip = left >= 16 ? 0xFFFFu : (1u << left) - 1u;
            _mm512_mask_storeu_epi32(to + 16 * q, __mmask16(bits[q] & clip), value);
        }
    }
}

inline bool HasAvx512()
{
    // The explicit init makes the answer right even when first asked before main().
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx512f"));
    return has;
}
#endif

#ifdef KALVENOR_STAMP_AVX2
// The same with AVX2, which has no cheap masked store (VPMASKMOVD is slow on many AMD
// processors): each 8-pixel piece of a sprite row is loaded, blended with the colour under the
// grain's lanes and stored back whole. `used` (a multiple of 8, at most `lanes`) columns are
// stamped; the caller uses it only where they all lie within the target's row, so a piece
// never reaches past the row, let alone past the image; lanes without grain store back what
// they loaded.
__attribute__((target("avx2"))) inline void StampAvx2(QRgb *to, qsizetype strideWords, const quint32 *mask,
                                                      int lanes, int used, int rows, QRgb color)
{
    const __m256i value = _mm256_set1_epi32(int(color));
    for (int j = 0; j < rows; ++j, to += strideWords, mask += lanes) {
        for (int q = 0; q < used; q += 8) {
            auto *const at = reinterpret_cast<__m256i *>(to + q);
            const __m256i grain = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(mask + q));
            _mm256_storeu_si256(at, _mm256_blendv_epi8(_mm256_loadu_si256(at), value, grain));
        }
    }
}

inline bool HasAvx2()
{
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return has;
}
#endif

} // namespace GrainRender
