// The flashplayer scheme's URLs and the request URLs they stand for.
#include "platform/linux/flashview/FlashSchemeURL.h"

#include <gtest/gtest.h>

using namespace platform::linux_desktop;
using Kind = FlashSchemeRequest::Kind;

// The host must be "bundle", and the first path segment then picks the kind. It has to match as a
// whole: "_playerish" is an ordinary folder and gives a stream.
TEST(FlashSchemeURL, ClassifiesEachKindOfRequest)
{
    struct Case {
        const char* uri;
        Kind kind;
        // What it holds depends on the kind: a path below the player's folder, the name of a
        // bridge call, or the URL to request. For Invalid it is not compared, so the empty texts
        // there assert nothing.
        const char* target;
    };
    // Escapes are decoded for player files ("my%20file.js" becomes "my file.js") but kept in
    // mirrored file URLs. The query of _stream is itself one escaped URL and is decoded as a
    // whole. A decoded zero byte or a broken escape such as %zz makes the request invalid.
    const Case cases[] = {
        {"flashplayer://bundle/_player/player.html", Kind::PlayerFile, "player.html"},
        {"flashplayer://bundle/_player/ruffle/core.ruffle.js?v=1", Kind::PlayerFile, "ruffle/core.ruffle.js"},
        {"flashplayer://bundle/_player/my%20file.js", Kind::PlayerFile, "my file.js"},
        {"flashplayer://bundle/_player/", Kind::Invalid, ""},
        {"flashplayer://bundle/_player/a%00b", Kind::Invalid, ""},
        {"flashplayer://bundle/_bridge/call", Kind::Bridge, "call"},
        {"flashplayer://bundle/_bridge/fscommand?x", Kind::Bridge, "fscommand"},
        // Movies and files: the file URL that the path mirrors, query kept, fragment dropped.
        {"flashplayer://bundle/opt/rr/Contents/Resources/data/wrapper/swf/Menu.swf", Kind::Stream,
            "file:///opt/rr/Contents/Resources/data/wrapper/swf/Menu.swf"},
        {"flashplayer://bundle/a%20b/Menu.swf?lang=en#top", Kind::Stream, "file:///a%20b/Menu.swf?lang=en"},
        {"flashplayer://bundle/_playerish/x.swf", Kind::Stream, "file:///_playerish/x.swf"},
        // Absolute URLs of other schemes, as the page forwards them.
        {"flashplayer://bundle/_stream?http%3A%2F%2Fexample.com%2FMovie.SWF%3Fa%3D1", Kind::Stream,
            "http://example.com/Movie.SWF?a=1"},
        {"flashplayer://bundle/_stream?", Kind::Invalid, ""},
        {"flashplayer://bundle/_stream?%zz", Kind::Invalid, ""},
        {"flashplayer://other/x.swf", Kind::Invalid, ""},
        {"http://bundle/x.swf", Kind::Invalid, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri);
        FlashSchemeRequest request = classifyFlashSchemeURL(c.uri);
        EXPECT_EQ(request.kind, c.kind);
        if (c.kind != Kind::Invalid) {
            EXPECT_EQ(request.target, c.target);
        }
    }
}

