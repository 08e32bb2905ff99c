// The delegate's side of the content store: opening the container, answering
// the player's stream requests and navigation-policy queries.
#include "app/GlyphGrove_Tuneup_SoundsAppDelegate.h"

#include "content/ContainerDiagnosis.h"
#include "content/ContainerIndex.h"
#include "content/ContainerMovies.h"
#include "content/ContentFields.h"
#include "content/MovieStreamService.h"
#include "platform/Bundle.h"
#include "platform/Services.h"
#include "platform/SystemLog.h"

namespace {

std::optional<std::string> containerPathInMainBundle()
{
    return platform::mainBundle().pathForResourceOfType("glyphgrove", "bin");
}

content::MovieStreamService streamService(GlyphGrove_Tuneup_SoundsAppDelegate& delegate)
{
    content::ContentFields fields {delegate.MyCRC32, delegate.headerData, delegate.headerSz, delegate.startOffset,
        delegate.endOffset, delegate.key1, delegate.iv1};
    return content::MovieStreamService(fields, containerPathInMainBundle, platform::services().urlLoader);
}

} // namespace

void GlyphGrove_Tuneup_SoundsAppDelegate::initMainApp()
{
    // A missing or malformed container leaves no index: every movie request
    // then goes unanswered while the main movie still plays, so the log says
    // why once, here.
    const std::optional<std::string> path = containerPathInMainBundle();
    content::ContainerShape shape;
    const content::IndexLoad load = content::loadContainerIndex(path, key1, headerData, headerSz, &shape);
    const std::string expectedAt
        = path ? *path : platform::mainBundle().bundlePath() + "/Contents/Resources/glyphgrove.bin";
    if (std::optional<std::string> problem
        = content::diagnoseContainer(load, shape, path, expectedAt, headerData, headerSz))
        platform::systemLog(*problem);
}

std::shared_ptr<const platform::CourseMovies> GlyphGrove_Tuneup_SoundsAppDelegate::containerMovies() const
{
    const std::optional<std::string> path = containerPathInMainBundle();
    if (!path)
        return nullptr;
    return std::make_shared<content::ContainerMovies>(*path, headerData, headerSz, key1, iv1);
}

std::int32_t GlyphGrove_Tuneup_SoundsAppDelegate::netscapeViewShouldLoadRequestOnTarget(platform::ESFlashView&,
    const platform::URLRequest& request, std::int32_t)
{
    return streamService(*this).shouldLoadRequest(request);
}

void GlyphGrove_Tuneup_SoundsAppDelegate::netscapeViewLoadStream(platform::ESFlashView&, platform::PluginStream& stream)
{
    streamService(*this).loadStream(stream);
}
