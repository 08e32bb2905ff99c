// lesson-course LESSONS.txt SPEECH_DIR MAIN_MOVIE CONTENT_DIR
// Writes the lesson course: the main movie to MAIN_MOVIE, the menu and a page per lesson
// under CONTENT_DIR/data/wrapper/swf/, the tree the container tool packs. SPEECH_DIR holds
// WORD.wav for every word of LESSONS.txt (16-bit mono at a rate SWF sounds have).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "Lessons.h"
#include "Movies.h"
#include "WavFile.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void write(const fs::path& path, const swfgen::Bytes& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

swfgen::PcmSound voice(const fs::path& wav)
{
    const std::string bytes = readAll(wav);
    const auto read = demo::readWav(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    if (!read)
        throw std::runtime_error(wav.string() + ": " + read.failure().reason);
    swfgen::PcmSound pcm;
    pcm.sampleRate = read->sampleRate;
    pcm.samples.reserve(read->samples.size());
    for (const float s : read->samples)
        pcm.samples.push_back(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0F, 1.0F) * 32767.0F)));
    return pcm;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: lesson-course LESSONS.txt SPEECH_DIR MAIN_MOVIE CONTENT_DIR\n");
        return 2;
    }
    try {
        const auto parsed = lessons::parseLessons(readAll(argv[1]));
        if (!parsed)
            throw std::runtime_error(std::string(argv[1]) + ": " + parsed.failure().reason);
        const std::vector<lessons::Lesson>& course = *parsed;
        const fs::path speech = argv[2];
        const fs::path content = argv[4];
        write(argv[3], lessons::mainMovie());
        write(content / "data/wrapper/swf/Menu.swf", lessons::menuMovie(course));
        for (std::size_t i = 0; i < course.size(); ++i) {
            const lessons::Lesson& lesson = course[i];
            std::vector<swfgen::PcmSound> voices;
            for (const std::string& word : lesson.words)
                voices.push_back(voice(speech / (word + ".wav")));
            write(content / lessons::lessonUrl(lesson), lessons::lessonMovie(lesson, static_cast<int>(i), voices));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lesson-course: %s\n", e.what());
        return 1;
    }
    return 0;
}
