/*
 * Fetches the feed from the platform and falls back to the compiled-in copy when the request fails
 * or its answer is no feed.
 */
#include "fuente.h"

namespace cx::news {

void buscarFeed(PlatformApi* platform, std::string compilado, std::function<void(std::optional<Feed>)> listo)
{
    if (!platform) {
        listo(leerFeed(compilado));
        return;
    }
    // The callback takes the compiled text so it outlives this call.
    platform->get(FEED_PATH, [compilado = std::move(compilado), listo](const Result<Json>& r) {
        if (r.ok())
            if (auto f = leerFeed(r.value()))
                return listo(std::move(f));
        listo(leerFeed(compilado));
    });
}

}  // namespace cx::news
