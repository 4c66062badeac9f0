#pragma once

// Inside the renderer: which instructions stamp the grains. The renderer picks the best path
// the processor has when it first stamps; tests and benchmarks may pick another one to compare
// the paths on one machine. Every path paints the same pixels.

namespace GrainRender {

enum class StampPath
{
    Portable, // plain C++, every processor and compiler
    Avx2,     // x86-64 processors with AVX2
    Avx512,   // x86-64 processors with AVX-512F
};

// Whether this build holds the path and this processor can run it.
bool StampPathAvailable(StampPath path);

// The best available path: AVX-512, else AVX2, else portable.
StampPath BestStampPath();

// The path grains are stamped with.
StampPath CurrentStampPath();

// Stamps with `path` from now on; false, and nothing changed, when it is not available.
bool UseStampPath(StampPath path);

// A short name for messages and benchmark labels: "portable", "AVX2", "AVX-512".
const char *StampPathName(StampPath path);

} // namespace GrainRender
