// Prints the _NET_WM_ICON property a window with the given PNG pictures
// carries on X, as xprop writes it with -f _NET_WM_ICON 32x ' = $0+\n': per
// picture its width, height and its ARGB32 pixels, which Qt makes from the
// premultiplied pixels a QPixmap holds.
//   icon_property <PNG>...
#include <QImage>
#include <cstdio>

int main(int argc, char* argv[])
{
    std::printf("_NET_WM_ICON(CARDINAL) = ");
    const char* separator = "";
    for (int i = 1; i < argc; ++i) {
        const QImage picture = QImage(argv[i], "png")
                                   .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                   .convertToFormat(QImage::Format_ARGB32);
        if (picture.isNull()) {
            std::fprintf(stderr, "icon_property: cannot read %s\n", argv[i]);
            return 1;
        }
        std::printf("%s0x%x, 0x%x", separator, picture.width(), picture.height());
        separator = ", ";
        for (int y = 0; y < picture.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                std::printf(", 0x%x", line[x]);
        }
    }
    std::printf("\n");
    return 0;
}
