/*
 * Covers two things: that WritePNG produces a well-formed file whose pixels survive compression,
 * and that the automation parsers turn text into frame-stamped key presses, clicks, screenshots
 * and input events. The PNG tests write into a temporary folder and read the bytes back, checking
 * the layout directly or through DecodeRgb. The parser tests mix good and bad entries in one
 * input, so they also show that a bad entry does not stop the ones after it from being read.
 */
#include "platform/automation.h"
#include "tests/common/png_read.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

TEST(WritePNG, WritesSignatureHeaderAndEnd) {
    TempDir dir;
    std::vector<std::uint8_t> rgb(4 * 2 * 3, 0x80);
    ASSERT_TRUE(WritePNG(dir.File("a.png"), 4, 2, rgb));
    std::string png = TempDir::Read(dir.File("a.png"));
    // Signature 8 bytes, IHDR chunk 25 (length 4, type 4, data 13, checksum 4) and empty IEND
    // chunk 12: a longer file has something between them.
    ASSERT_GT(png.size(), 8u + 25 + 12);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    // Width 4 and height 2 as big-endian 32-bit numbers. The explicit length 8 is needed because
    // the literal starts with a zero byte, which would otherwise end the string at once.
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\0\x04\0\0\0\x02", 8));
    // The last 8 bytes are the type and the checksum of the closing chunk.
    EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
    // A 4 by 2 image needs 24 bytes, so a buffer of 5 is refused.
    EXPECT_FALSE(WritePNG(dir.File("b.png"), 4, 2, std::vector<std::uint8_t>(5)));
}

TEST(WritePNG, PixelsComeBackFromTheCompressedImage) {
    TempDir dir;
    // A frame-sized image: black with a gradient band and some noise, so both
    // long runs and incompressible rows go through the compressor.
    const int w = 800, h = 600;
    std::vector<std::uint8_t> rgb(static_cast<size_t>(w) * h * 3, 0);
    std::uint32_t seed = 1;
    // The band is 60 rows of 2400 bytes, 144,000 in all. Even stored raw it fits the 200,000 limit
    // below, but only if the other 540 rows shrink to under 56,000.
    for (int y = 200; y < 260; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            // The seed is fixed and unsigned arithmetic wraps, so every run gets the same noise.
            // The byte is taken from bit 16 up because the low bits of such a generator repeat
            // after short periods.
            seed = seed * 1103515245u + 12345u;
            // The cast keeps the low 8 bits, so the gradient starts again every 256 pixels.
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = static_cast<std::uint8_t>(seed >> 16);
        }
    ASSERT_TRUE(WritePNG(dir.File("frame.png"), w, h, rgb));
    const std::string png = TempDir::Read(dir.File("frame.png"));
    EXPECT_EQ(DecodeRgb(png, w, h), rgb);
    // Uncompressed the frame is 1.4 MB; its black part must pack to almost nothing.
    EXPECT_LT(png.size(), 200'000u);

    const std::vector<std::uint8_t> black(static_cast<size_t>(w) * h * 3, 0);
    ASSERT_TRUE(WritePNG(dir.File("black.png"), w, h, black));
    const std::string blackPng = TempDir::Read(dir.File("black.png"));
    EXPECT_EQ(DecodeRgb(blackPng, w, h), black);
    // 1,440,000 equal bytes must shrink at least 144 times, which takes long repeats and not just
    // shorter codes for single bytes.
    EXPECT_LT(blackPng.size(), 10'000u);
}

TEST(Automation, KeyPressesReadFrameAndKeyAndSkipWhatDoesNotRead) {
    const std::vector<AutomationSettings::KeyPress> presses =
        ParseKeyPresses("40:C,80:c,7:,x:A,-2:A,5:F1,9:%,12:0,3:A:B,30:Esc,31:esc,32:Escape");
    // Kept are 40:C, 80:c, 12:0 and 30:Esc, in list order and not sorted by frame. Esc is matched
    // with its exact case: esc and Escape are both skipped.
    ASSERT_EQ(presses.size(), 4u);
    EXPECT_EQ(presses[0].frame, 40);
    EXPECT_EQ(presses[0].key, 'C');
    EXPECT_EQ(presses[1].frame, 80);
    EXPECT_EQ(presses[1].key, 'C') << "a small letter is its key";
    EXPECT_EQ(presses[2].frame, 12);
    EXPECT_EQ(presses[2].key, '0');
    EXPECT_EQ(presses[3].frame, 30);
    EXPECT_EQ(presses[3].key, 27) << "Esc is the Escape key";
    EXPECT_TRUE(ParseKeyPresses("").empty());
}

TEST(Automation, RightClicksReadFrameAndPixelAndSkipWhatDoesNotRead) {
    const std::vector<AutomationSettings::Click> clicks =
        ParseClicks("40:300:200,7:1,x:1:2,-2:1:2,3:1:2:4,5:1:,9:0:0,6:1:2x");
    // Only 40:300:200 and 9:0:0 read: pixel 0 is valid, while a missing, extra or half-numeric
    // field such as 2x drops the whole entry.
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0].frame, 40);
    EXPECT_EQ(clicks[0].x, 300);
    EXPECT_EQ(clicks[0].y, 200);
    EXPECT_EQ(clicks[1].frame, 9);
    EXPECT_EQ(clicks[1].x, 0);
    EXPECT_TRUE(ParseClicks("").empty());
}

