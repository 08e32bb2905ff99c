// The player's language from the user's POSIX locale settings.
#include "platform/linux/flashview/PlayerLocale.h"

#include <gtest/gtest.h>

using platform::linux_flashview::playerLocale;

TEST(PlayerLocale, FollowsTheMessagesLocale)
{
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", "de-DE"},
        {nullptr, nullptr, "fr_CA", "fr-CA"},
        {nullptr, nullptr, "sv_FI.UTF-8@euro", "sv-FI"},
        {nullptr, nullptr, "ca_ES@valencia", "ca-ES"},
        {nullptr, nullptr, "es", "es"},
        {nullptr, nullptr, "FIL_ph", "fil-PH"},
        // LC_ALL over LC_MESSAGES over LANG; an empty one counts as unset.
        {"it_IT.UTF-8", "pt_BR.UTF-8", "de_DE.UTF-8", "it-IT"},
        {nullptr, "pt_BR.UTF-8", "de_DE.UTF-8", "pt-BR"},
        {"", "", "nl_BE.UTF-8", "nl-BE"},
        {"", "ja_JP.eucJP", nullptr, "ja-JP"},
        // No language: the default.
        {nullptr, nullptr, nullptr, "en-US"},
        {nullptr, nullptr, "", "en-US"},
        {nullptr, nullptr, "C", "en-US"},
        {nullptr, nullptr, "C.UTF-8", "en-US"},
        {nullptr, nullptr, "POSIX", "en-US"},
        {"C", "de_DE.UTF-8", "de_DE.UTF-8", "en-US"},
        // Not a locale name: the default, never text passed on to the page.
        {nullptr, nullptr, "en_US\";alert(1)//", "en-US"},
        {nullptr, nullptr, "d3_DE", "en-US"},
        {nullptr, nullptr, "de_DEU", "en-US"},
        {nullptr, nullptr, "/usr/share/locale/de", "en-US"},
        {nullptr, nullptr, "_DE", "en-US"},
        {nullptr, nullptr, "de_", "en-US"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(playerLocale(c.lcAll, c.lcMessages, c.lang), c.expected)
            << (c.lcAll ? c.lcAll : "(unset)") << " / " << (c.lcMessages ? c.lcMessages : "(unset)") << " / "
            << (c.lang ? c.lang : "(unset)");
    }
}
