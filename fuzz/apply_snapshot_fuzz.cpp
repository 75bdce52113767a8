// Opening a project file is opening outside input: whatever the bytes, applying them must
// neither crash nor leave the calculator unable to build its snapshot. And what the program
// accepts it must be able to give back: a document it opens and saves reopens to the same
// project.
#include <cstddef>
#include <cstdint>

#include "calculator/core/project_file.h"
#include "calculator/modules/modules.h"
#include "fake_services.h"

namespace {

cx::Json sinHora(cx::Json s)
{
    s.erase("timestamp");
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cx::test::FakeServices fake;
    auto calc = cx::makeCalculadora(fake.services());
    calc->start({});
    const cx::Json doc = cx::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    const bool abierto = !doc.is_discarded() && cx::applySnapshot(*calc, doc).applied;
    const cx::Json guardado = cx::buildSnapshot(*calc);
    const std::string text = guardado.dump(2);
    if (text.empty())
        __builtin_trap();
    if (abierto) {
        // The saved text must pass the same check and open again to the same content.
        const cx::Json releido = cx::parseJson(text);
        if (releido.is_discarded() || !cx::problemaDelProyecto(releido).empty())
            __builtin_trap();
        cx::test::FakeServices otro;
        auto segundo = cx::makeCalculadora(otro.services());
        segundo->start({});
        if (!cx::applySnapshot(*segundo, releido).applied)
            __builtin_trap();
        if (sinHora(cx::buildSnapshot(*segundo)) != sinHora(guardado))
            __builtin_trap();
    }
    fake.scheduler.advance(5000);
    return 0;
}