// The folder URL must end in a slash, whether or not the file URL did. Relative URLs replace
// whatever follows the last slash, so without it "data/x.swf" would resolve beside Resources
// instead of inside it.
TEST(FlashSchemeURL, AFolderMapsToTheSchemeAndAMovieInItBack)
{
    struct Case {
        const char* fileURL;
        const char* folder;
    };
    const Case cases[] = {
        {"file:///opt/rr/Contents/Resources/", "flashplayer://bundle/opt/rr/Contents/Resources/"},
        {"file:///opt/rr/Contents/Resources", "flashplayer://bundle/opt/rr/Contents/Resources/"},
        {"FILE:///opt/My%20Course/", "flashplayer://bundle/opt/My%20Course/"},
        {"file://localhost/srv/x/", "flashplayer://bundle/srv/x/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileURL);
        auto folder = flashSchemeURLForFileURL(c.fileURL);
        // Stops here on a failure, as the lines below dereference the result.
        ASSERT_TRUE(folder);
        EXPECT_EQ(*folder, c.folder);
        // A movie's relative URL, resolved against the folder, names the
        // same file below the folder's file URL.
        std::string requested = *folder + "data/wrapper/swf/Menu.swf";
        std::string fileFolder = std::string("file://") + (*folder).substr(std::string(kFlashSchemeOrigin).size());
        EXPECT_EQ(requestURLForPageURL(requested), fileFolder + "data/wrapper/swf/Menu.swf");
    }
    // In turn: another scheme, no path, a host other than localhost, and no scheme at all.
    for (const char* notFile : {"http://example.com/x/", "file:", "file://host/x/", "relative/x/"})
        EXPECT_FALSE(flashSchemeURLForFileURL(notFile)) << notFile;
}

TEST(FlashSchemeURL, AFilesSchemeURLMapsBackToItsFileURL)
{
    struct Case {
        const char* fileURL;
        const char* schemeURL;
        const char* backAgain;
    };
    const Case cases[] = {
        {"file:///srv/Rhyme%20Rockets.app/Contents/Resources/GlyphGrove.swf",
            "flashplayer://bundle/srv/Rhyme%20Rockets.app/Contents/Resources/GlyphGrove.swf",
            "file:///srv/Rhyme%20Rockets.app/Contents/Resources/GlyphGrove.swf"},
        {"file://localhost/srv/Main.swf?x=1#f", "flashplayer://bundle/srv/Main.swf", "file:///srv/Main.swf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileURL);
        auto url = flashSchemeURLForFile(c.fileURL);
        ASSERT_TRUE(url);
        EXPECT_EQ(*url, c.schemeURL);
        EXPECT_EQ(requestURLForPageURL(*url), c.backAgain);
    }
    EXPECT_FALSE(flashSchemeURLForFile("http://example.com/Main.swf"));
}

// Only the flashplayer scheme is translated; an https URL passes through with its query untouched.
TEST(FlashSchemeURL, PageURLsOfOtherSchemesStayAsTheyAre)
{
    EXPECT_EQ(requestURLForPageURL("https://example.com/a?b"), "https://example.com/a?b");
    EXPECT_EQ(requestURLForPageURL("flashplayer://bundle/srv/page.html"), "file:///srv/page.html");
}

TEST(FlashSchemeURL, LastPathComponent)
{
    EXPECT_EQ(lastPathComponent("file:///a/b/GlyphGrove.swf"), "GlyphGrove.swf");
    // The query has to be cut off before the last slash is looked for; otherwise the slash in
    // "?x=/y" would make the answer "y".
    EXPECT_EQ(lastPathComponent("file:///a/b/Main.swf?x=/y#z"), "Main.swf");
    EXPECT_EQ(lastPathComponent("Main.swf"), "Main.swf");
    EXPECT_EQ(lastPathComponent("file:///a/"), "");
}

// A path that climbs out with ".." or is absolute is refused with a reason. Absolute ones matter
// because joining them with std::filesystem's operator/ discards the folder on the left. A "."
// segment is harmless and stays in the result as written.
TEST(FlashSchemeURL, APlayerFileStaysInsideThePlayersFolder)
{
    struct Case {
        const char* path;
        const char* file; // none: refused
    };
    const Case cases[] = {
        {"player.html", "/opt/player/player.html"},
        {"ruffle/core.ruffle.js", "/opt/player/ruffle/core.ruffle.js"},
        {"ruffle/./x.wasm", "/opt/player/ruffle/./x.wasm"},
        {"../secret", nullptr},
        {"ruffle/../../secret", nullptr},
        {"/etc/passwd", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto file = playerFileInFolder("/opt/player", c.path);
        // Must hold before the branch below: one side dereferences the file, the other asks for
        // the failure, and each exists only in its own case.
        ASSERT_EQ(file.has_value(), c.file != nullptr);
        if (c.file)
            EXPECT_EQ(file->string(), c.file);
        else
            EXPECT_FALSE(file.failure().reason.empty());
    }
}
