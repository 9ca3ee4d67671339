#include "support/TestImages.h"

#include <cairo.h>

namespace zptest {

std::string OneColourPNG(UInt32 rgb, int size) { return OneColourPNG(rgb, size, size); }

std::string OneColourPNG(UInt32 rgb, int width, int height)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                         (rgb & 0xFF) / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::string bytes;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    cairo_surface_destroy(surface);
    return bytes;
}

// Lines end in a carriage return. `comments` must end its own last line, or %%EndComments would
// run on from it.
std::string MacEPS(const std::string& comments, const std::string& imageData)
{
    std::string text =
        "%!PS-Adobe-3.0 EPSF-3.0\r%%BoundingBox: 0 0 360 288\r" + comments + "%%EndComments\r";
    if (!imageData.empty())
        text += "%ImageData: " + imageData + " \"beginimage\"\r";
    return text + "%%EOF\r";
}

std::string DCS1Plates(const std::string& name)
{
    return "%%CyanPlate: " + name + ".C\r%%MagentaPlate: " + name + ".M\r%%YellowPlate: " + name +
           ".Y\r%%BlackPlate: " + name + ".K\r";
}

}  // namespace zptest
