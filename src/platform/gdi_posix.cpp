// Drawing natively: the calls go to the surface the handle names. A null
// handle draws nothing and every call fails, as GDI fails on a null HDC.
#include "platform/gdi.h"
#include "platform/surface_posix.h"

namespace sdk::platform {

DrawObject createPen(SdkDeviceContext dc, int style, int width, uint32_t color) {
    return dc ? dc->createPen(style, width, color) : 0;
}
DrawObject selectObject(SdkDeviceContext dc, DrawObject object) {
    return dc ? dc->selectObject(object) : 0;
}
void moveTo(SdkDeviceContext dc, int x, int y) {
    if (dc) dc->moveTo(x, y);
}
void lineTo(SdkDeviceContext dc, int x, int y) {
    if (dc) dc->lineTo(x, y);
}
void deleteObject(SdkDeviceContext dc, DrawObject object) {
    if (dc) dc->deleteObject(object);
}

} // namespace sdk::platform
