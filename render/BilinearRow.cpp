/*
 * Picks a row kernel once: the AVX2 one where the processor supports it, else the plain per-pixel
 * loop.
 */
#include "render/BilinearRow.h"

void BilinearRowPlain(const BilinearWalk& walk, QRgb* out, int count)
{
    std::int32_t u = walk.U;
    std::int32_t v = walk.V;
    for (int i = 0; i < count; ++i, u += walk.StepU, v += walk.StepV)
        out[i] = BilinearDetail::SampleOverFill(walk.Source, walk.Stride, u, v);
}

bool ProcessorHasAvx2()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

BilinearRowKernel FastestBilinearRow()
{
    // A function-local static, so the processor is probed only on the first call.
    static const BilinearRowKernel kernel = ProcessorHasAvx2() ? &BilinearRowAvx2 : &BilinearRowPlain;
    return kernel;
}
