/*
 * Runs tables of URLs through the functions that derive an entry key, a lower-cased text, a
 * navigation policy and a container flag. The key is taken straight from the URL, while the policy
 * and the flag are read from the lower-cased text, so the second test chains the calls in that
 * order.
 */
#include "content/StreamRequest.h"
#include "tests/content/RecordingStream.h"

#include <gtest/gtest.h>

namespace {

using content_test::urlFrom;

TEST(EntryKey, BuiltFromTheUpperCasedResourceSpecifier)
{
    // The prefix is matched in any letter case but must be complete: "wrapper/sw/" misses it, and
    // the key falls back to everything after the scheme's colon, leading slashes included.
    // Upper-casing also reaches escapes, so %2f becomes %2F and is not decoded.
    struct Case {
        const char* url;
        const char* key;
    };
    const Case cases[] = {
        {"file:///course/data/wrapper/swf/Menu.swf", "DATA/WRAPPER/SWF/MENU.SWF"},
        {"gg://host/x/Data/Wrapper/SWF/menu.SWF", "DATA/WRAPPER/SWF/MENU.SWF"},
        {"file:///a/data/wrapper/swf/data/wrapper/swf/Inner.swf", "DATA/WRAPPER/SWF/INNER.SWF"}, // last occurrence
        {"http://example.com/movies/Intro.swf", "//EXAMPLE.COM/MOVIES/INTRO.SWF"}, // no prefix: the whole specifier
        {"file:///c/data/wrapper/swf/A.swf?lang=en#top", "DATA/WRAPPER/SWF/A.SWF?LANG=EN#TOP"},
        {"file:///c/data/wrapper/swf/My%2fFile%20x.swf", "DATA/WRAPPER/SWF/MY%2FFILE%20X.SWF"}, // escapes as they stand
        {"file:///c/data/wrapper/swf/", "DATA/WRAPPER/SWF/"},
        {"file:///c/data/wrapper/sw/x.swf", "///C/DATA/WRAPPER/SW/X.SWF"},
        {"relative/data/wrapper/swf/b.swf", "DATA/WRAPPER/SWF/B.SWF"}, // no scheme
        {"FILE:///data/wrapper/swf/z_1-~.swf", "DATA/WRAPPER/SWF/Z_1-~.SWF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(content::entryKeyForURL(urlFrom(c.url)), c.key) << c.url;
}

TEST(StreamRequest, PolicyAndContainerTestRunOnTheLowerCasedURL)
{
    struct Case {
        const char* url;
        const char* lowercased;
        std::int32_t policy;
        bool fromContainer;
    };
    const Case cases[] = {
        {"HTTPS://Example.COM/page", "https://example.com/page", 1, false},
        {"http://example.com/Menu.SWF", "http://example.com/menu.swf", 1, true},
        {"file:///course/http/Page.html", "file:///course/http/page.html", 1, false},
        {"file:///course/data/wrapper/swf/Menu.Swf", "file:///course/data/wrapper/swf/menu.swf", 2, true},
        {"file:///course/movie.swf.d/x.txt", "file:///course/movie.swf.d/x.txt", 2, true}, // ".swf" in a folder name
        {"file:///course/x.txt?m=.SWF", "file:///course/x.txt?m=.swf", 2, true}, // or in a query
        {"file:///course/swf/readme.txt", "file:///course/swf/readme.txt", 2, false},
        {"ftp://HTTP.example/x", "ftp://http.example/x", 1, false},
    };
    for (const Case& c : cases) {
        const std::string text = content::lowercasedURLText(urlFrom(c.url));
        EXPECT_EQ(text, c.lowercased);
        EXPECT_EQ(content::navigationPolicyForURLText(text), c.policy) << c.url;
        EXPECT_EQ(content::isContainerRequest(text), c.fromContainer) << c.url;
    }
}

} // namespace
