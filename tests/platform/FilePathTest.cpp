/*
 * Checks how a parent folder is cut from a path, and that a file URL's data arrives complete or
 * not at all.
 */
#include "platform/Data.h"
#include "platform/PathString.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

TEST(PathString, DeletesTheLastComponent)
{
    struct Case {
        const char* path;
        const char* parent;
    };
    const Case cases[] = {
        {"/a/b/GlyphGrove.swf", "/a/b"},
        {"/a/b/", "/a"},
        {"/a", "/"},
        {"/", "/"},
        {"a/b", "a"},
        {"a", ""},
        {"", ""},
        {"/a//b", "/a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::stringByDeletingLastPathComponent(c.path), c.parent) << c.path;
}

TEST(Data, ReadsTheWholeFileOfAFileURL)
{
    // Blanks and a non-ASCII character force the URL to escape the path and the reader to undo it.
    std::filesystem::path file = std::filesystem::temp_directory_path() / "gg data test \xe2\x9c\x93.bin";
    platform::Bytes bytes(200000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(i * 7);
    // The unnamed stream closes at the end of this statement, so the file is fully written before
    // it is read.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

    EXPECT_EQ(platform::dataWithContentsOfURL(platform::URL::fileURLWithPath(file.string())), bytes);
    std::filesystem::remove(file);
    // The file is gone now, so the result must be empty.
    EXPECT_FALSE(platform::dataWithContentsOfURL(platform::URL::fileURLWithPath(file.string())));
    EXPECT_FALSE(platform::dataWithContentsOfURL(*platform::URL::URLWithString("https://example.com/GlyphGrove.swf")));
}
