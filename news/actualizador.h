#pragma once
// What the news screen asks of the host's updater: whether the maker offers a newer version, and
// downloading, verifying and starting its installer. The host implements it; no Qt here.
#include <functional>
#include <optional>

#include "common/result.h"
#include "manifest.h"

namespace cx::news {

class Actualizador {
public:
    virtual ~Actualizador() = default;

    // The newer version on offer, or nothing (also for any failure: the feed then decides).
    virtual void buscar(std::function<void(std::optional<Actualizacion>)> listo) = 0;

    // Download events, in this order: started (total length, 0 when the server gave none), any
    // number of chunks (their lengths), finished.
    struct Eventos {
        std::function<void(long long total)> iniciado;
        std::function<void(long long bytes)> fragmento;
        std::function<void()> terminado;
    };
    // Completes when the installer, its signature verified, has been started; fails otherwise
    // with a text the user may read, and nothing is started.
    virtual void instalar(const Actualizacion& a, Eventos eventos, std::function<void(Result<bool>)> listo) = 0;

    // Ends the program and starts it again (after a started installer).
    virtual void reiniciar() = 0;
};

}  // namespace cx::news
