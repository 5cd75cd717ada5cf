/* The public header compiles as strict C99, its records have the sizes the
 * binary contract fixes, and C code calls the exports with the arguments the
 * driver then sees. */
#include "SDKVESKDLL.h"
#include "fake_driver.h"
#if !defined(_WIN32)
#include "SDKVESKDLL_surface.h"
#endif

#include <stdio.h>

static int failures = 0;

static void check(int ok, const char *what) {
    if (!ok) {
        printf("FAILED: %s\n", what);
        ++failures;
    }
}

int main(void) {
    OffsetSettings offsets = {1, 2, 3, 4, 5};
    FakeCall call;
    check(sizeof(AcquisitionSettings) == 12 && sizeof(TriggerSettings) == 10 &&
              sizeof(OffsetSettings) == 10 && sizeof(RollTiming) == 32 && sizeof(PanelRect) == 12 &&
              sizeof(TraceColor) == 6 && sizeof(AutosetSettings) == 18,
          "record sizes");

    fakeDriverReset();
    fakeDriverSetResult(5, 0x7777);
    check(sdSetOffset(0x01020304u, &offsets, 0xFFFF, 2, 1, 0xCAFEF00Du) == 0x7777,
          "sdSetOffset result");
    check(fakeDriverGetCall(0, &call) == 1, "sdSetOffset reached the driver");
    check(call.dev == 0x01020304u && call.args[0] == 0xFFFF && call.args[1] == 2 &&
              call.args[2] == 1 && call.args[3] == 0xCAFEF00Du && call.pointers[2] == &offsets,
          "sdSetOffset arguments");

#if !defined(_WIN32)
    {
        /* Both drawing surfaces from C: the recorder logs the grid's calls and
         * holds no pen afterwards; the raster draws the dotted top edge. */
        PanelRect panel = {520, 420, 10, 10, 10, 10};
        SdkSurface *recorder = sdkSurfaceCreateRecorder();
        SdkSurface *raster = sdkSurfaceCreateRaster(520, 420);
        SdkSurfaceOp op;
        check(recorder != NULL && raster != NULL, "surfaces created");
        if (recorder != NULL && raster != NULL) {
            check(sdMainPanelDrawGrid(recorder, &panel) == 1, "grid on the recorder");
            check(sdkSurfaceOpCount(recorder) == 228, "the grid makes 228 calls");
            check(sdkSurfaceGetOp(recorder, 0, &op) == 1 && op.kind == SDK_SURFACE_CREATE_PEN &&
                      op.penStyle == 2 && op.penColor == 0x646464,
                  "first call creates the dotted pen");
            check(sdkSurfaceLiveObjects(recorder) == 0, "no pen outlives the call");
            check(sdkSurfaceSelectedObject(recorder) == SDK_SURFACE_STOCK_PEN, "stock pen back");
            sdMainPanelDrawGrid(raster, &panel);
            check(sdkSurfacePixels(raster)[10 * 520 + 10] == 0x646464, "grid pixel at (10, 10)");
        }
        sdkSurfaceDestroy(recorder);
        sdkSurfaceDestroy(raster);
    }
#endif

    printf("C99 header test: %s\n", failures ? "failed" : "passed");
    return failures ? 1 : 0;
}
