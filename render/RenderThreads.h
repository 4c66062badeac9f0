#pragma once

// Inside the renderer: the threads that stamp bands of a picture side by side.

#include <functional>

namespace GrainRender {

// The most threads a picture is stamped by.
constexpr int MaxRenderThreads = 8;

// How many threads stamp one picture (the calling thread among them): the processor's
// threads, at most MaxRenderThreads, unless a test or benchmark set another number.
int RenderThreads();

// Sets the number of threads (0: the default) and how many grains a picture must have before
// it is stamped in bands (smaller ones are stamped by the calling thread alone, which costs
// less than handing them out); negative keeps the default. For tests and benchmarks.
void UseRenderThreads(int threads, int parallelFromGrains = -1);

// The grains from which a picture is stamped in bands.
int ParallelFromGrains();

// Runs work(0) ... work(count - 1), on up to RenderThreads() threads including the calling one,
// and returns when all are done; the first exception any of them threw is rethrown here.
void ParallelFor(int count, const std::function<void(int)> &work);

} // namespace GrainRender
