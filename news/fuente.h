#pragma once
// Where the feed comes from: the platform first, then the copy compiled into the program (whose
// `latestVersion` is the build's own version, so an offline user is never told of a version that
// does not exist). No Qt.
#include <functional>
#include <optional>
#include <string>

#include "common/services.h"
#include "feed.h"

namespace cx::news {

// Calls `listo` once with the first source that answers a feed, or nothing when neither does.
// `platform` may be null (no platform configured).
void buscarFeed(PlatformApi* platform, std::string compilado, std::function<void(std::optional<Feed>)> listo);

}  // namespace cx::news
