/*
 * Checks which texts are accepted as URLs, that an accepted text is kept unchanged, and how values
 * turn into text.
 */
#include "platform/URL.h"
#include "platform/Value.h"

#include <gtest/gtest.h>

using platform::URL;

TEST(URL, KeepsTextAndSplitsResourceSpecifier)
{
    struct Case {
        const char* text;
        const char* scheme;
        const char* specifier;
    };
    // Nothing is normalized: capitals and %20 stay as written. Text without a scheme is all
    // resource specifier.
    const Case cases[] = {
        {"file:///a/b/data/wrapper/swf/Menu.swf", "file", "///a/b/data/wrapper/swf/Menu.swf"},
        {"HTTPS://Example.com/x.swf?q=1#f", "HTTPS", "//Example.com/x.swf?q=1#f"},
        {"gg://host/a%20b.swf", "gg", "//host/a%20b.swf"},
        {"relative/path.swf", "", "relative/path.swf"},
    };
    for (const Case& c : cases) {
        auto url = URL::URLWithString(c.text);
        ASSERT_TRUE(url) << c.text;
        EXPECT_EQ(url->absoluteString(), c.text);
        EXPECT_EQ(url->scheme(), c.scheme);
        EXPECT_EQ(url->resourceSpecifier(), c.specifier);
    }
}

TEST(URL, RejectsTextThatIsNoURL)
{
    // Covers empty text, a raw blank, broken or unfinished percent escapes, forbidden characters,
    // a second # and unescaped non-ASCII bytes.
    for (const char* text :
        {"", "has blank", "bad%zzescape", "trail%2", "a\"b", "<x>", "two#frag#ments", "caf\xc3\xa9"})
        EXPECT_FALSE(URL::URLWithString(text)) << text;
}

TEST(URL, FileURLRoundTripsPath)
{
    URL url = URL::fileURLWithPath("/tmp/My Course/GlyphGrove.swf");
    // The blank becomes %20 in the URL, and path() turns it back. The third slash begins the path,
    // after an empty host.
    EXPECT_EQ(url.absoluteString(), "file:///tmp/My%20Course/GlyphGrove.swf");
    EXPECT_TRUE(url.isFileURL());
    EXPECT_EQ(url.path(), "/tmp/My Course/GlyphGrove.swf");
}

TEST(Value, DescriptionAsFormatAtSignGives)
{
    EXPECT_EQ(platform::Value("text").description(), "text");
    EXPECT_EQ(platform::Value(3).description(), "3");
    EXPECT_EQ(platform::Value(2.5).description(), "2.5");
    // A true value prints as a number, and a Value holding nothing as "(null)", not as empty text.
    EXPECT_EQ(platform::Value(true).description(), "1");
    EXPECT_EQ(platform::Value().description(), "(null)");
}
