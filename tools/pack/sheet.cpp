/*
 * Draws a contact sheet of up to 40 pictures, eight to a row, and saves it as a PNG. For each one,
 * write_contact_sheet converts the indexed page to RGB, has libvips stretch it to a thumbnail,
 * copies that into the pixel buffer of Sheet and writes the number and label underneath. The sheet
 * is saved under a temporary name and then renamed, so a failed save leaves an existing file at
 * the path alone.
 */
#include "tools/pack/sheet.h"

#include "platform/machine/backend.h"
#include "platform/machine/bios_font.h"

#include <vips/vips.h>

#include <unistd.h>

#include <cstdio>
#include <memory>

namespace pack {

namespace {

constexpr int THUMB_W = 192, THUMB_H = 144; // 4:3, as the screen shows 320 x 200
constexpr int GAP = 8, LABEL_H = 20;
constexpr int CELL_W = THUMB_W + GAP, CELL_H = THUMB_H + LABEL_H + GAP;
// 8 * 200 + 8 = 1608 by 5 * 172 + 8 = 868 pixels; the extra GAP is the margin on the far side.
constexpr int SHEET_W = 8 * CELL_W + GAP, SHEET_H = 5 * CELL_H + GAP;

struct Sheet {
    std::vector<uint8_t> rgb = std::vector<uint8_t>(size_t(SHEET_W) * SHEET_H * 3, 0x20);
    void put(int x, int y, const uint8_t c[3]) {
        if (x < 0 || y < 0 || x >= SHEET_W || y >= SHEET_H) return;
        uint8_t* p = &rgb[(size_t(y) * SHEET_W + x) * 3];
        p[0] = c[0];
        p[1] = c[1];
        p[2] = c[2];
    }
    // Text in the game's own font; returns the x after it.
    int text(int x, int y, const std::string& s, int scale, const uint8_t c[3], int max_x) {
        for (unsigned char ch : s) {
            if (x + 5 * scale > max_x) break;
            for (int row = 0; row < 8; ++row) {
                for (int col = 0; col < 5; ++col) {
                    if (!(pc::BIOS_FONT[ch][row] & (1u << col))) continue;
                    for (int sy = 0; sy < scale; ++sy)
                        for (int sx = 0; sx < scale; ++sx)
                            put(x + col * scale + sx, y + row * scale + sy, c);
                }
            }
            x += 6 * scale;
        }
        return x;
    }
};

struct Unref {
    void operator()(VipsImage* im) const {
        if (im) g_object_unref(im);
    }
};

// Clears the libvips buffer after reading it, since messages pile up there and would otherwise
// reappear in the next error.
std::string reason() {
    std::string t = vips_error_buffer();
    vips_error_clear();
    while (!t.empty() && t.back() == '\n') t.pop_back();
    return t;
}

} // namespace

bool write_contact_sheet(const std::vector<datagen::Picture>& puzzles,
                         const std::vector<std::string>& labels, const std::string& path,
                         std::string& error) {
    Sheet sheet;
    const uint8_t white[3] = {255, 255, 255}, grey[3] = {170, 170, 170};
    std::vector<uint8_t> screen(datagen::PIXELS * 3);
    for (size_t n = 0; n < puzzles.size() && n < 40; ++n) {
        pc::page_to_rgb(puzzles[n].px.data(), puzzles[n].pal.data(), screen.data());
        // libvips uses screen in place and computes lazily, so screen must not change until the
        // thumbnail has been written to memory. The image is released before the next turn refills
        // it.
        std::unique_ptr<VipsImage, Unref> in(vips_image_new_from_memory(
            screen.data(), screen.size(), datagen::W, datagen::H, 3, VIPS_FORMAT_UCHAR));
        VipsImage* raw = nullptr;
        // Scales by 0.6 across and 0.72 down, from 320 x 200 to 192 x 144.
        if (!in || vips_resize(in.get(), &raw, double(THUMB_W) / datagen::W, "vscale",
                               double(THUMB_H) / datagen::H, nullptr)) {
            error = reason();
            return false;
        }
        std::unique_ptr<VipsImage, Unref> small(raw);
        size_t size = 0;
        void* bytes = vips_image_write_to_memory(small.get(), &size);
        if (!bytes) {
            error = reason();
            return false;
        }
        const int tw = vips_image_get_width(small.get()), th = vips_image_get_height(small.get());
        // The tenth picture, n = 9, falls in column 1 of row 1: x0 = 8 + 200 = 208 and y0 = 8 +
        // 172 = 180.
        const int x0 = GAP + int(n % 8) * CELL_W, y0 = GAP + int(n / 8) * CELL_H;
        const uint8_t* px = static_cast<const uint8_t*>(bytes);
        for (int y = 0; y < th && y < THUMB_H; ++y)
            for (int x = 0; x < tw && x < THUMB_W; ++x)
                sheet.put(x0 + x, y0 + y, px + (size_t(y) * tw + x) * 3);
        g_free(bytes);
        const int after =
            sheet.text(x0, y0 + THUMB_H + 4, std::to_string(n + 1), 2, white, x0 + THUMB_W);
        if (n < labels.size())
            sheet.text(after + 8, y0 + THUMB_H + 8, labels[n], 1, grey, x0 + THUMB_W);
    }
    std::unique_ptr<VipsImage, Unref> out(vips_image_new_from_memory(
        sheet.rgb.data(), sheet.rgb.size(), SHEET_W, SHEET_H, 3, VIPS_FORMAT_UCHAR));
    // Kept beside the target so that the rename stays within one file system; the process id keeps
    // two runs apart.
    const std::string tmp = path + ".partial-" + std::to_string(getpid()) + ".png";
    if (!out || vips_pngsave(out.get(), tmp.c_str(), nullptr)) {
        error = reason();
        unlink(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "cannot put it in place";
        unlink(tmp.c_str());
        return false;
    }
    return true;
}

} // namespace pack
