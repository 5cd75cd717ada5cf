// Drawing on Windows: GDI on the caller's HDC, nothing in between.
#include "platform/gdi.h"

namespace sdk::platform {

DrawObject createPen(SdkDeviceContext, int style, int width, uint32_t color) {
    return ::CreatePen(style, width, static_cast<COLORREF>(color));
}
DrawObject selectObject(SdkDeviceContext dc, DrawObject object) {
    return ::SelectObject(dc, object);
}
void moveTo(SdkDeviceContext dc, int x, int y) { ::MoveToEx(dc, x, y, nullptr); }
void lineTo(SdkDeviceContext dc, int x, int y) { ::LineTo(dc, x, y); }
void deleteObject(SdkDeviceContext, DrawObject object) { ::DeleteObject(object); }

} // namespace sdk::platform
