// Writes the window's icon pictures as C++ arrays of the pixels QPixmap holds
// (premultiplied ARGB32, one 32-bit value each), so that the window sets its
// icon without decoding a PNG at start-up. Runs on the build machine.
//   icon_pixels <output.cpp> <PNG>...     (each PNG square)
#include <QImage>
#include <cstdio>
#include <vector>

namespace {

// Returns the picture's size, 0 when it cannot be read.
int writePicture(std::FILE* out, const char* path)
{
    const QImage picture = QImage(path, "png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull() || picture.width() != picture.height()) {
        std::fprintf(stderr, "icon_pixels: %s is not a square PNG\n", path);
        return 0;
    }
    const int size = picture.width();
    std::fprintf(out, "const std::uint32_t pixels%d[] = {", size);
    for (int y = 0; y < size; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < size; ++x)
            std::fprintf(out, "%s0x%08x,", x % 8 == 0 ? "\n    " : " ", line[x]);
    }
    std::fprintf(out, "\n};\n\n");
    return size;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: icon_pixels <output.cpp> <PNG>...\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "// Written by icon_pixels from the window's PNG icons.\n"
                      "#include \"app/window_icon_pixels.h\"\n\nnamespace vortak {\n\n"
                      "namespace {\n\n");
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) {
        const int size = writePicture(out, argv[i]);
        if (size == 0) {
            std::fclose(out);
            std::remove(argv[1]);
            return 1;
        }
        sizes.push_back(size);
    }
    std::fprintf(out, "const IconPicture pictures[] = {");
    for (const int size : sizes)
        std::fprintf(out, "{%d, pixels%d}, ", size, size);
    std::fprintf(out, "};\n\n} // namespace\n\n"
                      "std::span<const IconPicture> windowIconPictures() { return pictures; }\n\n"
                      "} // namespace vortak\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
