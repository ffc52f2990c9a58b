// The TGA decoder on small files written here: every failure with its
// message, caption and closed file, and the pictures it accepts.
#include "render/tga.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/system.h"
#include "tests/support/fake_system.h"
#include "tests/support/sanitizer.h"

#if DUDOVADO_ASAN
// The sanitizer maps its shadow memory up front and cannot run under an
// address-space cap; its own allocation limit stands in for a machine
// without the memory.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1:max_allocation_size_mb=4096"; }
#endif

namespace {

using Bytes = std::vector<uint8_t>;

// The arguments of one message box call, held as copies because the handler receives the strings
// only by reference.
struct Box {
    std::string text;
    std::string caption;
    platform::BoxIcon icon;
};

class TgaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The handler takes the place of a real box and appends to this fixture's list, so a test
        // can check the number of boxes as well as their wording. It captures this, so it must not
        // outlive the fixture.
        fake_system::on_message_box(
            [this](const std::string& text, const std::string& caption, platform::BoxIcon icon) {
                boxes.push_back({text, caption, icon});
            });
    }
    // Replacing the handler drops the captured pointer before the fixture is destroyed.
    void TearDown() override { fake_system::on_message_box({}); }

    std::vector<Box> boxes;
};

// Mode "wb" truncates, so several cases can reuse the name a.tga. A failed ASSERT_NE returns from
// this helper only; the calling test runs on with the failure recorded.
void write_file(const char* name, const Bytes& bytes) {
    std::FILE* file = std::fopen(name, "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// Counts the process's open descriptors. The iterator's own descriptor on the folder is part of
// each count, so a single result is one too high, but the difference between two calls is exact.
size_t open_files() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

// 12-byte header, then width, height, depth and descriptor.
Bytes tga(uint8_t type, uint16_t width, uint16_t height, uint8_t depth, uint8_t descriptor = 0) {
    // Sixteen-bit fields go low byte first: a width of 32768 (0x8000) becomes the bytes 0, 128.
    // The result is 18 bytes long, 12 for the first header and 6 for the second, and pixel data is
    // appended with operator+.
    return {0,
            0,
            type,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            static_cast<uint8_t>(width),
            static_cast<uint8_t>(width >> 8),
            static_cast<uint8_t>(height),
            static_cast<uint8_t>(height >> 8),
            depth,
            descriptor};
}

// The left side is taken by value, so the caller's bytes stay as they were and the extended copy
// is returned.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Used to cut a file short. A count above the current size would pad with zeros instead.
Bytes first_bytes(Bytes bytes, size_t count) {
    bytes.resize(count);
    return bytes;
}

// The index is not checked, so it must lie inside the bytes given.
Bytes with_byte(Bytes bytes, size_t at, uint8_t value) {
    bytes[at] = value;
    return bytes;
}

// One damaged file and the box it must raise. The name becomes part of the test's name, so it must
// be unique and hold only letters, digits and underscores.
struct FailureCase {
    const char* name;
    Bytes file;
    const char* text;
    const char* caption;
};

// Sizes are chosen to miss by little. A 2 x 2 picture at 24 bits needs 12 bytes and short_data has
// 11. In a packet header the top bit marks a run and the low seven bits hold the count less one:
// 0x82 is a run of 3, 0x01 two raw pixels. So rle_last_packet_past_end stores 1 pixel, then asks
// for 3 more where only 2 are left. The table must stay above the suite instantiation that reads
// it.
const std::vector<FailureCase> failures = {
    {"short_file_header", Bytes(11, 0), "Could not read file header", "ERROR"},
    {"image_id", with_byte(tga(2, 1, 1, 24), 0, 1), "TGA file be type 2 or type 10 ", "Invalid Image"},
    {"colour_map", with_byte(tga(2, 1, 1, 24), 1, 1), "TGA file be type 2 or type 10 ", "Invalid Image"},
    {"colour_mapped_type", tga(1, 1, 1, 24), "TGA file be type 2 or type 10 ", "Invalid Image"},
    {"grey_type", tga(3, 1, 1, 24), "TGA file be type 2 or type 10 ", "Invalid Image"},
    {"rle_colour_mapped_type", tga(9, 1, 1, 24), "TGA file be type 2 or type 10 ", "Invalid Image"},
    {"rle_grey_type", tga(11, 1, 1, 24), "TGA file be type 2 or type 10 ", "Invalid Image"},
    {"map_length", with_byte(tga(2, 1, 1, 24), 5, 1), "TGA file be type 2 or type 10 ", "Invalid Image"},
    {"x_origin", with_byte(tga(2, 1, 1, 24), 8, 1), "TGA file be type 2 or type 10 ", "Invalid Image"},
    {"y_origin", with_byte(tga(10, 1, 1, 24), 11, 1), "TGA file be type 2 or type 10 ", "Invalid Image"},
    {"short_info_header", first_bytes(tga(2, 1, 1, 24), 17), "Could not read info header", "ERROR"},
    {"rle_short_info_header", first_bytes(tga(10, 1, 1, 24), 12), "Could not read info header", "ERROR"},
    {"zero_width", tga(2, 0, 1, 24) + Bytes(3, 0), "Invalid texture information", "ERROR"},
    {"zero_height", tga(10, 1, 0, 24) + Bytes(4, 0), "Invalid texture information", "ERROR"},
    {"depth_16", tga(2, 1, 1, 16) + Bytes(2, 0), "Invalid texture information", "ERROR"},
    {"depth_8", tga(10, 1, 1, 8) + Bytes(2, 0), "Invalid texture information", "ERROR"},
    {"short_data", tga(2, 2, 2, 24) + Bytes(11, 0), "Could not read image data", "ERROR"},
    {"rle_no_packet", tga(10, 2, 1, 24), "Could not read RLE header", "ERROR"},
    {"rle_ends_between_packets", tga(10, 3, 1, 24) + Bytes{0x81, 1, 2, 3}, "Could not read RLE header", "ERROR"},
    {"rle_short_raw_pixel", tga(10, 2, 1, 24) + Bytes{0x01, 1, 2, 3, 4, 5}, "Could not read image data", "ERROR"},
    {"rle_short_run_pixel", tga(10, 2, 1, 32) + Bytes{0x81, 1, 2, 3}, "Could not read from file", "ERROR"},
    {"rle_run_too_long", tga(10, 2, 1, 24) + Bytes{0x82, 1, 2, 3}, "Too many pixels read", "ERROR"},
    {"rle_raw_too_long", tga(10, 1, 1, 24) + Bytes{0x01, 1, 2, 3, 4, 5, 6}, "Too many pixels read", "ERROR"},
    {"rle_last_packet_past_end", tga(10, 3, 1, 24) + Bytes{0x00, 1, 2, 3, 0x82, 4, 5, 6}, "Too many pixels read",
     "ERROR"},
};

// GoogleTest finds this by argument lookup and prints the case's name in place of a dump of the
// struct's bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class TgaFailureTest : public TgaTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(TgaFailureTest, ReportsOnceClosesFileAndKeepsNoPixels) {
    const FailureCase& c = GetParam();
    write_file("bad.tga", c.file);
    // Counted after write_file has closed its own handle, so a difference later can only come from
    // the load.
    const size_t files_before = open_files();
    Image image;
    EXPECT_FALSE(load_tga(image, "bad.tga"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].caption, c.caption);
    EXPECT_EQ(boxes[0].icon, platform::BoxIcon::None);
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(image.texture_id, 0u);
    EXPECT_EQ(open_files(), files_before);
}

INSTANTIATE_TEST_SUITE_P(Table, TgaFailureTest, ::testing::ValuesIn(failures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TgaTest, MissingFileIsSilent) {
    Image image;
    EXPECT_FALSE(load_tga(image, "absent.tga"));
    EXPECT_TRUE(boxes.empty());
}

// A folder, a FIFO or a device cannot be opened as a picture: no message,
// no pixels, no file left open, and a FIFO is not waited on, even one with
// a writer that holds a valid picture and never closes.
TEST_F(TgaTest, AnythingButARegularFileIsSilentLikeAMissingOne) {
    // Should an open or read block on a FIFO, SIGALRM ends the process after 20 seconds instead of
    // letting the run hang.
    alarm(20);
    std::filesystem::create_directory("folder.tga");
    // mkfifo fails if the name exists, so the test needs a working folder without leftovers of
    // these names.
    ASSERT_EQ(mkfifo("pipe.tga", 0600), 0);
    ASSERT_EQ(mkfifo("fed.tga", 0600), 0);
    // On Linux, opening a FIFO for reading and writing succeeds with no peer, while a write-only
    // non-blocking open would fail. Holding this end open also means a reader never sees end of
    // file.
    const int writer = open("fed.tga", O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    const Bytes picture = tga(2, 1, 1, 24) + Bytes{1, 2, 3};
    ASSERT_EQ(write(writer, picture.data(), picture.size()), static_cast<ssize_t>(picture.size()));
    std::filesystem::create_symlink("/dev/zero", "zero.tga");
    // The writer's descriptor is already open here, so it counts on both sides of the comparison
    // and must be closed only after it.
    const size_t files_before = open_files();
    for (const char* name : {"folder.tga", "pipe.tga", "fed.tga", "zero.tga"}) {
        Image image;
        EXPECT_FALSE(load_tga(image, name)) << name;
        EXPECT_EQ(image.pixels, nullptr) << name;
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(open_files(), files_before);
    close(writer);
    // Cancels the pending alarm, which would otherwise kill a later test.
    alarm(0);
}

// Address space capped below what a 65535 x 65535 x 4 picture needs.
TEST_F(TgaTest, PictureTooLargeForMemory) {
    // The picture needs 65535 * 65535 * 4 = 17,179,344,900 bytes, about 16 GiB, against a cap of 4
    // GiB. The file carries only 16 bytes of pixels, so the expected message also shows that the
    // allocation comes before the data is read.
    write_file("huge.tga", tga(2, 65535, 65535, 32) + Bytes(16, 0));
    Image image;
#if DUDOVADO_ASAN
    const bool loaded = load_tga(image, "huge.tga");
#else
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
    rlimit capped = saved;
    // Only the soft limit is lowered; with the hard limit untouched, an ordinary process may raise
    // it again. The rlim_t operand matters because 4 << 30 overflows an int.
    capped.rlim_cur = rlim_t{4} << 30;
    ASSERT_EQ(setrlimit(RLIMIT_AS, &capped), 0);
    const bool loaded = load_tga(image, "huge.tga");
    // The cap is lifted before the checks, which may allocate memory themselves.
    setrlimit(RLIMIT_AS, &saved);
#endif
    EXPECT_FALSE(loaded);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Could not allocate memory for image");
    EXPECT_EQ(boxes[0].caption, "ERROR");
}

// 32768 * 32768 * 4 bytes is exactly 2^32: counted in 32 bits the buffer
// would be empty and the first run packet would write outside it.
TEST_F(TgaTest, SizeCountedBeyondThirtyTwoBits) {
    // 0xFF is a run of 128 pixels, 512 bytes of the buffer. The file ends there, so the next
    // packet header is the first thing that cannot be read, and that message proves the run was
    // accepted.
    write_file("wide.tga", tga(10, 32768, 32768, 32) + Bytes{0xFF, 1, 2, 3, 4});
    Image image;
    EXPECT_FALSE(load_tga(image, "wide.tga"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Could not read RLE header");
    EXPECT_EQ(image.width, 32768u);
    EXPECT_EQ(image.height, 32768u);
}

TEST_F(TgaTest, UncompressedRowsKeptInFileOrderAsRgb) {
    // Descriptor 0x20 marks the origin top left; it is not looked at.
    write_file("a.tga", tga(2, 2, 2, 24, 0x20) + Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    Image image;
    // ASSERT rather than EXPECT, because the checks below dereference the pixels.
    ASSERT_TRUE(load_tga(image, "a.tga"));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(image.width, 2u);
    EXPECT_EQ(image.height, 2u);
    EXPECT_EQ(image.bits_per_pixel, 24u);
    EXPECT_EQ(image.pixel_format, 0x1907u);  // GL_RGB
    // The file stores blue, green, red, so 1, 2, 3 comes out as 3, 2, 1.
    EXPECT_EQ(Bytes(image.pixels.get(), image.pixels.get() + 12), (Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));
}

TEST_F(TgaTest, ThirtyTwoBitsKeepAlphaLast) {
    write_file("a.tga", tga(2, 2, 1, 32) + Bytes{1, 2, 3, 4, 5, 6, 7, 8});
    Image image;
    ASSERT_TRUE(load_tga(image, "a.tga"));
    EXPECT_EQ(image.pixel_format, 0x1908u);  // GL_RGBA
    // Only the first and third byte of each pixel trade places: 1, 2, 3, 4 becomes 3, 2, 1, 4.
    EXPECT_EQ(Bytes(image.pixels.get(), image.pixels.get() + 8), (Bytes{3, 2, 1, 4, 7, 6, 5, 8}));
}

TEST_F(TgaTest, RunLengthPacketsCrossRows) {
    // 3 x 2: a run of 4 crosses into the second row, then a raw packet of 2.
    write_file("a.tga", tga(10, 3, 2, 24) + Bytes{0x83, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9});
    Image image;
    ASSERT_TRUE(load_tga(image, "a.tga"));
    EXPECT_TRUE(boxes.empty());
    // Six pixels of 3 bytes: the run repeats its one stored pixel four times, and each raw pixel
    // is reordered separately.
    EXPECT_EQ(Bytes(image.pixels.get(), image.pixels.get() + 18),
              (Bytes{3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1, 6, 5, 4, 9, 8, 7}));
}

TEST_F(TgaTest, RunLengthThirtyTwoBitsKeepAlpha) {
    // 0x00 is one raw pixel and 0x81 a run of two, which together fill the width of 3.
    write_file("a.tga", tga(10, 3, 1, 32) + Bytes{0x00, 1, 2, 3, 4, 0x81, 5, 6, 7, 8});
    Image image;
    ASSERT_TRUE(load_tga(image, "a.tga"));
    EXPECT_EQ(image.pixel_format, 0x1908u);
    EXPECT_EQ(Bytes(image.pixels.get(), image.pixels.get() + 12), (Bytes{3, 2, 1, 4, 7, 6, 5, 8, 7, 6, 5, 8}));
}

TEST_F(TgaTest, BytesAfterTheLastPacketAreNotRead) {
    // 0x80 is a run of one and completes the 1 x 1 picture. Taken as another packet, the 0xFF
    // after it would announce 128 more pixels and raise an error box.
    write_file("a.tga", tga(10, 1, 1, 24) + Bytes{0x80, 10, 20, 30, 0xFF, 0xFF, 0xFF});
    Image image;
    ASSERT_TRUE(load_tga(image, "a.tga"));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Bytes(image.pixels.get(), image.pixels.get() + 3), (Bytes{30, 20, 10}));
}

}  // namespace
