// lesson-course LESSONS.txt PROMPTS.txt SPEECH_DIR MAIN_MOVIE CONTENT_DIR
// Writes the lesson course: the main movie to MAIN_MOVIE, the menu and a page per lesson
// under CONTENT_DIR/data/wrapper/swf/, the tree the container tool packs. SPEECH_DIR holds
// WORD.wav for every word of LESSONS.txt and NAME.wav for every instruction of PROMPTS.txt
// (16-bit mono at a rate SWF sounds have).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "Lessons.h"
#include "Movies.h"
#include "Prompts.h"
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

// Half the rate, each sample the mean of two: the instructions, longer than the words, are
// kept small this way (speech loses little below 5.5 kHz), so the container stays light.
swfgen::PcmSound halfRate(const swfgen::PcmSound& sound)
{
    swfgen::PcmSound half;
    half.sampleRate = sound.sampleRate / 2;
    half.samples.reserve(sound.samples.size() / 2);
    for (std::size_t i = 0; i + 1 < sound.samples.size(); i += 2)
        half.samples.push_back(static_cast<std::int16_t>((sound.samples[i] + sound.samples[i + 1]) / 2));
    return half;
}

// The instruction NAME, which PROMPTS.txt must list (so the build has spoken it).
swfgen::PcmSound prompt(const fs::path& speech, const std::vector<lessons::Prompt>& listed, const std::string& name)
{
    if (std::none_of(listed.begin(), listed.end(), [&name](const lessons::Prompt& p) { return p.name == name; }))
        throw std::runtime_error("the instructions do not list " + name);
    return halfRate(voice(speech / (name + ".wav")));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: lesson-course LESSONS.txt PROMPTS.txt SPEECH_DIR MAIN_MOVIE CONTENT_DIR\n");
        return 2;
    }
    try {
        const auto parsed = lessons::parseLessons(readAll(argv[1]));
        if (!parsed)
            throw std::runtime_error(std::string(argv[1]) + ": " + parsed.failure().reason);
        const std::vector<lessons::Lesson>& course = *parsed;
        const auto prompts = lessons::parsePrompts(readAll(argv[2]), course);
        if (!prompts)
            throw std::runtime_error(std::string(argv[2]) + ": " + prompts.failure().reason);
        const fs::path speech = argv[3];
        const fs::path content = argv[5];
        write(argv[4], lessons::mainMovie(prompt(speech, *prompts, lessons::kByeQuestionPrompt)));
        write(content / "data/wrapper/swf/Menu.swf", lessons::menuMovie(course));
        for (std::size_t i = 0; i < course.size(); ++i) {
            const lessons::Lesson& lesson = course[i];
            std::vector<swfgen::PcmSound> voices;
            for (const std::string& word : lesson.words)
                voices.push_back(voice(speech / (word + ".wav")));
            std::vector<lessons::NamedSound> said;
            for (const std::string& name : lessons::lessonPrompts(lesson))
                said.push_back({name, prompt(speech, *prompts, name)});
            write(content / lessons::lessonUrl(lesson),
                lessons::lessonMovie(lesson, static_cast<int>(i), voices, said));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lesson-course: %s\n", e.what());
        return 1;
    }
    return 0;
}