TEST(Automation, ScreenshotsReadFrameAndPathAndSkipWhatDoesNotRead) {
    const std::vector<AutomationSettings::Shot> shots =
        ParseShots("12:/tmp/a.png,x:b.png,0:c.png,-3:d.png,7:,8,30:dir/e f.png,0x10:g.png");
    // Frame 0 is refused here, as are negative frames and empty paths. A path may contain a blank,
    // and a frame may be hexadecimal: 0x10 is 16.
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(shots[0].frame, 12);
    EXPECT_EQ(shots[0].path, "/tmp/a.png");
    EXPECT_EQ(shots[1].frame, 30);
    EXPECT_EQ(shots[1].path, "dir/e f.png");
    EXPECT_EQ(shots[2].frame, 16);
    EXPECT_TRUE(ParseShots("").empty());
}

// One event a line; comments and blank lines are skipped, lines that do not
// read are counted by their numbers, and the events come out by frame,
// those of one frame in their order.
TEST(Automation, AnInputScriptReadsEventsByFrameAndNamesTheLinesThatDoNotRead) {
    using Event = AutomationSettings::InputEvent;
    // Comment and blank lines still count toward the line numbers, so the first bad line is 11.
    const std::string script = "# skip the intro\n"
                               "5 keydown Space\n"
                               "\n"
                               "2 move 60 265   # New Game\n"
                               "2 buttondown left\n"
                               "7 keyup 0x1b\n"
                               "8 buttonup right\n"
                               "9 keydown w\n"
                               "10 keydown 13\n"
                               "10 dblclick middle\n"
                               "x keydown A\n"         // 11: no frame
                               "3 keydown F13\n"       // 12: no such key
                               "3 keydown 256\n"       // 13: out of range
                               "3 move 10\n"           // 14: no y
                               "3 buttondown thumb\n"  // 15
                               "3 jump\n"              // 16
                               "-1 keydown A\n"        // 17
                               "3 keyup A B\n"         // 18
                               "3 dblclick\n";         // 19: no button
    std::vector<int> bad;
    const std::vector<Event> events = ParseInputScript(script, &bad);
    EXPECT_EQ(bad, (std::vector<int>{11, 12, 13, 14, 15, 16, 17, 18, 19}));
    const struct {
        long long frame;
        Event::Kind kind;
        // For a move, a and b are the pixel; for a key, a is its code; for a button, a is 0 left,
        // 1 middle, 2 right. A small w gives 'W', and 13 is read as a code, not as digits. The
        // frame 2 events come before frame 5 although the script lists them later.
        int a, b;
    } expected[] = {{2, Event::Move, 60, 265}, {2, Event::ButtonDown, 0, 0}, {5, Event::KeyDown, 0x20, 0},
                    {7, Event::KeyUp, 0x1B, 0},  {8, Event::ButtonUp, 2, 0},   {9, Event::KeyDown, 'W', 0},
                    {10, Event::KeyDown, 0x0D, 0}, {10, Event::ButtonDouble, 1, 0}};
    // Stops the test on a wrong count, since the loop indexes expected by the size of events.
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].frame, expected[i].frame) << i;
        EXPECT_EQ(events[i].kind, expected[i].kind) << i;
        EXPECT_EQ(events[i].a, expected[i].a) << i;
        EXPECT_EQ(events[i].b, expected[i].b) << i;
    }
    // The list of bad lines is optional: null is accepted.
    EXPECT_TRUE(ParseInputScript("", nullptr).empty());
}

// A steering run's event is a script line without its frame; what would be
// another line, a comment or a second event does not read.
TEST(Automation, OneEventReadsWithoutItsFrame) {
    using Event = AutomationSettings::InputEvent;
    Event e;
    ASSERT_TRUE(ParseInputEvent("move 400 300", e));
    EXPECT_EQ(e.kind, Event::Move);
    EXPECT_EQ(e.a, 400);
    EXPECT_EQ(e.b, 300);
    // A leading blank does no harm.
    ASSERT_TRUE(ParseInputEvent(" keydown W", e));
    EXPECT_EQ(e.kind, Event::KeyDown);
    EXPECT_EQ(e.a, 'W');
    // In turn: nothing at all, a frame in front, a second line, a comment sign, an unknown word,
    // and a move without its y.
    for (const char* bad : {"", "5 keydown W", "keydown W\n6 keyup W", "keydown # W", "fly away", "move 1"})
        EXPECT_FALSE(ParseInputEvent(bad, e)) << bad;
}
