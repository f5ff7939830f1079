// The fill of the SSE2 way (sdl_raster_sse2.h).
#include "backends/sdl/sdl_raster_sse2.h"

#if defined(FROTHWELL_SSE2_RASTER)
namespace backends::sdl::raster {

void fillSse2(const QuadSetup& q, const Texels& tex, const RasterTarget& target, const RectI& area,
              const Columns* upright) {
    fillWith<Sse2Way>(q, tex, target, area, upright);
}

}  // namespace backends::sdl::raster
#endif
