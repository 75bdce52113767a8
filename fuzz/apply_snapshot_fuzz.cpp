// Opening a project file is opening outside input: whatever the bytes, applying them must
// neither crash nor leave the calculator unable to build its snapshot.
#include <cstddef>
#include <cstdint>

#include "calculator/core/project_file.h"
#include "calculator/modules/modules.h"
#include "fake_services.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cx::test::FakeServices fake;
    auto calc = cx::makeCalculadora(fake.services());
    calc->start({});
    const cx::Json doc = cx::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!doc.is_discarded())
        cx::applySnapshot(*calc, doc);
    const std::string text = cx::buildSnapshot(*calc).dump();
    if (text.empty())
        __builtin_trap();
    fake.scheduler.advance(5000);
    return 0;
}
