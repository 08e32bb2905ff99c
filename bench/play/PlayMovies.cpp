// The movies of the playing benchmark (bench/play/run.sh) and of the renderer
// check (tests/e2e/scenarios/renderer.sh):
//
//   play-movies OUT_DIR
//
// Each of still.swf, animated.swf and sound.swf (1024x768, 30 frames a
// second) sends the FS command "frame MS" on every frame it enters, so that the
// host can time the frames it gets:
//   still.swf     one picture that never changes;
//   animated.swf  200 shapes, each moving on every frame (a 60-frame loop);
//   sound.swf     the still picture with a 440 Hz tone looping under it.
// effects.swf is a still picture of what a cheaper renderer might draw
// otherwise: drop shadow, blur and glow filters, the blend modes, a mask.

#include "swfgen/Movie.h"
#include "swfgen/Script.h"
#include "swfgen/Shape.h"
#include "swfgen/Tags.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

using namespace swfgen::script;

namespace {

constexpr int kFramesPerSecond = 30;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr swfgen::TagCode kDefineSound = swfgen::TagCode(14);
constexpr swfgen::TagCode kStartSound = swfgen::TagCode(15);

swfgen::MovieHeader header() { return {8, kWidth, kHeight, kFramesPerSecond, swfgen::rgb(0x203040)}; }

// _level0.onEnterFrame sends "frame MS" (getTimer()): one stamp per frame the
// player plays, each word unlike the one before (the application's log folds
// repeated lines into one).
swfgen::Tag frameStamps()
{
    swfgen::Actions a;
    setMember(a, var("_level0"), "onEnterFrame", function({}, [](swfgen::Actions& body) {
        fsCommand(body, concat({lit("frame "), getTimer()}), lit(""));
    }));
    return swfgen::doActionTag(a.bytes());
}

swfgen::Color colourAt(int i)
{
    const std::uint32_t palette[] = {0xE04040, 0x40C060, 0x4080E0, 0xE0C040, 0xC060C0, 0x40C0C0};
    return swfgen::rgb(palette[i % 6]);
}

// A picture of a few shapes at depths 1 and up; the ids it used are taken from the movie.
void stillPicture(swfgen::Movie& movie)
{
    swfgen::Shape ground;
    ground.rectangle(swfgen::pixelRect(0, 560, kWidth, 208), swfgen::rgb(0x306030));
    swfgen::Shape sun;
    sun.ellipse(swfgen::px(820), swfgen::px(140), swfgen::px(80), swfgen::px(80), swfgen::rgb(0xF0D040));
    swfgen::Shape house;
    house.roundedRectangle(swfgen::pixelRect(200, 360, 300, 220), swfgen::px(12), swfgen::rgb(0xC08040))
        .rectangle(swfgen::pixelRect(320, 470, 60, 110), swfgen::rgb(0x603010));
    std::uint16_t depth = 1;
    for (const swfgen::Shape* shape : {&ground, &sun, &house}) {
        const std::uint16_t id = movie.nextId();
        movie.add(shape->defineShapeTag(id));
        movie.add(swfgen::placeObject2Tag({depth++, id, {}, ""}));
    }
}

swfgen::Bytes stillMovie()
{
    swfgen::Movie movie(header());
    movie.add(swfgen::fileAttributesTag());
    stillPicture(movie);
    movie.add(frameStamps());
    movie.showFrame();
    return movie.bytes(swfgen::Compression::Zlib);
}

// PlaceObject2 moving the object at DEPTH to AT.
swfgen::Tag moveTag(std::uint16_t depth, swfgen::Translation at)
{
    constexpr std::uint8_t kMove = 0x01;
    constexpr std::uint8_t kHasMatrix = 0x04;
    swfgen::ByteWriter w;
    w.u8(kMove | kHasMatrix);
    w.u16(depth);
    swfgen::writeMatrix(w, at);
    return {swfgen::TagCode::PlaceObject2, w.bytes()};
}

swfgen::Bytes animatedMovie()
{
    constexpr int kShapes = 200;
    constexpr int kLoopFrames = 60;
    swfgen::Movie movie(header());
    movie.add(swfgen::fileAttributesTag());
    std::vector<std::uint16_t> ids;
    for (int i = 0; i < kShapes; ++i) {
        swfgen::Shape ball;
        const int radius = 12 + (i * 7) % 20;
        ball.ellipse(0, 0, swfgen::px(radius), swfgen::px(radius), colourAt(i));
        ids.push_back(movie.nextId());
        movie.add(ball.defineShapeTag(ids.back()));
    }
    // Each shape runs round its own circle once a loop: a sprite's timeline
    // of moves, no script, so the cost is the player's drawing.
    auto at = [](int shape, int frame) {
        const double phase = 2 * std::numbers::pi * (double(frame) / kLoopFrames + double(shape) / kShapes);
        const double cx = 60 + (shape * 97) % (kWidth - 120);
        const double cy = 60 + (shape * 53) % (kHeight - 120);
        const double r = 30 + shape % 40;
        return swfgen::Translation {swfgen::px(cx + r * std::cos(phase)), swfgen::px(cy + r * std::sin(phase))};
    };
    std::vector<swfgen::Tag> timeline;
    timeline.reserve(std::size_t(kShapes + 1) * kLoopFrames);
    for (int i = 0; i < kShapes; ++i)
        timeline.push_back(swfgen::placeObject2Tag({std::uint16_t(i + 1), ids[std::size_t(i)], at(i, 0), ""}));
    timeline.push_back(swfgen::showFrameTag());
    for (int frame = 1; frame < kLoopFrames; ++frame) {
        for (int i = 0; i < kShapes; ++i)
            timeline.push_back(moveTag(std::uint16_t(i + 1), at(i, frame)));
        timeline.push_back(swfgen::showFrameTag());
    }
    const std::uint16_t sprite = movie.nextId();
    movie.add(swfgen::defineSpriteTag(sprite, timeline));
    movie.add(swfgen::placeObject2Tag({1, sprite, {}, ""}));
    movie.add(frameStamps());
    movie.showFrame();
    return movie.bytes(swfgen::Compression::Zlib);
}

// One second of a 440 Hz tone, 16-bit mono PCM at 22 kHz, looped for ever.
swfgen::Bytes soundMovie()
{
    constexpr int kRate = 22050;
    swfgen::Movie movie(header());
    movie.add(swfgen::fileAttributesTag());
    stillPicture(movie);
    const std::uint16_t id = movie.nextId();
    swfgen::ByteWriter sound;
    sound.u16(id);
    // Format 3 (uncompressed, little-endian), rate 2 (22 kHz), 16-bit, mono.
    sound.u8((3 << 4) | (2 << 2) | (1 << 1) | 0);
    sound.u32(kRate);
    for (int i = 0; i < kRate; ++i)
        sound.u16(std::uint16_t(std::int16_t(6000 * std::sin(2 * std::numbers::pi * 440 * i / kRate))));
    movie.add({kDefineSound, sound.bytes()});
    swfgen::ByteWriter start;
    start.u16(id);
    constexpr std::uint8_t kHasLoops = 0x04;
    start.u8(kHasLoops);
    start.u16(65535);
    movie.add({kStartSound, start.bytes()});
    movie.add(frameStamps());
    movie.showFrame();
    return movie.bytes(swfgen::Compression::Zlib);
}

swfgen::Bytes effectsMovie()
{
    swfgen::Movie movie(header());
    movie.add(swfgen::fileAttributesTag());
    auto square = [&](swfgen::Color colour) {
        swfgen::Shape shape;
        shape.rectangle(swfgen::pixelRect(0, 0, 140, 140), colour);
        const std::uint16_t id = movie.nextId();
        movie.add(shape.defineShapeTag(id));
        return id;
    };
    const std::uint16_t backdrop = movie.nextId();
    swfgen::Shape stripes;
    for (int i = 0; i < 8; ++i)
        stripes.rectangle(swfgen::pixelRect(0, i * 96, kWidth, 48), swfgen::rgb(0x80A0C0));
    movie.add(stripes.defineShapeTag(backdrop));
    movie.add(swfgen::placeObject2Tag({1, backdrop, {}, ""}));
    const std::uint16_t red = square(swfgen::rgb(0xE04040));
    const std::uint16_t green = square(swfgen::rgb(0x40C060));
    std::uint16_t depth = 10;
    // The filters, one object each along the top row.
    const swfgen::Filter filters[] = {
        swfgen::DropShadow {{0, 0, 0, 200}, 8, 8, std::numbers::pi / 4, 12, 1, 1, false, false, false},
        swfgen::Blur {16, 16, 2},
        swfgen::Glow {{255, 255, 0, 255}, 12, 12, 2, 1, false, false},
    };
    for (int i = 0; i < 3; ++i) {
        movie.add(swfgen::placeObject3Tag({depth++, red, {swfgen::px(60 + 240 * i), swfgen::px(60)}, ""},
            swfgen::Effects {{filters[i]}}));
    }
    // A green square over a red one each, two rows.
    using swfgen::BlendMode;
    const BlendMode blendModes[]
        = {BlendMode::Multiply, BlendMode::Screen, BlendMode::Lighten, BlendMode::Darken, BlendMode::Difference,
            BlendMode::Add, BlendMode::Subtract, BlendMode::Invert, BlendMode::Overlay, BlendMode::HardLight};
    for (int i = 0; i < 10; ++i) {
        const int row = i / 5;
        const swfgen::Translation at {swfgen::px(40 + 190 * (i % 5)), swfgen::px(280 + 220 * row)};
        movie.add(swfgen::placeObject2Tag({depth++, red, at, ""}));
        movie.add(swfgen::placeObject3Tag({depth++, green, {at.x + swfgen::px(50), at.y + swfgen::px(50)}, ""},
            swfgen::Effects {{}, blendModes[i], false}));
    }
    // A circle that masks a red square at the top right.
    swfgen::Shape circle;
    circle.ellipse(swfgen::px(70), swfgen::px(70), swfgen::px(60), swfgen::px(60), swfgen::rgb(0xFFFFFF));
    const std::uint16_t mask = movie.nextId();
    movie.add(circle.defineShapeTag(mask));
    swfgen::ByteWriter clip;
    constexpr std::uint8_t kHasClipDepth = 0x40;
    clip.u8(kHasClipDepth | 0x04 | 0x02);
    clip.u16(depth);
    clip.u16(mask);
    swfgen::writeMatrix(clip, swfgen::Translation {swfgen::px(800), swfgen::px(60)});
    clip.u16(depth + 1);
    movie.add({swfgen::TagCode::PlaceObject2, clip.bytes()});
    movie.add(swfgen::placeObject2Tag({std::uint16_t(depth + 1), red, {swfgen::px(770), swfgen::px(40)}, ""}));
    movie.showFrame();
    return movie.bytes(swfgen::Compression::Zlib);
}

bool write(const std::filesystem::path& path, const swfgen::Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out(argv[1]);
    std::filesystem::create_directories(out);
    if (!write(out / "still.swf", stillMovie()) || !write(out / "animated.swf", animatedMovie())
        || !write(out / "sound.swf", soundMovie()) || !write(out / "effects.swf", effectsMovie())) {
        std::fprintf(stderr, "cannot write to %s\n", argv[1]);
        return 1;
    }
    return 0;
}
