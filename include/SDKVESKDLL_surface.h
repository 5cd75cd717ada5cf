/**
 * @file SDKVESKDLL_surface.h
 * @brief Drawing surfaces of the native library: what a `SdkDeviceContext`
 * names outside Windows.
 *
 * The drawing exports (sdMainPanelDrawGrid(), sdDisplayData(),
 * sdDisplayDataXYMode()) draw on a surface with the semantics of a GDI device
 * context: pens with a style, a width and a 0x00BBGGRR colour; selecting an
 * object returns the one it displaced; a current position; a line drawn up to
 * but not including its end point. A fresh surface has a stock black solid
 * pen (#SDK_SURFACE_STOCK_PEN) selected, the current position (0, 0), and an
 * OPAQUE white background, as a fresh DC has.
 *
 * Two kinds:
 * - a recorder, which keeps every drawing operation with its arguments and
 *   result, in order (for tests and for inspecting a drawing);
 * - a raster of 32-bit pixels, which draws the lines exactly as GDI does on a
 *   memory DC (dotted pens 3 pixels on, 3 off, each line starting the pattern
 *   afresh; the gaps take the background colour when it is OPAQUE) and writes
 *   PNG files. It draws every pen one pixel wide and uses the low 24 bits of
 *   its colour (the drawing exports use only such pens); pen styles are
 *   GDI's: PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL,
 *   PS_INSIDEFRAME, any other value solid.
 *
 * Both keep the objects' state: live pens, the selected pen, the current
 * position and the background. Deleting a pen that is still selected fails
 * and leaves it alive (GDI would defer the deletion), so a release in the
 * wrong order shows in sdkSurfaceLiveObjects().
 *
 * Threads: a surface belongs to one thread at a time; distinct surfaces are
 * independent. Ownership: the caller destroys what it creates.
 *
 * Native builds only (on Windows the device context is GDI's own HDC).
 * Compiles as C99 and as C++.
 */
#ifndef SDKVESKDLL_SURFACE_H
#define SDKVESKDLL_SURFACE_H

#include "SDKVESKDLL.h"

#if !defined(_WIN32)

#ifdef __cplusplus
extern "C" {
#endif

typedef struct SdkSurface SdkSurface;

/** The pen a fresh surface has selected: solid, width 1, black. */
#define SDK_SURFACE_STOCK_PEN ((uintptr_t)1)

/** Background modes, GDI's values. */
#define SDK_SURFACE_TRANSPARENT 1
#define SDK_SURFACE_OPAQUE 2

/** Kinds of recorded operations. */
typedef enum SdkSurfaceOpKind {
    SDK_SURFACE_CREATE_PEN = 1,    /**< penStyle, penWidth, penColor; result: the new pen */
    SDK_SURFACE_SELECT_OBJECT = 2, /**< object; result: the displaced object, 0 on failure */
    SDK_SURFACE_MOVE_TO = 3,       /**< x, y; result 1 */
    SDK_SURFACE_LINE_TO = 4,       /**< x, y; result 1 */
    SDK_SURFACE_DELETE_OBJECT = 5  /**< object; result 1, or 0 when it failed */
} SdkSurfaceOpKind;

/** One recorded operation; fields that its kind does not use are 0. */
typedef struct SdkSurfaceOp {
    int32_t kind; /**< an SdkSurfaceOpKind */
    int32_t x;
    int32_t y;
    int32_t penStyle;
    int32_t penWidth;
    uint32_t penColor; /**< 0x00BBGGRR, as passed */
    uintptr_t object;
    uintptr_t result;
} SdkSurfaceOp;

/** @name Creation
 * @{ */
/** A recorder surface. @return NULL when memory is short. */
SDK_EXPORT SdkSurface *sdkSurfaceCreateRecorder(void);
/**
 * A raster surface of width x height pixels, all 0 (black).
 * @return NULL when a size is not positive or memory is short.
 */
SDK_EXPORT SdkSurface *sdkSurfaceCreateRaster(int32_t width, int32_t height);
/** Releases a surface; NULL is ignored. */
SDK_EXPORT void sdkSurfaceDestroy(SdkSurface *surface);
/** @} */

/** @name State of either kind
 * @{ */
/**
 * Sets the background mode and colour that dotted lines use for their gaps.
 * @param mode  #SDK_SURFACE_TRANSPARENT or #SDK_SURFACE_OPAQUE.
 * @param color 0x00BBGGRR.
 * @return 1, or 0 (nothing changed) for another mode or a NULL surface.
 */
SDK_EXPORT int sdkSurfaceSetBackground(SdkSurface *surface, int32_t mode, uint32_t color);
/** Pens created and not yet deleted (the stock pen does not count). */
SDK_EXPORT size_t sdkSurfaceLiveObjects(const SdkSurface *surface);
/** The object selected now. */
SDK_EXPORT uintptr_t sdkSurfaceSelectedObject(const SdkSurface *surface);
/** @} */

/** @name Recorder
 * On a raster surface these report no operations.
 * @{ */
/** Number of operations recorded. */
SDK_EXPORT size_t sdkSurfaceOpCount(const SdkSurface *surface);
/** Copies operation `index` to *op. @return 1, or 0 when index is out of range. */
SDK_EXPORT int sdkSurfaceGetOp(const SdkSurface *surface, size_t index, SdkSurfaceOp *op);
/** Operations that could not be recorded because memory was short. */
SDK_EXPORT size_t sdkSurfaceOpsLost(const SdkSurface *surface);
/** Forgets the recorded operations; the objects' state stays. */
SDK_EXPORT void sdkSurfaceClearOps(SdkSurface *surface);
/** @} */

/** @name Raster
 * On a recorder these report a 0 x 0 raster.
 * @{ */
SDK_EXPORT int32_t sdkSurfaceWidth(const SdkSurface *surface);
SDK_EXPORT int32_t sdkSurfaceHeight(const SdkSurface *surface);
/**
 * The pixels, row by row from the top, width pixels a row, each 0x00BBGGRR.
 * Valid until the surface is destroyed. NULL on a recorder.
 */
SDK_EXPORT const uint32_t *sdkSurfacePixels(const SdkSurface *surface);
/** Sets every pixel to color (0x00BBGGRR). */
SDK_EXPORT void sdkSurfaceFill(SdkSurface *surface, uint32_t color);
/**
 * Writes the raster as an 8-bit RGB PNG file.
 * @return 1, or 0 when the surface is not a raster or the file cannot be written.
 */
SDK_EXPORT int sdkSurfaceWritePng(const SdkSurface *surface, const char *path);
/** @} */

#ifdef __cplusplus
}
#endif

#endif /* !_WIN32 */

#endif /* SDKVESKDLL_SURFACE_H */
